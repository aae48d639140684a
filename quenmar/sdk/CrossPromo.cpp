/*
 * Fetches the list of advertised games, caches their pictures on disk and rotates them through a
 * promo button, with a packaged default as fallback. A check asks the backend or falls back to the
 * stored list, drops installed apps, then fills cpData one campaign at a time, downloading and
 * loading each picture. cpData mirrors the filtered cpResponses by position, and that position
 * also names the cache file and is the index used by the lookups, events and store links. Index -1
 * stands for the packaged default throughout.
 */
#include "quenmar/sdk/CrossPromo.h"

#include "engine/core/Log.h"
#include "engine/net/ResponseSink.h"
#include "engine/net/WebRequest.h"
#include "quenmar/GameApplication.h"
#include "quenmar/GameInfo.h"
#include "quenmar/sdk/Backend.h"
#include "quenmar/sdk/CrossPromoButton.h"
#include "quenmar/sdk/DeviceInfo.h"
#include "quenmar/sdk/PromoTexture.h"
#include "quenmar/sdk/TrackingManager.h"
#include "quenmar/utilities/JsonHelper.h"
#include "quenmar/utilities/Logger.h"
#include "quenmar/utilities/OfflineData.h"
#include "quenmar/utilities/Utils.h"
#include "quenmar/utilities/WebService.h"

#include <algorithm>

namespace Quenmar {

namespace {

constexpr std::string_view STORED_TAG = "[CROSSPROMOTE]";

// Keeps the campaigns whose backend addresses may be used; a bad ping link is dropped, a bad image link
// leaves the campaign without a picture.
void CheckAddresses(std::vector<CrossPromoResponse>& campaigns) {
    for (CrossPromoResponse& campaign : campaigns) {
        for (std::string* link : {&campaign.imageLink, &campaign.clickedLink, &campaign.impressionLink}) {
            // A cleared link switches off its use later: no download is started for an empty image
            // link, and Ping returns at once on an empty URL.
            if (link->empty() || WebService::IsAllowedAddress(*link)) continue;
            Logger::Error("The campaign address " + WebService::WithoutQuery(*link) +
                              " is neither https nor on this machine; it is not used",
                          CrossPromo::TAG);
            link->clear();
        }
    }
}

// Which link the cache file at a position was downloaded from (a file beside it).
std::filesystem::path LinkFile(int index) {
    // Appending keeps the picture's own extension, so the note is named after the whole file name
    // plus ".link".
    std::filesystem::path file = CrossPromo::CacheFile(index);
    file += ".link";
    return file;
}

// The id goes into the store link unescaped, so only letters, digits, dots and underscores pass.
// The unsigned char matters because std::isalnum is undefined for negative values.
bool IsPackageName(const std::string& id) {
    if (id.empty() || id.size() > 255 || id.front() == '.' || id.back() == '.') return false;
    for (unsigned char c : id)
        if (!std::isalnum(c) && c != '.' && c != '_') return false;
    return true;
}

bool IsDigits(const std::string& id) {
    if (id.empty() || id.size() > 20) return false;
    return std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c); });
}

} // namespace

// Pipeline steps

void CrossPromo::CheckCrossPromoLink(const GameInfo& gameInfo) {
    // Set even when there is no instance, so the flag says that the step was run, not that a check
    // started.
    linkChecked = true;
    if (CrossPromo* promo = Instance()) promo->StartChecking(gameInfo);
}

Engine::Routine CrossPromo::LoadDefaultData() {
    defaultsLoaded = true;
    if (CrossPromo* promo = Instance()) co_await promo->LoadDefault();
}

Engine::Routine CrossPromo::LoadDefault() {
    std::string text;
    // Text and picture load independently and each failure is only logged; HasDefaultCrossPromo
    // then demands both before the default is shown.
    co_await Utils::GetStreamingAssetText(DEFAULT_DATA_PATH, [&text](const std::string& t) { text = t; });
    if (text.empty()) {
        Engine::Log::Error("DEFAULT CROSS PROMO DATA IS MISSING");
    } else if (Engine::Result<CrossPromoResponse> parsed = Engine::ParseRecord<CrossPromoResponse>(text);
               parsed) {
        defaultData.response = parsed.Value();
        defaultHasResponse = true;
    } else {
        Engine::Log::Error("DEFAULT CROSS PROMO DATA IS BROKEN: ", parsed.Error());
    }
    std::string why;
    defaultData.texture =
        LoadPromoTexture(Utils::StreamingAssetPath(DEFAULT_IMAGE_PATH), MAX_IMAGE_SIDE, why);
    if (!defaultData.texture) Engine::Log::Error("DEFAULT CROSS PROMO IMAGE IS MISSING: ", why);
    co_await Engine::NextFrame{};
    UpdateCrossPromoImageInfo(defaultData);
}

