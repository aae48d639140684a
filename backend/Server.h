// The reference backend's HTTP server: every endpoint of the game's backend protocol, the configuration
// files and campaign images it hands out, the proxy path, the campaign pings and the status page. Each
// request is checked (token, body size, body form), stored, and answered as the game expects.
#pragma once

#include "backend/AccountDatabase.h"
#include "backend/Catalog.h"
#include "backend/Store.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace BackendServer {

struct ServerOptions {
    // The value every protocol request must carry in its "Quenmar-Token" header. Never empty.
    std::string token;
    // Largest request body taken; bigger ones get 413 before a handler sees them.
    size_t maxBodyBytes = 64 * 1024;
    // Base address put into the links the backend hands out (configuration file, campaign images and
    // pings), ending with '/'. "" = http:// + the request's Host header + '/'.
    std::string publicUrl;
    // Worker threads; each open connection holds one while it is kept alive.
    int threads = 64;
    // Milliseconds since 1970 for stored rows; the wall clock unless a test sets it.
    std::function<int64_t()> clock;
    // One access line per request on stderr (no ids, no token).
    bool accessLog = false;
    // Seconds the status page waits before it reloads itself.
    int statusRefreshSeconds = 2;
    // The key the game's authentication service signs account id tokens with; never logged. Empty: the
    // account database endpoints answer 503.
    std::string accountKey;
    // The path the account trees sit under ("" = the top), as the game's account manager has it.
    std::string databaseRoot;
};

class Server {
public:
    // Both must outlive the server.
    Server(Store& store, const Catalog& catalog, ServerOptions options);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds host:port (port 0 = a free one) and serves on a thread of its own until Stop(). Returns the
    // bound port; throws std::runtime_error when the address cannot be bound.
    int Start(const std::string& host, int port);
    // Stops taking requests and waits for the serving thread.
    void Stop();
    int Port() const { return port; }

private:
    enum class Endpoint : int32_t {
        AUTH = 0,
        CONFIG = 1,
        EVENTS = 2,
        XPROMO = 3,
        IMPRESSION = 4,
        PROMO = 5,
        BUILD = 6,
        PUSH = 7,
    };
    enum class DatabaseCall : int32_t { GET = 0, SET = 1, CHILDREN = 2 };

    void Routes();
    void HandleProtocol(Endpoint endpoint, const httplib::Request& req, httplib::Response& res);
    void HandleDatabase(DatabaseCall call, const httplib::Request& req, httplib::Response& res);
    void HandleFile(const httplib::Request& req, httplib::Response& res);
    void HandleProxy(const httplib::Request& req, httplib::Response& res);
    void HandlePing(const char* kind, const httplib::Request& req, httplib::Response& res);
    void HandleStatus(const httplib::Request& req, httplib::Response& res, bool json);
    void HandleUnknown(const httplib::Request& req, httplib::Response& res);

    RequestRecord Record(const httplib::Request& req) const;
    // Stores a request that carries nothing else (refused, unknown, a file); a store failure is only logged.
    void StoreOnly(RequestRecord record);
    std::string BaseUrl(const httplib::Request& req) const;
    bool TokenMatches(const httplib::Request& req) const;
    int64_t Now() const;

    Store& store;
    const Catalog& catalog;
    ServerOptions options;
    DatabaseRules databaseRules;
    std::unique_ptr<httplib::Server> http;
    std::thread thread;
    int port = 0;
};

} // namespace BackendServer
