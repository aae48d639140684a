// The gameplay scene controller: game state, level loading and unloading, per-frame driving of the level,
// and the result sequence after a win or a loss. One instance lives in the scene "Game".
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Registry.h"

#include <set>
#include <string>

namespace Base {
class Level;
}
class HUDView;
class UIView;

class Game : public Engine::Component {
public:
    enum class State : int32_t { IDLE = -1, LOADING = 0, RUN = 1, RESULT = 2, SHOP = 3, TRY_AGAIN = 4 };

    static Game* Instance() { return instance.Get(); }

    State state = State::IDLE;
    bool isBegin = false;
    int pauseCount = 0;
    float gameSpeed = 1;
    bool levelRefresh = false;
    bool hasWon = false;
    Engine::Handle<Base::Level> level;
    Engine::Handle<HUDView> hud;
    Engine::Event<bool> OnRewardedVideoLoaded;
    Engine::RoutineHandle loadLevelCoroutine;
    bool hasRewardedAds = false;
    float deltaTime = 0;

    // Read-only views
    bool IsLevelRefresh() const { return levelRefresh; }
    bool HasLevelList() const;
    bool IsRunning() const { return state == State::RUN; }
    bool HasRewardedAds() const { return hasRewardedAds; }
    bool IsTryingAgain() const { return state == State::TRY_AGAIN; }

    // Pausing nests: every PauseGame needs one ResumeGame.
    void PauseGame();
    void ResumeGame();

    void GoHome(bool force);
    Engine::Routine GoHome_Coroutine();
    void GoShop() { state = State::SHOP; }
    void SetState(State s);
    void ShowHUD();
    void OnHUDLoaded(UIView* view);

    void InitLevel(Base::Level* lvl, bool isRefresh);
    void UninitLevel(Base::Level* lvl, bool isRefresh);
    Engine::Routine StartUp(bool isOldPlayer);
    void BeginLevel();
    void LoadLevel(bool isRefresh);
    void UnloadLevel(bool isRefresh);
    Engine::Routine LoadLevel_Coroutine(std::string name, bool isRefresh);
    Engine::Routine UnloadLevel_Coroutine(bool isRefresh);

    void CheckRewardedAds();
    void RegisterRewardedAds();
    void UnregisterRewardedAds();
    void OnRewardedVideoLoadedBase();

    void SetWin();
    void SetLose();
    void NotifyEndResult();
    void ResetLevel(bool force);

    // Engine hooks
    void OnCreate() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    // The window losing focus pauses the game until it comes back.
    void OnApplicationFocus(bool focused) override;

    static void Bind(Engine::ClassBuilder<Game>& b) {
        b.Method("SetWin", &Game::SetWin)
            .Method("SetLose", &Game::SetLose)
            .Method("ResetLevel", &Game::ResetLevel);
    }

private:
    Engine::Routine UnloadSceneRoutine(Engine::Scene* oldScene);
    // A level whose scene is missing, broken or holds no level controller: reported and skipped for the next
    // one; when none is left, the run ends with a failure.
    void SkipUnplayableLevel(const std::string& name, const std::string& why);
    std::set<std::string> unplayableLevels;

    static inline Engine::Handle<Game> instance;
    int rewardedCallbackId = 0;
    bool pausedByFocus = false;
};
