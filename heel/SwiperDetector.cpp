/*
 * Measures the release against the stored touch start, so OnTouchDown must run first; a release
 * exactly at the time threshold still counts as a swipe.
 */
#include "heel/SwiperDetector.h"

#include <algorithm>
#include <cmath>

namespace Heel {

void SwiperDetector::CheckSwipe(Engine::Vector2 pos, float time) {
    if (time - touchStartTime > timeThreshold) return;
    Engine::Vector2 d = pos - touchStartPos;
    float ax = std::fabs(d.x), ay = std::fabs(d.y);
    if (std::max(ax, ay) <= distanceThreshold) return;
    if (ax > ay) (d.x > 0 ? OnSwipeRight : OnSwipeLeft).Invoke();
    else (d.y > 0 ? OnSwipeUp : OnSwipeDown).Invoke();
}

} // namespace Heel
