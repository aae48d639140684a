/*
 * Runs start-up as one coroutine that suspends at each stage: the Game scene, the UI manager and
 * splash, the application core, ad mediation, then the game controller's own StartUp. Later stages
 * use singletons that the earlier waits have made sure of, so the order matters. A missing or
 * broken Game scene ends the run with exit code 1 before any screen is pushed. Music starts once
 * the splash is popped, and the Boot scene is unloaded last.
 */
#include "game/GameBoot.h"

#include "audio/SoundSystem.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "game/Game.h"
#include "game/GameSystem.h"
#include "localization/Localization.h"
#include "quenmar/GameApplication.h"
#include "quenmar/ads/MopubMediation.h"
#include "ui/UIManager.h"

using Engine::Runtime;
using GeneralGame::GameSystem;
using Quenmar::GameApplication;

void GameBoot::OnStart() {
    StartRoutine(BootRoutine());
}

Engine::Routine GameBoot::BootRoutine() {
    Runtime* rt = Runtime::Current();
    Engine::Time::SetTargetFrameRate(60);

    GameSystem* gs = GameSystem::Instance();
    if (GameApplication* app = GameApplication::Instance())
        app->OnGameConfigLoaded.Add([](const std::string& config) {
            // GameSystem is looked up when the configuration arrives, not captured here, so the
            // subscriber holds no pointer that could go stale.
            if (GameSystem* g = GameSystem::Instance()) g->OnGameConfigLoaded(config);
        });
    // Init fills the mode list, which GenerateLevelList needs when the configuration is applied.
    if (gs) gs->Init();

    Engine::WaitFor wait{
        rt->LoadSceneAsync("Game")}; // named: a temporary awaiter's shared state is released twice
    co_await wait;
    // Without the game controller and its screens nothing can start: end the run instead of waiting.
    Engine::Scene* gameScene = rt->GetSceneByName("Game");
    if (!gameScene || gameScene->GetLoadErrorCount() > 0 || !rt->FindObjectOfType<Game>()) {
        Engine::Log::Error("Nothing can be played: the Game scene ",
                           !gameScene ? "could not be loaded" : "is broken (see the errors above)");
        Engine::Application::RequestQuit(1);
        co_return;
    }
    Localization::Initialize();
    co_await Engine::WaitUntil{[] { return UIManager::Instance() != nullptr; }};

    splashStart = Engine::Time::RealtimeSinceStartup();
    // The push callback can run after this component is gone; the handle then yields null instead
    // of a dangling pointer. Without a hide animation splashHideSeconds stays 0.
    Engine::Handle<GameBoot> self = this;
    UIManager::Instance()->PushView("UI/Views/Splash", UILayer::OVERLAY, [self](UIView* v) {
        if (GameBoot* boot = self.Get(); boot && v && v->hideAnimation.IsSet())
            boot->splashHideSeconds = v->hideAnimation.duration;
    });
    co_await UIManager::Instance()->WaitForReady();

    co_await Engine::WaitUntil{[] {
        GameApplication* app = GameApplication::Instance();
        return app && app->HasLoaded();
    }};
    GameApplication::Instance()->SetupAds();
    if (GameSystem* g = GameSystem::Instance()) g->DisableATT();

    co_await Engine::WaitUntil{[] {
        Quenmar::MopubMediation* m = Quenmar::MopubMediation::Instance();
        return m && m->IsInitialized();
    }};
    Quenmar::PlayOnManager::Initialize();

    isOldPlayer = rt->GetSettings().GetInt("old_player", 0) != 0;
    game = rt->FindObjectOfType<Game>();
    if (Game* g = game.Get()) co_await g->StartUp(isOldPlayer);

    // The splash is the first picture, so its time counts from launch, and its fade-out is part of it: the
    // level is playable when the time is up.
    float remaining = SPLASH_SECONDS - splashHideSeconds - Engine::Time::RealtimeSinceStartup();
    // With a 0.5 s fade-out and 1.8 s since launch, 3.0 - 0.5 - 1.8 leaves 0.7 s to wait. A slow
    // start gives a negative value and no wait at all.
    if (remaining > 0) co_await Engine::WaitForSecondsRealtime{remaining};

    if (UIManager* ui = UIManager::Instance()) {
        ui->PopView(UILayer::OVERLAY, nullptr);
        co_await ui->WaitForReady();
        Engine::Log::Info("[Boot] The splash is gone and the level playable at ",
                          Engine::Time::RealtimeSinceStartup(), " s after launch");
    }
    // The handle is resolved again because the controller may have gone away during the waits
    // above.
    if (Game* g = game.Get()) {
        g->CheckRewardedAds();
        g->RegisterRewardedAds();
    }
    SoundSystem::PlayBGM(SoundIDs::BGM);
    finished = true;
    Engine::WaitFor wait2{rt->UnloadSceneAsync(
        rt->GetSceneByName("Boot"))}; // named: a temporary awaiter's shared state is released twice
    co_await wait2;
}
