/*
 * Chooses the storage implementation from the text before the first colon and hands it the rest.
 */
#include "backend/Store.h"

namespace BackendServer {

std::unique_ptr<Store> OpenSqliteStore(const std::string& path);
std::unique_ptr<Store> OpenPostgresStore(const std::string& connString, int poolSize);

std::unique_ptr<Store> OpenStore(const std::string& location, int poolSize) {
    // Only the first colon splits, so "sqlite:a:b" opens "a:b"; without a colon the whole text is
    // the kind.
    auto colon = location.find(':');
    std::string kind = location.substr(0, colon);
    std::string rest = colon == std::string::npos ? "" : location.substr(colon + 1);
    if (kind == "sqlite") return OpenSqliteStore(rest);
    if (kind == "postgres") return OpenPostgresStore(rest, poolSize);
    throw StoreError("unknown store \"" + kind + "\": use sqlite:PATH or postgres:CONNSTRING");
}

} // namespace BackendServer
