// The request envelope of the studio's backend, shared by device registration, remote configuration,
// tracking, cross-promotion and the version check: base address + endpoint path, POST with the
// "Quenmar-Token" header and a compact JSON body, a 5-second time-out, and "success" meaning status 200.
#pragma once

#include <string>
#include <string_view>

// Declared only: the executable includes this beside the renderer, whose headers must not meet the web
// layer's.
namespace Engine {
class Routine;
struct WebRequest;
struct WebResponse;
} // namespace Engine

namespace Quenmar {

class GameInfo;

class Backend {
public:
    // Stored setting naming the backend base address; empty = the packaged address of GameInfo.
    static constexpr const char* ADDRESS_SETTING = "quenmar_backend_url";
    static constexpr double DEFAULT_TIMEOUT = 5;

    // The base address, ending with "/": this run's address (--backend), else the stored setting, else
    // GameInfo.apiURL decoded. An address that is neither https nor loopback http is refused (logged)
    // and the next source is used; "" when none is usable.
    static std::string BaseURL(const GameInfo* gameInfo);
    // This run's address, taking precedence over the setting; "" clears it. False (and nothing changes)
    // when the address is neither https nor loopback http.
    static bool SetRunAddress(const std::string& url);
    static const std::string& GetRunAddress() { return runAddress; }

    // The request of one endpoint, built and not sent.
    static Engine::WebRequest Request(const GameInfo* gameInfo, std::string_view path, std::string body,
                                      double timeout = DEFAULT_TIMEOUT);
    // Sends a request and waits (a frame at a time) until it is answered; the outcome lands in out.
    // A request that cannot be sent (no running runtime, no usable address) ends as INVALID_REQUEST.
    static Engine::Routine Exchange(Engine::WebRequest request, Engine::WebResponse& out);
    // The protocol's success: no network or HTTP error and status 200.
    static bool IsSuccess(const Engine::WebResponse& response);
    // The backend's token from the keys file ("" without an application core).
    static std::string Token();

private:
    static inline std::string runAddress;
};

} // namespace Quenmar
