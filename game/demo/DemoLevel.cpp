/*
 * Moves a runner forward until its distance is covered, then reports its win or loss once; a
 * spinner turns meanwhile, and the types are registered by name.
 */
#include "game/demo/DemoLevel.h"

namespace Demo {

void DemoLevel::LoadData(std::vector<std::string>& /*tokens*/, int numTokens) { tokenCount = numTokens; }

void DemoRunner::BeginLevel() {
    DemoItem::BeginLevel();
    start = GetTransform().GetPosition();
    travelled = 0;
    reported = false;
}

void DemoRunner::UpdateLevel(float dt) {
    if (reported) return;
    float step = speed * dt;
    travelled += step;
    // Placed from the start point with the distance capped, so a long step cannot overshoot: at
    // speed 4 and distance 8 it stops exactly 8 ahead after 2 seconds.
    GetTransform().SetPosition(start + Engine::Vector3::Forward() * std::min(travelled, distance));
    if (travelled < distance) return;
    reported = true;
    if (outcome == DemoOutcome::WIN) SetWin();
    else SetLose();
}

void DemoSpinner::UpdateLevel(float dt) { GetTransform().Rotate({0, degreesPerSecond * dt, 0}); }

void RegisterTypes(Engine::TypeRegistry& registry) {
    Engine::RegisterEnumNames<DemoOutcome>({{"WIN", DemoOutcome::WIN}, {"LOSE", DemoOutcome::LOSE}});
    registry.RegisterComponent<DemoLevel>("Demo.DemoLevel");
    registry.RegisterComponent<DemoRunner>("Demo.DemoRunner");
    registry.RegisterComponent<DemoSpinner>("Demo.DemoSpinner");
}

} // namespace Demo
