// A small demonstration mode: a runner moves down a lane and reports the authored outcome at the goal.
// It exercises the whole level path (load, run, result, next level, reset) without any game mode.
#pragma once

#include "base/Level.h"

namespace Demo {

class DemoItem;

class DemoLevel : public Base::LevelGeneric<DemoLevel, DemoItem> {
public:
    int tokenCount = 0;  // tokens found in the level's text data
    void LoadData(std::vector<std::string>& tokens, int numTokens) override;
    static void Bind(Engine::ClassBuilder<DemoLevel>& b) { b.Base<Base::LevelGeneric<DemoLevel, DemoItem>>(); }
};

class DemoItem : public Base::LevelItemGeneric<DemoLevel, DemoItem> {
public:
    static void Bind(Engine::ClassBuilder<DemoItem>& b) { b.Base<Base::LevelItemGeneric<DemoLevel, DemoItem>>(); }
};

enum class DemoOutcome : int32_t { WIN = 0, LOSE = 1 };

// Walks forward at `speed` and reports `outcome` after `distance` metres.
class DemoRunner : public DemoItem {
public:
    float speed = 4;
    float distance = 8;
    DemoOutcome outcome = DemoOutcome::WIN;

    void BeginLevel() override;
    void UpdateLevel(float dt) override;
    float GetTravelled() const { return travelled; }

    static void Bind(Engine::ClassBuilder<DemoRunner>& b) {
        b.Base<DemoItem>().Field("speed", &DemoRunner::speed).Field("distance", &DemoRunner::distance).Field("outcome", &DemoRunner::outcome);
    }

private:
    float travelled = 0;
    bool reported = false;
    Engine::Vector3 start;
};

// Turns about y while the level runs.
class DemoSpinner : public DemoItem {
public:
    float degreesPerSecond = 90;
    void UpdateLevel(float dt) override;
    static void Bind(Engine::ClassBuilder<DemoSpinner>& b) {
        b.Base<DemoItem>().Field("degreesPerSecond", &DemoSpinner::degreesPerSecond);
    }
};

void RegisterTypes(Engine::TypeRegistry& registry);

} // namespace Demo
