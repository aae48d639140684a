/*
 * Answers reads, writes and ordered queries on one in-memory JSON tree, loaded from the document
 * store at construction and, unless that load failed, saved back whole after an accepted write.
 * Each call is queued on the shared worker thread, where it first takes a scripted outcome if one
 * waits, then turns the id token into an account id, checks the access rules and only then touches
 * the tree. The mutex guards the tree and the script queue, and is released before a callback
 * runs. Queued tasks hold a plain pointer to the database, which must therefore outlive them.
 */
#include "quenmar/accounts/RealtimeDatabase.h"

#include "quenmar/utilities/Logger.h"

#include <algorithm>

namespace Quenmar {

namespace {
// A number stored as floating point fails even when it is whole, such as 3.0.
bool IsInt(const Engine::Json& v) {
    return v.is_number_integer() || v.is_number_unsigned();
}

// Type check of one record: every listed key present with its type, nothing else.
bool HasShape(const Engine::Json& v, std::initializer_list<std::pair<const char*, char>> keys) {
    // The size limit and the loop finding each key together rule out extras: {"s": 1, "x": 2}
    // against the single key s fails on 2 > 1.
    if (!v.is_object() || v.size() > keys.size()) return false;
    for (auto& [key, type] : keys) {
        auto it = v.find(key);
        if (it == v.end()) return false;
        if (type == 'i' && !IsInt(*it)) return false;
        if (type == 's' && !it->is_string()) return false;
    }
    return true;
}
} // namespace

// When the load fails the tree stays an empty object and calls still work, but writable goes false
// so that Persist does not replace the document with this run's near-empty tree.
RealtimeDatabase::RealtimeDatabase(AuthenticationService& auth, DocumentStore& store, ServiceThread& worker,
                                   std::string rootPath)
    : auth(auth), store(store), worker(worker), root(Split(rootPath)) {
    Engine::Result<Engine::Json> doc = store.Load(DOCUMENT);
    if (!doc) {
        writable = false;
        Logger::Error("[Database] " + doc.Error() + "; changes are not saved this run");
        return;
    }
    tree = std::move(doc).Value();
}

// Empty segments are dropped, so "/users//u1/" and "users/u1" both give users, u1, and an empty
// path gives no parts.
std::vector<std::string> RealtimeDatabase::Split(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// Does not look at the stored tree, so it needs no lock; clashes with stored entries are left to
// Overlap. A removal arrives as a null value and skips the checks on the value's form, but not
// those on ownership.
std::string RealtimeDatabase::CheckWrite(const std::string& path, const Engine::Json& value,
                                         const std::string& uid) const {
    if (uid.empty()) return "not signed in";
    std::vector<std::string> parts = Split(path);
    // The size is compared first because std::equal reads as many parts as root has.
    if (parts.size() < root.size() || !std::equal(root.begin(), root.end(), parts.begin()))
        return "outside the account trees";
    // From here the parts are relative to the root: with root "game", "game/users/u1" becomes
    // users, u1.
    parts.erase(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(root.size()));
    for (const std::string& p : parts)
        if (p == "." || p == ".." || p.find_first_of(".#$[]") != std::string::npos) return "bad key " + p;
    if (parts.size() < 2) return "writes go to a single entry";
    const std::string& tree = parts[0];
    bool removing = value.is_null();
    if (tree == "users" && parts.size() == 2) {
        if (parts[1] != uid) return "users/" + parts[1] + " belongs to another account";
        if (!removing && !value.is_object()) return "a user record is an object";
        // The version is optional, and the record's other fields are not checked.
        if (!removing && value.contains("v") && !IsInt(value["v"])) return "version must be an integer";
        return "";
    }
    if (tree == "user-friends" && parts.size() == 3) {
        if (parts[1] != uid) return "user-friends/" + parts[1] + " belongs to another account";
        if (!removing && !HasShape(value, {{"s", 'i'}})) return "a friend entry is {\"s\": int}";
        return "";
    }
    if (tree == "facebook-users" && parts.size() == 2) {
        // The path holds a Facebook id, not an account id, so ownership is asked of the auth
        // service, for removals too.
        if (!auth.HoldsIdentity(uid, Providers::FACEBOOK, parts[1]))
            return "facebook-users/" + parts[1] + " is another player's Facebook identity";
        if (!removing && !(value.is_string() && value.get<std::string>() == uid))
            return "a Facebook entry holds the writer's account id";
        return "";
    }
    if (tree == "user-scores" && parts.size() >= 2) {
        // Only the last part names the owner, so user-scores/u1 and user-scores/b1/u1 both pass
        // for u1.
        if (parts.back() != uid) return "user-scores/.../" + parts.back() + " belongs to another account";
        if (!removing && !HasShape(value, {{"s", 'i'}, {"n", 's'}, {"p", 's'}, {"t", 'i'}}))
            return "a score entry is {\"s\": int, \"n\": string, \"p\": string, \"t\": int}";
        return "";
    }
    // Refusal is the default: a path of the wrong depth, such as users/u1/v, matches no branch
    // above and ends here.
    return "no rule allows writing " + path;
}

namespace {
// A score board is an object of entries (none left once they were removed), each an object itself; a
// score entry is a record of plain values.
bool IsBoard(const Engine::Json& node) {
    // all_of is true for an empty object, so an emptied board still counts as a board.
    return node.is_object() &&
           std::all_of(node.begin(), node.end(), [](const Engine::Json& child) { return child.is_object(); });
}
} // namespace

// Expects a path that CheckWrite has passed. With an entry stored at user-scores/u1, a write by u2
// to user-scores/u1/u2 is refused, because that entry's children are plain values; below a board
// b1 the same write goes through.
std::string RealtimeDatabase::Overlap(const std::vector<std::string>& parts, bool removing) {
    // Boards nest ("user-scores"/{uid} beside "user-scores"/{board}/{uid}), so a score write could land
    // inside another player's entry, or replace a whole board of other players' entries.
    if (parts.size() <= root.size() + 1 || parts[root.size()] != "user-scores") return "";
    std::vector<std::string> above(parts.begin(),
                                   parts.begin() + static_cast<std::ptrdiff_t>(root.size() + 1));
    // Visits the nodes strictly above the target; the bound i + 1 < size leaves the target itself
    // to the check after the loop. A missing ancestor passes.
    for (size_t i = root.size() + 1; i + 1 < parts.size(); ++i) {
        above.push_back(parts[i]);
        if (Engine::Json* node = Node(above, false); node && !IsBoard(*node))
            return JoinPath(parts) + " lies inside the entry " + JoinPath(above);
    }
    if (removing) return "";
    // An existing score entry is not a board, so its owner may overwrite it.
    if (Engine::Json* node = Node(parts, false); node && !node->empty() && IsBoard(*node))
        return JoinPath(parts) + " holds other entries";
    return "";
}

std::string RealtimeDatabase::JoinPath(const std::vector<std::string>& parts) {
    std::string path;
    for (const std::string& p : parts)
        path += (path.empty() ? "" : "/") + p;
    return path;
}

// With an empty root and an empty path both sizes are 0 and std::equal over nothing is true, so
// reading the whole tree is refused. "users" itself is refused as well, since only the path one
// part below it that ends in uid is allowed.
std::string RealtimeDatabase::CheckRead(const std::vector<std::string>& parts, const std::string& uid) const {
    if (uid.empty()) return "not signed in";
    // The root (or above it) holds every account's progress record.
    if (parts.size() <= root.size() && std::equal(parts.begin(), parts.end(), root.begin()))
        return "/" + JoinPath(parts) + " holds other accounts' records";
    // A progress record is read by its own account only; scores, friends and the index are shared.
    if (parts.size() > root.size() && parts[root.size()] == "users" &&
        (parts.size() != root.size() + 2 || parts.back() != uid))
        return JoinPath(parts) + " belongs to another account";
    return "";
}

// Returns a pointer into the tree, to be used only while the mutex is held; no parts gives the top
// of the tree. With create, a non-object on the way is replaced by an object, and a new key starts
// as null, which the next turn makes an object: a/b on {} goes through {"a": null} to {"a": {"b":
// null}}.
Engine::Json* RealtimeDatabase::Node(const std::vector<std::string>& parts, bool create) {
    Engine::Json* node = &tree;
    for (const std::string& p : parts) {
        if (!node->is_object()) {
            if (!create) return nullptr;
            *node = Engine::Json::object();
        }
        auto it = node->find(p);
        if (it == node->end()) {
            if (!create) return nullptr;
            node = &(*node)[p];
        } else {
            node = &*it;
        }
    }
    return node;
}

// Takes the mutex itself, so callers must not hold it. SUCCEED is used up like the other outcomes
// but gives nullopt, which lets the real call go on.
std::optional<DatabaseResult> RealtimeDatabase::Scripted() {
    std::lock_guard lock(mutex);
    if (script.empty()) return std::nullopt;
    ScriptedOutcome outcome = script.front();
    script.pop_front();
    if (outcome == ScriptedOutcome::SUCCEED) return std::nullopt;
    DatabaseResult r;
    r.canceled = outcome == ScriptedOutcome::CANCEL;
    r.error = r.canceled ? "canceled" : "disconnected";
    return r;
}

void RealtimeDatabase::ScriptNextCall(ScriptedOutcome outcome) {
    std::lock_guard lock(mutex);
    script.push_back(outcome);
}

// A path with no node is still a success, with value left at its default. The read is counted
// before the script and the rules are consulted, so refused and scripted reads count too. onWorker
// is called unchecked and must not be empty.
void RealtimeDatabase::Get(const std::string& path, const std::string& idToken, Callback onWorker) {
    worker.Run([this, path, idToken, onWorker = std::move(onWorker)] {
        ++reads;
        if (auto s = Scripted()) return onWorker(*s);
        DatabaseResult r;
        std::vector<std::string> parts = Split(path);
        // A token that does not verify becomes the empty account id, which CheckRead refuses as
        // not signed in.
        if (std::string denied = CheckRead(parts, auth.VerifyIdToken(idToken).value_or(""));
            !denied.empty()) {
            r.error = "permission denied: " + denied;
            return onWorker(r);
        }
        {
            std::lock_guard lock(mutex);
            if (Engine::Json* node = Node(parts, false)) r.value = *node;
        }
        r.ok = true;
        onWorker(r);
    });
}

void RealtimeDatabase::Set(const std::string& path, Engine::Json value, const std::string& idToken,
                           Callback onWorker) {
    worker.Run([this, path, value = std::move(value), idToken, onWorker = std::move(onWorker)] {
        if (auto s = Scripted()) {
            if (onWorker) onWorker(*s);
            return;
        }
        DatabaseResult r;
        std::optional<std::string> uid = auth.VerifyIdToken(idToken);
        std::string denied = CheckWrite(path, value, uid.value_or(""));
        if (!denied.empty()) {
            r.error = "permission denied: " + denied;
            Logger::Warning("[Database] write to " + path + " refused: " + denied);
        } else if (std::lock_guard lock(mutex); !(denied = Overlap(Split(path), value.is_null())).empty()) {
            r.error = "permission denied: " + denied;
            Logger::Warning("[Database] write to " + path + " refused: " + denied);
        } else {
            // The lock taken in the condition above is still held, so the tree cannot change
            // between Overlap's answer and the write.
            std::vector<std::string> parts = Split(path);
            if (value.is_null()) {
                // parts cannot be empty here, as CheckWrite asks for at least two below the root.
                // Removing an absent entry changes nothing and still succeeds.
                std::string last = parts.back();
                parts.pop_back();
                if (Engine::Json* parent = Node(parts, false); parent && parent->is_object())
                    parent->erase(last);
            } else {
                *Node(parts, true) = value;
            }
            Persist();
            r.ok = true;
        }
        if (onWorker) onWorker(r);
    });
}

void RealtimeDatabase::QueryLast(const std::string& path, const std::string& orderBy, int limitToLast,
                                 const std::string& idToken, Callback onWorker) {
    worker.Run([this, path, orderBy, limitToLast, idToken, onWorker = std::move(onWorker)] {
        ++reads;
        if (auto s = Scripted()) return onWorker(*s);
        DatabaseResult r;
        std::vector<std::string> parts = Split(path);
        if (std::string denied = CheckRead(parts, auth.VerifyIdToken(idToken).value_or(""));
            !denied.empty()) {
            r.error = "permission denied: " + denied;
            return onWorker(r);
        }
        {
            // The children are copied out under the lock, so the sorting below works without it.
            std::lock_guard lock(mutex);
            Engine::Json* node = Node(parts, false);
            if (node && node->is_object())
                for (auto& [key, child] : node->items())
                    r.children.emplace_back(key, child);
        }
        // Children without the ordering value come first, as the service orders nulls lowest.
        auto orderValue = [&](const Engine::Json& child) {
            return Engine::JsonValueOr<double>(child, orderBy, -1e300);
        };
        // Ascending by value, with equal values ordered by key.
        std::stable_sort(r.children.begin(), r.children.end(), [&](const auto& a, const auto& b) {
            double va = orderValue(a.second), vb = orderValue(b.second);
            return va != vb ? va < vb : a.first < b.first;
        });
        // The highest values sit at the end, so the surplus is cut from the front: 5 children with
        // a limit of 2 lose the first 3. A negative limit keeps all of them, 0 keeps none.
        if (limitToLast >= 0 && r.children.size() > static_cast<size_t>(limitToLast))
            r.children.erase(r.children.begin(), r.children.end() - limitToLast);
        r.ok = true;
        onWorker(r);
    });
}

// Called with the mutex held, since it reads the whole tree. A failed save is only logged: the
// write stays in memory and is reported as ok.
void RealtimeDatabase::Persist() {
    if (!writable) return;
    Engine::Status saved = store.Save(DOCUMENT, tree);
    if (!saved) Logger::Error("[Database] could not save: " + saved.Error());
}

} // namespace Quenmar
