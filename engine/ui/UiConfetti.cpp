/*
 * Throws bursts of spinning paper quads and moves them until they age out. Play adds pieces to a
 * shared list, LateUpdate moves and removes them, and Populate draws what is left around the
 * rect's centre.
 */
#include "engine/ui/UiConfetti.h"

#include "engine/core/Time.h"
#include "engine/math/Random.h"

#include <cmath>

namespace Engine {

void UiConfetti::Play() {
    constexpr float DEG = 3.14159265358979f / 180.0f;
    for (int i = 0; i < count; ++i) {
        float angle = Random::Range(-spreadDegrees, spreadDegrees) * DEG;
        float speed = Random::Range(minSpeed, maxSpeed);
        Piece p;
        p.position = {Random::Range(-20.0f, 20.0f), 0};
        // The angle is measured from straight up, so sine gives x: 35 degrees at speed 1000 is
        // about (574, 819).
        p.velocity = {std::sin(angle) * speed, std::cos(angle) * speed};
        p.angle = Random::Range(0.0f, 360.0f) * DEG;
        p.spin = Random::Range(-12.0f, 12.0f);
        p.age = 0;
        p.color = colors.empty() ? Color::White() : colors[size_t(Random::Range(0, int(colors.size())))];
        pieces.push_back(p);
    }
}

void UiConfetti::LateUpdate() {
    float dt = Time::UnscaledDeltaTime();
    for (Piece& p : pieces) {
        p.velocity.y -= gravity * dt;
        // The power makes the drag independent of frame rate: 0.6 of the speed is left after one
        // second, however many frames it took.
        p.velocity *= std::pow(0.6f, dt); // air drag: paper drifts rather than drops
        p.position += p.velocity * dt;
        p.angle += p.spin * dt;
        p.age += dt;
    }
    std::erase_if(pieces, [this](const Piece& p) { return p.age >= lifetime; });
}

void UiConfetti::Populate(const UiDrawContext& ctx, const UiRect& rect) {
    Vector2 centre = RectCenter(rect);
    Vector2 h = pieceSize * 0.5f;
    for (const Piece& p : pieces) {
        Color c = DrawColor(ctx.alpha) * p.color;
        // With a lifetime of 2.5 a piece is solid until age 2.1 and at half alpha at 2.3.
        c.a *= std::clamp((lifetime - p.age) / 0.4f, 0.0f, 1.0f); // fades out over its last moments
        // A paper flutters: its height swings with the spin.
        float flutter = std::abs(std::cos(p.angle * 1.7f));
        float cs = std::cos(p.angle), sn = std::sin(p.angle);
        // The piece's half axes, turned by its angle. Flutter shortens just the height, down to an
        // edge-on line at 0.
        Vector2 ax{cs * h.x, sn * h.x}, ay{-sn * h.y * flutter, cs * h.y * flutter};
        Vector2 o = centre + p.position;
        Vector2 corners[4] = {o - ax - ay, o - ax + ay, o + ax + ay, o + ax - ay};
        ctx.AddQuad(nullptr, corners, {0, 0, 1, 1}, c);
    }
}

void UiConfetti::Bind(ClassBuilder<UiConfetti>& b) {
    b.Base<Graphic>();
    b.Field("count", &UiConfetti::count).Field("colors", &UiConfetti::colors);
    b.Field("minSpeed", &UiConfetti::minSpeed).Field("maxSpeed", &UiConfetti::maxSpeed);
    b.Field("spreadDegrees", &UiConfetti::spreadDegrees).Field("gravity", &UiConfetti::gravity);
    b.Field("lifetime", &UiConfetti::lifetime).Field("pieceSize", &UiConfetti::pieceSize);
    b.Method("Play", &UiConfetti::Play);
}

} // namespace Engine
