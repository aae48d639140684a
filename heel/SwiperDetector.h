// Recognises swipes from a touch's start and release: direction by the larger axis, within a distance
// and a time threshold. Plain object owned by the runner level.
#pragma once

#include "engine/core/Event.h"
#include "engine/math/Vector.h"

namespace Heel {

class SwiperDetector {
public:
    SwiperDetector(float distanceThreshold, float timeThreshold)
        : distanceThreshold(distanceThreshold), timeThreshold(timeThreshold) {}

    Engine::Event<> OnSwipeDown, OnSwipeUp, OnSwipeLeft, OnSwipeRight;
    float distanceThreshold;  // pixels; a move must exceed it
    float timeThreshold;      // seconds from touch start
    Engine::Vector2 touchStartPos;
    float touchStartTime = 0;

    // Records the start of a touch.
    void OnTouchDown(Engine::Vector2 pos, float time) {
        touchStartPos = pos;
        touchStartTime = time;
    }
    void OnTouchUp(Engine::Vector2 pos, float time) { CheckSwipe(pos, time); }
    // Raises at most one swipe event; a diagonal with equal axes counts as vertical.
    void CheckSwipe(Engine::Vector2 pos, float time);
};

} // namespace Heel
