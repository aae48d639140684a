/*
 * Checks requests on a tree of JSON values addressed by slash-separated paths, and builds the rows
 * and answers for them. The Read functions turn a body into keys and arguments or throw
 * ProtocolError. DatabaseRules judges keys, value and caller, with an empty string meaning yes,
 * and MakeDatabaseWrite turns a write into a row. For answers, AssembleValue joins the rows around
 * a path into one value, while OrderChildren sorts and trims a list; both skip rows whose text
 * does not parse.
 */
#include "backend/AccountDatabase.h"

#include "backend/Protocol.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace BackendServer {

namespace {

bool IsInt(const OrderedJson& v) {
    return v.is_number_integer() || v.is_number_unsigned();
}

// Type check of one record: every listed key present with its type ('i' integer, 's' string), nothing else.
bool HasShape(const OrderedJson& v, std::initializer_list<std::pair<const char*, char>> keys) {
    // Member names are taken as unique, so a size within the list plus every listed key found
    // leaves no room for extras: {"s":1,"x":2} against the single key s fails on size.
    if (!v.is_object() || v.size() > keys.size()) return false;
    for (auto& [key, type] : keys) {
        auto it = v.find(key);
        if (it == v.end()) return false;
        if (type == 'i' && !IsInt(*it)) return false;
        if (type == 's' && !it->is_string()) return false;
    }
    return true;
}

// Keys the service never takes; control characters would not survive every database's text.
bool IsBadKey(const std::string& key) {
    if (key == "." || key == ".." || key.find_first_of(".#$[]") != std::string::npos) return true;
    // The cast is needed where char is signed: the bytes of non-ASCII UTF-8 text would be negative
    // there and count as control characters.
    return std::any_of(key.begin(), key.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

std::vector<std::string> PathOf(const OrderedJson& body) {
    if (!body.is_object()) throw ProtocolError("the body must be a JSON object");
    auto found = body.find("path");
    if (found == body.end() || !found->is_string()) throw ProtocolError("\"path\" must be a string");
    std::vector<std::string> keys = SplitDatabasePath(found->get<std::string>());
    // Only NUL is refused here, for reads and writes alike; the stricter key rules belong to
    // CheckWrite.
    for (const std::string& key : keys)
        if (key.find('\0') != std::string::npos)
            throw ProtocolError("\"path\" must not contain a NUL character");
    return keys;
}

} // namespace

std::vector<std::string> SplitDatabasePath(const std::string& path) {
    std::vector<std::string> keys;
    size_t start = 0;
    // A path that is empty or ends in a slash gets a round with start equal to the size. It adds
    // no key, and slash + 1 then passes the size and ends the loop.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) keys.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return keys;
}

std::string JoinDatabasePath(const std::vector<std::string>& keys, size_t count) {
    std::string path;
    // A count above the number of keys is cut down, so the default SIZE_MAX joins the whole path.
    for (size_t i = 0; i < std::min(count, keys.size()); ++i)
        path += (i ? "/" : "") + keys[i];
    return path;
}

std::string DatabaseRules::CheckWrite(const std::vector<std::string>& keys, const OrderedJson& value,
                                      const AccountCaller& caller) const {
    const std::string& uid = caller.uid;
    if (uid.empty()) return "not signed in";
    // The size test goes first, since std::equal would read past the end of a path shorter than
    // the root.
    if (keys.size() < root.size() || !std::equal(root.begin(), root.end(), keys.begin()))
        return "outside the account trees";
    // From here on keys are relative to the root: with root "game", the path game/users/u1 leaves
    // users and u1.
    std::vector<std::string> parts(keys.begin() + static_cast<std::ptrdiff_t>(root.size()), keys.end());
    for (const std::string& p : parts)
        if (IsBadKey(p)) return "bad key " + p;
    // Refuses the root and whole trees, so a single write can't replace or remove the entries of
    // all accounts at once.
    if (parts.size() < 2) return "writes go to a single entry";
    const std::string& tree = parts[0];
    const bool removing = value.is_null();
    // The exact depth matters: users/u1 is decided here, while users/u1/v matches no rule and ends
    // in the refusal at the bottom.
    if (tree == "users" && parts.size() == 2) {
        if (parts[1] != uid) return "users/" + parts[1] + " belongs to another account";
        if (!removing && !value.is_object()) return "a user record is an object";
        if (!removing && value.contains("v") && !IsInt(value["v"])) return "version must be an integer";
        return "";
    }
    if (tree == "user-friends" && parts.size() == 3) {
        if (parts[1] != uid) return "user-friends/" + parts[1] + " belongs to another account";
        if (!removing && !HasShape(value, {{"s", 'i'}})) return "a friend entry is {\"s\": int}";
        return "";
    }
    if (tree == "facebook-users" && parts.size() == 2) {
        // The key is a Facebook id and not an account id, so the caller must hold that identity;
        // the value check then ties it to the caller's own uid.
        if (!caller.Holds("facebook.com", parts[1]))
            return "facebook-users/" + parts[1] + " is another player's Facebook identity";
        if (!removing && !(value.is_string() && value.get<std::string>() == uid))
            return "a Facebook entry holds the writer's account id";
        return "";
    }
    if (tree == "user-scores" && parts.size() >= 2) {
        // Any number of keys may stand between the tree and the account id, so the owner is the
        // last key: user-scores/x/7/u1 belongs to u1.
        if (parts.back() != uid) return "user-scores/.../" + parts.back() + " belongs to another account";
        if (!removing && !HasShape(value, {{"s", 'i'}, {"n", 's'}, {"p", 's'}, {"t", 'i'}}))
            return "a score entry is {\"s\": int, \"n\": string, \"p\": string, \"t\": int}";
        return "";
    }
    return "no rule allows writing " + JoinDatabasePath(keys);
}

std::string DatabaseRules::CheckRead(const std::vector<std::string>& keys,
                                     const AccountCaller& caller) const {
    if (caller.uid.empty()) return "not signed in";
    // The root (or above it) holds every account's progress record.
    if (keys.size() <= root.size() && std::equal(keys.begin(), keys.end(), root.begin()))
        return "/" + JoinDatabasePath(keys) + " holds other accounts' records";
    // A progress record is read by its own account only; scores, friends and the index are shared.
    if (keys.size() > root.size() && std::equal(root.begin(), root.end(), keys.begin()) &&
        keys[root.size()] == "users" && (keys.size() != root.size() + 2 || keys.back() != caller.uid))
        return JoinDatabasePath(keys) + " belongs to another account";
    return "";
}

DatabaseGetRequest ReadDatabaseGet(const OrderedJson& body) {
    return {PathOf(body)};
}

DatabaseSetRequest ReadDatabaseSet(const OrderedJson& body) {
    DatabaseSetRequest r{PathOf(body), nullptr};
    auto found = body.find("value");
    // A missing value must not be taken for null, which would remove the entry.
    if (found == body.end()) throw ProtocolError("\"value\" is missing (null removes the entry)");
    r.value = *found;
    return r;
}

DatabaseQueryRequest ReadDatabaseQuery(const OrderedJson& body) {
    DatabaseQueryRequest r{PathOf(body), "", -1};
    auto orderBy = body.find("orderBy");
    if (orderBy == body.end() || !orderBy->is_string() || orderBy->get<std::string>().empty())
        throw ProtocolError("\"orderBy\" must be a child's name");
    r.orderBy = orderBy->get<std::string>();
    if (auto limit = body.find("limitToLast"); limit != body.end()) {
        if (!limit->is_number_integer()) throw ProtocolError("\"limitToLast\" must be an integer");
        r.limitToLast = limit->get<int64_t>();
    }
    return r;
}

// Needs at least one key, since back() is undefined on an empty list and size() - 1 would wrap
// around. A write that passed CheckWrite has at least two.
DatabaseWrite MakeDatabaseWrite(const DatabaseSetRequest& request) {
    DatabaseWrite w;
    w.path = JoinDatabasePath(request.keys);
    w.parent = JoinDatabasePath(request.keys, request.keys.size() - 1);
    w.name = request.keys.back();
    // For null, value and order stay as constructed, which sets a removal apart from a write.
    // Order is filled only from a number "s" at the top of an object.
    if (!request.value.is_null()) {
        w.value = request.value.dump();
        if (request.value.is_object())
            if (auto s = request.value.find("s"); s != request.value.end() && s->is_number())
                w.order = s->get<double>();
    }
    // Lists the paths above the entry, shortest first and without the entry itself: a/b/c gives a
    // and a/b.
    for (size_t count = 1; count < request.keys.size(); ++count)
        w.ancestors.push_back(JoinDatabasePath(request.keys, count));
    return w;
}

// Entries must lie on the path, above it or below it, because only key counts are compared and not
// the shared keys. For a/b, an entry a holding {"b":5} gives 5, and an entry a/b/c holding 1 gives
// {"c":1}.
OrderedJson AssembleValue(const std::vector<std::string>& keys, const std::vector<DatabaseEntry>& entries) {
    OrderedJson tree = nullptr;
    for (const DatabaseEntry& entry : entries) {
        OrderedJson value = OrderedJson::parse(entry.value, nullptr, false);
        if (value.is_discarded()) continue;
        std::vector<std::string> at = SplitDatabasePath(entry.path);
        if (at.size() <= keys.size()) {
            // The entry itself, or the entry above that holds the path: walk down into it.
            OrderedJson* node = &value;
            for (size_t i = at.size(); i < keys.size() && node; ++i) {
                // A missing key or a value that is no object turns node null, and the search moves
                // on to the next entry.
                auto child = node->is_object() ? node->find(keys[i]) : node->end();
                node = node->is_object() && child != node->end() ? &*child : nullptr;
            }
            // A hit at or above the path is the whole answer, so anything gathered from entries
            // below is dropped.
            if (node) return *node;
            continue;
        }
        // An entry below: placed at its keys under the path.
        if (!tree.is_object()) tree = OrderedJson::object();
        OrderedJson* node = &tree;
        for (size_t i = keys.size(); i < at.size(); ++i) {
            // Turns new nodes and plain values in the way into objects. Reading a with a/b = 5 and
            // then a/b/c = 1 gives {"b":{"c":1}}; in the opposite order the 5 replaces the object,
            // so entry order matters.
            if (!node->is_object()) *node = OrderedJson::object();
            node = &(*node)[at[i]];
        }
        *node = std::move(value);
    }
    return tree;
}

std::vector<std::pair<std::string, OrderedJson>>
OrderChildren(const std::vector<DatabaseEntry>& entries, const std::string& orderBy, int64_t limitToLast) {
    std::vector<std::pair<std::string, OrderedJson>> children;
    for (const DatabaseEntry& entry : entries) {
        OrderedJson value = OrderedJson::parse(entry.value, nullptr, false);
        if (!value.is_discarded()) children.emplace_back(entry.name, std::move(value));
    }
    // Children without a number there order lowest, as the service orders missing values.
    auto orderValue = [&](const OrderedJson& child) {
        if (child.is_object())
            if (auto v = child.find(orderBy); v != child.end() && v->is_number()) return v->get<double>();
        return -1e300;
    };
    std::stable_sort(children.begin(), children.end(), [&](const auto& a, const auto& b) {
        double va = orderValue(a.second), vb = orderValue(b.second);
        // Equal numbers fall back to the key, which keeps the answer independent of the order the
        // rows came in.
        return va != vb ? va < vb : a.first < b.first;
    });
    // The front goes because the highest values stand last: 3, 5, 9 with limit 2 leaves 5 and 9.
    // Limit 0 leaves nothing. The sign is tested before the cast, which would turn a negative
    // limit into a huge one.
    if (limitToLast >= 0 && children.size() > static_cast<size_t>(limitToLast))
        children.erase(children.begin(), children.end() - limitToLast);
    return children;
}

} // namespace BackendServer
