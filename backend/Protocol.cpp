/*
 * Turns request bodies into typed records and refuses malformed ones with a ProtocolError that
 * names the problem. ParseBody comes first and makes JSON of the text; the reader for the kind of
 * request then checks that it is an object and takes its fields through small typed helpers. Those
 * helpers hold the rules for absent, null and mistyped values, so a change there affects several
 * requests. Nothing is kept between calls: the queue and the time of receipt are passed in, not
 * read from the body.
 */
#include "backend/Protocol.h"

#include <nlohmann/json.hpp>

namespace BackendServer {

namespace {

using nlohmann::json;

// Without this check an array or a number would look like an object with every key absent, and the
// optional fields would quietly take their defaults.
const json& Object(const json& body, const char* what) {
    if (!body.is_object()) throw ProtocolError(std::string(what) + " must be a JSON object");
    return body;
}

// Absent and null both count as not given and yield "". A required text must also be non-empty, so
// "qmUid": "" is refused just like a missing one.
std::string Text(const json& object, const char* key, bool required = false) {
    auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        if (required) throw ProtocolError(std::string("\"") + key + "\" is missing");
        return "";
    }
    if (!found->is_string()) throw ProtocolError(std::string("\"") + key + "\" must be a string");
    std::string value = found->get<std::string>();
    // "\u0000" is valid JSON but no database text takes it; refused here, a batch holding one would be
    // answered 503 and sent again for ever.
    if (value.find('\0') != std::string::npos)
        throw ProtocolError(std::string("\"") + key + "\" must not contain a NUL character");
    if (required && value.empty()) throw ProtocolError(std::string("\"") + key + "\" is empty");
    return value;
}

// Stricter than Text: only an absent key yields 0, while null is an error. A number written with a
// fraction, such as 3.0, is refused too.
int64_t Integer(const json& object, const char* key, bool required = false) {
    auto found = object.find(key);
    if (found == object.end()) {
        if (required) throw ProtocolError(std::string("\"") + key + "\" is missing");
        return 0;
    }
    if (found->is_number_integer()) return found->get<int64_t>();
    throw ProtocolError(std::string("\"") + key + "\" must be an integer");
}

// Takes whole numbers as well as fractions, so 1 is read as 1.0. An absent key yields 0; null is
// an error.
double Number(const json& object, const char* key) {
    auto found = object.find(key);
    if (found == object.end()) return 0;
    if (!found->is_number()) throw ProtocolError(std::string("\"") + key + "\" must be a number");
    return found->get<double>();
}

} // namespace

json ParseBody(const std::string& body) {
    // With exceptions off, bad input comes back as a discarded value and is reported as a
    // ProtocolError. Any valid JSON passes, even a bare 3; the readers refuse what is not an
    // object.
    json parsed = json::parse(body, nullptr, false);
    if (parsed.is_discarded()) throw ProtocolError("the body is not JSON");
    return parsed;
}

DeviceRecord ReadAuthen(const json& body) {
    Object(body, "the registration");
    DeviceRecord d;
    d.advertisingId = Text(body, "advertisingId");
    d.developerDeviceId = Text(body, "developerDeviceId");
    d.bundleId = Text(body, "bundleId");
    d.platform = Text(body, "platform");
    d.country = Text(body, "country");
    d.device = Text(body, "device");
    d.osVersion = Text(body, "osVersion");
    // The one field a registration must have; the others become "" when absent.
    d.qmUid = Text(body, "qmUid", true);
    d.facebookId = Text(body, "facebookId");
    return d;
}

// Asker is filled by position here and in the next two readers, so the order must follow its
// declaration: app, uid, platform, build number. Reordering its text members would still compile
// and swap values silently.
Asker ReadConfigRequest(const json& body) {
    Object(body, "the configuration request");
    return {Text(body, "bundleId"), Text(body, "qmUid"), Text(body, "platform"),
            Integer(body, "buildNumber")};
}

Asker ReadPromoRequest(const json& body) {
    Object(body, "the campaign request");
    return {Text(body, "bundleId"), Text(body, "qmUid"), Text(body, "platform"), 0};
}

