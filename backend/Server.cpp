/*
 * Turns HTTP requests into stored rows and JSON answers. The constructor configures the library
 * and registers the routes, Start binds and serves on a separate thread, and Stop ends that
 * thread. Protocol and database handlers check the token first, then parse the body, gather what
 * it carried in one Submission, and build the answer around the store's result. The catalog is
 * only read, and supplies configurations, campaigns and files. Handlers run on the library's
 * worker threads, so they keep per-request state in locals and share the store, the catalog and
 * the options.
 */
#include "backend/Server.h"

#include "backend/Protocol.h"
#include "backend/StatusPage.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <regex>
#include <sys/socket.h>

namespace BackendServer {

namespace {

using nlohmann::json;

// Also the value HandleProxy compares content types with, so changing this text changes which
// files the proxy agrees to serve.
constexpr const char* JSON_TYPE = "application/json";

void Answer(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), JSON_TYPE);
}

// The one-field object used for refusals and for plain confirmations, so a client finds the text
// under "message" either way.
void Message(httplib::Response& res, int status, const std::string& message) {
    Answer(res, status, json{{"message", message}});
}

// Works on bytes, not characters: a space becomes "%20", and a two-byte UTF-8 letter such as C3 A9
// becomes "%C3%A9".
std::string PercentEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The bytes must be unsigned: a negative char would be undefined for std::isalnum and would
    // give a negative index into hex below.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Host header values taken into links: a host name or address and an optional port, nothing else.
bool IsPlainHost(const std::string& host) {
    static const std::regex plain(R"(^[A-Za-z0-9.\-]+(:[0-9]{1,5})?$|^\[[0-9A-Fa-f:.]+\](:[0-9]{1,5})?$)");
    return !host.empty() && host.size() < 256 && std::regex_match(host, plain);
}

// rfind with position 0 is a prefix test, so all of 127.x.x.x counts. The "::ffff:127." form is
// how an IPv4 loopback peer appears on an IPv6 socket.
bool IsLoopbackPeer(const std::string& address) {
    return address.rfind("127.", 0) == 0 || address == "::1" || address.rfind("::ffff:127.", 0) == 0;
}

// Both compared in full, so the time taken does not tell how much of a guess was right.
bool SameSecret(const std::string& given, const std::string& expected) {
    // A length mismatch is recorded here and can't be undone, because the loop only ORs bits in.
    // Without it "abab" would match "ab", since the index below wraps round.
    unsigned char difference = given.size() == expected.size() ? 0 : 1;
    // Runs over the given text, whatever the length of the expected one. The modulo keeps the
    // index in range, and max(…, 1) avoids a division by zero when expected is empty.
    for (size_t i = 0; i < given.size(); ++i)
        difference |=
            static_cast<unsigned char>(given[i] ^ expected[i % std::max<size_t>(expected.size(), 1)]);
    // An empty expected secret matches nothing, not even an empty header value.
    return difference == 0 && !expected.empty();
}

// The path of an address ("https://host:1/a/b?q" gives "/a/b").
std::string PathOf(const std::string& url) {
    // In the example the scheme's colon is at 5, so the search for the path's slash starts at 8,
    // past the "//", and finds it at 14. Text without a scheme is taken as a path from its first
    // character.
    auto scheme = url.find("://");
    size_t start = scheme == std::string::npos ? 0 : url.find('/', scheme + 3);
    if (start == std::string::npos) return "/";
    auto end = url.find_first_of("?#", start);
    return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

} // namespace

