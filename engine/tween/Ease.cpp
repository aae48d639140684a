/*
 * Maps clamped progress to eased progress with closed-form curves, and registers the curves'
 * names. Evaluate resolves DEFAULT first and then picks one formula; nothing is stored between
 * calls.
 */
#include "engine/tween/Ease.h"

#include "engine/core/Registry.h"
#include "engine/math/Mathf.h"

#include <cmath>

namespace Engine::Easing {

static float OutBounce(float t) {
    // n is d squared, so the four parabolas meet at exactly 1. The first reaches it at t = 1 / d;
    // the next ones dip to 0.75, 0.9375 and 0.984375 and climb back to 1.
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float Evaluate(Ease ease, float t, Ease fallback) {
    t = Mathf::Clamp01(t);
    // A fallback that is itself DEFAULT ends as OUT_QUAD, so DEFAULT never reaches the switch.
    if (ease == Ease::DEFAULT) ease = fallback == Ease::DEFAULT ? Ease::OUT_QUAD : fallback;
    constexpr float PI = Mathf::PI;
    switch (ease) {
    case Ease::DEFAULT:
    case Ease::LINEAR:
        return t;
    case Ease::IN_QUAD:
        return t * t;
    case Ease::OUT_QUAD:
        return -t * (t - 2);
    case Ease::IN_OUT_QUAD:
        // The second half mirrors the first, and both give 0.5 in the middle: t = 0.25 gives 0.125
        // and t = 0.75 gives 0.875.
        return t < 0.5f ? 2 * t * t : 1 - (2 - 2 * t) * (2 - 2 * t) / 2;
    case Ease::IN_CUBIC:
        return t * t * t;
    case Ease::OUT_CUBIC: {
        float u = t - 1;
        return u * u * u + 1;
    }
    case Ease::IN_OUT_CUBIC: {
        if (t < 0.5f) return 4 * t * t * t;
        float u = 2 - 2 * t;
        return 1 - u * u * u / 2;
    }
    case Ease::IN_SINE:
        return 1 - std::cos(t * PI / 2);
    case Ease::OUT_SINE:
        return std::sin(t * PI / 2);
    case Ease::IN_OUT_SINE:
        return -(std::cos(PI * t) - 1) / 2;
    case Ease::IN_EXPO:
        // The power alone would give 2^-10, about 0.001, at the start, so 0 is returned outright.
        // The other exponential curves pin their ends for the same reason.
        return t == 0 ? 0 : std::pow(2.0f, 10 * t - 10);
    case Ease::OUT_EXPO:
        return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
    case Ease::IN_OUT_EXPO:
        if (t == 0 || t == 1) return t;
        return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
    case Ease::OUT_BOUNCE:
        return OutBounce(t);
    case Ease::OUT_BACK: {
        constexpr float c1 = BACK_OVERSHOOT, c3 = c1 + 1;
        float u = t - 1;
        // Starts at 0 and ends at 1 but passes above 1 on the way, highest near t = 0.58, so
        // callers must accept results outside 0..1.
        return 1 + c3 * u * u * u + c1 * u * u;
    }
    }
    // Reached only by a value with no case, which plays as linear.
    return t;
}

void RegisterNames() {
    // A curve added to the enum needs an entry here for its name and a case in Evaluate for its
    // formula.
    RegisterEnumNames<Ease>({{"DEFAULT", Ease::DEFAULT},
                             {"LINEAR", Ease::LINEAR},
                             {"IN_QUAD", Ease::IN_QUAD},
                             {"OUT_QUAD", Ease::OUT_QUAD},
                             {"IN_OUT_QUAD", Ease::IN_OUT_QUAD},
                             {"IN_CUBIC", Ease::IN_CUBIC},
                             {"OUT_CUBIC", Ease::OUT_CUBIC},
                             {"IN_OUT_CUBIC", Ease::IN_OUT_CUBIC},
                             {"IN_SINE", Ease::IN_SINE},
                             {"OUT_SINE", Ease::OUT_SINE},
                             {"IN_OUT_SINE", Ease::IN_OUT_SINE},
                             {"IN_EXPO", Ease::IN_EXPO},
                             {"OUT_EXPO", Ease::OUT_EXPO},
                             {"IN_OUT_EXPO", Ease::IN_OUT_EXPO},
                             {"OUT_BOUNCE", Ease::OUT_BOUNCE},
                             {"OUT_BACK", Ease::OUT_BACK}});
}

} // namespace Engine::Easing
