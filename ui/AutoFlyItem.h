// One reward flyer: a small icon that bursts out of where the reward was earned, scatters briefly and then
// accelerates into its counter; on arrival it hands its share back. Reused by FlyerManager's pool.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/math/Vector.h"
#include "engine/ui/Graphic.h"

#include <cstdint>
#include <functional>
#include <vector>

enum class IconPack : int32_t { CASH = 0, POWER_UP = 1, TICKET = 2, KEY = 3 };

class AutoFlyItem : public Engine::Component {
public:
    using Arrived = std::function<void(double share, AutoFlyItem& item, IconPack pack)>;

    float randomDistance = 1; // canvas units of the burst's scatter
    float timer = 1;          // seconds of the whole flight: a third bursting, two thirds homing in
    std::vector<Engine::UiSprite> spritePacks; // pictures by IconPack

    // Prepares a flight between two canvas points (relative to the canvas centre) carrying `cost`; it
    // starts when the flyer is switched on. A flight still running is dropped and the flyer put at `from`.
    void Fly(Engine::Vector2 from, Engine::Vector2 to, double cost, Arrived callbackDone);
    void SetIconPack(IconPack pack);
    bool IsFlying() const { return flight.IsRunning(); }
    double GetShare() const { return cash; }
    IconPack GetIconPack() const { return iconPack; }
    Engine::Vector2 GetPosition() const;

    void OnEnable() override;
    // Going to the background lands the flyer at once: no reward is lost.
    void OnApplicationPause(bool paused) override;

    static void Bind(Engine::ClassBuilder<AutoFlyItem>& b);

private:
    Engine::Routine Flight();
    void Place(Engine::Vector2 p);
    void Land();

    IconPack iconPack = IconPack::CASH;
    Engine::Vector2 from, to;
    double cash = 0;
    Arrived callbackDone;
    Engine::RoutineHandle flight;
};