// The options parameter is moved from, so the initialisers and the body read this->options
// instead. databaseRules is built from it and must therefore stay declared after options in the
// class.
Server::Server(Store& store, const Catalog& catalog, ServerOptions options)
    : store(store), catalog(catalog), options(std::move(options)), databaseRules(this->options.databaseRoot),
      http(std::make_unique<httplib::Server>()) {
    if (this->options.token.empty()) throw std::invalid_argument("the backend needs a token");
    // Links are made by plain joining (base + "files/" + name), so the base has to end with a
    // slash.
    if (!this->options.publicUrl.empty() && this->options.publicUrl.back() != '/')
        this->options.publicUrl += '/';
    // A pool of zero workers would accept connections and never answer them, so zero and negative
    // settings become one.
    const int threads = std::max(this->options.threads, 1);
    // The library calls this when it starts listening and takes ownership of the pool it returns.
    http->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    http->set_payload_max_length(this->options.maxBodyBytes);
    http->set_read_timeout(5, 0);
    http->set_write_timeout(5, 0);
    // Answers go out at once: with Nagle's algorithm a kept-alive connection waits for the peer's
    // delayed acknowledgement on every request.
    http->set_tcp_nodelay(true);
    http->set_keep_alive_max_count(1000);
    // Seconds. An idle kept-alive connection occupies a worker, so a short wait gives the worker
    // back to other devices sooner.
    http->set_keep_alive_timeout(2);
    if (this->options.accessLog)
        http->set_logger([](const httplib::Request& req, const httplib::Response& res) {
            // req.path has no query string, so the ids that the ping links carry as parameters
            // don't reach the log.
            std::fprintf(stderr, "[backend] %s %s %d %zu bytes\n", req.method.c_str(), req.path.c_str(),
                         res.status, req.body.size());
        });
    // Bodies over the limit are refused by the library before any handler runs; they are still kept.
    http->set_error_handler(httplib::Server::HandlerWithResponse([this](const httplib::Request& req,
                                                                        httplib::Response& res) {
        // The library calls this for error answers in general, including the 4xx and 5xx ones set
        // by the handlers below. Unhandled leaves their message as it is.
        if (res.status != 413) return httplib::Server::HandlerResponse::Unhandled;
        // Record copies no body, so the row shows that an oversized request came, not what was in
        // it.
        RequestRecord r = Record(req);
        r.status = 413;
        StoreOnly(r);
        Message(res, 413, "the body is larger than " + std::to_string(this->options.maxBodyBytes) + " bytes");
        return httplib::Server::HandlerResponse::Handled;
    }));
    Routes();
}

Server::~Server() {
    Stop();
}

// Blocks until the accept loop is running, then returns. The order matters: bind, enlarge the
// backlog, start the thread, wait for it.
int Server::Start(const std::string& host, int wantedPort) {
    // The library listens with a backlog of 5: a burst of devices connecting at once would overflow it and
    // their requests time out. The listening socket is caught as it is made and given a real backlog.
    int listening = -1;
    // Setting this callback replaces the library's own, so the default options have to be applied
    // by hand first.
    http->set_socket_options([&listening](int sock) {
        httplib::default_socket_options(sock);
        listening = sock;
    });
    // Both ways of binding end in one convention: port is the bound port, or -1 on failure.
    // BaseUrl later reads it for its fallback address.
    port = wantedPort == 0 ? http->bind_to_any_port(host)
                           : (http->bind_to_port(host, wantedPort) ? wantedPort : -1);
    if (port < 0) throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(wantedPort));
    // Calling listen again on a socket that already listens only changes its backlog. The system
    // may cap the number.
    if (listening >= 0) ::listen(listening, 1024);
    thread = std::thread([this] { http->listen_after_bind(); });
    // Requests sent before the listening loop runs would still be queued by the kernel, but Stop() must
    // not race the loop's start.
    while (!http->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port;
}

// Can be called repeatedly, and before Start: without a joinable thread it does nothing. The
// destructor relies on this after an explicit Stop.
void Server::Stop() {
    if (!thread.joinable()) return;
    // Must come before join: the thread is inside listen_after_bind, which returns only once the
    // server is told to stop.
    http->stop();
    thread.join();
}