// A "qmUid" or "buildNumber" in the body is not read; the fixed "" and 0 take their places.
Asker ReadVersionRequest(const json& body) {
    Object(body, "the version request");
    return {Text(body, "bundleId"), "", Text(body, "platform"), 0};
}

// The fields common to the batch are read once into header, and each event starts as a copy of it.
// A single bad message throws and discards the events read so far, so a batch is taken whole or
// not at all. An empty array is valid and gives no events.
std::vector<EventRecord> ReadTrackingMessage(const json& body, const std::string& queue, int64_t receivedMs) {
    Object(body, "the tracking message");
    EventRecord header;
    header.queue = queue;
    header.bundleId = Text(body, "bundleId");
    header.country = Text(body, "country");
    header.device = Text(body, "device");
    header.platform = Text(body, "platform");
    header.qmUid = Text(body, "qmUid", true);
    header.osVersion = Text(body, "osVersion");
    header.sdkVersion = Text(body, "qmSdkVersion");
    header.receivedMs = receivedMs;
    auto messages = body.find("subMessages");
    if (messages == body.end() || !messages->is_array())
        throw ProtocolError("\"subMessages\" must be an array");
    // Checked before the loop, so an oversized batch is refused before any event is built; exactly
    // MAX_BATCH_EVENTS is still accepted.
    if (messages->size() > MAX_BATCH_EVENTS)
        throw ProtocolError("a batch carries at most " + std::to_string(MAX_BATCH_EVENTS) + " events");
    std::vector<EventRecord> events;
    for (const json& message : *messages) {
        Object(message, "each of \"subMessages\"");
        EventRecord e = header;
        e.eventName = Text(message, "eventName", true);
        e.value = Text(message, "value");
        // The time must be present, though 0 is accepted.
        e.timeInMs = Integer(message, "timeInMs", true);
        e.sessionId = Text(message, "id");
        e.cfgId = Text(message, "cfgId");
        e.appVersion = Text(message, "appVersion");
        e.level = Text(message, "level");
        events.push_back(std::move(e));
    }
    return events;
}

// Only userId is required. Absent texts become "" and absent numbers 0, so a stored 0 revenue may
// also mean that none was sent.
ImpressionRecord ReadImpression(const json& body, int64_t receivedMs) {
    Object(body, "the impression record");
    ImpressionRecord i;
    i.adUnitId = Text(body, "adUnitId");
    i.adUnitName = Text(body, "adUnitName");
    i.adUnit = Text(body, "adUnit");
    i.currency = Text(body, "currency");
    i.revenue = Number(body, "revenue");
    i.adNetwork = Text(body, "adNetwork");
    i.placement = Text(body, "placement");
    i.adgroupPriority = Integer(body, "adgroupPriority");
    i.country = Text(body, "country");
    i.precision = Text(body, "precision");
    i.impressions = Integer(body, "impressions");
    i.date = Text(body, "date");
    // Read as a double, so a timestamp with a fraction is accepted, unlike the integer timeInMs of
    // a tracking event.
    i.timestamp = Number(body, "timestamp");
    i.advertisingId = Text(body, "advertisingId");
    i.advertisingIdType = Text(body, "advertisingIdType");
    i.userId = Text(body, "userId", true);
    i.mediation = Text(body, "mediation");
    i.platform = Text(body, "platform");
    i.bundleId = Text(body, "bundleId");
    i.receivedMs = receivedMs;
    return i;
}

// Both the token and the qmUid must be there and non-empty; the remaining fields may be absent.
PushRecord ReadPushRegistration(const json& body, int64_t receivedMs) {
    Object(body, "the push registration");
    PushRecord p;
    p.token = Text(body, "token", true);
    p.platform = Text(body, "platform");
    p.qmUid = Text(body, "qmUid", true);
    p.bundleId = Text(body, "bundleId");
    p.country = Text(body, "country");
    p.receivedMs = receivedMs;
    return p;
}

} // namespace BackendServer
