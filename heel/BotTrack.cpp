/*
 * Gives the lateral position to hold at any z by walking a point list sorted by z, and registers
 * the action names.
 */
#include "heel/BotTrack.h"

namespace Heel {

float BotTrack::TargetX(float z) const {
    if (points.empty()) return 0;
    if (z <= points.front().z) return points.front().x;
    for (size_t i = 1; i < points.size(); ++i) {
        const BotPoint& a = points[i - 1];
        const BotPoint& b = points[i];
        // Here a.z < z <= b.z; between (0, 0) and (20, 1.5), z = 10 gives 0.75.
        if (z <= b.z) return b.z > a.z ? a.x + (b.x - a.x) * (z - a.z) / (b.z - a.z) : b.x;
    }
    return points.back().x;
}

void BotTrack::RegisterNames() {
    Engine::RegisterEnumNames<BotAction>({{"SWIPE_DOWN", BotAction::SWIPE_DOWN},
                                          {"SWIPE_UP", BotAction::SWIPE_UP},
                                          {"TAP", BotAction::TAP},
                                          {"DOUBLE_TAP", BotAction::DOUBLE_TAP}});
}

} // namespace Heel
