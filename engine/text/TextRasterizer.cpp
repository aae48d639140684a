/*
 * Turns a layout's glyph runs into one premultiplied RGBA bitmap. Render sizes the bitmap, then
 * composites each run's coverage mask into a float colour buffer and, when an outline is wanted,
 * gathers the same coverage in a second buffer. That buffer is dilated once, after the last run,
 * and the resulting ring goes under the fill while the floats are turned into bytes.
 */
#include "engine/text/TextRasterizer.h"

#include "engine/core/Log.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

struct KernelTap {
    int32_t dx, dy;
    float weight;
};

// Disc of the outline's radius with a one-pixel soft edge, so a fractional width looks fractional.
std::vector<KernelTap> OutlineKernel(float width) {
    std::vector<KernelTap> taps;
    const int32_t reach = int32_t(std::ceil(width + 0.5f));
    for (int32_t dy = -reach; dy <= reach; ++dy)
        for (int32_t dx = -reach; dx <= reach; ++dx) {
            // Weight falls from 1 to 0 between width - 0.5 and width + 0.5. For width 1 the centre
            // gets 1, a side neighbour 0.5, a diagonal one about 0.09 and a pixel two away
            // nothing.
            const float weight = std::clamp(width + 0.5f - std::sqrt(float(dx * dx + dy * dy)), 0.0f, 1.0f);
            if (weight > 0) taps.push_back({dx, dy, weight});
        }
    return taps;
}

// Grows the coverage by the outline width: each pixel takes the strongest covered pixel in reach.
// Spread from the covered pixels only, since most of a label's box is empty.
std::vector<float> Dilate(const std::vector<float>& coverage, int32_t width, int32_t height, float radius) {
    // Kept apart from the source, or pixels grown earlier in the scan would grow again.
    std::vector<float> grown(coverage.size(), 0.0f);
    const std::vector<KernelTap> taps = OutlineKernel(radius);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const float source = coverage[size_t(y) * size_t(width) + size_t(x)];
            if (source <= 0) continue;
            for (const KernelTap& tap : taps) {
                const int32_t tx = x + tap.dx, ty = y + tap.dy;
                if (tx < 0 || ty < 0 || tx >= width || ty >= height) continue;
                float& target = grown[size_t(ty) * size_t(width) + size_t(tx)];
                target = std::max(target, source * tap.weight);
            }
        }
    return grown;
}

uint8_t ToByte(float value) {
    // Adding 0.5 rounds to the nearest byte instead of down: 0.5 gives 128.
    return uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

} // namespace

TextBitmap TextRasterizer::Render(const TextLayout& layout) const {
    TextBitmap bitmap;
    const float outlineWidth = std::clamp(layout.outline.width, 0.0f, MAX_OUTLINE);
    const bool outlined = outlineWidth > 0 && layout.outline.color.a > 0;
    // Rounding up leaves enough room for the ring: with width 1.6 the pad is 2, and the kernel's
    // weight is 0.1 two pixels out and 0 at three.
    const int32_t pad = outlined ? int32_t(std::ceil(outlineWidth)) : 0;
    // Sizes stay floats until capped, since converting a float beyond the int32_t range is
    // undefined. A layout 100.2 wide with a pad of 2 asks for 101 + 4 = 105.
    const float wantWidth = std::ceil(std::max(0.0f, layout.width)) + float(2 * pad);
    const float wantHeight = std::ceil(std::max(0.0f, layout.height)) + float(2 * pad);
    if (wantWidth > float(MAX_SIDE) || wantHeight > float(MAX_SIDE))
        Log::Warning("[Text] label of ", wantWidth, "x", wantHeight, " pixels clipped to ", MAX_SIDE);
    bitmap.width = int32_t(std::min(wantWidth, float(MAX_SIDE)));
    bitmap.height = int32_t(std::min(wantHeight, float(MAX_SIDE)));
    bitmap.originX = bitmap.originY = pad;
    if (bitmap.Empty()) {
        bitmap.width = bitmap.height = 0;
        return bitmap;
    }
    const size_t count = size_t(bitmap.width) * size_t(bitmap.height);
    std::vector<float> fill(count * 4, 0.0f); // premultiplied
    std::vector<float> shape(outlined ? count : 0, 0.0f);

    for (const GlyphRun& run : layout.runs) {
        const CoverageMask mask = fonts.RenderRun({run.font, run.direction, run.script}, run.text);
        if (mask.alpha.empty()) continue;
        // The run's position and the mask's left and ascent name the same point, in the box and in
        // the mask, so the difference is the mask's corner. Whole pixels let mask samples be
        // copied one to one.
        const int32_t left = pad + int32_t(std::lround(run.x)) - mask.left;
        const int32_t top = pad + int32_t(std::lround(run.baseline)) - mask.ascent;
        const Color c = run.color;
        for (int32_t my = 0; my < mask.height; ++my) {
            const int32_t y = top + my;
            if (y < 0 || y >= bitmap.height) continue;
            for (int32_t mx = 0; mx < mask.width; ++mx) {
                const int32_t x = left + mx;
                if (x < 0 || x >= bitmap.width) continue;
                const float coverage =
                    float(mask.alpha[size_t(my) * size_t(mask.width) + size_t(mx)]) / 255.0f;
                if (coverage <= 0) continue;
                const size_t at = size_t(y) * size_t(bitmap.width) + size_t(x);
                const float alpha = c.a * coverage;
                float* dst = &fill[at * 4];
                // Source-over with premultiplied results: later runs cover earlier ones. Opaque
                // white at half coverage on an empty pixel stores 0.5 in all four channels.
                dst[0] = c.r * alpha + dst[0] * (1 - alpha);
                dst[1] = c.g * alpha + dst[1] * (1 - alpha);
                dst[2] = c.b * alpha + dst[2] * (1 - alpha);
                dst[3] = alpha + dst[3] * (1 - alpha);
                // Uses coverage without the run's alpha, so translucent text keeps a full-strength
                // outline. The maximum keeps overlapping glyphs from adding up past 1.
                if (outlined) shape[at] = std::max(shape[at], coverage);
            }
        }
    }

    std::vector<float> ring;
    if (outlined) ring = Dilate(shape, bitmap.width, bitmap.height, outlineWidth);
    const Color o = layout.outline.color;
    bitmap.pixels.resize(count * 4);
    for (size_t i = 0; i < count; ++i) {
        float r = fill[i * 4], g = fill[i * 4 + 1], b = fill[i * 4 + 2], a = fill[i * 4 + 3];
        if (outlined) {
            // Fill over outline.
            const float under = o.a * ring[i] * (1 - a);
            // The outline only fills what the fill leaves open: with a fill alpha of 0.5 and a
            // solid ring, under is 0.5 and the pixel ends opaque.
            r += o.r * under;
            g += o.g * under;
            b += o.b * under;
            a += under;
        }
        bitmap.pixels[i * 4] = ToByte(r);
        bitmap.pixels[i * 4 + 1] = ToByte(g);
        bitmap.pixels[i * 4 + 2] = ToByte(b);
        bitmap.pixels[i * 4 + 3] = ToByte(a);
    }
    return bitmap;
}

} // namespace Engine
