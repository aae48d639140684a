// The two array shuffles of the game data: the super-multiplier bag and the background bag.
#pragma once

#include <chrono>
#include <cstdint>
#include <random>
#include <utility>

namespace GeneralGame::Utils {

// Fisher-Yates from the front with a fresh time-seeded generator: item i swaps with one of i..n-1.
template <class A> void Randomize(A& items) {
    std::mt19937 rng(uint32_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    size_t n = items.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        std::uniform_int_distribution<size_t> pick(i, n - 1);
        std::swap(items[i], items[pick(rng)]);
    }
}

// Fisher-Yates from the back with the caller's generator: element k-1 swaps with one of 0..k-1.
template <class R, class A> void Shuffle(R& rng, A& array) {
    for (size_t k = array.size(); k >= 2; --k) {
        std::uniform_int_distribution<size_t> pick(0, k - 1);
        std::swap(array[k - 1], array[pick(rng)]);
    }
}

} // namespace GeneralGame::Utils
