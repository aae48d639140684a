/*
 * Runs the life of a level: loading its scene, passing it the frame updates, settling a win or
 * loss and moving on. LoadLevel starts a coroutine that tears down the old level, loads and checks
 * the new scene, then calls InitLevel and sets the state to RUN. SetWin or SetLose leads to
 * RESULT, and NotifyEndResult chooses between the try-again panel, a reload and the home view. The
 * state decides which calls take effect, and loadLevelCoroutine keeps loads from overlapping.
 * Level and HUD are held through handles and looked up again at each use, since either may be
 * gone.
 */
#include "game/Game.h"

#include "audio/SoundSystem.h"
#include "base/Level.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "game/GameSystem.h"
#include "quenmar/GameApplication.h"
#include "ui/HUDView.h"
#include "ui/HomeView.h"
#include "ui/UIManager.h"

using Engine::Runtime;
using GeneralGame::GameSystem;
using Quenmar::GameApplication;

void Game::OnCreate() {
    instance = this;
    pauseCount = 0;
    gameSpeed = 1;
    state = State::IDLE;
}

void Game::OnDestroy() {
    UnregisterRewardedAds();
    // Cleared only while it still points here, so destroying an old Game does not wipe out a newer
    // one that has taken its place.
    if (instance.Get() == this) instance.Reset();
}

bool Game::HasLevelList() const {
    GameApplication* app = GameApplication::Instance();
    return app && app->HasLevelList();
}

void Game::PauseGame() {
    // Pauses nest: only the first stops time. After two pauses, one resume leaves the count at 1
    // and time stays stopped.
    if (pauseCount++ == 0) Engine::Time::SetTimeScale(0);
}

void Game::ResumeGame() {
    if (--pauseCount <= 0) {
        Engine::Time::SetTimeScale(gameSpeed);
        // An unmatched resume takes the count to -1; setting it back to 0 keeps the next pause
        // effective.
        pauseCount = 0;
    }
}

void Game::GoHome(bool force) {
    if (!force && state != State::RUN) return;
    if (UIManager* ui = UIManager::Instance()) ui->PushView("UI/Views/Home", UILayer::FOREGROUND, nullptr);
}

Engine::Routine Game::GoHome_Coroutine() {
    UIManager* ui = UIManager::Instance();
    if (!ui) co_return;
    co_await ui->FadeOut();
    ui->PushView("UI/Views/Home", UILayer::FOREGROUND, nullptr);
    co_await ui->FadeIn();
}

void Game::ShowHUD() {
    if (UIManager* ui = UIManager::Instance())
        ui->PushView("UI/Views/HUD", UILayer::FOREGROUND, [this](UIView* v) { OnHUDLoaded(v); });
}

void Game::OnHUDLoaded(UIView* view) {
    HUDView* h = dynamic_cast<HUDView*>(view);
    // Set to null when the view is not a HUDView. StartUp waits for this handle before it selects
    // a level.
    hud = h;
    if (h) h->game = this;
}

void Game::SetState(State s) {
    // Repeating the current state does nothing, so a result is not counted or sounded twice. Of
    // all the states, only RESULT has side effects.
    if (s == state) return;
    state = s;
    if (s != State::RESULT) return;
    Engine::Log::Info("=====Level result: ", hasWon ? "won" : "lost");
    if (hasWon) {
        SoundSystem::PlaySFX(SoundIDs::WIN);
        if (GameSystem* gs = GameSystem::Instance()) gs->CompletedLevel();
    } else {
        SoundSystem::PlaySFX(SoundIDs::LOSE);
    }
    HUDView* h = hud.Get();
    if (!h) {
        // With no HUD there is no result icon to show, so the result is settled at once.
        NotifyEndResult();
        return;
    }
    h->ShowButtons(false);
    h->ShowResultIcon(hasWon);
}

void Game::InitLevel(Base::Level* lvl, bool isRefresh) {
    // Refreshed first, so hasRewardedAds is current by the time the level and the HUD are set up.
    CheckRewardedAds();
    level = lvl;
    lvl->Init(this);
    lvl->BeginLevel(isRefresh);
    if (HUDView* h = hud.Get()) {
        h->ClearProgress();
        h->ShowButtons(true);
        h->SetupLevel(lvl);
    }
    if (GameSystem* gs = GameSystem::Instance()) gs->StartLevel();
}

