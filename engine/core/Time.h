// Frame time, the fixed physics step and the time scale of the running runtime.
#pragma once

#include <cstdint>

namespace Engine {

// The runtime's clock. Headless runs advance it by a fixed 1/60 s per frame, so runs repeat exactly.
struct Clock {
    static constexpr float FIXED_STEP = 0.02f;
    static constexpr float MAX_DELTA = 1.0f / 3.0f;

    float deltaTime = 0;          // scaled frame delta (the fixed step inside FixedUpdate)
    float unscaledDeltaTime = 0;  // real frame delta
    float fixedDeltaTime = FIXED_STEP;
    float timeScale = 1;  // 0 pauses game time and physics steps
    double time = 0;      // scaled seconds since start
    double unscaledTime = 0;
    double realtimeSinceStartup = 0;  // real seconds since launch; virtual (from 0) in headless runs
    double levelLoadTime = 0;         // scaled time at the last finished scene load
    uint64_t sceneLoads = 0;          // scene loads finished so far
    double fixedTime = 0;
    uint64_t frameCount = 0;
    int targetFrameRate = -1;  // -1: as fast as the platform allows
    bool inFixedStep = false;
    float fixedAccumulator = 0;
};

// Static view of the current runtime's clock, for code that reads time everywhere.
namespace Time {
float DeltaTime();
float UnscaledDeltaTime();
float FixedDeltaTime();
float GetTimeScale();
void SetTimeScale(float scale);
float GetTime();
float UnscaledTime();
float RealtimeSinceStartup();
float TimeSinceLevelLoad();
uint64_t FrameCount();
int GetTargetFrameRate();
void SetTargetFrameRate(int fps);
} // namespace Time

} // namespace Engine
