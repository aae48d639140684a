/*
 * Finds the lateral target by scanning for the first point at or beyond the distance.
 */
#include "surf/SurfBotTrack.h"

namespace Surf {

float BotTrack::TargetX(float d) const {
    if (points.empty()) return 0;
    if (d <= points.front().d) return points.front().x;
    for (size_t i = 1; i < points.size(); ++i) {
        const BotPoint& a = points[i - 1];
        const BotPoint& b = points[i];
        if (d <= b.d) {
            float span = b.d - a.d;
            // Between (0, 0) and (40, -1.5), d = 20 gives -0.75.
            return span <= 0 ? b.x : a.x + (b.x - a.x) * (d - a.d) / span;
        }
    }
    return points.back().x;
}

} // namespace Surf
