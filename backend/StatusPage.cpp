/*
 * Turns a stored-traffic summary and the campaign catalog into one HTML string, or the summary
 * alone into a smaller JSON string. Rendering first fills one table per section, then closes the
 * tables and joins them into the page, working only from its arguments. Table cells, totals and
 * image names are escaped as they are written, while headings, labels and section bodies go in as
 * raw HTML.
 */
#include "backend/StatusPage.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <ctime>

namespace BackendServer {

namespace {

// Enough of an id to tell devices apart on screen.
std::string ShortId(const std::string& id) {
    // Counts bytes, not characters: an id of 8 bytes or fewer stays whole, while "abcdefghij"
    // becomes "abcdefgh" plus the three UTF-8 bytes of an ellipsis.
    return id.size() > 8 ? id.substr(0, 8) + "\xe2\x80\xa6" : id;
}

// Drops the milliseconds and the date and keeps the UTC time of day: 3723000 gives 01:02:03, and
// rows from different days look alike.
std::string Time(int64_t ms) {
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof(text), "%H:%M:%S", &utc);
    return text;
}

std::string Number(double value) {
    char buffer[64];
    // Fixed notation with four decimals whatever the locale, so 0.5 gives 0.5000. No terminating
    // zero is written; the returned end pointer marks where the text stops.
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 4);
    return std::string(buffer, result.ptr);
}

// Builds a table as text: the constructor opens it and writes the headings, Row appends a line,
// and Done closes it. Callers must pass as many cells, counting the prefix, as there are headings.
struct Table {
    std::string html;
    explicit Table(std::initializer_list<const char*> headings) {
        html = "<table><tr>";
        for (const char* h : headings)
            html += std::string("<th>") + h + "</th>";
        html += "</tr>";
    }
    // prefix: raw HTML of a first cell (already safe), "" for none.
    void Row(std::initializer_list<std::string> cells, const std::string& prefix = "") {
        html += "<tr>";
        if (!prefix.empty()) html += "<td>" + prefix + "</td>";
        for (const std::string& c : cells)
            html += "<td>" + EscapeHtml(c) + "</td>";
        html += "</tr>";
    }
    std::string Done(const char* empty) {
        // Headings use th and escaped text cannot contain a literal tag, so a td shows that a row
        // was added. Without one, the message replaces the whole table, headings included.
        return html.find("<td>") == std::string::npos ? std::string("<p class=\"empty\">") + empty + "</p>"
                                                      : html + "</table>";
    }
};