void Game::UninitLevel(Base::Level* lvl, bool isRefresh) {
    if (lvl) lvl->EndLevel(isRefresh);
}

Engine::Routine Game::StartUp(bool /*isOldPlayer*/) {
    UIManager* ui = UIManager::Instance();
    ShowHUD();
    if (ui) co_await ui->WaitForReady();
    co_await Engine::WaitUntil{[this] { return hud.Get() != nullptr; }};
    GameSystem* gs = GameSystem::Instance();
    if (gs) gs->SelectNextUnplayedLevel(0);
    // Without modes or levels every start would load nothing, or replay the first level for ever.
    GameApplication* app = GameApplication::Instance();
    const std::vector<std::string>* levels = app ? app->GetLevelList() : nullptr;
    std::string nothing;
    if (!gs || gs->ModesCount() == 0) nothing = "there are no game modes (Data/mode_data is missing or empty)";
    else if (!levels || levels->empty()) nothing = "the level list is empty";
    if (!nothing.empty()) {
        Engine::Log::Error("Nothing can be played: ", nothing);
        Engine::Application::RequestQuit(1);
        co_return;
    }
    // Marks a start for which LoadLevel_Coroutine leaves out its closing fade-in; the coroutine
    // clears the flag when it is done.
    isBegin = true;
    LoadLevel(false);
    if (ui) {
        co_await ui->WaitForReady();
        co_await ui->WaitForReady();
    }
    co_await Engine::NextFrame{};
}

void Game::BeginLevel() {
    isBegin = true;
    LoadLevel(false);
}

void Game::LoadLevel(bool isRefresh) {
    // A request made during a load is dropped, not queued.
    if (loadLevelCoroutine.IsRunning()) return;
    GameApplication* app = GameApplication::Instance();
    std::string name = app ? app->GetLevelName() : std::string();
    loadLevelCoroutine = StartRoutine(LoadLevel_Coroutine(name, isRefresh));
}

void Game::SkipUnplayableLevel(const std::string& name, const std::string& why) {
    Engine::Log::Error("Level '", name, "' cannot be played: ", why, "; it is skipped");
    Engine::Application::ReportFailure(1);
    // Remembered so that the search below passes over it. If A fails while B is already in the
    // set, the loop steps past B and tries C; it ends when NextLevel returns false.
    unplayableLevels.insert(name);
    GameSystem* gs = GameSystem::Instance();
    GameApplication* app = GameApplication::Instance();
    if (Runtime* rt = Runtime::Current())
        rt->GetNotices().Post(Engine::PlayerNotice::Make(
            "NOTICE_LEVEL_SKIPPED", "Level {0} could not be loaded and was skipped.",
            {Engine::NoticeArgument::Literal(std::to_string(gs ? gs->GetLevelNumber() : 0))}));
    while (gs && gs->NextLevel()) {
        std::string next = app ? app->GetLevelName() : std::string();
        if (!next.empty() && !unplayableLevels.count(next)) {
            LoadLevel(false);
            return;
        }
    }
    Engine::Log::Error("Nothing can be played: no level after '", name, "' can be loaded");
    Engine::Application::RequestQuit(1);
}

void Game::UnloadLevel(bool isRefresh) { StartRoutine(UnloadLevel_Coroutine(isRefresh)); }

Engine::Routine Game::UnloadSceneRoutine(Engine::Scene* oldScene) {
    Runtime* rt = Runtime::Current();
    // The roots are switched off a frame before the unload, so the old scene is already inactive
    // while the unload runs.
    for (auto& root : oldScene->GetRootObjects())
        root->SetActive(false);
    co_await Engine::NextFrame{};
    Engine::AsyncOperationPtr op = rt->UnloadSceneAsync(oldScene);
    if (!op) co_return;
    Engine::WaitFor wait{op}; // named: a temporary awaiter's shared state is released twice
    co_await wait;
}

