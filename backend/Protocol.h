// The request bodies of the game's backend protocol, read into records. Strict about types (a field of the
// wrong kind is an error naming it), lenient about absent strings (read as "", as the game writes a null
// string). Pure functions: the server and the fuzz target call them.
#pragma once

#include "backend/Records.h"

#include <nlohmann/json_fwd.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace BackendServer {

// A body that is not what its endpoint takes; the message names the field.
class ProtocolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Endpoint paths (the game joins them to its base address, which ends with a slash).
inline constexpr const char* PATH_AUTH = "/player/auth";
inline constexpr const char* PATH_CONFIG = "/rc/fetch";
inline constexpr const char* PATH_EVENTS = "/tracking/event/v2";
inline constexpr const char* PATH_XPROMO = "/tracking/xpromo";
inline constexpr const char* PATH_IMPRESSION = "/tracking/impression";
inline constexpr const char* PATH_PROMO = "/player/promo/fetch/v2";
inline constexpr const char* PATH_BUILD = "/rc/build";
inline constexpr const char* PATH_PUSH = "/player/push/registration";
inline constexpr const char* PATH_PROXY = "/game/proxy";
inline constexpr const char* TOKEN_HEADER = "Quenmar-Token";
// The account database: a node read, an entry written or removed, the children of a node in order.
inline constexpr const char* PATH_DB_GET = "/db/get";
inline constexpr const char* PATH_DB_SET = "/db/set";
inline constexpr const char* PATH_DB_QUERY = "/db/query";
// Who calls the account database: "Bearer " + the account's id token.
inline constexpr const char* ACCOUNT_HEADER = "Authorization";

// Most events one batch may carry (the game sends 5).
inline constexpr size_t MAX_BATCH_EVENTS = 100;

// Parses text as JSON; ProtocolError when it is not.
nlohmann::json ParseBody(const std::string& body);

// "player/auth": the device's identity.
DeviceRecord ReadAuthen(const nlohmann::json& body);

// "rc/fetch", "player/promo/fetch/v2", "rc/build": who asks.
struct Asker {
    std::string bundleId;
    std::string qmUid;
    std::string platform;
    int64_t buildNumber = 0;
};
Asker ReadConfigRequest(const nlohmann::json& body);
Asker ReadPromoRequest(const nlohmann::json& body);
Asker ReadVersionRequest(const nlohmann::json& body);

// "tracking/event/v2" and "tracking/xpromo": a batch; every event carries the batch header.
std::vector<EventRecord> ReadTrackingMessage(const nlohmann::json& body, const std::string& queue,
                                             int64_t receivedMs);

// "tracking/impression": one ad-impression revenue record.
ImpressionRecord ReadImpression(const nlohmann::json& body, int64_t receivedMs);

// "player/push/registration".
PushRecord ReadPushRegistration(const nlohmann::json& body, int64_t receivedMs);

} // namespace BackendServer