int64_t Server::Now() const {
    if (options.clock) return options.clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The library tries patterns in the order they were registered and takes the first match, so the
// ".*" routes must stay last or they would hide whatever follows them.
void Server::Routes() {
    const std::pair<const char*, Endpoint> protocol[] = {
        {PATH_AUTH, Endpoint::AUTH},
        {PATH_CONFIG, Endpoint::CONFIG},
        {PATH_EVENTS, Endpoint::EVENTS},
        {PATH_XPROMO, Endpoint::XPROMO},
        {PATH_IMPRESSION, Endpoint::IMPRESSION},
        {PATH_PROMO, Endpoint::PROMO},
        {PATH_BUILD, Endpoint::BUILD},
        {PATH_PUSH, Endpoint::PUSH},
    };
    for (const auto& [path, endpoint] : protocol) {
        // A plain local copy, because a structured binding can't be captured by a lambda before
        // C++20. It is captured by value since the handler outlives the loop.
        Endpoint e = endpoint;
        http->Post(path, [this, e](const httplib::Request& req, httplib::Response& res) {
            HandleProtocol(e, req, res);
        });
    }
    const std::pair<const char*, DatabaseCall> database[] = {
        {PATH_DB_GET, DatabaseCall::GET},
        {PATH_DB_SET, DatabaseCall::SET},
        {PATH_DB_QUERY, DatabaseCall::CHILDREN},
    };
    for (const auto& [path, call] : database) {
        DatabaseCall c = call;
        http->Post(path, [this, c](const httplib::Request& req, httplib::Response& res) {
            HandleDatabase(c, req, res);
        });
    }
    // The group takes a single path segment without a slash, and HandleFile reads it back as
    // matches[1].
    http->Get(R"(/files/([^/]+))",
              [this](const httplib::Request& req, httplib::Response& res) { HandleFile(req, res); });
    http->Get(PATH_PROXY,
              [this](const httplib::Request& req, httplib::Response& res) { HandleProxy(req, res); });
    http->Get("/promo/impression", [this](const httplib::Request& req, httplib::Response& res) {
        HandlePing(PING_IMPRESSION, req, res);
    });
    http->Get("/promo/click", [this](const httplib::Request& req, httplib::Response& res) {
        HandlePing(PING_CLICK, req, res);
    });
    http->Get("/",
              [this](const httplib::Request& req, httplib::Response& res) { HandleStatus(req, res, false); });
    http->Get("/status",
              [this](const httplib::Request& req, httplib::Response& res) { HandleStatus(req, res, false); });
    http->Get("/status.json",
              [this](const httplib::Request& req, httplib::Response& res) { HandleStatus(req, res, true); });
    http->Get(".*", [this](const httplib::Request& req, httplib::Response& res) { HandleUnknown(req, res); });
    http->Post(".*",
               [this](const httplib::Request& req, httplib::Response& res) { HandleUnknown(req, res); });
}

// Leaves status at 0 and qmUid and body empty. Each handler fills in the status, and adds the body
// only where it wants it kept.
RequestRecord Server::Record(const httplib::Request& req) const {
    RequestRecord r;
    r.receivedMs = Now();
    r.method = req.method;
    r.path = req.path;
    r.remote = req.remote_addr;
    return r;
}

// Takes a copy, so callers can go on using their record. Exceptions end here so that a failing
// store can't replace the answer the client is due.
void Server::StoreOnly(RequestRecord record) {
    try {
        Submission s;
        s.request = std::move(record);
        store.Submit(s);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[backend] cannot store a refused request: %s\n", e.what());
    }
}

bool Server::TokenMatches(const httplib::Request& req) const {
    if (!req.has_header(TOKEN_HEADER)) return false;
    return SameSecret(req.get_header_value(TOKEN_HEADER), options.token);
}

std::string Server::BaseUrl(const httplib::Request& req) const {
    if (!options.publicUrl.empty()) return options.publicUrl;
    std::string host = req.get_header_value("Host");
    if (!IsPlainHost(host)) host = "127.0.0.1:" + std::to_string(port);
    return "http://" + host + "/";
}

// Works in two halves: the switch parses the body into the Submission and, where it can, the
// answer; then everything is stored at once. A ProtocolError leaves before the second half, so
// nothing from a malformed body is stored except the request itself.
void Server::HandleProtocol(Endpoint endpoint, const httplib::Request& req, httplib::Response& res) {
    Submission s;
    s.request = Record(req);
    if (!TokenMatches(req)) {
        // Refused requests are kept without their body: they come from someone without the token.
        s.request.status = 401;
        StoreOnly(s.request);
        Message(res, 401, "missing or wrong Quenmar-Token");
        return;
    }
    s.request.body = req.body;
    // One clock reading is used for the request and for the rows made from it, so their times
    // agree.
    const int64_t now = s.request.receivedMs;
    // Stays null for events and impressions until the store has said what was new.
    json answer;
    try {
        json body = ParseBody(req.body);
        switch (endpoint) {
        case Endpoint::AUTH:
            s.device = ReadAuthen(body);
            // This request can't tell whether the device is already known, so both times are set
            // to now.
            s.device->firstSeenMs = s.device->lastSeenMs = now;
            s.request.qmUid = s.device->qmUid;
            answer = {{"message", "registered"}};
            break;
        case Endpoint::CONFIG: {
            Asker asker = ReadConfigRequest(body);
            s.request.qmUid = asker.qmUid;
            const ConfigurationEntry* entry = catalog.ConfigurationFor(asker.bundleId, asker.platform);
            std::string message = "none";
            // An entry's own address wins; without one the link points at this server's /files/
            // route. A game with no entry gets the text "none".
            if (entry) message = entry->url.empty() ? BaseUrl(req) + "files/" + entry->file : entry->url;
            answer = {{"message", message}};
            break;
        }
        case Endpoint::EVENTS:
        case Endpoint::XPROMO:
            s.events =
                ReadTrackingMessage(body, endpoint == Endpoint::EVENTS ? QUEUE_EVENT : QUEUE_XPROMO, now);
            s.request.qmUid = body.value("qmUid", "");
            break;
        case Endpoint::IMPRESSION:
            s.impression = ReadImpression(body, now);
            s.request.qmUid = s.impression->userId;
            break;
        case Endpoint::PROMO: {
            Asker asker = ReadPromoRequest(body);
            s.request.qmUid = asker.qmUid;
            const std::string base = BaseUrl(req);
            // Set to an array up front so that a catalog without fitting campaigns answers [] and
            // not null.
            answer = json::array();
            for (const CampaignEntry& c : catalog.Campaigns()) {
                // The empty check matters: without it, an asker that sent no bundleId would equal
                // every campaign that has none and would never be shown them.
                if (!c.bundleId.empty() && c.bundleId == asker.bundleId)
                    continue; // never promote a game to itself
                // HandlePing reads these two parameters back. Encoding keeps an "&" or "=" inside
                // an id from being read as a further parameter.
                std::string ping =
                    "?campaignId=" + PercentEncode(c.campaignId) + "&qmUid=" + PercentEncode(asker.qmUid);
                answer.push_back({{"imageLink", c.image.empty() ? "" : base + "files/" + c.image},
                                  {"clickedLink", base + "promo/click" + ping},
                                  {"name", c.name},
                                  {"impressionLink", base + "promo/impression" + ping},
                                  {"campaignId", c.campaignId},
                                  {"bundleId", c.bundleId},
                                  {"appId", c.appId},
                                  {"resolution", c.resolution}});
            }
            break;
        }
        case Endpoint::BUILD: {
            Asker asker = ReadVersionRequest(body);
            answer = {{"message", catalog.StoreBuildFor(asker.bundleId, asker.platform)}};
            break;
        }
        case Endpoint::PUSH:
            s.push = ReadPushRegistration(body, now);
            s.request.qmUid = s.push->qmUid;
            answer = {{"message", "registered"}};
            break;
        }
    } catch (const ProtocolError& e) {
        // The token was right by this point, so unlike a 401 the row keeps the body that couldn't
        // be read.
        s.request.status = 400;
        StoreOnly(s.request);
        Message(res, 400, e.what());
        return;
    }

    // Set before Submit, because the status is stored as part of the request row.
    s.request.status = 200;
    try {
        SubmitResult result = store.Submit(s);
        // These counts exist only after Submit. A batch of 5 that was fully stored before answers
        // stored 0 and duplicates 5.
        if (endpoint == Endpoint::EVENTS || endpoint == Endpoint::XPROMO)
            answer = {
                {"message", "ok"}, {"stored", result.eventsStored}, {"duplicates", result.eventsDuplicate}};
        else if (endpoint == Endpoint::IMPRESSION)
            answer = {{"message", result.impressionDuplicate ? "duplicate" : "ok"}};
    } catch (const std::exception& e) {
        // 503 keeps the game's events queued: it sends them again later.
        std::fprintf(stderr, "[backend] store failed: %s\n", e.what());
        Message(res, 503, "storage unavailable");
        return;
    }
    Answer(res, 200, answer);
}

// Each outcome is recorded in one of two ways: reads and refusals go through StoreOnly, while a
// write is submitted together with its request.
void Server::HandleDatabase(DatabaseCall call, const httplib::Request& req, httplib::Response& res) {
    Submission s;
    s.request = Record(req);
    // Captures s by reference, so it stores whatever is filled in when it is called: the first two
    // refusals below have no body yet, later ones do.
    auto refuse = [&](int status, const std::string& message) {
        s.request.status = status;
        StoreOnly(s.request);
        Message(res, status, message);
    };
    if (!TokenMatches(req)) return refuse(401, "missing or wrong Quenmar-Token");
    if (options.accountKey.empty())
        return refuse(503, "the account database is not set up: the backend has no signer key");
    s.request.body = req.body;

    std::optional<AccountCaller> caller;
    const std::string bearer = req.get_header_value(ACCOUNT_HEADER);
    // 7 is the length of "Bearer ". A missing or unaccepted token isn't refused here; the caller
    // stays empty and the database rules decide.
    if (bearer.rfind("Bearer ", 0) == 0) caller = VerifyAccountToken(bearer.substr(7), options.accountKey);
    // A named object because who is a reference and needs something that lives as long as the
    // handler.
    const AccountCaller nobody;
    const AccountCaller& who = caller ? *caller : nobody;

    // The false turns parse errors into a discarded value instead of an exception. It is checked
    // inside the try, so bad JSON becomes a 400 like other ProtocolErrors.
    OrderedJson body = OrderedJson::parse(req.body, nullptr, false);
    try {
        if (body.is_discarded()) throw ProtocolError("the body is not JSON");
        switch (call) {
        case DatabaseCall::GET: {
            DatabaseGetRequest get = ReadDatabaseGet(body);
            // The rule checks return the reason for a denial, and an empty string means allowed.
            if (std::string denied = databaseRules.CheckRead(get.keys, who); !denied.empty())
                return refuse(403, "permission denied: " + denied);
            std::vector<std::string> above;
            // For three keys the counts are 0, 1 and 2, so the full path itself is not in the
            // list. The levels above are needed because an entry stored there can contain the
            // value asked for.
            for (size_t count = 0; count < get.keys.size(); ++count)
                above.push_back(JoinDatabasePath(get.keys, count));
            std::vector<DatabaseEntry> entries = store.DatabaseRead(JoinDatabasePath(get.keys), above);
            s.request.status = 200;
            StoreOnly(s.request);
            res.status = 200;
            res.set_content(OrderedJson{{"value", AssembleValue(get.keys, entries)}}.dump(), JSON_TYPE);
            return;
        }
        case DatabaseCall::CHILDREN: {
            DatabaseQueryRequest query = ReadDatabaseQuery(body);
            if (std::string denied = databaseRules.CheckRead(query.keys, who); !denied.empty())
                return refuse(403, "permission denied: " + denied);
            const bool byOrder = query.orderBy == "s";
            // Only the order by "s" is left to the store, along with its limit. For other orders
            // it gets -1, and OrderChildren below applies limitToLast.
            std::vector<DatabaseEntry> entries = store.DatabaseChildren(JoinDatabasePath(query.keys), byOrder,
                                                                        byOrder ? query.limitToLast : -1);
            OrderedJson children = OrderedJson::array();
            for (auto& [key, value] : OrderChildren(entries, query.orderBy, query.limitToLast))
                children.push_back(OrderedJson{{"key", key}, {"value", std::move(value)}});
            s.request.status = 200;
            StoreOnly(s.request);
            res.status = 200;
            res.set_content(OrderedJson{{"children", std::move(children)}}.dump(), JSON_TYPE);
            return;
        }
        case DatabaseCall::SET: {
            DatabaseSetRequest set = ReadDatabaseSet(body);
            // The value is checked along with the path, so this has to come after parsing and
            // before the write is built.
            if (std::string denied = databaseRules.CheckWrite(set.keys, set.value, who); !denied.empty())
                return refuse(403, "permission denied: " + denied);
            s.databaseWrite = MakeDatabaseWrite(set);
            s.request.status = 200;
            SubmitResult result = store.Submit(s);
            // No StoreOnly here: the store has already kept this request, with status 403, as part
            // of Submit.
            if (!result.databaseRefused.empty())
                return Message(res, 403, "permission denied: " + result.databaseRefused);
            Message(res, 200, "ok");
            return;
        }
        }
    } catch (const ProtocolError& e) {
        // Must stand before the std::exception handler, which would also catch a ProtocolError and
        // answer 503 for a client's mistake.
        return refuse(400, e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[backend] account database: %s\n", e.what());
        Message(res, 503, "storage unavailable");
    }
}

void Server::HandleFile(const httplib::Request& req, httplib::Response& res) {
    std::string name = req.matches.size() > 1 ? std::string(req.matches[1]) : "";
    // A null file covers both a name that isn't plain and one the catalog doesn't hold, so the
    // client sees the same 404 for both.
    const ServedFile* file = IsPlainFileName(name) ? catalog.File(name) : nullptr;
    RequestRecord r = Record(req);
    r.status = file ? 200 : 404;
    StoreOnly(r);
    if (!file) {
        Message(res, 404, "no such file");
        return;
    }
    res.set_content(file->bytes, file->contentType.c_str());
}

void Server::HandleProxy(const httplib::Request& req, httplib::Response& res) {
    // The proxy only ever serves this backend's own configuration files: a link to anything else is
    // refused instead of fetched, so the path cannot be used to reach other hosts.
    std::string link = req.get_param_value("link");
    // Tried first, so that a configuration listed under an address of its own is still answered
    // from the local file.
    const ConfigurationEntry* entry = catalog.ConfigurationAt(link);
    std::string name;
    if (entry) {
        name = entry->file;
    } else {
        std::string path = PathOf(link);
        if (path.rfind("/files/", 0) == 0) name = path.substr(7);
        // Only configuration files go through the proxy, never campaign images or anything unlisted.
        const ServedFile* file = IsPlainFileName(name) ? catalog.File(name) : nullptr;
        // An empty name is the sign for refusal from here on, for the stored status as well as for
        // the answer.
        if (!file || file->contentType != JSON_TYPE) name.clear();
    }
    RequestRecord r = Record(req);
    r.status = name.empty() ? 404 : 200;
    // A GET has no body of its own, so the requested link is kept in that field.
    r.body = link;
    StoreOnly(r);
    if (name.empty()) {
        Message(res, 404, "the proxy serves only this backend's configuration files");
        return;
    }
    const ServedFile* file = catalog.File(name);
    res.set_content(file->bytes, file->contentType.c_str());
}

void Server::HandlePing(const char* kind, const httplib::Request& req, httplib::Response& res) {
    Submission s;
    s.request = Record(req);
    std::string campaignId = req.get_param_value("campaignId");
    // Checked before the ping is built, so pings are stored only for campaigns in the catalog.
    if (!catalog.Campaign(campaignId)) {
        s.request.status = 404;
        StoreOnly(s.request);
        Message(res, 404, "no such campaign");
        return;
    }
    s.request.status = 200;
    s.request.qmUid = req.get_param_value("qmUid");
    // Reuses the request's id and time so that the two rows, submitted together, agree.
    s.ping = PingRecord{campaignId, kind, s.request.qmUid, s.request.receivedMs};
    try {
        store.Submit(s);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[backend] store failed: %s\n", e.what());
        Message(res, 503, "storage unavailable");
        return;
    }
    Message(res, 200, "ok");
}

// Makes no request record, so the page's own reloading doesn't fill the list of recent requests it
// shows. The JSON and HTML forms are made from the same summary.
void Server::HandleStatus(const httplib::Request& req, httplib::Response& res, bool asJson) {
    // Device ids and traffic are for the people running this backend: the page answers on this machine only.
    if (!IsLoopbackPeer(req.remote_addr)) {
        Message(res, 403, "the status page is served to this machine only");
        return;
    }
    try {
        StatusSummary summary = store.Summary(20);
        if (asJson)
            res.set_content(StatusJson(summary), JSON_TYPE);
        else
            res.set_content(RenderStatusPage(summary, catalog, options.statusRefreshSeconds),
                            "text/html; charset=utf-8");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[backend] status page: %s\n", e.what());
        Message(res, 503, "storage unavailable");
    }
}

// Reached without a token check, so the body is left out of the stored row.
void Server::HandleUnknown(const httplib::Request& req, httplib::Response& res) {
    RequestRecord r = Record(req);
    r.status = 404;
    StoreOnly(r);
    Message(res, 404, "no such endpoint");
}

} // namespace BackendServer
