// The embedded store: one SQLite file in write-ahead-log mode, nothing to set up.
#include "backend/SqlStore.h"

#include <sqlite3.h>

#include <charconv>
#include <map>
#include <memory>

namespace BackendServer {

namespace {

class SqliteConnection : public SqlConnection {
public:
    explicit SqliteConnection(const std::string& path) {
        int rc = sqlite3_open_v2(path.c_str(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
            sqlite3_close(db);
            throw StoreError("cannot open SQLite store " + path + ": " + reason);
        }
        sqlite3_busy_timeout(db, 5000);
        // A write-ahead log lets the status page read while requests write; NORMAL syncs at checkpoints,
        // which keeps every committed request across a crash of the process (not of the machine).
        Exec("PRAGMA journal_mode = WAL", {});
        Exec("PRAGMA synchronous = NORMAL", {});
    }
    ~SqliteConnection() override {
        for (auto& [sql, statement] : statements)
            sqlite3_finalize(statement);
        sqlite3_close(db);
    }

    SqlResult Exec(const std::string& sql, const std::vector<SqlValue>& params) override {
        sqlite3_stmt* statement = Prepare(sql);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        for (size_t i = 0; i < params.size(); ++i) {
            int index = static_cast<int>(i) + 1;
            int rc = std::visit(
                [&](const auto& value) {
                    using T = std::decay_t<decltype(value)>;
                    if constexpr (std::is_same_v<T, int64_t>)
                        return sqlite3_bind_int64(statement, index, value);
                    else if constexpr (std::is_same_v<T, double>)
                        return sqlite3_bind_double(statement, index, value);
                    else
                        return sqlite3_bind_text(statement, index, value.data(),
                                                 static_cast<int>(value.size()), SQLITE_TRANSIENT);
                },
                params[i]);
            if (rc != SQLITE_OK) Fail(sql);
        }
        SqlResult result;
        for (;;) {
            int rc = sqlite3_step(statement);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) Fail(sql);
            std::vector<std::string>& row = result.rows.emplace_back();
            for (int c = 0, n = sqlite3_column_count(statement); c < n; ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                row.emplace_back(
                    text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, c)))
                         : std::string());
            }
        }
        result.affected = sqlite3_changes(db);
        sqlite3_reset(statement);
        return result;
    }
    void Begin() override { Exec("BEGIN IMMEDIATE", {}); }
    void Commit() override { Exec("COMMIT", {}); }
    void Rollback() noexcept override {
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }

private:
    sqlite3_stmt* Prepare(const std::string& sql) {
        auto found = statements.find(sql);
        if (found != statements.end()) return found->second;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr) !=
            SQLITE_OK)
            Fail(sql);
        statements.emplace(sql, statement);
        return statement;
    }
    [[noreturn]] void Fail(const std::string& sql) {
        std::string reason = sqlite3_errmsg(db);
        throw StoreError("SQLite: " + reason + " (in: " + sql.substr(0, 60) + ")");
    }

    sqlite3* db = nullptr;
    // Prepared once per statement text: the handlers run the same few statements all the time.
    std::map<std::string, sqlite3_stmt*> statements;
};

} // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& path) {
    if (path.empty()) throw StoreError("the SQLite store needs a file: sqlite:PATH");
    // One connection and group commit: SQLite takes one writer at a time anyway, so the requests of all
    // server threads are written together, many to a transaction.
    return std::make_unique<SqlStore>(
        SqlDialect{"INTEGER PRIMARY KEY"}, [path] { return std::make_unique<SqliteConnection>(path); }, 1,
        true);
}

} // namespace BackendServer
