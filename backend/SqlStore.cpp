/*
 * Persists whole submissions and reads them back through a pool of SQL connections, building
 * statements that both databases accept. Submit either runs Write in the caller's own transaction
 * or, with group commit, queues a pointer for the WriteLoop thread, which writes many submissions
 * in one transaction and then wakes their callers. Each read method also runs inside Transaction,
 * which borrows a pooled connection through Lease, so reads and writes compete for the same
 * connections. Rows come back as text and are turned into records by position, which ties the
 * column lists to the Read functions.
 */
#include "backend/SqlStore.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace BackendServer {

namespace {

// Table definitions; "{id}" is the dialect's auto-numbered key. Events are unique per device, session,
// time, name and value (within their queue), so a batch a device sends twice is stored once.
const char* const SCHEMA[] = {
    "CREATE TABLE IF NOT EXISTS requests (id {id}, received_ms BIGINT NOT NULL, method TEXT NOT NULL, "
    "path TEXT NOT NULL, status INTEGER NOT NULL, qm_uid TEXT NOT NULL, remote TEXT NOT NULL, "
    "body TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS devices (qm_uid TEXT PRIMARY KEY, advertising_id TEXT NOT NULL, "
    "developer_device_id TEXT NOT NULL, bundle_id TEXT NOT NULL, platform TEXT NOT NULL, "
    "country TEXT NOT NULL, device TEXT NOT NULL, os_version TEXT NOT NULL, facebook_id TEXT NOT NULL, "
    "first_seen_ms BIGINT NOT NULL, last_seen_ms BIGINT NOT NULL, registrations BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS events (id {id}, queue TEXT NOT NULL, qm_uid TEXT NOT NULL, "
    "event_name TEXT NOT NULL, value TEXT NOT NULL, time_ms BIGINT NOT NULL, session_id TEXT NOT NULL, "
    "cfg_id TEXT NOT NULL, app_version TEXT NOT NULL, level TEXT NOT NULL, bundle_id TEXT NOT NULL, "
    "country TEXT NOT NULL, device TEXT NOT NULL, platform TEXT NOT NULL, os_version TEXT NOT NULL, "
    "sdk_version TEXT NOT NULL, received_ms BIGINT NOT NULL, "
    "UNIQUE (queue, qm_uid, session_id, time_ms, event_name, value))",
    "CREATE INDEX IF NOT EXISTS events_name ON events (queue, event_name)",
    "CREATE TABLE IF NOT EXISTS impressions (id {id}, ad_unit_id TEXT NOT NULL, ad_unit_name TEXT NOT NULL, "
    "ad_unit TEXT NOT NULL, currency TEXT NOT NULL, revenue DOUBLE PRECISION NOT NULL, "
    "ad_network TEXT NOT NULL, placement TEXT NOT NULL, adgroup_priority BIGINT NOT NULL, "
    "country TEXT NOT NULL, revenue_precision TEXT NOT NULL, impressions BIGINT NOT NULL, "
    "impression_date TEXT NOT NULL, time_stamp DOUBLE PRECISION NOT NULL, advertising_id TEXT NOT NULL, "
    "advertising_id_type TEXT NOT NULL, "
    "user_id TEXT NOT NULL, mediation TEXT NOT NULL, platform TEXT NOT NULL, bundle_id TEXT NOT NULL, "
    "received_ms BIGINT NOT NULL, UNIQUE (user_id, time_stamp, ad_unit_id))",
    "CREATE TABLE IF NOT EXISTS push_registrations (qm_uid TEXT PRIMARY KEY, token TEXT NOT NULL, "
    "platform TEXT NOT NULL, bundle_id TEXT NOT NULL, country TEXT NOT NULL, received_ms BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS campaign_pings (id {id}, campaign_id TEXT NOT NULL, kind TEXT NOT NULL, "
    "qm_uid TEXT NOT NULL, received_ms BIGINT NOT NULL)",
    // The account database: one row per entry. Paths compare byte by byte, so the entries below a path
    // are one range of the key ("a/" up to "a0", '0' following '/'), and equal scores order by key.
    "CREATE TABLE IF NOT EXISTS db_entries (path {bytes} PRIMARY KEY, parent {bytes} NOT NULL, "
    "name {bytes} NOT NULL, value TEXT NOT NULL, has_order BIGINT NOT NULL, "
    "order_value DOUBLE PRECISION NOT NULL, updated_ms BIGINT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS db_entries_children ON db_entries (parent, has_order, order_value, name)",
};

// On a conflict the row keeps its stored parent and name; only the value, the order and the time
// are replaced.
const std::string UPSERT_ENTRY =
    "INSERT INTO db_entries (path, parent, name, value, has_order, order_value, updated_ms) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (path) DO UPDATE SET value = excluded.value, "
    "has_order = excluded.has_order, order_value = excluded.order_value, updated_ms = excluded.updated_ms";
// DatabaseRead and DatabaseChildren pick these columns by index, with updated_ms parsed from index
// 3, so the order here must match both loops.
const std::string ENTRY_COLUMNS = "path, name, value, updated_ms";
// The entries below a path: the range of keys that start with path + "/".
const std::string BELOW = "path > $1 AND path < $2";

const std::string INSERT_REQUEST = "INSERT INTO requests (received_ms, method, path, status, qm_uid, remote, "
                                   "body) VALUES ($1, $2, $3, $4, $5, $6, $7)";

// $10 fills both first_seen_ms and last_seen_ms on insert, while a conflict updates only
// last_seen_ms, so the first sighting is kept. The counter starts at 1 for a new device; a device
// that TOUCH_DEVICE created at 0 goes to 1 on its first registration and to 2 on the next.
const std::string REGISTER_DEVICE =
    "INSERT INTO devices (qm_uid, advertising_id, developer_device_id, bundle_id, platform, country, "
    "device, os_version, facebook_id, first_seen_ms, last_seen_ms, registrations) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $10, 1) ON CONFLICT (qm_uid) DO UPDATE SET "
    "advertising_id = excluded.advertising_id, developer_device_id = excluded.developer_device_id, "
    "bundle_id = excluded.bundle_id, platform = excluded.platform, country = excluded.country, "
    "device = excluded.device, os_version = excluded.os_version, facebook_id = excluded.facebook_id, "
    "last_seen_ms = excluded.last_seen_ms, registrations = devices.registrations + 1";

// A device that sends events before (or without) registering still shows up on the status page.
const std::string TOUCH_DEVICE =
    "INSERT INTO devices (qm_uid, advertising_id, developer_device_id, bundle_id, platform, country, "
    "device, os_version, facebook_id, first_seen_ms, last_seen_ms, registrations) "
    "VALUES ($1, '', '', $2, $3, $4, $5, $6, '', $7, $7, 0) ON CONFLICT (qm_uid) DO UPDATE SET "
    "last_seen_ms = excluded.last_seen_ms";

// All events of a batch in one statement; RETURNING lists only the rows actually inserted, so the rest
// were already stored.
std::string InsertEvents(size_t count) {
    // The column order must match the order in which Write appends the values of an event. The
    // caller passes at least one row, since a count of 0 would leave VALUES without a list.
    std::string sql = "INSERT INTO events (queue, qm_uid, event_name, value, time_ms, session_id, cfg_id, "
                      "app_version, level, bundle_id, country, device, platform, os_version, sdk_version, "
                      "received_ms) VALUES ";
    for (size_t row = 0; row < count; ++row) {
        sql += row ? ", (" : "(";
        // Placeholders run on across rows, 16 to a row: row 0 uses $1 to $16, and row 1 starts at
        // 1 * 16 + 0 + 1 = $17. The 16 has to change together with the column list and with the
        // values Write collects.
        for (size_t column = 0; column < 16; ++column)
            sql += (column ? ", $" : "$") + std::to_string(row * 16 + column + 1);
        sql += ")";
    }
    return sql +
           " ON CONFLICT (queue, qm_uid, session_id, time_ms, event_name, value) DO NOTHING RETURNING id";
}

// An impression with the same user, time stamp and ad unit is skipped, so sending it again does
// not add its revenue to the Summary total twice.
const std::string INSERT_IMPRESSION =
    "INSERT INTO impressions (ad_unit_id, ad_unit_name, ad_unit, currency, revenue, ad_network, placement, "
    "adgroup_priority, country, revenue_precision, impressions, impression_date, time_stamp, advertising_id, "
    "advertising_id_type, user_id, mediation, platform, bundle_id, received_ms) VALUES ($1, $2, $3, $4, $5, "
    "$6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18, $19, $20) "
    "ON CONFLICT (user_id, time_stamp, ad_unit_id) DO NOTHING";

// There is one row per qm_uid, so a later registration replaces the token and everything else
// stored with it.
const std::string REGISTER_PUSH =
    "INSERT INTO push_registrations (qm_uid, token, platform, bundle_id, country, received_ms) "
    "VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (qm_uid) DO UPDATE SET token = excluded.token, "
    "platform = excluded.platform, bundle_id = excluded.bundle_id, country = excluded.country, "
    "received_ms = excluded.received_ms";

// Pings have no unique key besides the id, so a repeated ping is a new row and counts again in
// Summary.
const std::string INSERT_PING =
    "INSERT INTO campaign_pings (campaign_id, kind, qm_uid, received_ms) VALUES ($1, $2, $3, $4)";

// ReadRequest relies on this order: adding or moving a column means changing its indexes too.
const std::string REQUEST_COLUMNS = "id, received_ms, method, path, status, qm_uid, remote, body";
// Twelve columns, indexes 0 to 11, read by ReadDevice. Summary appends an event count after them
// and reads it at index 12, so a column added here shifts that index as well.
const std::string DEVICE_COLUMNS = "qm_uid, advertising_id, developer_device_id, bundle_id, platform, "
                                   "country, device, os_version, facebook_id, first_seen_ms, last_seen_ms, "
                                   "registrations";
// Must stay in step with ReadEvent, which parses index 4 (time_ms) and index 15 (received_ms) as
// integers and takes the rest as text.
const std::string EVENT_COLUMNS = "queue, qm_uid, event_name, value, time_ms, session_id, cfg_id, "
                                  "app_version, level, bundle_id, country, device, platform, os_version, "
                                  "sdk_version, received_ms";
// Must stay in step with ReadImpression, which parses indexes 4 and 12 as doubles and 7, 10 and 19
// as integers.
const std::string IMPRESSION_COLUMNS =
    "ad_unit_id, ad_unit_name, ad_unit, currency, revenue, ad_network, "
    "placement, adgroup_priority, country, revenue_precision, impressions, "
    "impression_date, time_stamp, advertising_id, advertising_id_type, user_id, mediation, "
    "platform, bundle_id, received_ms";

// Parses the leading digits and ignores what follows: "12abc" gives 12. Text that is empty, not a
// number or out of range leaves the initial 0 in place, so a failed parse looks the same as a
// stored zero.
int64_t ToInt(const std::string& text) {
    int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Independent of the locale, with a point as the decimal separator; text that cannot be parsed
// yields 0, as in ToInt.
double ToDouble(const std::string& text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

RequestRecord ReadRequest(const std::vector<std::string>& r) {
    return {ToInt(r[0]), ToInt(r[1]), r[2], r[3], static_cast<int>(ToInt(r[4])), r[5], r[6], r[7]};
}

DeviceRecord ReadDevice(const std::vector<std::string>& r) {
    return {r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], ToInt(r[9]), ToInt(r[10]), ToInt(r[11])};
}

EventRecord ReadEvent(const std::vector<std::string>& r) {
    return {r[0], r[1], r[2],  r[3],  ToInt(r[4]), r[5],  r[6],  r[7],
            r[8], r[9], r[10], r[11], r[12],       r[13], r[14], ToInt(r[15])};
}

ImpressionRecord ReadImpression(const std::vector<std::string>& r) {
    return {r[0],  r[1],  r[2],         r[3],        ToDouble(r[4]),  r[5],  r[6],  ToInt(r[7]),
            r[8],  r[9],  ToInt(r[10]), r[11],       ToDouble(r[12]), r[13], r[14], r[15],
            r[16], r[17], r[18],        ToInt(r[19])};
}

// The search resumes after the inserted text, so a replacement that contains the pattern is not
// expanded again. The pattern must not be empty, because an empty one matches at every position
// and the loop would not end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

// A connection taken from the pool for one unit of work and handed back when done.
class SqlStore::Lease {
public:
    // Blocks until a connection is idle, with no timeout. A thread that already holds a lease must
    // not take a second one: in a pool of one it would wait for itself forever.
    explicit Lease(SqlStore& store) : store(store) {
        std::unique_lock lock(store.mutex);
        store.released.wait(lock, [&] { return !store.idle.empty(); });
        connection = std::move(store.idle.back());
        store.idle.pop_back();
    }
    // The connection goes back under the mutex before the signal, so the woken thread finds it in
    // idle. The store has to outlive its leases, since the lease holds only a reference to it.
    ~Lease() {
        {
            std::lock_guard lock(store.mutex);
            store.idle.push_back(std::move(connection));
        }
        store.released.notify_one();
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    SqlConnection& operator*() { return *connection; }

private:
    SqlStore& store;
    std::unique_ptr<SqlConnection> connection;
};

// The work must return a value, which is handed on only after the commit has succeeded. It must
// not call Transaction itself, as that would take a second connection from the pool. The return
// type is deduced, so this definition has to stand above its first use.
template <class F> auto SqlStore::Transaction(F&& work) {
    // Declared first and therefore destroyed last: the connection returns to the pool only after
    // the commit or rollback has finished.
    Lease lease(*this);
    SqlConnection& db = *lease;
    // Outside the try block: when Begin throws, no transaction was opened by this call, so there
    // is nothing to roll back and the lease simply returns the connection.
    db.Begin();
    try {
        auto result = work(db);
        db.Commit();
        return result;
    } catch (...) {
        // Also reached when Commit throws. Rollback is noexcept, so the exception passed on to the
        // caller is the one that caused the failure.
        db.Rollback();
        throw;
    }
}

SqlStore::SqlStore(SqlDialect dialect, Connect connect, int poolSize, bool groupCommit)
    : dialect(dialect), groupCommit(groupCommit) {
    // At least one connection is opened even for a poolSize of 0 or less, because with an empty
    // pool every Lease would wait forever.
    for (int i = 0; i < std::max(poolSize, 1); ++i)
        idle.push_back(connect());
    // All tables and indexes are created in one transaction, so a failing statement rolls back the
    // whole schema and the constructor throws.
    Transaction([&](SqlConnection& db) {
        for (const char* statement : SCHEMA)
            db.Exec(ReplaceAll(ReplaceAll(statement, "{id}", dialect.idColumn), "{bytes}", dialect.byteText));
        // The value is unused; Transaction stores the result of the work in a variable, so the
        // work cannot return void.
        return 0;
    });
    // Started last, when the pool is filled and the tables exist, because the thread uses both as
    // soon as something is queued.
    if (groupCommit) writer = std::thread([this] { WriteLoop(); });
}

// Without group commit no thread was started and there is nothing to join. Otherwise WriteLoop
// writes what is still queued before it returns, so join can take as long as those transactions
// do.
SqlStore::~SqlStore() {
    if (!writer.joinable()) return;
    {
        // The flag is set under queueMutex so that the change cannot fall between the writer's
        // check of its condition and its going to sleep, which would lose the wake-up and leave
        // join waiting.
        std::lock_guard lock(queueMutex);
        stopping = true;
    }
    queueReady.notify_one();
    writer.join();
}

std::string SqlStore::WriteEntry(SqlConnection& db, const DatabaseWrite& w, int64_t nowMs) const {
    // Must come before the checks below: they and the write that follows have to be one step for
    // other connections, or two writers could each find no conflict and store both "a" and "a/b".
    if (!dialect.databaseWriteLock.empty()) db.Exec(dialect.databaseWriteLock);
    // An entry holds either a value or other entries. With ancestors "a" and "a/b" this asks for
    // path IN ($1, $2), and one hit is enough to refuse. The check runs before deletions too.
    if (!w.ancestors.empty()) {
        std::string sql = "SELECT path FROM db_entries WHERE path IN (";
        std::vector<SqlValue> paths;
        for (const std::string& above : w.ancestors) {
            sql += (paths.empty() ? "$" : ", $") + std::to_string(paths.size() + 1);
            paths.emplace_back(above);
        }
        auto holding = db.Exec(sql + ") LIMIT 1", paths);
        if (!holding.rows.empty()) return w.path + " lies inside the entry " + holding.rows[0][0];
    }
    // No value means delete. Only the row with exactly this path goes, and a path that is not
    // stored is accepted just the same.
    if (!w.value) {
        db.Exec("DELETE FROM db_entries WHERE path = $1", {w.path});
        return "";
    }
    // The opposite case: a value cannot be put on a path that has entries below it. For "a" the
    // range runs from "a/" to "a0", which covers "a/b" but not "ab" or "a-b".
    auto below =
        db.Exec("SELECT path FROM db_entries WHERE " + BELOW + " LIMIT 1", {w.path + "/", w.path + "0"});
    if (!below.rows.empty()) return w.path + " holds other entries (" + below.rows[0][0] + ")";
    // A missing order is stored as has_order 0 with order_value 0.0, so it stays distinct from a
    // real order of 0 and sorts below every ordered entry, negative orders included.
    db.Exec(UPSERT_ENTRY,
            {w.path, w.parent, w.name, *w.value, int64_t{w.order ? 1 : 0}, w.order.value_or(0.0), nowMs});
    return "";
}

// Runs inside the caller's transaction and neither commits nor rolls back, so an exception from
// any statement undoes every part of the submission. With group commit several calls share one
// transaction, and later ones see the rows of earlier ones.
SubmitResult SqlStore::Write(SqlConnection& db, const Submission& s) const {
    {
        SubmitResult result;
        // A copy, because the submission is const and the status may change before the request is
        // logged.
        RequestRecord r = s.request;
        // Comes first, since its outcome decides the status in the request row. A refusal is not
        // an error: the request is logged with 403 and the other parts of the submission are still
        // written.
        if (s.databaseWrite) {
            result.databaseRefused = WriteEntry(db, *s.databaseWrite, r.receivedMs);
            if (!result.databaseRefused.empty()) r.status = 403;
        }
        db.Exec(INSERT_REQUEST,
                {r.receivedMs, r.method, r.path, int64_t{r.status}, r.qmUid, r.remote, r.body});
        if (s.device) {
            const DeviceRecord& d = *s.device;
            db.Exec(REGISTER_DEVICE, {d.qmUid, d.advertisingId, d.developerDeviceId, d.bundleId, d.platform,
                                      d.country, d.device, d.osVersion, d.facebookId, r.receivedMs});
        }
        if (!s.events.empty()) {
            // The device row is taken from the first event alone, so a batch is treated as coming
            // from one device. When the submission also registers that device, the row already
            // exists and only last_seen_ms is set again.
            const EventRecord& first = s.events.front();
            db.Exec(TOUCH_DEVICE, {first.qmUid, first.bundleId, first.platform, first.country, first.device,
                                   first.osVersion, r.receivedMs});
        }
        // Up to 100 rows a statement keeps within both databases' parameter limits.
        for (size_t from = 0; from < s.events.size(); from += 100) {
            // The last statement takes the remainder: 250 events are written as 100, 100 and 50.
            const size_t count = std::min<size_t>(100, s.events.size() - from);
            std::vector<SqlValue> values;
            values.reserve(count * 16);
            for (size_t i = from; i < from + count; ++i) {
                const EventRecord& e = s.events[i];
                // Sixteen values in the column order of InsertEvents; a mismatch would put values
                // into the wrong columns or leave placeholders unfilled.
                values.insert(values.end(), {e.queue, e.qmUid, e.eventName, e.value, e.timeInMs, e.sessionId,
                                             e.cfgId, e.appVersion, e.level, e.bundleId, e.country, e.device,
                                             e.platform, e.osVersion, e.sdkVersion, e.receivedMs});
            }
            // One returned row per inserted event, so the difference is the duplicates: 100 sent
            // and 97 returned adds 97 stored and 3 duplicates. Repeats within the batch itself
            // count as duplicates too.
            const auto stored = static_cast<int64_t>(db.Exec(InsertEvents(count), values).rows.size());
            result.eventsStored += stored;
            result.eventsDuplicate += static_cast<int64_t>(count) - stored;
        }
        if (s.impression) {
            const ImpressionRecord& i = *s.impression;
            auto inserted =
                db.Exec(INSERT_IMPRESSION,
                        {i.adUnitId,    i.adUnitName, i.adUnit,          i.currency,      i.revenue,
                         i.adNetwork,   i.placement,  i.adgroupPriority, i.country,       i.precision,
                         i.impressions, i.date,       i.timestamp,       i.advertisingId, i.advertisingIdType,
                         i.userId,      i.mediation,  i.platform,        i.bundleId,      i.receivedMs});
            // The conflict clause skips the insert without an error, so zero affected rows is the
            // only sign of a duplicate.
            result.impressionDuplicate = inserted.affected == 0;
        }
        if (s.push) {
            const PushRecord& p = *s.push;
            db.Exec(REGISTER_PUSH, {p.qmUid, p.token, p.platform, p.bundleId, p.country, p.receivedMs});
        }
        if (s.ping) {
            const PingRecord& p = *s.ping;
            db.Exec(INSERT_PING, {p.campaignId, p.kind, p.qmUid, p.receivedMs});
        }
        return result;
    }
}

// Returns once the submission is committed, or throws the error that kept it from being written.
SubmitResult SqlStore::Submit(const Submission& s) {
    if (!groupCommit) return Transaction([&](SqlConnection& db) { return Write(db, s); });
    // The queue holds a plain pointer to this local variable and, through it, to the caller's
    // submission. Both stay alive because this function does not return before the writer has
    // fulfilled the promise; the future must be taken before the pointer is queued.
    Pending mine{&s, {}, {}};
    std::future<SubmitResult> done = mine.done.get_future();
    {
        std::lock_guard lock(queueMutex);
        pending.push_back(&mine);
    }
    queueReady.notify_one();
    // Waits for the writer and rethrows the exception it stored, if any.
    return done.get();
}

// The body of the writer thread. While one batch is being written, new submissions collect in
// pending and form the next one, so batches grow with the load: 600 waiting submissions are taken
// as 256, 256 and 88.
void SqlStore::WriteLoop() {
    constexpr size_t MOST_PER_TRANSACTION = 256;
    std::unique_lock lock(queueMutex);
    for (;;) {
        queueReady.wait(lock, [&] { return stopping || !pending.empty(); });
        // The wait ends with an empty queue only when the store is stopping, so this return leaves
        // no caller waiting.
        if (pending.empty()) return;
        size_t count = std::min(pending.size(), MOST_PER_TRANSACTION);
        std::vector<Pending*> batch(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(count));
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(count));
        // The queue is unlocked during the database work, otherwise Submit would block on the
        // mutex and no further batch could build up.
        lock.unlock();
        try {
            // Results are only kept in each Pending here. They are published after Transaction
            // returns, so no caller hears of success before the commit.
            Transaction([&](SqlConnection& db) {
                for (Pending* p : batch)
                    p->result = Write(db, *p->submission);
                return 0;
            });
            // Once its promise is set, a Pending must not be touched again: the caller wakes up
            // and its local variable goes away.
            for (Pending* p : batch)
                p->done.set_value(p->result);
        } catch (...) {
            // One submission that cannot be written must not fail the others: each is tried on its own.
            for (Pending* p : batch) {
                // The failed batch was rolled back as a whole, so writing every submission again
                // stores nothing twice. Those that succeed now commit separately, and an error
                // reaches only the caller it belongs to.
                try {
                    p->done.set_value(
                        Transaction([&](SqlConnection& db) { return Write(db, *p->submission); }));
                } catch (...) {
                    p->done.set_exception(std::current_exception());
                }
            }
        }
        lock.lock();
    }
}

// An empty path selects all requests; any other must match exactly. Ordering by id gives the order
// of insertion.
std::vector<RequestRecord> SqlStore::Requests(const std::string& path) {
    return Transaction([&](SqlConnection& db) {
        auto result =
            path.empty()
                ? db.Exec("SELECT " + REQUEST_COLUMNS + " FROM requests ORDER BY id")
                : db.Exec("SELECT " + REQUEST_COLUMNS + " FROM requests WHERE path = $1 ORDER BY id", {path});
        std::vector<RequestRecord> out;
        for (const auto& row : result.rows)
            out.push_back(ReadRequest(row));
        return out;
    });
}

// An empty queue name selects the events of all queues, in the order they were stored.
std::vector<EventRecord> SqlStore::Events(const std::string& queue) {
    return Transaction([&](SqlConnection& db) {
        auto result =
            queue.empty()
                ? db.Exec("SELECT " + EVENT_COLUMNS + " FROM events ORDER BY id")
                : db.Exec("SELECT " + EVENT_COLUMNS + " FROM events WHERE queue = $1 ORDER BY id", {queue});
        std::vector<EventRecord> out;
        for (const auto& row : result.rows)
            out.push_back(ReadEvent(row));
        return out;
    });
}

std::vector<DeviceRecord> SqlStore::Devices() {
    return Transaction([&](SqlConnection& db) {
        std::vector<DeviceRecord> out;
        // The loop binds to a member of the temporary result, which keeps the whole result alive
        // until the loop ends. The qm_uid settles the order of devices first seen in the same
        // millisecond.
        for (const auto& row :
             db.Exec("SELECT " + DEVICE_COLUMNS + " FROM devices ORDER BY first_seen_ms, qm_uid").rows)
            out.push_back(ReadDevice(row));
        return out;
    });
}

std::vector<ImpressionRecord> SqlStore::Impressions() {
    return Transaction([&](SqlConnection& db) {
        std::vector<ImpressionRecord> out;
        for (const auto& row : db.Exec("SELECT " + IMPRESSION_COLUMNS + " FROM impressions ORDER BY id").rows)
            out.push_back(ReadImpression(row));
        return out;
    });
}

std::vector<PushRecord> SqlStore::PushRegistrations() {
    return Transaction([&](SqlConnection& db) {
        std::vector<PushRecord> out;
        // The columns are listed in the order the record is filled, token first, which differs
        // from the order in the table.
        for (const auto& r : db.Exec("SELECT token, platform, qm_uid, bundle_id, country, received_ms FROM "
                                     "push_registrations ORDER BY received_ms, qm_uid")
                                 .rows)
            out.push_back({r[0], r[1], r[2], r[3], r[4], ToInt(r[5])});
        return out;
    });
}

std::vector<PingRecord> SqlStore::Pings() {
    return Transaction([&](SqlConnection& db) {
        std::vector<PingRecord> out;
        for (const auto& r :
             db.Exec("SELECT campaign_id, kind, qm_uid, received_ms FROM campaign_pings ORDER BY id").rows)
            out.push_back({r[0], r[1], r[2], ToInt(r[3])});
        return out;
    });
}

// Returns the entry at the path, the entries stored at any of the given ancestors and everything
// below the path. Sorting by key puts an ancestor before the entries below it, since a prefix
// sorts first.
std::vector<DatabaseEntry> SqlStore::DatabaseRead(const std::string& path,
                                                  const std::vector<std::string>& ancestors) {
    return Transaction([&](SqlConnection& db) {
        std::vector<SqlValue> params{path};
        std::string sql = "SELECT " + ENTRY_COLUMNS + " FROM db_entries WHERE path IN ($1";
        for (const std::string& above : ancestors) {
            params.emplace_back(above);
            // The size after appending is the number of the new parameter. For "a/b" with the
            // ancestor "a", $1 is "a/b", $2 is "a", and the range below becomes $3 "a/b/" and $4
            // "a/b0".
            sql += ", $" + std::to_string(params.size());
        }
        sql += ")";
        // An empty path has no prefix to build a range from: "/" to "0" would miss keys such as
        // "a/b". All other entries are selected instead.
        if (path.empty()) {
            sql += " OR path <> ''";
        } else {
            params.emplace_back(path + "/");
            params.emplace_back(path + "0");
            sql += " OR (path > $" + std::to_string(params.size() - 1) + " AND path < $" +
                   std::to_string(params.size()) + ")";
        }
        std::vector<DatabaseEntry> out;
        for (const auto& r : db.Exec(sql + " ORDER BY path", params).rows)
            out.push_back({r[0], r[1], r[2], ToInt(r[3])});
        return out;
    });
}

// Returns direct children only, by their stored parent. Without byOrder the rows come in whatever
// order the database yields and the limit is ignored; with it, a negative limit means no limit.
std::vector<DatabaseEntry> SqlStore::DatabaseChildren(const std::string& parent, bool byOrder,
                                                      int64_t limit) {
    return Transaction([&](SqlConnection& db) {
        std::string sql = "SELECT " + ENTRY_COLUMNS + " FROM db_entries WHERE parent = $1";
        std::vector<SqlValue> params{parent};
        if (byOrder) {
            // The highest first, so a limit keeps the last ones; handed back lowest first.
            sql += " ORDER BY has_order DESC, order_value DESC, name DESC";
            if (limit >= 0) {
                sql += " LIMIT $2";
                params.emplace_back(limit);
            }
        }
        std::vector<DatabaseEntry> out;
        for (const auto& r : db.Exec(sql, params).rows)
            out.push_back({r[0], r[1], r[2], ToInt(r[3])});
        // For children with no order, -5 and 3 and a limit of 2, the query yields 3 and -5, and
        // the caller gets -5 and 3. Without a limit the unordered child comes first.
        if (byOrder) std::reverse(out.begin(), out.end());
        return out;
    });
}

// The argument caps each list of devices, event names, events, impressions and requests
// separately; the totals and the campaign list cover all rows.
StatusSummary SqlStore::Summary(size_t recent) {
    return Transaction([&](SqlConnection& db) {
        const SqlValue limit = static_cast<int64_t>(recent);
        StatusSummary s;
        s.requestCount = ToInt(db.Exec("SELECT COUNT(*) FROM requests").rows.at(0).at(0));
        s.eventCount = ToInt(db.Exec("SELECT COUNT(*) FROM events").rows.at(0).at(0));
        // Held by value, because at(0) refers into a temporary result that is gone after this
        // statement. SUM over an empty table is NULL, which COALESCE turns into 0.
        auto impressions = db.Exec("SELECT COUNT(*), COALESCE(SUM(revenue), 0) FROM impressions").rows.at(0);
        s.impressionCount = ToInt(impressions.at(0));
        s.revenue = ToDouble(impressions.at(1));
        s.pushCount = ToInt(db.Exec("SELECT COUNT(*) FROM push_registrations").rows.at(0).at(0));
        s.databaseEntries = ToInt(db.Exec("SELECT COUNT(*) FROM db_entries").rows.at(0).at(0));
        // The count beside each device covers only the queues 'event' and 'xpromo', so these
        // counts need not add up to eventCount, which covers every queue.
        for (const auto& r :
             db.Exec(
                   "SELECT " + DEVICE_COLUMNS +
                       ", (SELECT COUNT(*) FROM events e WHERE e.queue IN ('event', 'xpromo') AND e.qm_uid = "
                       "devices.qm_uid) "
                       "FROM devices ORDER BY last_seen_ms DESC, qm_uid LIMIT $1",
                   {limit})
                 .rows)
            s.devices.push_back({ReadDevice(r), ToInt(r.at(12))});
        // Equal counts are ordered by queue and name, so the cut made by the limit does not vary
        // between calls.
        for (const auto& r : db.Exec("SELECT queue, event_name, COUNT(*) AS n FROM events GROUP BY queue, "
                                     "event_name ORDER BY n DESC, queue, event_name LIMIT $1",
                                     {limit})
                                 .rows)
            s.eventsByName.push_back({r[0], r[1], ToInt(r[2])});
        for (const auto& r :
             db.Exec("SELECT " + EVENT_COLUMNS + " FROM events ORDER BY id DESC LIMIT $1", {limit}).rows)
            s.recentEvents.push_back(ReadEvent(r));
        for (const auto& r :
             db.Exec("SELECT " + IMPRESSION_COLUMNS + " FROM impressions ORDER BY id DESC LIMIT $1", {limit})
                 .rows)
            s.recentImpressions.push_back(ReadImpression(r));
        // One row per campaign; a ping of any other kind adds to neither sum, yet its campaign is
        // still listed.
        for (const auto& r :
             db.Exec("SELECT campaign_id, SUM(CASE WHEN kind = 'impression' THEN 1 ELSE 0 END), "
                     "SUM(CASE WHEN kind = 'click' THEN 1 ELSE 0 END) FROM campaign_pings "
                     "GROUP BY campaign_id ORDER BY campaign_id")
                 .rows)
            s.pings.push_back({r[0], ToInt(r[1]), ToInt(r[2])});
        for (const auto& r :
             db.Exec("SELECT " + REQUEST_COLUMNS + " FROM requests ORDER BY id DESC LIMIT $1", {limit}).rows)
            s.recentRequests.push_back(ReadRequest(r));
        return s;
    });
}

} // namespace BackendServer
