// The reference backend's storage: one narrow interface the request handlers write through and the status
// page and tests read from. SQLite (embedded, nothing to set up) and PostgreSQL (several backend processes
// sharing one database) implement it. Every method may be called from any server thread.
#pragma once

#include "backend/Records.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace BackendServer {

// A store that cannot be opened, or a statement that failed; the message says which and why.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Store {
public:
    virtual ~Store() = default;

    // Writes the request and what it carried in one transaction; events already stored are skipped and
    // counted as duplicates. Throws StoreError (nothing is written then).
    virtual SubmitResult Submit(const Submission& submission) = 0;

    // Reading back, oldest first. path "" means every request.
    virtual std::vector<RequestRecord> Requests(const std::string& path = "") = 0;
    // queue "" means both tracking queues.
    virtual std::vector<EventRecord> Events(const std::string& queue = "") = 0;
    virtual std::vector<DeviceRecord> Devices() = 0;
    virtual std::vector<ImpressionRecord> Impressions() = 0;
    virtual std::vector<PushRecord> PushRegistrations() = 0;
    virtual std::vector<PingRecord> Pings() = 0;
    // Totals and the newest `recent` rows of each kind, for the status page.
    virtual StatusSummary Summary(size_t recent) = 0;

    // The account database (written through Submit's databaseWrite). The entry at path, every entry
    // below it, and any entry at one of `ancestors` (the paths above it).
    virtual std::vector<DatabaseEntry> DatabaseRead(const std::string& path,
                                                    const std::vector<std::string>& ancestors) = 0;
    // The entries directly below parent. With byOrder, ordered by their "s" (those without one first),
    // then by name, and only the last `limit` (all when negative); otherwise all, in no set order.
    virtual std::vector<DatabaseEntry> DatabaseChildren(const std::string& parent, bool byOrder,
                                                        int64_t limit) = 0;
};

// Opens the store a "--store" value names: "sqlite:PATH" or "postgres:CONNSTRING" (libpq's key=value or
// URI form; the password is best left to PGPASSWORD or ~/.pgpass). Creates the tables when missing.
// poolSize is the number of database connections (PostgreSQL only). Throws StoreError.
std::unique_ptr<Store> OpenStore(const std::string& location, int poolSize = 8);

} // namespace BackendServer
