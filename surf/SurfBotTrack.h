// The line a headless player follows through a surf level, authored with the level: the lateral value
// to hold at each distance along the course path.
//   { "type": "Surf.BotTrack", "points": [ { "d": 0, "x": 0 }, { "d": 40, "x": -1.5 } ] }
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

#include <vector>

namespace Surf {

struct BotPoint {
    float d = 0;
    float x = 0;
    static void Bind(Engine::ClassBuilder<BotPoint>& b) {
        b.Field("d", &BotPoint::d).Field("x", &BotPoint::x);
    }
};

class BotTrack : public Engine::Component {
public:
    std::vector<BotPoint> points; // by rising distance

    // Lateral target at distance d: linear between points, held before the first and after the last.
    float TargetX(float d) const;

    static void Bind(Engine::ClassBuilder<BotTrack>& b) { b.Field("points", &BotTrack::points); }
};

} // namespace Surf
