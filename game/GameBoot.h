// Brings the game up from the boot scene: game data, the gameplay scene, splash, application core and ads,
// the game controller's start-up, then the boot scene goes away.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

class Game;

class GameBoot : public Engine::Component {
public:
    static constexpr float SPLASH_SECONDS = 3.0f;

    void OnStart() override;

    // What the routine found and did, for the tests.
    bool isOldPlayer = false;
    bool finished = false;
    float splashStart = 0;
    float splashHideSeconds = 0; // the splash's fade-out, which ends its time on screen

private:
    Engine::Routine BootRoutine();
    Engine::Handle<Game> game;
};