void CrossPromo::StartChecking(const GameInfo& gameInfo) {
    if (IsChecking()) return;
    // The routine keeps this pointer across its waits, so the GameInfo must outlive the check.
    checkingRoutine = StartRoutine(CheckingCrossPromoURL(&gameInfo));
}

// The campaign list

void CrossPromo::ReadStoredList() {
    std::string stored = OfflineData::GetString(PROMO_SAVE, "");
    if (stored.empty()) return;
    Engine::Result<std::vector<CrossPromoResponse>> parsed =
        JsonHelper::getJsonArray<CrossPromoResponse>(stored);
    // A stored list that cannot be parsed is deleted, so the same broken text is not read again on
    // the next check.
    if (!parsed) {
        Logger::Important(parsed.Error(), STORED_TAG);
        cpResponses.clear();
        OfflineData::ClearKey(PROMO_SAVE);
        return;
    }
    cpResponses = std::move(parsed.Value());
    CheckAddresses(cpResponses);
}

// Runs in three stages: get a list, filter it, then load pictures. Failing to reach the backend
// does not end the check; it goes on with the list still in memory or, if that is empty, the
// stored one.
Engine::Routine CrossPromo::CheckingCrossPromoURL(const GameInfo* gameInfo) {
    DeviceInfo& device = DeviceInfo::Instance();
    CrossPromoRequest request{device.QMUID(), device.Platform(), gameInfo->bundleId};
    Engine::WebResponse response;
    // Offline, the stored list is all there is.
    bool online = GameApplication::IsInternetConnected();
    if (online)
        co_await Backend::Exchange(
            Backend::Request(gameInfo, PROMO_API, Utils::GetBodyRawFromSerializeClass(request)), response);
    if (!online) {
        Logger::Info("offline: the stored campaigns are used", TAG);
    } else if (!response.Succeeded()) {
        Engine::Log::Error("CROSS PROMO REQUEST ERROR: ", response.error);
    } else if (response.statusCode == 200) {
        // The answer's links carry the device's id: only its size is logged.
        Logger::Info("campaign list of " + std::to_string(response.body.size()) + " bytes", TAG);
        Engine::Result<std::vector<CrossPromoResponse>> parsed =
            JsonHelper::getJsonArray<CrossPromoResponse>(response.body);
        if (parsed) {
            cpResponses = std::move(parsed.Value());
            CheckAddresses(cpResponses);
            // The raw answer is stored, before address checks and the installed-app filter.
            // ReadStoredList therefore checks the addresses again, and an app that has since been
            // uninstalled can reappear from the stored copy.
            OfflineData::SetString(PROMO_SAVE, response.body);
        } else {
            Engine::Log::Error("CROSS PROMO PARSING ERROR: ", parsed.Error());
            cpResponses.clear();
            OfflineData::ClearKey(PROMO_SAVE);
        }
    }
    // A list kept in memory from an earlier check takes precedence over the stored one. After a
    // parsing error the key has just been cleared, so this finds nothing.
    if (cpResponses.empty()) ReadStoredList();

    for (CrossPromoData& data : cpData)
        data.Dispose();
    // Pointers handed out by DataAt and ResponseAt are invalid from here on; callers must not keep
    // them across frames.
    cpData.clear();
    crossPromoIndex = 0;
    if (cpResponses.empty()) {
        checkingRoutine.Reset();
        co_return;
    }
    // Must run before the loop below fixes positions, because cpData and the cache files are
    // numbered by the filtered list. It may remove every campaign, and then the loop does nothing.
    if (GameApplicationImpl* impl = GameApplication::GetImpl())
        std::erase_if(cpResponses,
                      [impl](const CrossPromoResponse& c) { return impl->IsAppInstalled(c.bundleId); });

    std::error_code ec;
    std::filesystem::path folder = Utils::PersistentPath(PROMO_DIR);
    // create_directories also returns false when the folder already exists, so only a set error
    // code counts as a failure.
    if (!folder.empty() && !std::filesystem::create_directories(folder, ec) && ec)
        Logger::Error("cannot make " + folder.string() + ": " + ec.message(), TAG);
    // One buffer serves all the pictures because each download is awaited before the next starts.
    auto buffer = std::make_shared<Engine::DownloadBuffer>();
    for (size_t i = 0; i < cpResponses.size(); ++i) {
        CrossPromoData data;
        data.response = cpResponses[i];
        // The entry is added before its picture arrives. Until then its texture is null and
        // UpdateButton passes over it.
        cpData.push_back(std::move(data));
        int index = int(i);
        if (!cpResponses[i].imageLink.empty())
            co_await DownloadingPromoAsset(cpResponses[i].imageLink, buffer, index);
        // Called after a failed download as well, since an earlier copy from the same link may
        // still be on disk.
        PreloadingImage(index);
        co_await Engine::NextFrame{};
    }
    checkingRoutine.Reset();
}

