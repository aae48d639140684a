/*
 * Asks FriBidi for the embedding level of each character in a paragraph, and turns a list of
 * levels into a left-to-right display order. The two steps share no state: levels come from the
 * whole paragraph, while ordering works on whatever levels it is given. No text is moved, since
 * ordering returns indices into its input.
 */
#include "engine/text/Bidi.h"

#include <fribidi.h>

#include <algorithm>
#include <numeric>

namespace Engine::Bidi {

std::vector<uint8_t> ResolveLevels(const std::vector<char32_t>& paragraph, TextDirection base,
                                   bool& rightToLeft) {
    const FriBidiStrIndex length = FriBidiStrIndex(paragraph.size());
    rightToLeft = base == TextDirection::RIGHT_TO_LEFT;
    // Empty text and a FriBidi failure both return these levels, so they must already agree with
    // `rightToLeft`.
    std::vector<uint8_t> levels(paragraph.size(), rightToLeft ? 1 : 0);
    if (paragraph.empty()) return levels;

    std::vector<FriBidiChar> text(paragraph.begin(), paragraph.end());
    std::vector<FriBidiCharType> types(paragraph.size());
    std::vector<FriBidiBracketType> brackets(paragraph.size());
    std::vector<FriBidiLevel> resolved(paragraph.size());
    fribidi_get_bidi_types(text.data(), length, types.data());
    fribidi_get_bracket_types(text.data(), length, types.data(), brackets.data());
    FriBidiParType direction = base == TextDirection::RIGHT_TO_LEFT   ? FriBidiParType(FRIBIDI_PAR_RTL)
                               : base == TextDirection::LEFT_TO_RIGHT ? FriBidiParType(FRIBIDI_PAR_LTR)
                                                                      : FriBidiParType(FRIBIDI_PAR_ON);
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction,
                                            resolved.data()) == 0)
        return levels; // out of memory: keep logical order rather than fail
    // With FRIBIDI_PAR_ON the library settles the direction from the text and writes it back, so
    // it is read only after the call.
    rightToLeft = FRIBIDI_IS_RTL(direction);
    for (size_t i = 0; i < levels.size(); ++i)
        levels[i] = uint8_t(resolved[i]);
    return levels;
}

// Levels {0,1,1,2,2,0} start as 0 1 2 3 4 5. Level 2 swaps the pair 3 4, then level 1 reverses
// positions 1 to 4, giving 0 3 4 2 1 5.
std::vector<int32_t> VisualOrder(const std::vector<uint8_t>& levels) {
    std::vector<int32_t> order(levels.size());
    std::iota(order.begin(), order.end(), 0);
    if (levels.empty()) return order;
    const uint8_t highest = *std::max_element(levels.begin(), levels.end());
    uint8_t lowestOdd = 255;
    for (uint8_t level : levels)
        if (level % 2 == 1) lowestOdd = std::min(lowestOdd, level);
    // 255 means that no odd level was found, so nothing runs right to left and logical order
    // stands.
    if (lowestOdd == 255) return order;
    // From the highest level down to the lowest odd one, reverse every run at that level or above.
    for (int32_t level = highest; level >= lowestOdd; --level) {
        size_t i = 0;
        while (i < order.size()) {
            if (levels[size_t(order[i])] < level) {
                ++i;
                continue;
            }
            size_t end = i;
            while (end < order.size() && levels[size_t(order[end])] >= level)
                ++end;
            std::reverse(order.begin() + std::ptrdiff_t(i), order.begin() + std::ptrdiff_t(end));
            i = end;
        }
    }
    return order;
}

} // namespace Engine::Bidi
