// The realtime database kept by the studio's backend (its "db/" endpoints), for runs that talk to one:
// the same calls as the data-folder stand-in, each a request made on the account services' worker thread
// with the backend's token and the caller's id token, answering there. The backend applies the access
// rules; an answer that is not what the endpoint sends is an error that says so.
#pragma once

#include "quenmar/accounts/DatabaseService.h"
#include "quenmar/accounts/ServiceThread.h"

#include <atomic>
#include <memory>
#include <string>

namespace Engine {
class WebClient;
}

namespace Quenmar {

class RemoteDatabase : public DatabaseService {
public:
    static constexpr const char* GET_API = "db/get";
    static constexpr const char* SET_API = "db/set";
    static constexpr const char* QUERY_API = "db/query";
    static constexpr double TIMEOUT_SECONDS = 5;

    // `baseUrl` ends with '/'; `backendToken` is the "Quenmar-Token" (never logged).
    RemoteDatabase(ServiceThread& worker, std::string baseUrl, std::string backendToken);
    ~RemoteDatabase() override;

    void Get(const std::string& path, const std::string& idToken, Callback onWorker) override;
    void Set(const std::string& path, Engine::Json value, const std::string& idToken,
             Callback onWorker) override;
    void QueryLast(const std::string& path, const std::string& orderBy, int limitToLast,
                   const std::string& idToken, Callback onWorker) override;
    // Reads answered so far (gets and queries).
    int GetReadCount() const { return reads.load(); }
    const std::string& BaseUrl() const { return baseUrl; }

private:
    enum class Answer : int32_t { VALUE = 0, NONE = 1, CHILDREN = 2 };
    // Sends one request and reads its answer (worker thread only).
    DatabaseResult Call(const char* api, const Engine::Json& body, const std::string& idToken, Answer answer);

    ServiceThread& worker;
    std::string baseUrl;
    std::string backendToken;
    std::unique_ptr<Engine::WebClient> client; // made and used on the worker thread
    std::atomic<int> reads{0};
};

} // namespace Quenmar
