// The account database the game's accounts module keeps its trees in ("users", "user-friends",
// "facebook-users", "user-scores" below an optional root): paths, the access rules and type checks a
// write must pass, the request bodies of its endpoints, and the answers built from stored entries.
// An entry is what one write puts at one path; the store keeps each entry as one row.
#pragma once

#include "backend/AccountToken.h"
#include "backend/Records.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace BackendServer {

using OrderedJson = nlohmann::ordered_json;

// The keys of a path ("a//b/" gives a and b).
std::vector<std::string> SplitDatabasePath(const std::string& path);
std::string JoinDatabasePath(const std::vector<std::string>& keys, size_t count = SIZE_MAX);

class DatabaseRules {
public:
    // `root`: the path the account trees sit under ("" = the top).
    explicit DatabaseRules(const std::string& root) : root(SplitDatabasePath(root)) {}

    // Empty when the caller may write `value` (null removes) at `keys`, else the reason.
    std::string CheckWrite(const std::vector<std::string>& keys, const OrderedJson& value,
                           const AccountCaller& caller) const;
    // Empty when the caller may read `keys`: everything but another account's progress record.
    std::string CheckRead(const std::vector<std::string>& keys, const AccountCaller& caller) const;

private:
    std::vector<std::string> root;
};

// The endpoints' bodies; ProtocolError names what is wrong.
struct DatabaseGetRequest {
    std::vector<std::string> keys;
};
struct DatabaseSetRequest {
    std::vector<std::string> keys;
    OrderedJson value; // null removes the entry
};
struct DatabaseQueryRequest {
    std::vector<std::string> keys;
    std::string orderBy;
    int64_t limitToLast = -1; // negative: every child
};
DatabaseGetRequest ReadDatabaseGet(const OrderedJson& body);
DatabaseSetRequest ReadDatabaseSet(const OrderedJson& body);
DatabaseQueryRequest ReadDatabaseQuery(const OrderedJson& body);

// The store's row for a write: its path, parent and name, the value's text and its "s" for ordering.
DatabaseWrite MakeDatabaseWrite(const DatabaseSetRequest& request);

// The value at `keys` from the entries read there (the entry itself, the entries below it, or the entry
// above it that holds it); null when there is none.
OrderedJson AssembleValue(const std::vector<std::string>& keys, const std::vector<DatabaseEntry>& entries);

// The children of a query answer, lowest first: by their `orderBy` child (children without a number
// there first), then by key; the last `limitToLast` kept.
std::vector<std::pair<std::string, OrderedJson>>
OrderChildren(const std::vector<DatabaseEntry>& entries, const std::string& orderBy, int64_t limitToLast);

} // namespace BackendServer