// The link is taken by value so that the routine owns its copy across the wait and does not depend
// on the list it came from.
Engine::Routine CrossPromo::DownloadingPromoAsset(std::string url,
                                                  std::shared_ptr<Engine::DownloadBuffer> buffer, int index) {
    WebService* service = WebService::Get();
    std::filesystem::path file = CacheFile(index);
    if (!service || file.empty()) co_return;
    Engine::WebRequest request;
    request.url = url;
    request.timeoutSeconds = IMAGE_TIMEOUT;
    request.maxResponseBytes = MAX_IMAGE_BYTES;
    auto operation = service->DownloadToFile(std::move(request), file, buffer);
    Engine::WaitUntil downloaded{[operation] { return operation->IsDone(); }};
    co_await downloaded;
    if (!operation->Response().Succeeded()) {
        // The partial file is gone; an earlier copy of the same link may stay in use.
        Logger::Error(operation->Response().error + " - " + WebService::WithoutQuery(url), TAG);
        co_return;
    }
    // The note is written only after the picture is complete. If that fails, the new picture is
    // removed, because an older note beside it could pair it with the wrong campaign.
    if (!Utils::SaveTextFile(url, LinkFile(index))) {
        std::error_code ec;
        std::filesystem::remove(CacheFile(index), ec);
    }
}

void CrossPromo::PreloadingImage(int index) {
    if (index < 0 || size_t(index) >= cpData.size()) return;
    CrossPromoData& data = cpData[size_t(index)];
    std::filesystem::path file = CacheFile(index);
    std::error_code ec;
    if (file.empty() || !std::filesystem::exists(file, ec)) return;
    // A cached picture belongs to the link it came from; another campaign at this position must not show it.
    if (data.response.imageLink.empty() || Utils::LoadTextFile(LinkFile(index)) != data.response.imageLink)
        return;
    std::string why;
    data.texture = LoadPromoTexture(file, MAX_IMAGE_SIDE, why);
    // Deleting an unusable picture stops it from being tried again. The note left behind does no
    // harm, since the picture's existence is tested first.
    if (!data.texture) {
        Logger::Important("campaign image " + std::to_string(index) + " is not usable: " + why, STORED_TAG);
        std::filesystem::remove(file, ec);
        return;
    }
    UpdateCrossPromoImageInfo(data);
}

// Grid and store links

std::filesystem::path CrossPromo::CacheFile(int index) {
    std::filesystem::path folder = Utils::PersistentPath(PROMO_DIR);
    if (folder.empty()) return {};
    // Position 0 carries no number, so positions 0, 1 and 2 give the plain name, the name with 1
    // and the name with 2. An empty path means there is no storage folder, which callers test for.
    std::string name =
        std::string(PROMO_DATA_NAME) + (index == 0 ? "" : std::to_string(index)) + PROMO_DATA_EXT;
    return folder / name;
}

// Returns "" when the platform has no store link or the campaign's id fails its check. iOS uses
// appId and Android bundleId. The campaign id is escaped twice: "a b" becomes "a%20b" and then
// "a%2520b".
std::string CrossPromo::StoreLink(const CrossPromoResponse& campaign, RuntimePlatform platform) {
    if (platform == RuntimePlatform::IOS)
        return IsDigits(campaign.appId) ? "https://apps.apple.com/app/id" + campaign.appId : "";
    if (platform != RuntimePlatform::ANDROID || !IsPackageName(campaign.bundleId)) return "";
    std::string link = "market://details?id=" + campaign.bundleId;
    // The referrer's value is itself a query ("campaign_id=42"), escaped twice as the store expects.
    if (!campaign.campaignId.empty())
        link += "&referrer=campaign_id%253D" +
                WebService::PercentEncode(WebService::PercentEncode(campaign.campaignId));
    return link;
}

// Lookups

const CrossPromoData* CrossPromo::DataAt(int index) const {
    if (index == -1) return &defaultData;
    if (cpData.empty()) return nullptr;
    // Out-of-range indices are clamped: with three campaigns, 7 gives the last and -5 the first.
    // The pointer is good only until cpData next changes, and a running check appends to it.
    return &cpData[size_t(std::clamp(index, 0, int(cpData.size()) - 1))];
}