// The name is taken by value because the coroutine outlives the call that started it, and a
// reference could dangle after the first wait.
Engine::Routine Game::LoadLevel_Coroutine(std::string name, bool isRefresh) {
    Runtime* rt = Runtime::Current();
    Engine::Log::Info("=====Load level: ", name);
    state = State::LOADING;
    Base::Level* old = level.Get();
    // With the handle empty and the state at LOADING, the update hooks leave the old level alone
    // while it is being torn down.
    level.Reset();
    UninitLevel(old, isRefresh);
    Engine::Handle<Base::Level> oldHandle = old;
    if (Base::Level* o = oldHandle.Get()) {
        Engine::Scene* oldScene = o->GetSceneObject().GetScene();
        UIManager* ui = UIManager::Instance();
        if (ui && !ui->NeedFadeIn()) co_await ui->FadeOut();
        // The handle is checked again because the level may have been destroyed during the
        // fade-out.
        if (oldHandle.Get() && oldScene) co_await UnloadSceneRoutine(oldScene);
        co_await Engine::NextFrame{};
    }
    Engine::WaitFor wait2{
        rt->ReleaseUnusedResources()}; // named: a temporary awaiter's shared state is released twice
    co_await wait2;
    co_await Engine::NextFrame{};

    // The level's own name serves as the scene name unless GetLevelData supplies another; without
    // a GameSystem it stays that way and data stays null.
    std::string sceneName = name;
    std::shared_ptr<const Engine::TextResource> data;
    if (GameSystem* gs = GameSystem::Instance()) gs->GetLevelData(name, sceneName, data);
    Engine::WaitFor wait3{
        rt->LoadSceneAsync(sceneName)}; // named: a temporary awaiter's shared state is released twice
    co_await wait3;

    Engine::Scene* scene = rt->GetSceneByName(sceneName);
    Base::Level* loaded = scene ? rt->FindObjectOfType<Base::Level>() : nullptr;
    // Every level scene must load cleanly and hold one level controller; otherwise nothing can run.
    std::string why;
    if (!scene) why = "its scene '" + sceneName + "' could not be loaded";
    else if (!loaded) why = "its scene '" + sceneName + "' holds no level controller";
    else if (int errors = scene->GetLoadErrorCount(); errors > 0)
        why = "its scene '" + sceneName + "' has " + std::to_string(errors) + " error(s)";
    if (!why.empty()) {
        // A scene that loaded but failed the checks is removed before another level is tried.
        if (scene) co_await UnloadSceneRoutine(scene);
        // Must come before SkipUnplayableLevel: its LoadLevel would otherwise see this load as
        // still running and return without loading anything.
        loadLevelCoroutine.Reset();
        SkipUnplayableLevel(name, why);
        co_return;
    }
    // Assigned before InitLevel, so the level can already read its data in Init and BeginLevel.
    loaded->data = data;
    rt->SetActiveScene(loaded->GetSceneObject().GetScene());
    levelRefresh = isRefresh;
    InitLevel(loaded, isRefresh);
    // Set only after InitLevel, so no update reaches a level that is not yet initialised.
    state = State::RUN;
    loadLevelCoroutine.Reset();
    UIManager* ui = UIManager::Instance();
    if (!isBegin && ui && ui->NeedFadeIn()) co_await ui->FadeIn();
    isBegin = false;
}

Engine::Routine Game::UnloadLevel_Coroutine(bool isRefresh) {
    Runtime* rt = Runtime::Current();
    // Put back at the end by plain assignment; going through SetState would replay the result
    // effects if the state had been RESULT.
    State remembered = state;
    state = State::LOADING;
    Base::Level* old = level.Get();
    level.Reset();
    UninitLevel(old, isRefresh);
    Engine::Handle<Base::Level> oldHandle = old;
    if (Base::Level* o = oldHandle.Get())
        if (Engine::Scene* s = o->GetSceneObject().GetScene()) co_await UnloadSceneRoutine(s);
    co_await Engine::NextFrame{};
    Engine::WaitFor wait4{
        rt->ReleaseUnusedResources()}; // named: a temporary awaiter's shared state is released twice
    co_await wait4;
    co_await Engine::NextFrame{};
    state = remembered;
}

