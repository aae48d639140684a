// The framework's one web client, polled at the start of every frame by the running runtime. Requests of
// the backend protocol, configuration downloads and image downloads all go through it. Time-outs are
// measured on the service's own clock (the wall clock, or a fake one in tests), so a rule such as "five
// seconds, then fall back" can be checked without waiting five real seconds.
#pragma once

#include "engine/core/Runtime.h"
#include "engine/net/WebClient.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Quenmar {

class WebService : public Engine::RuntimeSystem {
public:
    // Seconds on some monotonic scale.
    using Clock = std::function<double()>;

    // The service of the running runtime, added on first use; null when no runtime runs.
    static WebService* Get();
    // Its client; null when no runtime runs.
    static Engine::WebClient* Client();

    // Starts a request kept in memory; request.timeoutSeconds (when above 0) is enforced on this
    // service's clock as well as by the transfer itself.
    std::shared_ptr<Engine::WebOperation> Send(Engine::WebRequest request);
    // Streams the body into path (see WebClient::DownloadToFile), with the same time-out rule.
    std::shared_ptr<Engine::WebOperation> DownloadToFile(Engine::WebRequest request,
                                                         std::filesystem::path path,
                                                         std::shared_ptr<Engine::DownloadBuffer> buffer);
    // Replaces the clock (tests); an empty clock restores the wall clock.
    void SetClock(Clock clock);
    double Now() const;

    // Addresses the framework may fetch from: https anywhere, plain http only to this machine
    // (127.0.0.0/8, ::1, localhost) for development.
    static bool IsAllowedAddress(std::string_view url);
    // True for an address under the reserved top-level domain ".invalid" (RFC 2606), which no name server
    // resolves: the placeholder a build carries before the studio sets its real backend.
    static bool IsReservedInvalidHost(std::string_view url);
    // Percent-encodes everything but the unreserved characters (RFC 3986), for query values.
    static std::string PercentEncode(std::string_view text);
    // The address without its query and fragment, for log lines (queries may carry ids).
    static std::string WithoutQuery(std::string_view url);

    void FrameStart(float unscaledDelta) override;

private:
    struct Deadline {
        std::weak_ptr<Engine::WebOperation> operation;
        double at = 0;
    };
    void Watch(const std::shared_ptr<Engine::WebOperation>& operation, double timeoutSeconds);

    Engine::WebClient client;
    Clock clock;
    std::vector<Deadline> deadlines;
};

} // namespace Quenmar
