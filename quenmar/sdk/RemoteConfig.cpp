/*
 * Gets the game's configuration text and hands it to a callback, which decides whether to accept
 * it. StartLoadingConfig asks the backend for an address; a new one goes to LoadOnlineConfig,
 * which downloads it directly or, failing that, through a proxy. Failures fall to
 * LoadOfflineConfig, which tries the cached file and then the packaged one. The text in
 * CONFIG_FILE and the address under CONFIG_URL_KEY belong together: the address names the download
 * the cached text came from, and is empty for the packaged text.
 */
#include "quenmar/sdk/RemoteConfig.h"

#include "engine/net/WebRequest.h"
#include "quenmar/GameInfo.h"
#include "quenmar/sdk/Backend.h"
#include "quenmar/sdk/DeviceInfo.h"
#include "quenmar/utilities/Logger.h"
#include "quenmar/utilities/OfflineData.h"
#include "quenmar/utilities/Utils.h"
#include "quenmar/utilities/WebService.h"

#include <charconv>
#include <exception>

namespace Quenmar {

namespace {

bool ParseDecimal(const std::string& text, int64_t& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// A plain GET through the framework's web service.
Engine::WebRequest Get(const std::string& url, double timeout) {
    Engine::WebRequest request;
    request.url = url;
    request.method = Engine::HttpMethod::GET;
    request.timeoutSeconds = timeout;
    return request;
}

} // namespace

Engine::Routine RemoteConfig::StartLoadingConfig(const GameInfo* gameInfo, Callback callbackRes) {
    // A call during a running request returns without invoking its callback. gameInfo is held
    // across the waits and must outlive the routine.
    if (!gameInfo || isRequestingConfig) co_return;
    isRequestingConfig = true;
    currentGameInfo = gameInfo;
    // A build number other than the stored one makes the offline chain skip the cached file, so
    // text cached under an earlier build does not hide the configuration packaged with this one.
    bool forceLoadDefault = OfflineData::GetString(BUILD_NUMBER_KEY, "") != gameInfo->buildNumber;

    int64_t buildNumber = 0;
    if (!ParseDecimal(gameInfo->buildNumber, buildNumber)) {
        // The request body cannot be built; the offline chain still gives the game a configuration.
        Logger::Error("GameInfo.buildNumber \"" + gameInfo->buildNumber + "\" is not a decimal integer", TAG);
        co_await LoadOfflineConfig(callbackRes, forceLoadDefault);
    } else {
        DeviceInfo& device = DeviceInfo::Instance();
        RemoteConfigRequestInfo info{gameInfo->bundleId, device.QMUID(), device.Platform(), buildNumber};
        std::string body = Utils::GetBodyRawFromSerializeClass(info);
        Engine::WebResponse response;
        co_await Backend::Exchange(Backend::Request(gameInfo, gameInfo->remoteConfigAPI, body), response);

        if (!response.Succeeded()) {
            Logger::Error("Error: " + response.error, TAG);
            co_await LoadOfflineConfig(callbackRes, forceLoadDefault);
        } else if (response.statusCode == 200) {
            Engine::Result<ResponseData> answer = Engine::ParseRecord<ResponseData>(response.body);
            std::string message;
            if (answer)
                message = answer.Value().message;
            else
                Logger::Error("The answer cannot be read: " + answer.Error(), TAG);
            // A message counts as an address only if it contains "http"; other text, empty
            // included, counts as naming none.
            bool named = message.find("http") != std::string::npos;
            if (named && !WebService::IsAllowedAddress(message)) {
                Logger::Error("The configuration address " + WebService::WithoutQuery(message) +
                                  " is neither https nor on this machine; it is not used",
                              TAG);
                co_await LoadOfflineConfig(callbackRes, forceLoadDefault);
            } else if (named && message != OfflineData::GetString(CONFIG_URL_KEY, "")) {
                // The address differs from the one the cache came from, so its text is downloaded.
                // Only addresses are compared, so a changed configuration needs a new address to
                // be fetched.
                co_await LoadOnlineConfig(message, callbackRes, forceLoadDefault);
            } else {
                // The cache is current (even on a new build), or the backend names none: the default.
                isOnlineConfigLoaded = true;
                // A named address passes false, which lets the cached file be used; with none
                // named, true forces the packaged one.
                co_await LoadOfflineConfig(callbackRes, !named);
            }
        } else {
            Logger::Warning("rc/fetch answered " + std::to_string(response.statusCode), TAG);
            co_await LoadOfflineConfig(callbackRes, forceLoadDefault);
        }
    }
    co_await Engine::NextFrame{};
    // Cleared only now, because ProxyURL reads currentGameInfo during a retry inside the chain
    // above.
    currentGameInfo = nullptr;
    isRequestingConfig = false;
}

Engine::Routine RemoteConfig::StartCheckingNewConfig(const GameInfo* gameInfo, Callback callbackRes) {
    // Once the flag is set this does nothing, and the callback is not invoked.
    if (!isOnlineConfigLoaded) co_await StartLoadingConfig(gameInfo, std::move(callbackRes));
}

// Offers the text to the callback and caches it only after acceptance. Without a callback the text
// is accepted as it is, and a std::exception thrown by the callback counts as a refusal.
bool RemoteConfig::Apply(const std::string& text, const std::string& url, const Callback& callbackRes) {
    bool accepted = false;
    try {
        accepted = !callbackRes || callbackRes(text);
    } catch (const std::exception& e) {
        Logger::Error(e.what(), TAG);
        accepted = false;
    }
    if (!accepted) return false;
    // The address is stored only after its text is on disk. If the write fails the file is removed
    // and the old address stays, so the next load that names this address sees it as new and
    // downloads it again.
    if (Utils::SavePersistentTextFile(text, CONFIG_FILE))
        OfflineData::SetString(CONFIG_URL_KEY, url);
    else
        Utils::DeleteSaveFile(CONFIG_FILE);
    return true;
}

// url and callbackRes are copies held by the routine, so they stay valid across its waits.
Engine::Routine RemoteConfig::LoadOnlineConfig(std::string url, Callback callbackRes, bool forceLoadDefault) {
    std::string text;
    WebService* service = WebService::Get();
    if (service) {
        auto operation = service->Send(Get(url, DOWNLOAD_TIMEOUT));
        Engine::WaitUntil downloaded{[operation] { return operation->IsDone(); }};
        co_await downloaded;
        const Engine::WebResponse& response = operation->Response();
        if (response.Succeeded() && !response.body.empty()) {
            text = response.body;
        } else {
            Logger::Error("Error: " + (response.Succeeded() ? std::string("empty file") : response.error) +
                              " - url: " + WebService::WithoutQuery(url),
                          TAG);
            // The lambda refers to the local text, which stays alive because this routine waits
            // for the retry. A failed retry delivers "", which leads to the offline chain below.
            co_await RetryingWithProxyURL(url, [&text](const std::string& proxied) { text = proxied; });
        }
    }
    if (text.empty()) {
        co_await LoadOfflineConfig(callbackRes, forceLoadDefault);
    } else if (Apply(text, url, callbackRes)) {
        isOnlineConfigLoaded = true;
    } else {
        Logger::Error(
            "The configuration at " + WebService::WithoutQuery(url) + " was refused; it is not cached", TAG);
        co_await LoadOfflineConfig(callbackRes, forceLoadDefault);
    }
    co_await Engine::NextFrame{};
}

std::string RemoteConfig::ProxyURL() const {
    std::string configured = OfflineData::GetString(PROXY_URL_SETTING, "");
    // A configured proxy replaces the backend's: if its address is not allowed the result is
    // empty, with no fallback to the base address.
    if (!configured.empty()) return WebService::IsAllowedAddress(configured) ? configured : "";
    std::string base = Backend::BaseURL(currentGameInfo);
    return base.empty() ? "" : base + PROXY_PATH;
}

// A given callbackDone is called once on each path: with the body when the request succeeds, with
// "" otherwise.
Engine::Routine RemoteConfig::RetryingWithProxyURL(std::string url,
                                                   std::function<void(const std::string&)> callbackDone) {
    std::string proxy = ProxyURL();
    WebService* service = WebService::Get();
    if (proxy.empty() || !service) {
        Logger::Error("no proxy address", "[ProxyRetry-RemoteConfig]");
        if (callbackDone) callbackDone("");
        co_return;
    }
    // The link is a query value: percent-encoded, so its own "&" or "#" cannot change the proxy's request.
    auto operation = service->Send(Get(proxy + WebService::PercentEncode(url), DOWNLOAD_TIMEOUT));
    Engine::WaitUntil answered{[operation] { return operation->IsDone(); }};
    co_await answered;
    const Engine::WebResponse& response = operation->Response();
    if (!response.Succeeded()) {
        Logger::Error(response.error, "[ProxyRetry-RemoteConfig]");
        if (callbackDone) callbackDone("");
        co_return;
    }
    if (callbackDone) callbackDone(response.body);
}

Engine::Routine RemoteConfig::LoadOfflineConfig(Callback callbackRes, bool forceLoadDefault) {
    if (Utils::IsSaveFileExist(CONFIG_FILE) && !forceLoadDefault) {
        std::string cached = Utils::LoadPersistentTextFile(CONFIG_FILE);
        bool accepted = false;
        try {
            accepted = !callbackRes || callbackRes(cached);
        } catch (const std::exception& e) {
            Logger::Error(e.what());
        }
        if (accepted) {
            co_await Engine::NextFrame{};
            co_return;
        }
        Logger::Error("The cached configuration was rejected; using the packaged one");
        // Deleting the refused file keeps a later load from offering it to the callback again.
        Utils::DeleteSaveFile(CONFIG_FILE);
    }
    co_await LoadStreamingAssetConfig(callbackRes);
    co_await Engine::NextFrame{};
}

Engine::Routine RemoteConfig::LoadStreamingAssetConfig(Callback callbackRes) {
    std::string text;
    co_await Utils::GetStreamingAssetText(CONFIG_FILE, [&text](const std::string& t) { text = t; });
    bool applied = false;
    try {
        // The callback is asked even when the text is empty; the check below then still keeps an
        // empty text out of the cache.
        applied = callbackRes ? callbackRes(text) : true;
    } catch (const std::exception& e) {
        Logger::Error(e.what(), TAG);
    }
    // Only a default that was applied becomes the cache; a missing or broken one must not replace it.
    if (applied && !text.empty()) {
        if (!Utils::SavePersistentTextFile(text, CONFIG_FILE)) Utils::DeleteSaveFile(CONFIG_FILE);
        // The empty address marks the cache as the packaged text, so the next address the backend
        // names differs from it and is downloaded.
        OfflineData::SetString(CONFIG_URL_KEY, "");
    }
}

} // namespace Quenmar
