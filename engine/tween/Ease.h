// Easing curves for tweens, camera blends and shot moves: maps linear progress 0..1 onto eased progress.
#pragma once

#include <cstdint>

namespace Engine {

enum class Ease : int32_t {
    DEFAULT = 0, // whatever the caller's default is (tweens: OUT_QUAD)
    LINEAR = 1,
    IN_QUAD = 2,
    OUT_QUAD = 3,
    IN_OUT_QUAD = 4,
    IN_CUBIC = 5,
    OUT_CUBIC = 6,
    IN_OUT_CUBIC = 7,
    IN_SINE = 8,
    OUT_SINE = 9,
    IN_OUT_SINE = 10,
    IN_EXPO = 11,
    OUT_EXPO = 12,
    IN_OUT_EXPO = 13,
    OUT_BOUNCE = 14,
    OUT_BACK = 15,
};

namespace Easing {

// Overshoot of OUT_BACK: about 10% past the end at its peak.
inline constexpr float BACK_OVERSHOOT = 1.70158f;

// Eased progress for t in [0, 1]; t is clamped. DEFAULT evaluates as `fallback`.
float Evaluate(Ease ease, float t, Ease fallback = Ease::OUT_QUAD);
// Names as content files write them ("OUT_QUAD"), for the registry's enum reader.
void RegisterNames();

} // namespace Easing
} // namespace Engine
