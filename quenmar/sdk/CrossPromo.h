// Cross-promotion of the studio's other games: the campaign list from "player/promo/fetch/v2" (kept in the
// stored setting "promo_save_v2" for starts without a backend), minus the games already installed, each
// campaign's sprite-sheet image cached in "CrossPromoData", the packaged default campaign, impression and
// click reports and the store page of a tapped game. CrossPromoButton shows one campaign at a time.
//
// Addresses from the backend are used only when they are https (or on this machine); images are capped in
// size, checked as PNG or JPEG before they are decoded, and a cached image is used only for the campaign
// whose link it was downloaded from.
#pragma once

#include "engine/core/Registry.h"
#include "engine/data/Json.h"
#include "engine/math/Vector.h"
#include "quenmar/platform/GameApplicationImpl.h"
#include "quenmar/utilities/Singleton.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class DownloadBuffer;
class Texture;
} // namespace Engine

namespace Quenmar {

class CrossPromoButton;
class GameInfo;

// Body of the campaign-list request.
struct CrossPromoRequest {
    std::string qmUid, platform, bundleId;
};
ENGINE_JSON_RECORD(CrossPromoRequest, qmUid, platform, bundleId)

// One campaign.
struct CrossPromoResponse {
    std::string imageLink;      // the sprite sheet
    std::string clickedLink;    // pinged on a click
    std::string name;           // shown on the button
    std::string impressionLink; // pinged on an impression
    std::string campaignId;
    std::string bundleId;   // the promoted game's Android package
    std::string appId;      // its iOS store id
    std::string resolution; // cell size, "256x256" (the number before the first "x" is used)
};
ENGINE_JSON_RECORD_WITH_DEFAULT(CrossPromoResponse, imageLink, clickedLink, name, impressionLink, campaignId,
                                bundleId, appId, resolution)

// A shown campaign: its record, its decoded sheet and the sheet's grid.
struct CrossPromoData {
    static constexpr int DEFAULT_CELL_SIZE = 256;
    CrossPromoResponse response;
    std::shared_ptr<Engine::Texture> texture;
    int cellSize = DEFAULT_CELL_SIZE;
    Engine::Vector2 textureSize{0, 0};
    Engine::Vector2 gridSize{0, 0}; // columns, rows
    void Dispose() { texture.reset(); }
};

class CrossPromo : public Utilities::SingletonPersistent<CrossPromo> {
public:
    static constexpr std::string_view TAG = "[CrossPromo]";
    static constexpr const char* PROMO_API = "player/promo/fetch/v2";
    static constexpr const char* PROMO_DIR = "CrossPromoData";
    static constexpr const char* PROMO_DATA_NAME = "data";
    static constexpr const char* PROMO_DATA_EXT = ".bin";
    static constexpr const char* PROMO_SAVE = "promo_save_v2";
    static constexpr const char* DEFAULT_DATA_PATH = "cp_def.bin";
    static constexpr const char* DEFAULT_IMAGE_PATH = "cp_def_img.bin";
    // Limits on what a campaign image may be.
    static constexpr int64_t MAX_IMAGE_BYTES = int64_t{4} << 20;
    static constexpr int32_t MAX_IMAGE_SIDE = 4096;
    static constexpr double IMAGE_TIMEOUT = 30;
    static constexpr double PING_TIMEOUT = 10;

    // Load pipeline steps (no-ops while no cross-promotion object exists).
    // Starts the campaign-list request unless one runs.
    static void CheckCrossPromoLink(const GameInfo& gameInfo);
    // Loads the packaged default campaign.
    static Engine::Routine LoadDefaultData();
    // Whether the pipeline ran these steps (tests of the pipeline).
    static bool HasCheckedLink() { return linkChecked; }
    static bool HasDefaults() { return defaultsLoaded; }
    static void Reset() { linkChecked = defaultsLoaded = false; }

    // Fills a button with the next campaign that has a picture (rotating), else the default, else hides it.
    void UpdateButton(CrossPromoButton* button, bool allowNativeAds = true);
    // A tap on the campaign at index (-1: the default): click report, then the store page.
    void OnCrossPromoTap(int index);
    void SendImpressionEvent(int index);
    void SendClickEvent(int index);
    void OpenStore(int index);

    // Index -1 is the default; others are clamped into the list.
    bool HasCrossPromo() const { return !cpResponses.empty(); }
    bool HasDefaultCrossPromo() const;
    bool HasTexture(int index) const;
    std::shared_ptr<Engine::Texture> GetTexture(int index) const;
    Engine::Vector2 GetGridSize(int index) const;
    std::string GetGameName(int index) const;

    const std::vector<CrossPromoResponse>& GetResponses() const { return cpResponses; }
    const std::vector<CrossPromoData>& GetData() const { return cpData; }
    const CrossPromoData& GetDefaultData() const { return defaultData; }
    bool IsChecking() const { return checkingRoutine.IsRunning(); }
    int GetCrossPromoIndex() const { return crossPromoIndex; }

    // The store page of a campaign on a platform ("" when its ids are missing or malformed).
    static std::string StoreLink(const CrossPromoResponse& campaign, RuntimePlatform platform);
    // The cell size of a "WxH" resolution, or the default when it names none (or zero).
    static int CellSizeOf(const std::string& resolution);
    // Texture size and grid from the texture and the resolution.
    static void UpdateCrossPromoImageInfo(CrossPromoData& data);
    // The cache file of a campaign position: data.bin, data1.bin, data2.bin ...
    static std::filesystem::path CacheFile(int index);

    static void Bind(Engine::ClassBuilder<CrossPromo>&) {}

private:
    Engine::Routine LoadDefault();
    void StartChecking(const GameInfo& gameInfo);
    Engine::Routine CheckingCrossPromoURL(const GameInfo* gameInfo);
    Engine::Routine DownloadingPromoAsset(std::string url, std::shared_ptr<Engine::DownloadBuffer> buffer,
                                          int index);
    void PreloadingImage(int index);
    void ReadStoredList();
    const CrossPromoData* DataAt(int index) const;
    const CrossPromoResponse* ResponseAt(int index) const;
    void Ping(const std::string& url) const;

    static inline bool linkChecked = false;
    static inline bool defaultsLoaded = false;

    std::vector<CrossPromoResponse> cpResponses;
    std::vector<CrossPromoData> cpData;
    int crossPromoIndex = 0;
    Engine::RoutineHandle checkingRoutine;
    CrossPromoData defaultData;
    bool defaultHasResponse = false;
};

} // namespace Quenmar
