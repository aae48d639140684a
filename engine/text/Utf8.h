// UTF-8 to code points and back, for the text engine. Damaged input never fails: each bad byte
// becomes U+FFFD so a broken string still lays out and shows where it is broken.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Utf8 {

inline constexpr char32_t REPLACEMENT = 0xFFFD;

// Decodes the text; malformed, overlong or surrogate sequences give one U+FFFD per bad byte.
std::vector<char32_t> Decode(std::string_view text);

// Appends the UTF-8 form of one code point (invalid ones as U+FFFD).
void Append(std::string& out, char32_t codePoint);

// Encodes a range of code points.
std::string Encode(const char32_t* begin, const char32_t* end);

} // namespace Engine::Utf8
