// The line a headless player follows through a runner level, authored with the level: the lateral
// position to hold at each z, and the gestures to make at given z (swipes and taps).
//   { "type": "Heel.BotTrack", "points": [ { "z": 0, "x": 0 }, { "z": 20, "x": 1.5 } ],
//     "actions": [ { "z": 64, "action": "SWIPE_DOWN" } ] }
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

#include <vector>

namespace Heel {

enum class BotAction : int32_t { SWIPE_DOWN = 0, SWIPE_UP = 1, TAP = 2, DOUBLE_TAP = 3 };

struct BotPoint {
    float z = 0;
    float x = 0;
    static void Bind(Engine::ClassBuilder<BotPoint>& b) { b.Field("z", &BotPoint::z).Field("x", &BotPoint::x); }
};

struct BotActionAt {
    float z = 0;
    BotAction action = BotAction::TAP;
    static void Bind(Engine::ClassBuilder<BotActionAt>& b) {
        b.Field("z", &BotActionAt::z).Field("action", &BotActionAt::action);
    }
};

class BotTrack : public Engine::Component {
public:
    std::vector<BotPoint> points;     // by rising z
    std::vector<BotActionAt> actions; // by rising z

    // Lateral target at z: linear between points, held before the first and after the last.
    float TargetX(float z) const;

    static void Bind(Engine::ClassBuilder<BotTrack>& b) {
        b.Field("points", &BotTrack::points).Field("actions", &BotTrack::actions);
    }
    static void RegisterNames();
};

} // namespace Heel
