// A burst of coloured paper quads thrown up from the element's rect, falling and spinning until their life
// ends. The view stack's confetti on the overlay canvas; drawn like any graphic, never hit by the pointer.
#pragma once

#include "engine/ui/Graphic.h"

#include <vector>

namespace Engine {

class UiConfetti : public Graphic {
public:
    int32_t count = 120;
    std::vector<Color> colors{
        {1, 0.3f, 0.35f, 1}, {1, 0.8f, 0.2f, 1}, {0.3f, 0.8f, 1, 1}, {0.5f, 1, 0.4f, 1}};
    float minSpeed = 900, maxSpeed = 2000; // canvas units per second
    float spreadDegrees = 35;              // either side of straight up
    float gravity = 2600;
    float lifetime = 2.5f;
    Vector2 pieceSize{28, 16};

    UiConfetti() { raycastTarget = false; }

    // Throws a new burst (added to any that is still flying).
    void Play();
    bool IsPlaying() const { return !pieces.empty(); }
    size_t GetPieceCount() const { return pieces.size(); }

    // Moves the pieces, in real time.
    void LateUpdate() override;
    void Populate(const UiDrawContext& ctx, const UiRect& rect) override;

    static void Bind(ClassBuilder<UiConfetti>& b);

private:
    struct Piece {
        Vector2 position; // from the rect's centre
        Vector2 velocity;
        float angle, spin, age;
        Color color;
    };
    std::vector<Piece> pieces;
};

} // namespace Engine