const CrossPromoResponse* CrossPromo::ResponseAt(int index) const {
    // Unlike DataAt, which always has an entry for -1, this gives null until the default's text
    // has been parsed.
    if (index == -1) return defaultHasResponse ? &defaultData.response : nullptr;
    if (cpResponses.empty()) return nullptr;
    // Shown indices are positions in the filtered list, which cpData mirrors.
    if (!cpData.empty()) return &cpData[size_t(std::clamp(index, 0, int(cpData.size()) - 1))].response;
    return &cpResponses[size_t(std::clamp(index, 0, int(cpResponses.size()) - 1))];
}

bool CrossPromo::HasDefaultCrossPromo() const {
    return defaultData.texture && defaultHasResponse;
}

bool CrossPromo::HasTexture(int index) const {
    const CrossPromoData* data = DataAt(index);
    return data && data->texture;
}

std::shared_ptr<Engine::Texture> CrossPromo::GetTexture(int index) const {
    const CrossPromoData* data = DataAt(index);
    return data ? data->texture : nullptr;
}

Engine::Vector2 CrossPromo::GetGridSize(int index) const {
    const CrossPromoData* data = DataAt(index);
    return data ? data->gridSize : Engine::Vector2{0, 0};
}

std::string CrossPromo::GetGameName(int index) const {
    const CrossPromoData* data = DataAt(index);
    return data ? data->response.name : "";
}

// Showing and tapping

void CrossPromo::UpdateButton(CrossPromoButton* button, bool /*allowNativeAds*/) {
    if (!cpData.empty()) {
        int count = int(cpData.size());
        // The double remainder keeps the start in range even for a negative index: with three
        // campaigns, -1 gives -1 + 3 = 2.
        int start = ((crossPromoIndex % count) + count) % count;
        for (int step = 0; step < count; ++step) {
            int index = (start + step) % count;
            // Each campaign is tried at most once, beginning at the rotation's position, and those
            // without a picture are skipped. With three campaigns, a start of 1 and no picture
            // there, campaign 2 is shown.
            if (!cpData[size_t(index)].texture) continue;
            crossPromoIndex = index;
            SendImpressionEvent(index);
            if (button) button->SetContent(index);
            // Moves on so that the next call shows the following campaign, wrapping from the last
            // to 0.
            crossPromoIndex = (index + 1) % count;
            return;
        }
    }
    // Reached when there are no campaigns or none of them has a picture yet.
    if (!button) return;
    if (HasDefaultCrossPromo())
        button->SetContent(-1);
    else
        button->Hide();
}

void CrossPromo::Ping(const std::string& url) const {
    if (url.empty() || !WebService::IsAllowedAddress(url)) return;
    WebService* service = WebService::Get();
    if (!service) return;
    Engine::WebRequest request;
    request.url = url;
    request.timeoutSeconds = PING_TIMEOUT;
    // Caps the unread answer at 65,536 bytes.
    request.maxResponseBytes = 64 * 1024;
    // Nobody waits for or reads the answer.
    (void)service->Send(std::move(request));
}

void CrossPromo::SendImpressionEvent(int index) {
    // The packaged default has no impression to report, so -1 sends neither a tracking event nor a
    // ping.
    if (index == -1 || cpData.empty()) return;
    const CrossPromoResponse* campaign = ResponseAt(index);
    if (!campaign) return;
    TrackingManager::SendCrossPromoEvent(EventsDef::IMPRESSION_CROSS_PROMO, campaign->campaignId);
    Ping(campaign->impressionLink);
}

void CrossPromo::SendClickEvent(int index) {
    if (index == -1 || cpData.empty()) return;
    const CrossPromoResponse* campaign = ResponseAt(index);
    if (!campaign) return;
    TrackingManager::SendCrossPromoEvent(EventsDef::CLICKED_CROSS_PROMO, campaign->campaignId);
    Ping(campaign->clickedLink);
}

void CrossPromo::OpenStore(int index) {
    const CrossPromoResponse* campaign = ResponseAt(index);
    GameApplicationImpl* impl = GameApplication::GetImpl();
    if (!campaign || !impl) return;
    std::string link = StoreLink(*campaign, impl->GetPlatform());
    // The desktop's EDITOR platform always ends here, because StoreLink has no store for it; the
    // warning is kept for phones, where an empty link means a missing or malformed id.
    if (link.empty()) {
        if (impl->IsMobilePlatform())
            Logger::Warning("campaign " + campaign->campaignId + " has no store id", TAG);
        return;
    }
    impl->OpenURL(link);
}

void CrossPromo::OnCrossPromoTap(int index) {
    // The click is reported before the store is opened, which may take the player out of the game.
    // For -1 no event is sent, but the default's store page is still opened.
    SendClickEvent(index);
    OpenStore(index);
}

} // namespace Quenmar
