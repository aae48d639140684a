// Small counters that belong with the HUD: ProgressText (value/max on shop item buttons), TargetUpdater
// (current/max that shows itself for 2 seconds on each change) and CashHUD (a cash label bound to the
// player's cash asset). Their "Show"/"Hide" animations are the UIPanel of their object, when it has one.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

#include <memory>

namespace Engine {
class Text;
}
namespace GeneralGame {
class PlayerData;
}
class UIPanel;

class ProgressText : public Engine::Component {
public:
    Engine::Handle<Engine::Text> text;
    Engine::Handle<UIPanel> animator; // optional

    // Writes min(value, maxValue) "/" maxValue and plays "Show".
    void SetText(int value, int maxValue);
    void Show();
    // Switches the counter off (nothing in the flow calls it; a hidden counter is simply not there).
    void Hide();

    static void Bind(Engine::ClassBuilder<ProgressText>& b);
};

class TargetUpdater : public Engine::Component {
public:
    static constexpr float displayTime = 2.0f;

    Engine::Handle<Engine::Text> content;
    Engine::Handle<UIPanel> animator;
    int maxTarget = 4;
    int currentTarget = 0;

    void SetTarget(int target);
    void NextTarget();
    void Reset();
    void UpdateTarget();
    bool IsDisplaying() const { return display.IsRunning(); }

    void OnDisable() override;
    static void Bind(Engine::ClassBuilder<TargetUpdater>& b);

private:
    Engine::Routine Display();
    void Fire(bool show);

    Engine::RoutineHandle display;
    float ticker = 0;
};

class CashHUD : public Engine::Component {
public:
    std::shared_ptr<GeneralGame::PlayerData> currencyInfo; // the game data's cash when not set
    Engine::Handle<Engine::Text> cashValue;

    void OnCreate() override;
    void OnDestroy() override;
    void UpdateCash();
    void AbcPress();

    static void Bind(Engine::ClassBuilder<CashHUD>& b);

private:
    int subscription = 0;
};
