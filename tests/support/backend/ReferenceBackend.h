// The reference backend in the test process: a server on a free 127.0.0.1 port over a throw-away SQLite
// store (removed with the object), serving the repository's backend/config folder unless told otherwise.
// Tests point the game at BaseUrl() with Token() and read back what arrived through Stored().
//
//   TestBackend::ReferenceBackend backend;
//   ... game sends to backend.BaseUrl() ...
//   auto events = backend.Stored().Events(BackendServer::QUEUE_EVENT);
#pragma once

#include "backend/Catalog.h"
#include "backend/Server.h"
#include "backend/Store.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace TestBackend {

struct ReferenceBackendOptions {
    std::string token = "test-token";
    // "" = the repository's backend/config.
    std::filesystem::path configDir;
    // "" = a SQLite file in the temporary folder; e.g. "postgres:..." for the other store.
    std::string store;
    BackendServer::ServerOptions server;
};

// A folder made for one test and removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tall-backend-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};

class ReferenceBackend {
public:
    explicit ReferenceBackend(ReferenceBackendOptions options = {}) {
        std::filesystem::path configDir = options.configDir.empty()
                                              ? std::filesystem::path(TALL_TEST_BACKEND_CONFIG_DIR)
                                              : options.configDir;
        catalog = BackendServer::Catalog::Load(configDir);
        store = BackendServer::OpenStore(
            options.store.empty() ? "sqlite:" + (folder.Path() / "backend.sqlite").string() : options.store);
        options.server.token = options.token;
        token = options.token;
        server = std::make_unique<BackendServer::Server>(*store, catalog, options.server);
        port = server->Start("127.0.0.1", 0);
    }
    ~ReferenceBackend() { server->Stop(); }
    ReferenceBackend(const ReferenceBackend&) = delete;
    ReferenceBackend& operator=(const ReferenceBackend&) = delete;

    // "http://127.0.0.1:PORT/": the base address the game joins its endpoint paths to.
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }
    // The base address in the Base64 form of GameInfo.apiURL.
    std::string BaseUrlBase64() const { return Base64(BaseUrl()); }
    int Port() const { return port; }
    const std::string& Token() const { return token; }
    // What arrived: requests, events, devices, impressions, pings, push registrations.
    BackendServer::Store& Stored() { return *store; }
    const BackendServer::Catalog& Served() const { return catalog; }
    // Stops answering (the port closes), for tests of a backend that goes away.
    void Stop() { server->Stop(); }

    static std::string Base64(const std::string& text) {
        static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        size_t i = 0;
        for (; i + 2 < text.size(); i += 3) {
            unsigned n =
                (unsigned char)text[i] << 16 | (unsigned char)text[i + 1] << 8 | (unsigned char)text[i + 2];
            for (int shift : {18, 12, 6, 0})
                out += alphabet[(n >> shift) & 63];
        }
        if (i < text.size()) {
            unsigned n = (unsigned char)text[i] << 16;
            if (i + 1 < text.size()) n |= (unsigned char)text[i + 1] << 8;
            out += alphabet[(n >> 18) & 63];
            out += alphabet[(n >> 12) & 63];
            out += i + 1 < text.size() ? alphabet[(n >> 6) & 63] : '=';
            out += '=';
        }
        return out;
    }

private:
    TempFolder folder;
    BackendServer::Catalog catalog;
    std::unique_ptr<BackendServer::Store> store;
    std::unique_ptr<BackendServer::Server> server;
    std::string token;
    int port = 0;
};

} // namespace TestBackend
