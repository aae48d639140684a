// The application core: load pipeline, level list and order, ads facade, debug mode. This first version
// takes its level list from the boot scene and reports loaded after a few frames; the full core replaces it.
#pragma once

#include "engine/core/Event.h"
#include "quenmar/utilities/Singleton.h"

#include <functional>
#include <string>
#include <vector>

namespace Quenmar {

class GameApplication : public Utilities::SingletonPersistent<GameApplication> {
public:
    std::vector<std::string> levelList;  // set in the boot scene
    int loadFrames = 2;                  // frames the load pipeline takes
    bool hasLoaded = false;
    bool isDebugMode = false;
    int levelIndexPos = 0;
    Engine::Event<const std::string&> OnGameConfigLoaded;

    void Load();
    bool HasLoaded() const { return hasLoaded; }
    bool HasLevelList() const { return hasLevelList; }
    std::string GetLevelName() const;
    bool NextLevel();
    void StartLevel() {}
    void EndLevel() { ++playedLevels; }
    int GetPlayedLevelCount() const { return playedLevels; }
    void SetupAds();
    bool IsRewardedVideoReady() const { return false; }
    bool IsDebugMode() const { return isDebugMode; }
    int RegisterRewardedLoadedCallback(std::function<void()> cb) { return rewardedLoaded.Add(std::move(cb)); }
    void UnregisterRewardedLoadedCallback(int id) { rewardedLoaded.Remove(id); }

    static void Bind(Engine::ClassBuilder<GameApplication>& b) {
        b.Field("levelList", &GameApplication::levelList).Field("loadFrames", &GameApplication::loadFrames);
    }

private:
    Engine::Routine LoadPipeline();
    Engine::Event<> rewardedLoaded;
    bool hasLevelList = false;
    int playedLevels = 0;
};

// Starts the application core when the boot scene starts.
class QuenmarBoot : public Engine::Component {
public:
    void OnStart() override {
        if (GameApplication* app = GameApplication::Instance()) app->Load();
    }
};

} // namespace Quenmar
