// Screen-space 2D quads for the UI toolkit: pixel coordinates (origin bottom-left), uv rects, clip rects,
// premultiplied-alpha blending. Filled on the CPU each frame and drawn by the renderer after the 3D pass.
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

#include <cstdint>
#include <vector>

namespace Engine {

class Texture;

struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;
    static UiRect Intersect(const UiRect& a, const UiRect& b);
};

struct UiVertex {
    Vector2 position; // pixels
    Vector2 uv;
    Color color; // straight (not premultiplied) colour
};

// A run of triangles that share a texture and a clip rect.
struct UiCommand {
    const Texture* texture = nullptr; // null draws plain colour
    bool clipped = false;
    UiRect clip;
    uint32_t firstIndex = 0, indexCount = 0;
};

class UiBatch {
public:
    // Restricts later quads to `rect` (intersected with the current clip) until the matching PopClip.
    void PushClip(const UiRect& rect);
    void PopClip();

    // Axis-aligned quad; `uv` is the texture rect in 0..1 with (0, 0) at the bottom-left of the texture.
    void AddQuad(const Texture* texture, const UiRect& rect, const UiRect& uv = {0, 0, 1, 1},
                 Color color = Color::White());
    // Any four corners (bottom-left, top-left, top-right, bottom-right), for rotated or skewed elements.
    void AddQuad(const Texture* texture, const Vector2 corners[4], const UiRect& uv, Color color);

    void Clear();
    bool Empty() const { return indices.empty(); }
    const std::vector<UiVertex>& Vertices() const { return vertices; }
    const std::vector<uint32_t>& Indices() const { return indices; }
    const std::vector<UiCommand>& Commands() const { return commands; }

private:
    UiCommand& CommandFor(const Texture* texture);

    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiCommand> commands;
    std::vector<UiRect> clipStack;
};

} // namespace Engine