void Game::CheckRewardedAds() {
    GameApplication* app = GameApplication::Instance();
    hasRewardedAds = app && (app->IsRewardedVideoReady() || app->IsDebugMode());
}

void Game::RegisterRewardedAds() {
    GameApplication* app = GameApplication::Instance();
    // A nonzero id means already registered, so repeated calls add no second callback. The
    // callback captures this, which is why OnDestroy unregisters it.
    if (!app || rewardedCallbackId) return;
    rewardedCallbackId = app->RegisterRewardedLoadedCallback([this] { OnRewardedVideoLoadedBase(); });
}

void Game::UnregisterRewardedAds() {
    GameApplication* app = GameApplication::Instance();
    if (app && rewardedCallbackId) app->UnregisterRewardedLoadedCallback(rewardedCallbackId);
    rewardedCallbackId = 0;
}

void Game::OnRewardedVideoLoadedBase() {
    CheckRewardedAds();
    if (HUDView* h = hud.Get()) h->ShowSkipButton(true);
    OnRewardedVideoLoaded.Invoke(true);
}

void Game::SetWin() {
    // A win is also accepted from TRY_AGAIN, so a lost level can still be turned into a completed
    // one. A loss counts only from RUN.
    if (state != State::RUN && state != State::TRY_AGAIN) return;
    hasWon = true;
    SetState(State::RESULT);
    Engine::Settings& settings = Runtime::Current()->GetSettings();
    if (settings.GetInt("old_player", 0) == 0) settings.SetInt("old_player", 1);
}

void Game::SetLose() {
    if (state != State::RUN) return;
    hasWon = false;
    SetState(State::RESULT);
}

void Game::NotifyEndResult() {
    if (state != State::RESULT) return;
    if (!hasWon) {
        // Leaves RESULT, so a second call for the same loss stops at the check above.
        state = State::TRY_AGAIN;
        if (HUDView* h = hud.Get()) h->ShowTryAgainPanel(true);
        return;
    }
    if (!HasLevelList()) {
        ResetLevel(true);
        return;
    }
    // Set before GoHome pushes the view, so the location is in place when the home view opens.
    HomeView::SetLocation(HomeView::Location::RESULT);
    if (level.Get()) {
        // Forced because the state is RESULT here, and an unforced GoHome acts only in RUN.
        GoHome(true);
        if (GameSystem* gs = GameSystem::Instance()) {
            gs->CheckShowRating();
            gs->RegisterPN();
            gs->SetupAds();
        }
    }
}

void Game::ResetLevel(bool force) {
    if (!force && state != State::RUN) return;
    if (HasLevelList()) {
        LoadLevel(true);
        return;
    }
    // Without a level list the level's own scene is reloaded, through the same guard as LoadLevel so that
    // two loads never run at once.
    Base::Level* l = level.Get();
    if (!l || loadLevelCoroutine.IsRunning()) return;
    Engine::Scene* scene = l->GetSceneObject().GetScene();
    loadLevelCoroutine = StartRoutine(LoadLevel_Coroutine(scene ? scene->GetName() : std::string(), true));
}

void Game::Update() {
    if (state == State::RUN)
        if (Base::Level* l = level.Get()) {
            deltaTime = Engine::Time::DeltaTime();
            l->UpdateLevel(deltaTime);
        }
}

void Game::LateUpdate() {
    if (state == State::RUN)
        if (Base::Level* l = level.Get()) l->LateUpdateLevel(Engine::Time::DeltaTime());
}

void Game::FixedUpdate() {
    if (state == State::RUN)
        if (Base::Level* l = level.Get()) l->FixedUpdateLevel(Engine::Time::FixedDeltaTime());
}

void Game::OnApplicationFocus(bool focused) {
    // The flag lets each loss of focus add a single pause however often it is reported, and lets
    // only that pause be undone on return. A pause made elsewhere still holds: with both, the
    // count goes from 2 to 1 and time stays stopped.
    if (!focused && !pausedByFocus) {
        pausedByFocus = true;
        PauseGame();
    } else if (focused && pausedByFocus) {
        pausedByFocus = false;
        ResumeGame();
    }
}
