/*
 * Reads the pixel size out of a PNG or JPEG header without decoding the image. CheckImageHeader
 * tells the formats apart by their first bytes, finds the size fields and passes them through
 * Sides, which applies the limit and fills the result.
 */
#include "quenmar/sdk/ImageCheck.h"

namespace Quenmar {

namespace {

// The bytes 0x01 0x00 give 256. The caller must have checked that at + count lies inside the view.
uint32_t BigEndian(std::string_view bytes, size_t at, size_t count) {
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i)
        value = (value << 8) | uint8_t(bytes[at + i]);
    return value;
}

// The sides come in as 64-bit values because a PNG field can hold up to 4294967295, which does not
// fit int32_t; they are narrowed only after the range check.
bool Sides(int64_t width, int64_t height, int32_t maxSide, ImageHeader& out, std::string& why) {
    if (width < 1 || height < 1 || width > maxSide || height > maxSide) {
        why = "image of " + std::to_string(width) + "x" + std::to_string(height) + " pixels (at most " +
              std::to_string(maxSide) + " a side)";
        return false;
    }
    out = {int32_t(width), int32_t(height)};
    return true;
}

} // namespace

bool CheckImageHeader(std::string_view bytes, int32_t maxSide, ImageHeader& out, std::string& why) {
    static constexpr std::string_view PNG = "\x89PNG\r\n\x1a\n";
    if (bytes.size() >= 24 && bytes.substr(0, 8) == PNG) {
        if (bytes.substr(12, 4) != "IHDR") {
            why = "PNG without its header chunk";
            return false;
        }
        return Sides(BigEndian(bytes, 16, 4), BigEndian(bytes, 20, 4), maxSide, out, why);
    }
    if (bytes.size() >= 4 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xD8) {
        // Walk the markers to the first start-of-frame, which holds the size.
        size_t at = 2;
        while (at + 4 <= bytes.size()) {
            if (uint8_t(bytes[at]) != 0xFF) break;
            uint8_t marker = uint8_t(bytes[at + 1]);
            if (marker == 0xFF) {
                ++at;
                continue;
            }
            // These markers carry no length field, so only their two bytes are skipped.
            if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
                at += 2;
                continue;
            }
            uint32_t length = BigEndian(bytes, at + 2, 2);
            bool frame =
                marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (frame) {
                if (at + 9 > bytes.size()) break;
                // The height comes before the width here, the reverse of PNG.
                return Sides(BigEndian(bytes, at + 7, 2), BigEndian(bytes, at + 5, 2), maxSide, out, why);
            }
            // The length counts its own two bytes, so a smaller value is malformed.
            if (length < 2) break;
            at += 2 + length;
        }
        why = "JPEG without a readable frame header";
        return false;
    }
    why = "neither PNG nor JPEG";
    return false;
}

} // namespace Quenmar
