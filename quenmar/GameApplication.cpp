#include "quenmar/GameApplication.h"

#include "quenmar/ads/MopubMediation.h"

namespace Quenmar {

void GameApplication::Load() {
    if (hasLoaded) return;
    StartRoutine(LoadPipeline());
}

Engine::Routine GameApplication::LoadPipeline() {
    for (int i = 0; i < loadFrames; ++i) co_await Engine::NextFrame{};
    hasLevelList = true;
    hasLoaded = true;
    levelIndexPos = 0;
    OnGameConfigLoaded.Invoke("{}");
}

std::string GameApplication::GetLevelName() const {
    if (!hasLevelList || levelList.empty() || levelIndexPos < 0) return "";
    return levelList[size_t(levelIndexPos) % levelList.size()];
}

bool GameApplication::NextLevel() {
    if (levelList.empty()) return false;
    levelIndexPos = (levelIndexPos + 1) % int(levelList.size());
    return true;
}

void GameApplication::SetupAds() {
    if (MopubMediation* m = MopubMediation::Instance()) m->Setup();
}

} // namespace Quenmar
