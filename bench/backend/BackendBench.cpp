// The reference backend under load: 200 simulated devices at once, each on its own kept-alive loopback
// connection, posting tracking batches of 5 events as fast as answers come back. Reported as requests/s.
// The backend runs as tall-backend processes (so the load generator's threads do not share its heap):
//   sqlite                 one process on a SQLite file
//   postgres_1_process     one process on PostgreSQL
//   postgres_2_processes   two processes sharing one PostgreSQL database, devices split between them
// PostgreSQL runs use TALL_BENCH_POSTGRES (a connection string) or start a throw-away cluster with
// tools/postgres-cluster. Only 127.0.0.1 is contacted; every run is bounded in requests and in time.
#include "backend/Catalog.h"
#include "backend/Protocol.h"
#include "backend/Server.h"
#include "backend/Store.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int DEVICES = 200;
constexpr int BATCHES_PER_DEVICE = 25;
constexpr int EVENTS_PER_BATCH = 5;
constexpr auto TIME_LIMIT = std::chrono::seconds(60);
const std::string TOKEN = "bench-token";

std::filesystem::path TempDir(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::string BatchBody(int device, int batch) {
    char qmUid[40];
    std::snprintf(qmUid, sizeof(qmUid), "00000000-0000-4000-8000-%012d", device);
    nlohmann::json events = nlohmann::json::array();
    for (int i = 0; i < EVENTS_PER_BATCH; ++i)
        events.push_back({{"eventName", "level_attempts_" + std::to_string(batch % 12 + 1)},
                          {"value", "Heel0" + std::to_string(i % 6 + 1)},
                          {"timeInMs", int64_t{1766650000000} + batch * EVENTS_PER_BATCH + i},
                          {"id", std::string("5e55") + qmUid},
                          {"cfgId", "backend-2"},
                          {"appVersion", "0.1.0-2"},
                          {"level", std::to_string(batch % 12 + 1)}});
    return nlohmann::json{
        {"bundleId", "com.studio.tall"}, {"country", "DE"},      {"device", "Pixel 7"},
        {"platform", "Android"},         {"qmUid", qmUid},       {"osVersion", "Android OS 14"},
        {"qmSdkVersion", "0.6.0"},       {"subMessages", events}}
        .dump();
}

// Every device posts its batches over one connection; round r of a benchmark sends fresh event times, so
// every request stores 5 new events. Returns the requests answered 200.
int64_t RunDevices(const std::vector<int>& ports, int round) {
    std::atomic<int64_t> answered{0};
    std::atomic<int> failures{0};
    const auto giveUp = std::chrono::steady_clock::now() + TIME_LIMIT;
    std::vector<std::thread> devices;
    for (int d = 0; d < DEVICES; ++d)
        devices.emplace_back([&, d] {
            httplib::Client client("127.0.0.1", ports[static_cast<size_t>(d) % ports.size()]);
            client.set_keep_alive(true);
            // As the game's HTTP client does: a request is sent whole, not held back by Nagle's algorithm.
            client.set_tcp_nodelay(true);
            client.set_connection_timeout(5);
            client.set_read_timeout(5);
            httplib::Headers headers = {{BackendServer::TOKEN_HEADER, TOKEN}};
            for (int b = 0; b < BATCHES_PER_DEVICE && std::chrono::steady_clock::now() < giveUp; ++b) {
                auto res = client.Post(BackendServer::PATH_EVENTS, headers,
                                       BatchBody(d, round * BATCHES_PER_DEVICE + b), "application/json");
                if (res && res->status == 200) {
                    ++answered;
                } else if (failures++ < 3) {
                    std::fprintf(stderr, "device %d batch %d: %s\n", d, b,
                                 res ? std::to_string(res->status).c_str()
                                     : httplib::to_string(res.error()).c_str());
                }
            }
        });
    for (auto& device : devices)
        device.join();
    return answered.load();
}

void Report(benchmark::State& state, int64_t requests, int64_t expected) {
    state.counters["requests/s"] =
        benchmark::Counter(static_cast<double>(requests), benchmark::Counter::kIsRate);
    state.counters["events/s"] =
        benchmark::Counter(static_cast<double>(requests * EVENTS_PER_BATCH), benchmark::Counter::kIsRate);
    if (requests != expected) state.SkipWithError("some requests were not answered 200");
}

// A tall-backend process on a free port; stopped with SIGTERM when destroyed.
class BackendProcess {
public:
    BackendProcess(const std::string& store, const std::filesystem::path& tokenFile) {
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe");
        pid = fork();
        if (pid == 0) {
            dup2(out[1], 1);
            close(out[0]);
            execl(TALL_BENCH_BACKEND_EXE, TALL_BENCH_BACKEND_EXE, "--port", "0", "--threads", "256", "--pool",
                  "16", "--store", store.c_str(), "--token-file", tokenFile.c_str(), "--config-dir",
                  TALL_BENCH_CONFIG_DIR, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        FILE* lines = fdopen(out[0], "r");
        char line[256] = {};
        if (!std::fgets(line, sizeof(line), lines) ||
            std::sscanf(line, "listening on http://127.0.0.1:%d/", &port) != 1)
            port = 0;
        std::fclose(lines);
        if (port == 0) throw std::runtime_error("tall-backend did not start");
    }
    ~BackendProcess() {
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
    }
    int Port() const { return port; }

private:
    pid_t pid = -1;
    int port = 0;
};

// The PostgreSQL database of this run: TALL_BENCH_POSTGRES, or a throw-away cluster.
class Postgres {
public:
    Postgres() {
        if (const char* given = std::getenv("TALL_BENCH_POSTGRES"); given && *given) {
            connString = given;
            return;
        }
        dir = TempDir("tall-bench-pg");
        std::string command = std::string(TALL_BENCH_CLUSTER_TOOL) + " start " + dir.string() + " >/dev/null";
        if (std::system(command.c_str()) != 0) return;
        std::ifstream in(dir / "connstring");
        std::getline(in, connString);
        setenv("PGPASSFILE", (dir / "pgpass").c_str(), 1);
    }
    ~Postgres() {
        if (dir.empty()) return;
        std::string command = std::string(TALL_BENCH_CLUSTER_TOOL) + " stop " + dir.string();
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "could not stop the cluster in %s\n", dir.c_str());
    }
    const std::string& ConnString() const { return connString; }

private:
    std::filesystem::path dir;
    std::string connString;
};

// kind "sqlite" or "postgres"; processes tall-backend processes share the store, devices split between them.
void EventBatches(benchmark::State& state, const std::string& kind, int processes) {
    auto dir = TempDir("tall-bench-backend");
    std::ofstream(dir / "token") << TOKEN << "\n";
    std::string store = "sqlite:" + (dir / "bench.sqlite").string();
    if (kind == "postgres") {
        static Postgres postgres;
        if (postgres.ConnString().empty()) {
            state.SkipWithError(
                "PostgreSQL is not available (set TALL_BENCH_POSTGRES or install postgresql)");
            return;
        }
        // A fresh schema per run so each run starts from an empty database.
        const std::string schema = "bench" + std::to_string(getpid()) + "_" + std::to_string(processes);
        std::string admin = "psql \"" + postgres.ConnString() + "\" -q -c 'DROP SCHEMA IF EXISTS " + schema +
                            " CASCADE; CREATE SCHEMA " + schema + "' >/dev/null 2>&1";
        if (std::system(admin.c_str()) != 0) {
            state.SkipWithError("cannot make a schema (psql missing?)");
            return;
        }
        store = "postgres:" + postgres.ConnString() + " options='-c search_path=" + schema + "'";
    }
    std::vector<std::unique_ptr<BackendProcess>> servers;
    std::vector<int> ports;
    for (int i = 0; i < processes; ++i) {
        servers.push_back(std::make_unique<BackendProcess>(store, dir / "token"));
        ports.push_back(servers.back()->Port());
    }
    int64_t requests = 0, expected = 0, round = 0;
    for (auto _ : state) {
        requests += RunDevices(ports, static_cast<int>(round++));
        expected += DEVICES * BATCHES_PER_DEVICE;
    }
    Report(state, requests, expected);
    servers.clear();
    std::filesystem::remove_all(dir);
}
BENCHMARK_CAPTURE(EventBatches, sqlite, std::string("sqlite"), 1)
    ->Iterations(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EventBatches, postgres_1_process, std::string("postgres"), 1)
    ->Iterations(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EventBatches, postgres_2_processes, std::string("postgres"), 2)
    ->Iterations(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The store alone, without HTTP: one thread submitting batches of 5 events, for comparison with the
// server runs above.
void StoreSubmitBatch(benchmark::State& state) {
    auto dir = TempDir("tall-bench-store");
    auto store = BackendServer::OpenStore("sqlite:" + (dir / "bench.sqlite").string());
    int64_t n = 0;
    for (auto _ : state) {
        BackendServer::Submission s;
        s.request = {0, n, "POST", BackendServer::PATH_EVENTS, 200, "device", "127.0.0.1", "{}"};
        for (int i = 0; i < EVENTS_PER_BATCH; ++i) {
            BackendServer::EventRecord e;
            e.qmUid = "device";
            e.eventName = "open";
            e.timeInMs = n * EVENTS_PER_BATCH + i;
            s.events.push_back(e);
        }
        ++n;
        benchmark::DoNotOptimize(store->Submit(s));
    }
    store.reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(StoreSubmitBatch)->Name("StoreSubmitBatch/sqlite")->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

// The account database's leaderboard read on the store alone: the top 10 of a board of `range(0)` scores,
// ordered by the database through its index (the board's other rows never leave it).
void DatabaseTopScores(benchmark::State& state) {
    auto dir = TempDir("tall-bench-scores");
    auto store = BackendServer::OpenStore("sqlite:" + (dir / "bench.sqlite").string());
    const int64_t players = state.range(0);
    for (int64_t i = 0; i < players; ++i) {
        BackendServer::Submission s;
        s.request = {0, i, "POST", BackendServer::PATH_DB_SET, 200, "", "127.0.0.1", ""};
        BackendServer::DatabaseWrite w;
        w.name = "player-" + std::to_string(i);
        w.parent = "user-scores/stage";
        w.path = w.parent + "/" + w.name;
        w.order = static_cast<double>((i * 7919) % 100000);
        w.value =
            nlohmann::json{{"s", static_cast<int64_t>(*w.order)}, {"n", w.name}, {"p", ""}, {"t", i}}.dump();
        w.ancestors = {"user-scores", "user-scores/stage"};
        s.databaseWrite = w;
        store->Submit(s);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(store->DatabaseChildren("user-scores/stage", true, 10));
    store.reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(DatabaseTopScores)
    ->Name("DatabaseTopScores/sqlite")
    ->Arg(1000)
    ->Arg(20000)
    ->Unit(benchmark::kMicrosecond);

} // namespace
