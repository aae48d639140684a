// tall-backend: the reference backend as a process. Reads its settings from the command line and the
// environment, opens the store, loads the configuration folder and serves until SIGINT or SIGTERM.
#include "backend/Catalog.h"
#include "backend/Server.h"
#include "backend/Store.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace {

// The defaults quoted here are written out separately from the initial values in main, so a change
// to one needs the same change in the other.
const char* USAGE =
    "usage: tall-backend [--port N] [--bind ADDRESS] [--store sqlite:PATH|postgres:CONNSTRING]\n"
    "                    [--token-file FILE] [--config-dir DIR] [--public-url URL] [--threads N]\n"
    "                    [--pool N] [--max-body BYTES] [--access-log]\n"
    "                    [--signer-key-file FILE] [--database-root PATH]\n"
    "  --port N          port to listen on (default 8080; 0 picks a free one)\n"
    "  --bind ADDRESS    address to listen on (default 127.0.0.1: this machine only)\n"
    "  --store WHERE     where requests are stored (default $TALL_BACKEND_STORE, else\n"
    "                    sqlite:tall-backend.sqlite); PostgreSQL takes its password from\n"
    "                    PGPASSWORD or ~/.pgpass rather than the command line\n"
    "  --token-file FILE file whose first line is the expected Quenmar-Token (default\n"
    "                    $TALL_BACKEND_TOKEN); there is no built-in token\n"
    "  --config-dir DIR  folder with backend.json and the files it lists (default backend/config)\n"
    "  --public-url URL  base address written into handed-out links (default http://<Host>/)\n"
    "  --threads N       worker threads (default 64)   --pool N  database connections (default 8)\n"
    "  --max-body BYTES  largest request body taken (default 65536)\n"
    "  --access-log      one line per request on stderr\n"
    "  --signer-key-file FILE  file whose first line is the key the game's account service\n"
    "                    signs its id tokens with (default $TALL_BACKEND_SIGNER_KEY); without\n"
    "                    one the account database endpoints (db/...) answer 503\n"
    "  --database-root PATH  the path the account trees sit under (default: the top)\n"
    "Prints \"listening on http://ADDRESS:PORT/\" once it takes requests.\n";

// Returns the exit status so that main can write "return Fail(...)". Bad arguments and failures
// during start both end with 2; --help and a normal stop end with 0.
int Fail(const std::string& message) {
    std::cerr << "tall-backend: " << message << "\n";
    return 2;
}

// Accepts text only if the number reaches its end and lies within min and max: "80x" stops at the
// "x" and is refused. A number too large for long is clamped by strtol to the limit of the type,
// which lies outside the ranges main passes. On failure out is left alone.
bool ParseInt(const std::string& text, long min, long max, long& out) {
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    // The empty text needs its own test, since strtol then stops at the terminator as if all had
    // been read.
    if (text.empty() || *end != '\0' || value < min || value > max) return false;
    out = value;
    return true;
}

// The first line of a secret's file (the token, the signer key), without trailing blanks.
std::string ReadSecret(const std::string& path, const char* what) {
    // Only the end of the line is trimmed, including the "\r" of a Windows line ending; leading
    // blanks stay part of the secret. Failures are thrown, and main's catch turns them into a
    // message and status 2.
    std::ifstream in(path);
    if (!in) throw std::runtime_error(std::string("cannot read the ") + what + " file " + path);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    if (line.empty()) throw std::runtime_error(std::string("the ") + what + " file " + path + " is empty");
    return line;
}

} // namespace

