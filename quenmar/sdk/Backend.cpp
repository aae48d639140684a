/*
 * Chooses the backend's base address, builds POST requests for its endpoints and sends them from a
 * routine. Request joins the address found by BaseURL with an endpoint path and adds the token;
 * Exchange sends the result and waits for the answer. An unusable address travels as an empty URL
 * from BaseURL through Request to Exchange, which reports it as INVALID_REQUEST without sending
 * anything.
 */
#include "quenmar/sdk/Backend.h"

#include "engine/core/Routine.h"
#include "engine/net/WebRequest.h"

#include "quenmar/GameApplication.h"
#include "quenmar/GameInfo.h"
#include "quenmar/utilities/Logger.h"
#include "quenmar/utilities/OfflineData.h"
#include "quenmar/utilities/Utils.h"
#include "quenmar/utilities/WebService.h"

namespace Quenmar {

namespace {

constexpr std::string_view TAG = "[Backend]";

// An empty address stays empty, since a lone "/" would no longer read as "no address".
std::string WithSlash(std::string url) {
    if (!url.empty() && url.back() != '/') url += '/';
    return url;
}

} // namespace

bool Backend::SetRunAddress(const std::string& url) {
    // The empty string skips the check because it clears the override.
    if (!url.empty() && !WebService::IsAllowedAddress(url)) return false;
    runAddress = url;
    return true;
}

std::string Backend::BaseURL(const GameInfo* gameInfo) {
    // The run's address comes before the stored setting. A refused candidate is logged and the
    // loop goes on, so a bad override still falls back to the next source.
    for (const std::string& candidate : {runAddress, OfflineData::GetString(ADDRESS_SETTING, "")}) {
        if (candidate.empty()) continue;
        if (WebService::IsAllowedAddress(candidate)) return WithSlash(candidate);
        Logger::Error("The backend address " + WebService::WithoutQuery(candidate) +
                          " is neither https nor on this machine; it is not used",
                      TAG);
    }
    if (!gameInfo) return "";
    std::string packaged = gameInfo->GetBaseURL();
    if (WebService::IsReservedInvalidHost(packaged)) {
        // A placeholder that can never answer: no request (and no name lookup) is made at all.
        Logger::Info("The packaged backend address is a placeholder; the backend is not asked", TAG);
        return "";
    }
    if (packaged.empty() || !WebService::IsAllowedAddress(packaged)) {
        if (!packaged.empty())
            Logger::Error("The packaged backend address is not https; it is not used", TAG);
        return "";
    }
    return WithSlash(packaged);
}

bool Backend::IsSuccess(const Engine::WebResponse& response) {
    // Stricter than the HTTP success range: a 204, for example, does not count.
    return response.Succeeded() && response.statusCode == 200;
}

std::string Backend::Token() {
    GameApplication* app = GameApplication::Instance();
    return app ? app->GetQuenmarToken() : std::string();
}

Engine::WebRequest Backend::Request(const GameInfo* gameInfo, std::string_view path, std::string body,
                                    double timeout) {
    // Without a base the path is dropped too, so that Exchange can recognise the request by its
    // empty URL.
    std::string base = BaseURL(gameInfo);
    return Utils::GetRequest(base.empty() ? std::string() : base + std::string(path),
                             Engine::HttpMethod::POST, Token(), body, timeout);
}

Engine::Routine Backend::Exchange(Engine::WebRequest request, Engine::WebResponse& out) {
    // Clears whatever an earlier exchange left in `out`. The caller's object must outlive this
    // routine, which writes to it again after the wait.
    out = Engine::WebResponse{};
    WebService* service = WebService::Get();
    if (!service || request.url.empty()) {
        out.status = Engine::WebStatus::INVALID_REQUEST;
        out.error = service ? "no usable backend address" : "no running runtime";
        co_return;
    }
    std::shared_ptr<Engine::WebOperation> operation = service->Send(std::move(request));
    // Named: a capturing temporary awaiter is destroyed twice by some compilers.
    Engine::WaitUntil answered{[operation] { return operation->IsDone(); }};
    co_await answered;
    out = operation->Response();
}

} // namespace Quenmar
