// A look at an image file's header before anything decodes it: only PNG and JPEG, and only up to a size
// that cannot exhaust memory, so a hostile download is refused before the decoder allocates its pixels.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Quenmar {

struct ImageHeader {
    int32_t width = 0;
    int32_t height = 0;
};

// True for a PNG or JPEG whose header is readable and whose sides are 1..maxSide pixels; else false
// with the reason.
bool CheckImageHeader(std::string_view bytes, int32_t maxSide, ImageHeader& out, std::string& why);

} // namespace Quenmar