int main(int argc, char** argv) {
    // These are long because ParseInt writes through a long reference. The casts to narrower types
    // further down lose nothing, as the ranges have been checked by then.
    long port = 8080, threads = 64, pool = 8, maxBody = 64 * 1024;
    std::string bind = "127.0.0.1", configDir = "backend/config", tokenFile, publicUrl, keyFile, databaseRoot;
    // Tested first because building a std::string from the null pointer getenv returns for an
    // unset variable is undefined.
    std::string store = std::getenv("TALL_BACKEND_STORE") ? std::getenv("TALL_BACKEND_STORE") : "";
    bool accessLog = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Moves i past the value so the loop does not take it for an option: with "--port 9000" i
        // goes from 1 to 2, and the loop carries on at 3. The next argument is taken whatever it
        // looks like, even if it starts with "--". With none left, out keeps its old value.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--help" || arg == "-h") {
            std::cout << USAGE;
            return 0;
        } else if (arg == "--port") {
            if (!value(text) || !ParseInt(text, 0, 65535, port)) return Fail("--port takes 0 to 65535");
        } else if (arg == "--threads") {
            if (!value(text) || !ParseInt(text, 1, 1024, threads)) return Fail("--threads takes 1 to 1024");
        } else if (arg == "--pool") {
            if (!value(text) || !ParseInt(text, 1, 256, pool)) return Fail("--pool takes 1 to 256");
        } else if (arg == "--max-body") {
            // The upper limit 64 << 20 is 67108864 bytes.
            if (!value(text) || !ParseInt(text, 1024, 64 << 20, maxBody))
                return Fail("--max-body takes 1024 to 64 MiB");
        } else if (arg == "--bind") {
            if (!value(bind)) return Fail("--bind needs an address");
        } else if (arg == "--store") {
            if (!value(store)) return Fail("--store needs sqlite:PATH or postgres:CONNSTRING");
        } else if (arg == "--token-file") {
            if (!value(tokenFile)) return Fail("--token-file needs a file");
        } else if (arg == "--config-dir") {
            if (!value(configDir)) return Fail("--config-dir needs a folder");
        } else if (arg == "--public-url") {
            if (!value(publicUrl)) return Fail("--public-url needs an address");
        } else if (arg == "--signer-key-file") {
            if (!value(keyFile)) return Fail("--signer-key-file needs a file");
        } else if (arg == "--database-root") {
            if (!value(databaseRoot)) return Fail("--database-root needs a path");
        } else if (arg == "--access-log") {
            accessLog = true;
        } else {
            std::cerr << USAGE;
            return Fail("unknown argument " + arg);
        }
    }
    // Reached with "" when the variable is unset or empty, and also when --store was given an
    // empty argument.
    if (store.empty()) store = "sqlite:tall-backend.sqlite";

    // The signals are waited for on the main thread; blocked before any server thread starts so
    // those threads inherit the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocking is also what lets sigwait receive the signals: one that arrives during start stays
    // pending until then, where the default action would end the process at once.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        BackendServer::ServerOptions options;
        if (!tokenFile.empty()) {
            // The file wins over the environment variable, which is not looked at when a file was
            // named, even if that file cannot be read.
            options.token = ReadSecret(tokenFile, "token");
        } else if (const char* token = std::getenv("TALL_BACKEND_TOKEN"); token && *token) {
            options.token = token;
        } else {
            return Fail("no token: pass --token-file FILE or set TALL_BACKEND_TOKEN");
        }
        // Chosen in the same order as the token, but having neither is no error: accountKey then
        // keeps its default.
        if (!keyFile.empty())
            options.accountKey = ReadSecret(keyFile, "signer key");
        else if (const char* key = std::getenv("TALL_BACKEND_SIGNER_KEY"); key && *key)
            options.accountKey = key;
        options.databaseRoot = databaseRoot;
        options.publicUrl = publicUrl;
        options.threads = static_cast<int>(threads);
        options.maxBodyBytes = static_cast<size_t>(maxBody);
        options.accessLog = accessLog;

        // Loaded before the store is opened, so a faulty configuration folder ends the start
        // without touching the database.
        BackendServer::Catalog catalog = BackendServer::Catalog::Load(configDir);
        std::unique_ptr<BackendServer::Store> opened =
            BackendServer::OpenStore(store, static_cast<int>(pool));
        // Built from the store and the catalog, so it is declared after both; locals are destroyed
        // in reverse order, and the server goes first.
        BackendServer::Server server(*opened, catalog, options);
        int bound = server.Start(bind, static_cast<int>(port));
        // An address with colons is IPv6 and needs brackets to set it apart from the port: "::1"
        // is shown as "[::1]".
        std::string shownHost = bind.find(':') != std::string::npos ? "[" + bind + "]" : bind;
        // Prints the port Start returned, since with --port 0 the requested number says nothing.
        // endl flushes, so a program waiting for this line through a pipe sees it at once.
        std::cout << "listening on http://" << shownHost << ":" << bound << "/" << std::endl;

        int received = 0;
        // The main thread sleeps here while the server works. Either signal leads to the same
        // orderly stop, so the number received is not used.
        sigwait(&stopSignals, &received);
        server.Stop();
        std::cerr << "tall-backend: stopped\n";
        return 0;
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
}
