// The store written once over a small SQL connection interface: the SQLite and PostgreSQL drivers only
// run statements, so both databases get the same tables, the same statements and the same dedup rule.
#pragma once

#include "backend/Store.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace BackendServer {

// A statement parameter. Statements number their parameters $1, $2, ... in order of first use.
using SqlValue = std::variant<int64_t, double, std::string>;

struct SqlResult {
    // Every column as text, as the database prints it.
    std::vector<std::vector<std::string>> rows;
    int64_t affected = 0;
};

// One database connection; used by one thread at a time (the pool sees to it).
class SqlConnection {
public:
    virtual ~SqlConnection() = default;
    // Runs one statement; throws StoreError with the database's message.
    virtual SqlResult Exec(const std::string& sql, const std::vector<SqlValue>& params = {}) = 0;
    virtual void Begin() = 0;
    virtual void Commit() = 0;
    // Never throws: a broken connection is already rolled back.
    virtual void Rollback() noexcept = 0;
};

// What differs between the two databases' table definitions.
struct SqlDialect {
    // The auto-numbered primary key column.
    std::string idColumn;
    // Text compared byte by byte (the account database's paths: prefix ranges and key order).
    std::string byteText = "TEXT";
    // Run first in a transaction that writes the account database, so that writers from several
    // connections (or processes) check for overlapping entries one at a time. "" when the database has a
    // single writer anyway.
    std::string databaseWriteLock = "";
};

class SqlStore : public Store {
public:
    using Connect = std::function<std::unique_ptr<SqlConnection>()>;

    // Opens poolSize connections through connect and creates the tables when missing. With groupCommit,
    // submissions from all threads are written by one writer thread, many to a transaction (each caller
    // still returns only once its own submission is committed): for a database with a single writer.
    SqlStore(SqlDialect dialect, Connect connect, int poolSize, bool groupCommit = false);
    ~SqlStore() override;

    SubmitResult Submit(const Submission& submission) override;
    std::vector<RequestRecord> Requests(const std::string& path) override;
    std::vector<EventRecord> Events(const std::string& queue) override;
    std::vector<DeviceRecord> Devices() override;
    std::vector<ImpressionRecord> Impressions() override;
    std::vector<PushRecord> PushRegistrations() override;
    std::vector<PingRecord> Pings() override;
    StatusSummary Summary(size_t recent) override;
    std::vector<DatabaseEntry> DatabaseRead(const std::string& path,
                                            const std::vector<std::string>& ancestors) override;
    std::vector<DatabaseEntry> DatabaseChildren(const std::string& parent, bool byOrder,
                                                int64_t limit) override;

private:
    class Lease;
    struct Pending {
        const Submission* submission;
        SubmitResult result;
        std::promise<SubmitResult> done;
    };
    SubmitResult Write(SqlConnection& db, const Submission& s) const;
    // The database write of a submission; the reason when it is refused (nothing written then).
    std::string WriteEntry(SqlConnection& db, const DatabaseWrite& w, int64_t nowMs) const;
    void WriteLoop();
    // Runs work on a free connection inside one transaction; rolled back when it throws.
    template <class F> auto Transaction(F&& work);

    std::mutex mutex;
    std::condition_variable released;
    std::vector<std::unique_ptr<SqlConnection>> idle;

    const SqlDialect dialect;
    const bool groupCommit;
    std::mutex queueMutex;
    std::condition_variable queueReady;
    std::vector<Pending*> pending;
    bool stopping = false;
    std::thread writer;
};

} // namespace BackendServer
