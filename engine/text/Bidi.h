// Bidirectional ordering for the text layouter: embedding levels of a paragraph and the visual
// order of the pieces of one line, so mixed Arabic, Latin and digits read the right way.
#pragma once

#include "engine/text/TextStyle.h"

#include <cstdint>
#include <vector>

namespace Engine::Bidi {

// Embedding level of each character of one paragraph (even: left to right, odd: right to left).
// `rightToLeft` tells the paragraph's own direction, resolved from the text when base is AUTO.
std::vector<uint8_t> ResolveLevels(const std::vector<char32_t>& paragraph, TextDirection base,
                                   bool& rightToLeft);

// The order to show items of the given levels, left to right (reversals of rule L2).
std::vector<int32_t> VisualOrder(const std::vector<uint8_t>& levels);

} // namespace Engine::Bidi
