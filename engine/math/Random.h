// The run's one source of uniform random numbers (xorshift128), seeded once per run with --seed.
#pragma once

#include <cstdint>

namespace Engine {

class Random {
public:
    // Reseeds the shared generator.
    static void InitState(uint32_t seed);
    // Uniform integer in [min, max); min when the range is empty. With max < min the range is (max, min].
    static int Range(int min, int max);
    // Uniform float in [min, max], both ends included.
    static float Range(float min, float max);
    // Uniform float in [0, 1].
    static float Value();
    static uint32_t NextUInt();

    // A generator of its own, for code that must not disturb the shared sequence.
    struct State {
        uint32_t x, y, z, w;
        explicit State(uint32_t seed);
        uint32_t Next();
        int Range(int min, int max);
        float Range(float min, float max);
        float Value();
    };

private:
    static State& Shared();
};

} // namespace Engine
