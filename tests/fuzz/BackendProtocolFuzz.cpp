// Feeds arbitrary request bodies to the reference backend's protocol readers: each either gives records or
// throws ProtocolError with a message, never anything else; no accepted text holds a NUL character. The
// account database's bodies also go through its rules, and an accepted write reads back as it was written.
#include "backend/AccountDatabase.h"
#include "backend/Protocol.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>

namespace {

void NoNul(const std::string& text) {
    if (text.find('\0') != std::string::npos) std::abort();
}

// The account database's bodies, as the signed-in account "u" holding the Facebook identity "f".
void Database(int endpoint, const std::string& body) {
    using namespace BackendServer;
    OrderedJson parsed = OrderedJson::parse(body, nullptr, false);
    if (parsed.is_discarded()) return;
    AccountCaller caller{"u", {{"facebook.com", "f"}}};
    DatabaseRules rules("");
    // A body is no token: nothing but the key's holder can sign one.
    if (VerifyAccountToken(body, "fuzz-key")) std::abort();
    if (endpoint == 6) {
        DatabaseGetRequest get = ReadDatabaseGet(parsed);
        (void)rules.CheckRead(get.keys, caller);
        for (const std::string& key : get.keys)
            if (key.empty() || key.find('/') != std::string::npos) std::abort();
    } else if (endpoint == 7) {
        DatabaseSetRequest set = ReadDatabaseSet(parsed);
        if (!rules.CheckWrite(set.keys, set.value, caller).empty() || set.value.is_null()) return;
        DatabaseWrite w = MakeDatabaseWrite(set);
        if (!w.value || w.path != JoinDatabasePath(set.keys) || w.ancestors.size() + 1 != set.keys.size())
            std::abort();
        DatabaseEntry entry{w.path, w.name, *w.value, 0};
        if (AssembleValue(set.keys, {entry}) != set.value) std::abort();
    } else {
        DatabaseQueryRequest query = ReadDatabaseQuery(parsed);
        std::vector<DatabaseEntry> entries;
        if (parsed.contains("entries") && parsed["entries"].is_object())
            for (auto& [name, value] : parsed["entries"].items())
                entries.push_back({"x/" + name, name, value.dump(), 0});
        auto children = OrderChildren(entries, query.orderBy, query.limitToLast);
        if (query.limitToLast >= 0 && children.size() > static_cast<size_t>(query.limitToLast)) std::abort();
        if (children.size() > entries.size()) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the endpoint, the rest is the body.
    const int endpoint = data[0] % 9;
    std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        nlohmann::json parsed = BackendServer::ParseBody(body);
        switch (endpoint) {
        case 0: {
            auto device = BackendServer::ReadAuthen(parsed);
            if (device.qmUid.empty()) std::abort();
            NoNul(device.qmUid);
            break;
        }
        case 1:
            (void)BackendServer::ReadConfigRequest(parsed);
            break;
        case 2:
            for (const auto& e : BackendServer::ReadTrackingMessage(parsed, BackendServer::QUEUE_EVENT, 0)) {
                if (e.eventName.empty() || e.qmUid.empty()) std::abort();
                NoNul(e.value);
            }
            break;
        case 3:
            (void)BackendServer::ReadImpression(parsed, 0);
            break;
        case 4:
            (void)BackendServer::ReadPushRegistration(parsed, 0);
            break;
        case 5:
            (void)BackendServer::ReadPromoRequest(parsed);
            (void)BackendServer::ReadVersionRequest(parsed);
            break;
        default:
            Database(endpoint, body);
        }
    } catch (const BackendServer::ProtocolError& e) {
        if (std::string(e.what()).empty()) std::abort();
    }
    return 0;
}