const char* STYLE = R"(body{font-family:"DejaVu Sans",sans-serif;margin:24px;background:#f4f1ec;color:#222}
h1{font-size:22px;margin:0 0 4px}h2{font-size:16px;margin:22px 0 6px;color:#7a3b5c}
.totals{display:flex;gap:12px;flex-wrap:wrap;margin:12px 0}
.total{background:#fff;border-radius:8px;padding:8px 14px;box-shadow:0 1px 2px #0002}
.total b{display:block;font-size:20px}
table{border-collapse:collapse;background:#fff;font-size:13px;box-shadow:0 1px 2px #0002}
th,td{padding:4px 10px;text-align:left;border-bottom:1px solid #eee}
td{max-width:200px;overflow:hidden;text-overflow:ellipsis;white-space:nowrap}th{background:#efe6ee}
.grid{display:grid;grid-template-columns:repeat(auto-fit,minmax(420px,1fr));gap:8px 28px}
.wide{grid-column:1/-1}.thumb{width:48px;height:48px;border-radius:6px;background-repeat:no-repeat}
.empty{color:#888;font-style:italic}.note{color:#666;font-size:12px})";

// The first frame of a campaign's sprite sheet, scaled to 48 px.
std::string Thumbnail(const CampaignEntry& c) {
    if (c.image.empty()) return "<div class=\"thumb\"></div>";
    int cell = 0;
    // Reads the leading digits and stops at the first other character, so "256x256" gives 256.
    // Text that does not start with a number leaves cell at 0 and the size at contain.
    std::from_chars(c.resolution.data(), c.resolution.data() + c.resolution.size(), cell);
    std::string size = "contain";
    // Scales the whole sheet so that one cell becomes 48 px: a 1024 by 512 sheet with 256 px cells
    // is drawn at 192 by 96 px, and the 48 px box shows its top left cell.
    if (cell > 0 && c.imageWidth >= cell && c.imageHeight >= cell)
        size = std::to_string(c.imageWidth * 48 / cell) + "px " + std::to_string(c.imageHeight * 48 / cell) +
               "px";
    return "<div class=\"thumb\" style=\"background-image:url('/files/" + EscapeHtml(c.image) +
           "');background-size:" + size + "\"></div>";
}

} // namespace

// Works byte by byte in one pass, so an ampersand it writes is not escaped again and multi-byte
// UTF-8 text passes through unchanged. Escape each value once, or the entities show on screen.
std::string EscapeHtml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string RenderStatusPage(const StatusSummary& s, const Catalog& catalog, int refreshSeconds) {
    std::string page = "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">";
    if (refreshSeconds > 0)
        page += "<meta http-equiv=\"refresh\" content=\"" + std::to_string(refreshSeconds) + "\">";
    // The empty data icon keeps browsers from requesting a favicon from the backend.
    page += "<link rel=\"icon\" href=\"data:,\"><title>Backend status</title><style>" + std::string(STYLE) +
            "</style></head><body>";
    page += "<h1>Backend status</h1><p class=\"note\">Times in UTC; the page reloads every " +
            std::to_string(refreshSeconds) + " s.</p><div class=\"totals\">";
    // Appends straight to page, so call order is display order. The label goes in unescaped and
    // must stay a literal.
    auto total = [&](const std::string& label, const std::string& value) {
        page += "<div class=\"total\"><b>" + EscapeHtml(value) + "</b>" + label + "</div>";
    };
    total("requests", std::to_string(s.requestCount));
    total("devices", std::to_string(s.devices.size()));
    total("events", std::to_string(s.eventCount));
    total("impressions", std::to_string(s.impressionCount));
    total("ad revenue", Number(s.revenue));
    total("push registrations", std::to_string(s.pushCount));
    total("account database entries", std::to_string(s.databaseEntries));
    // Returns its HTML instead of appending it. The body is inserted raw, so it must already be
    // escaped.
    auto section = [](const char* title, const std::string& body, bool wide = false) {
        return std::string(wide ? "<section class=\"wide\">" : "<section>") + "<h2>" + title + "</h2>" +
               body + "</section>";
    };

    Table devices({"QMUID", "platform", "device", "OS", "country", "registered", "events", "last seen"});
    for (const DeviceSummary& d : s.devices)
        devices.Row({ShortId(d.device.qmUid), d.device.platform, d.device.device, d.device.osVersion,
                     d.device.country, d.device.registrations > 0 ? "yes" : "no", std::to_string(d.events),
                     Time(d.device.lastSeenMs)});

    Table names({"event", "queue", "count"});
    for (const NameCount& n : s.eventsByName)
        names.Row({n.name, n.queue, std::to_string(n.count)});

    Table events({"time", "event", "value", "level", "device", "session"});
    for (const EventRecord& e : s.recentEvents)
        events.Row({Time(e.timeInMs), e.eventName, e.value, e.level, ShortId(e.qmUid), ShortId(e.sessionId)});

    Table impressions({"time", "ad unit", "network", "revenue", "currency", "device"});
    for (const ImpressionRecord& i : s.recentImpressions)
        impressions.Row({Time(static_cast<int64_t>(i.timestamp)), i.adUnit, i.adNetwork, Number(i.revenue),
                         i.currency, ShortId(i.userId)});

    // The empty first heading stands above the thumbnail, which Row places before the five text
    // cells.
    Table campaigns({"", "id", "game", "store id", "impressions", "clicks"});
    for (const CampaignEntry& c : catalog.Campaigns()) {
        // Starts from zero so that a campaign without pings still gets its row; if several entries
        // share an id, the last one is shown.
        PingCount counted{c.campaignId, 0, 0};
        for (const PingCount& p : s.pings)
            if (p.campaignId == c.campaignId) counted = p;
        campaigns.Row({c.campaignId, c.name, c.bundleId, std::to_string(counted.impressions),
                       std::to_string(counted.clicks)},
                      Thumbnail(c));
    }

    Table requests({"time", "method", "path", "status", "device"});
    for (const RequestRecord& r : s.recentRequests)
        requests.Row({Time(r.receivedMs), r.method, r.path, std::to_string(r.status), ShortId(r.qmUid)});

    page += "</div><div class=\"grid\">" + section("Devices", devices.Done("No device yet."), true) +
            section("Recent events", events.Done("No event yet."), true) +
            section("Events by name", names.Done("No event yet.")) +
            section("Campaigns", campaigns.Done("No campaign configured.")) +
            section("Impressions", impressions.Done("No impression yet.")) +
            section("Recent requests", requests.Done("No request yet.")) + "</div></body></html>\n";
    return page;
}

// Revenue stays a plain number here, not the four-decimal text of the page, and the recent rows
// and campaigns are left out.
std::string StatusJson(const StatusSummary& s) {
    using nlohmann::json;
    json out = {{"requests", s.requestCount},       {"events", s.eventCount},
                {"impressions", s.impressionCount}, {"revenue", s.revenue},
                {"pushRegistrations", s.pushCount}, {"databaseEntries", s.databaseEntries},
                {"devices", json::array()},         {"eventsByName", json::array()}};
    for (const DeviceSummary& d : s.devices)
        out["devices"].push_back({{"qmUid", ShortId(d.device.qmUid)},
                                  {"platform", d.device.platform},
                                  {"events", d.events},
                                  {"registered", d.device.registrations > 0}});
    for (const NameCount& n : s.eventsByName)
        out["eventsByName"].push_back({{"queue", n.queue}, {"name", n.name}, {"count", n.count}});
    return out.dump();
}

} // namespace BackendServer
