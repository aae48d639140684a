// The realtime database as the account stores use it, whoever keeps the data: reads, writes, removals and
// queries ordered by a child with a limit, each naming its caller by an id token and answering on the
// account services' worker thread. RealtimeDatabase keeps the tree in the data folder; RemoteDatabase asks
// the studio's backend.
#pragma once

#include "engine/data/Json.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Quenmar {

struct DatabaseResult {
    bool ok = false;
    bool canceled = false;
    std::string error;
    Engine::Json value;                                         // null when the node is empty
    std::vector<std::pair<std::string, Engine::Json>> children; // queries: in order, lowest first
};

class DatabaseService {
public:
    using Callback = std::function<void(DatabaseResult)>;
    virtual ~DatabaseService() = default;

    // Reads need a signed-in caller (`idToken` empty: not signed in).
    virtual void Get(const std::string& path, const std::string& idToken, Callback onWorker) = 0;
    // Writes a value (null removes the node) when the rules allow it; `onWorker` may be empty.
    virtual void Set(const std::string& path, Engine::Json value, const std::string& idToken,
                     Callback onWorker) = 0;
    void Remove(const std::string& path, const std::string& idToken, Callback onWorker) {
        Set(path, nullptr, idToken, std::move(onWorker));
    }
    // The children of path ordered by their child `orderBy` (then by key), keeping the last `limitToLast`.
    virtual void QueryLast(const std::string& path, const std::string& orderBy, int limitToLast,
                           const std::string& idToken, Callback onWorker) = 0;
};

} // namespace Quenmar
