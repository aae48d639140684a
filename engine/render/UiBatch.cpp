// UI quad batching.
#include "engine/render/UiBatch.h"

#include <algorithm>

namespace Engine {

UiRect UiRect::Intersect(const UiRect& a, const UiRect& b) {
    // Spans 0..10 and 6..16 give x0 = 6 and x1 = 10, a width of 4. Rects that don't meet would
    // give a negative size, which is raised to zero, so the result is an empty clip.
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void UiBatch::PushClip(const UiRect& rect) {
    // The stack holds rects that are already intersected, so the top alone is the whole clip in
    // force and popping restores the outer one.
    clipStack.push_back(clipStack.empty() ? rect : UiRect::Intersect(clipStack.back(), rect));
}

void UiBatch::PopClip() {
    if (!clipStack.empty()) clipStack.pop_back();
}

// Only the last command can be extended, which keeps quads in the order they were added: textures
// A, B, A give three commands. The reference holds until the next command is appended, so it must
// be used at once.
UiCommand& UiBatch::CommandFor(const Texture* texture) {
    bool clipped = !clipStack.empty();
    UiRect clip = clipped ? clipStack.back() : UiRect();
    if (!commands.empty()) {
        UiCommand& last = commands.back();
        bool sameClip = last.clipped == clipped &&
                        (!clipped || (last.clip.x == clip.x && last.clip.y == clip.y &&
                                      last.clip.width == clip.width && last.clip.height == clip.height));
        if (last.texture == texture && sameClip) return last;
    }
    UiCommand& c = commands.emplace_back();
    c.texture = texture;
    c.clipped = clipped;
    c.clip = clip;
    // The caller appends its indices right after this, so a command's indices form one unbroken
    // run.
    c.firstIndex = uint32_t(indices.size());
    return c;
}

void UiBatch::AddQuad(const Texture* texture, const UiRect& rect, const UiRect& uv, Color color) {
    Vector2 corners[4] = {{rect.x, rect.y},
                          {rect.x, rect.y + rect.height},
                          {rect.x + rect.width, rect.y + rect.height},
                          {rect.x + rect.width, rect.y}};
    AddQuad(texture, corners, uv, color);
}

void UiBatch::AddQuad(const Texture* texture, const Vector2 corners[4], const UiRect& uv, Color color) {
    UiCommand& c = CommandFor(texture);
    // Taken before the new vertices go in. For the second quad it is 4, and the indices become 4,
    // 5, 6 and 4, 6, 7: two triangles sharing the diagonal from the first corner to the third.
    uint32_t base = uint32_t(vertices.size());
    Vector2 uvs[4] = {
        {uv.x, uv.y}, {uv.x, uv.y + uv.height}, {uv.x + uv.width, uv.y + uv.height}, {uv.x + uv.width, uv.y}};
    for (int i = 0; i < 4; ++i)
        vertices.push_back({corners[i], uvs[i], color});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    c.indexCount += 6;
}

void UiBatch::Clear() {
    vertices.clear();
    indices.clear();
    commands.clear();
    // Clips are dropped too, so a push left without its pop can't restrict the quads of the next
    // frame.
    clipStack.clear();
}

} // namespace Engine
