// The shared store: PostgreSQL through libpqxx, a pool of connections per backend process, so several
// processes can take traffic into one database.
#include "backend/SqlStore.h"

#include <pqxx/pqxx>

#include <charconv>
#include <map>
#include <memory>

namespace BackendServer {

namespace {

// Gives each parameter the text form in which it is sent; strings pass through unchanged.
std::string ToText(const SqlValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return v;
            } else {
                // Locale-free and exact: the shortest text that reads back as the same number.
                char buffer[64];
                // to_chars writes no terminating NUL, so the string is built from the start and
                // end pointers.
                auto end = std::to_chars(buffer, buffer + sizeof(buffer), v).ptr;
                return std::string(buffer, end);
            }
        },
        value);
}

// One connection and at most one open transaction on it: work is set from Begin until Commit or
// Rollback and null otherwise. Failures from libpqxx leave as StoreError, so callers need not know
// the library. There is no lock inside, so only one thread may use an instance at a time.
class PostgresConnection : public SqlConnection {
public:
    explicit PostgresConnection(const std::string& connString) {
        try {
            connection = std::make_unique<pqxx::connection>(connString);
        } catch (const std::exception& e) {
            // The connection string may hold a password: only the server's reason is reported.
            throw StoreError(std::string("cannot connect to PostgreSQL: ") + e.what());
        }
    }

    SqlResult Exec(const std::string& sql, const std::vector<SqlValue>& params) override {
        try {
            std::vector<std::string> texts;
            texts.reserve(params.size());
            for (const SqlValue& value : params)
                texts.push_back(ToText(value));
            const std::string& name = Prepared(sql);
            pqxx::result rows;
            if (work) {
                rows = work->exec_prepared(name, pqxx::prepare::make_dynamic_params(texts));
            } else {
                // Outside a transaction the statement commits on its own. libpqxx allows one
                // transaction object per connection at a time, so this one lives only for this
                // block and is not made while work exists.
                pqxx::nontransaction once(*connection);
                rows = once.exec_prepared(name, pqxx::prepare::make_dynamic_params(texts));
            }
            SqlResult result;
            result.affected = static_cast<int64_t>(rows.affected_rows());
            for (const auto& row : rows) {
                auto& out = result.rows.emplace_back();
                // A NULL becomes an empty string, so callers cannot tell the two apart.
                for (const auto& field : row)
                    out.emplace_back(field.is_null() ? std::string()
                                                     : std::string(field.c_str(), field.size()));
            }
            return result;
        } catch (const StoreError&) {
            throw;
        } catch (const std::exception& e) {
            throw StoreError(std::string("PostgreSQL: ") + e.what());
        }
    }
    void Begin() override {
        try {
            work = std::make_unique<pqxx::work>(*connection);
        } catch (const std::exception& e) {
            throw StoreError(std::string("PostgreSQL: ") + e.what());
        }
    }
    // Needs a preceding Begin, as work is dereferenced unchecked. After a failure work is dropped
    // before the throw, so the connection can begin a new transaction.
    void Commit() override {
        try {
            work->commit();
            work.reset();
        } catch (const std::exception& e) {
            work.reset();
            throw StoreError(std::string("PostgreSQL: ") + e.what());
        }
    }
    // Does nothing when no transaction is open. An error while aborting is swallowed because this
    // must not throw, and work is cleared either way.
    void Rollback() noexcept override {
        try {
            if (work) work->abort();
        } catch (...) {
        }
        work.reset();
    }

private:
    // Statements are prepared once per connection under a short generated name.
    const std::string& Prepared(const std::string& sql) {
        // Names run "s0", "s1" and so on, and stay unique because entries are never removed. The
        // map is filled only after prepare succeeds, so a refused statement is not remembered.
        // References to map entries survive later insertions.
        auto found = statements.find(sql);
        if (found != statements.end()) return found->second;
        std::string name = "s" + std::to_string(statements.size());
        connection->prepare(name, sql);
        return statements.emplace(sql, name).first->second;
    }

    std::unique_ptr<pqxx::connection> connection;
    // Declared after connection so that it is destroyed before it; an open transaction refers to
    // its connection.
    std::unique_ptr<pqxx::work> work;
    std::map<std::string, std::string> statements;
};

} // namespace

std::unique_ptr<Store> OpenPostgresStore(const std::string& connString, int poolSize) {
    // The "C" collation orders text by byte value, independent of the database's locale.
    // PostgreSQL releases the advisory lock by itself when the transaction ends. The lambda keeps
    // its own copy of the connection string, so it does not depend on the argument's lifetime.
    auto store = std::make_unique<SqlStore>(
        // Account database writes hold one transaction-wide advisory lock (the number is this store's own).
        SqlDialect{"BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY", "TEXT COLLATE \"C\"",
                   "SELECT pg_advisory_xact_lock(7316001)"},
        [connString] { return std::make_unique<PostgresConnection>(connString); }, poolSize);
    return store;
}

} // namespace BackendServer
