// The rows the reference backend keeps: one plain struct per kind of stored thing. Filled by the protocol
// parser from request bodies and read back by the status page and the tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace BackendServer {

// One HTTP request as it arrived (the token header is never kept).
struct RequestRecord {
    int64_t id = 0;
    int64_t receivedMs = 0;
    std::string method;
    std::string path;
    int status = 0;
    std::string qmUid;
    std::string remote;
    std::string body;
};

// A device as registered on "player/auth" (or first seen through its events).
struct DeviceRecord {
    std::string qmUid;
    std::string advertisingId;
    std::string developerDeviceId;
    std::string bundleId;
    std::string platform;
    std::string country;
    std::string device;
    std::string osVersion;
    std::string facebookId;
    int64_t firstSeenMs = 0;
    int64_t lastSeenMs = 0;
    // Successful "player/auth" calls; 0 for a device known only from its events.
    int64_t registrations = 0;
};

// Which tracking endpoint an event came through.
inline constexpr const char* QUEUE_EVENT = "event";
inline constexpr const char* QUEUE_XPROMO = "xpromo";

// One tracked event with the batch header it came with.
struct EventRecord {
    std::string queue = QUEUE_EVENT;
    std::string qmUid;
    std::string eventName;
    std::string value;
    int64_t timeInMs = 0;
    std::string sessionId;
    std::string cfgId;
    std::string appVersion;
    std::string level;
    std::string bundleId;
    std::string country;
    std::string device;
    std::string platform;
    std::string osVersion;
    std::string sdkVersion;
    int64_t receivedMs = 0;
};

// One ad-impression revenue record of "tracking/impression".
struct ImpressionRecord {
    std::string adUnitId;
    std::string adUnitName;
    std::string adUnit;
    std::string currency;
    double revenue = 0;
    std::string adNetwork;
    std::string placement;
    int64_t adgroupPriority = 0;
    std::string country;
    std::string precision;
    int64_t impressions = 0;
    std::string date;
    double timestamp = 0;
    std::string advertisingId;
    std::string advertisingIdType;
    std::string userId;
    std::string mediation;
    std::string platform;
    std::string bundleId;
    int64_t receivedMs = 0;
};

// A device's push registration token of "player/push/registration" (the latest one per device).
struct PushRecord {
    std::string token;
    std::string platform;
    std::string qmUid;
    std::string bundleId;
    std::string country;
    int64_t receivedMs = 0;
};

// A campaign's impression or click ping (the links handed out with the campaign list).
inline constexpr const char* PING_IMPRESSION = "impression";
inline constexpr const char* PING_CLICK = "click";

struct PingRecord {
    std::string campaignId;
    std::string kind;
    std::string qmUid;
    int64_t receivedMs = 0;
};

// One entry of the account database: what one write put at one path ("users/<uid>"), as JSON text.
struct DatabaseEntry {
    std::string path;
    std::string name; // the last key of the path
    std::string value;
    int64_t updatedMs = 0;
};

// A write of the account database's endpoint: the entry at path replaced, or removed when value is none.
struct DatabaseWrite {
    std::string path;
    std::string parent;
    std::string name;
    std::optional<std::string> value;
    // The value's "s" when it is a number: leaderboards are ordered by it.
    std::optional<double> order;
    // Every path above this one, outermost first: an entry there would hold this one.
    std::vector<std::string> ancestors;
};

// Everything one request writes, stored in one transaction: the request itself and what its body carried.
struct Submission {
    RequestRecord request;
    std::optional<DeviceRecord> device;
    std::vector<EventRecord> events;
    std::optional<ImpressionRecord> impression;
    std::optional<PushRecord> push;
    std::optional<PingRecord> ping;
    std::optional<DatabaseWrite> databaseWrite;
};

struct SubmitResult {
    int64_t eventsStored = 0;
    // Events already stored before (same device, session, time, name and value): a resent batch.
    int64_t eventsDuplicate = 0;
    bool impressionDuplicate = false;
    // Why the database write was refused (the request is then stored with status 403), "" when written:
    // a write never lands inside another entry nor replaces the entries below it.
    std::string databaseRefused;
};

// What the status page shows.
struct DeviceSummary {
    DeviceRecord device;
    int64_t events = 0;
};
struct NameCount {
    std::string queue;
    std::string name;
    int64_t count = 0;
};
struct PingCount {
    std::string campaignId;
    int64_t impressions = 0;
    int64_t clicks = 0;
};
struct StatusSummary {
    int64_t requestCount = 0;
    int64_t eventCount = 0;
    int64_t impressionCount = 0;
    double revenue = 0;
    int64_t pushCount = 0;
    int64_t databaseEntries = 0;
    std::vector<DeviceSummary> devices;
    std::vector<NameCount> eventsByName;
    std::vector<EventRecord> recentEvents;
    std::vector<ImpressionRecord> recentImpressions;
    std::vector<PingCount> pings;
    std::vector<RequestRecord> recentRequests;
};

} // namespace BackendServer
