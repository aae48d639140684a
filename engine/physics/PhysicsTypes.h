// Plain data shared by the physics world and its callers: handles, body and collider descriptions,
// contact events and ray hits. No physics library types leak through here.
#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// A handle into one of the world's tables. A handle whose target was destroyed stays invalid forever:
// slots are reused only with a new generation.
template <class Tag> struct PhysicsHandle {
    uint32_t slot = 0;
    uint32_t generation = 0; // 0 never names a live object

    constexpr bool IsNull() const { return generation == 0; }
    constexpr uint64_t Packed() const { return (uint64_t(generation) << 32) | slot; }
    constexpr bool operator==(const PhysicsHandle&) const = default;
};

using BodyId = PhysicsHandle<struct BodyTag>;
using ColliderId = PhysicsHandle<struct ColliderTag>;
using JointId = PhysicsHandle<struct JointTag>;

// One bit per layer (0-31). Converts to and from its bits, so masks combine like plain integers.
// The name lookups ask the running physics system (or the default layer table when none runs).
struct LayerMask {
    uint32_t value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(uint32_t bits) : value(bits) {}
    constexpr operator uint32_t() const { return value; }
    constexpr LayerMask& operator|=(uint32_t bits) {
        value |= bits;
        return *this;
    }
    constexpr LayerMask& operator&=(uint32_t bits) {
        value &= bits;
        return *this;
    }

    // Layer number of a named layer, or -1 (the game asks for "Obstacle" this way).
    static int32_t NameToLayer(std::string_view name);
    // Name of a layer, empty for unnamed or invalid ones.
    static std::string LayerToName(int32_t layer);
    // Mask of the named layers; unknown names are reported and left out.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
};
inline constexpr LayerMask ALL_LAYERS{0xFFFFFFFFu};

enum class BodyType : int32_t {
    STATIC = 0,    // never moves by itself; the caller may still move it (scenery)
    DYNAMIC = 1,   // moved by forces, gravity and contacts
    KINEMATIC = 2, // moved by the caller's target poses; pushes dynamic bodies, is not pushed back
};

// Per-axis freezes, combined as a bit mask (FREEZE_ROTATION_Y | FREEZE_ROTATION_Z == 96).
enum class BodyConstraint : int32_t {
    NONE = 0,
    FREEZE_POSITION_X = 2,
    FREEZE_POSITION_Y = 4,
    FREEZE_POSITION_Z = 8,
    FREEZE_POSITION = 14,
    FREEZE_ROTATION_X = 16,
    FREEZE_ROTATION_Y = 32,
    FREEZE_ROTATION_Z = 64,
    FREEZE_ROTATION = 112,
    FREEZE_ALL = 126,
};
using ConstraintMask = uint32_t;
constexpr ConstraintMask operator|(BodyConstraint a, BodyConstraint b) {
    return ConstraintMask(a) | ConstraintMask(b);
}
constexpr ConstraintMask operator|(ConstraintMask a, BodyConstraint b) {
    return a | ConstraintMask(b);
}

// How AddForce and AddTorque interpret their vector.
enum class ForceMode : int32_t {
    FORCE = 0,           // mass × length / s², spread over the next step
    IMPULSE = 1,         // mass × length / s, applied at once
    VELOCITY_CHANGE = 2, // length / s, applied at once, mass ignored
    ACCELERATION = 3,    // length / s², spread over the next step, mass ignored
};

struct BodyDesc {
    BodyType type = BodyType::DYNAMIC;
    Vector3 position = Vector3::Zero();
    Quaternion rotation = Quaternion::Identity();
    float mass = 1.0f; // dynamic bodies only; must be positive
    bool useGravity = true;
    bool detectCollisions = true;
    ConstraintMask constraints = 0;
    float drag = 0.0f;         // linear velocity shrinks by 1 / (1 + drag · dt) each step
    float angularDrag = 0.05f; // the same for the angular velocity
    uint64_t userId = 0;       // opaque to the world; the component layer stores its scene object here
};

enum class ShapeType : int32_t { BOX = 0, SPHERE = 1, CAPSULE = 2, MESH = 3 };

// Axis along which a capsule's height runs, in the collider's local frame.
enum class CapsuleAxis : int32_t { X = 0, Y = 1, Z = 2 };

struct ColliderDesc {
    ShapeType shape = ShapeType::BOX;
    Vector3 halfExtents{0.5f, 0.5f, 0.5f};   // box
    float radius = 0.5f;                     // sphere and capsule
    float height = 2.0f;                     // capsule: end to end, caps included; at least 2 × radius
    CapsuleAxis axis = CapsuleAxis::Y;       // capsule
    std::vector<Vector3> vertices = {};      // mesh (static bodies only)
    std::vector<uint32_t> indices = {};      // mesh: three per triangle
    Vector3 scale = Vector3::One();          // the caller's scale, applied on top of the sizes above
    Vector3 localPosition = Vector3::Zero(); // pose relative to the body
    Quaternion localRotation = Quaternion::Identity();
    int32_t layer = 0; // 0-31
    bool isTrigger = false;
    bool enabled = true;
    uint64_t userId = 0; // opaque to the world; the component layer stores its scene object here

    static ColliderDesc Box(Vector3 halfExtents);
    static ColliderDesc BoxSize(Vector3 size) { return Box(size * 0.5f); }
    static ColliderDesc Sphere(float radius);
    static ColliderDesc Capsule(float radius, float height, CapsuleAxis axis = CapsuleAxis::Y);
    static ColliderDesc Mesh(std::vector<Vector3> vertices, std::vector<uint32_t> indices);
};

enum class ContactEventType : int32_t {
    TRIGGER_ENTER = 0,
    TRIGGER_EXIT = 1,
    COLLISION_ENTER = 2,
    COLLISION_STAY = 3,
    COLLISION_EXIT = 4,
};

// One event per collider pair and step. The pair is ordered: `collider` is the one created first.
// Seen from `collider`: `normal` points from the other collider towards it, and `relativeVelocity`
// is its body's velocity minus the other body's at the contact point, as they were when the step began.
// Flipped() gives the same event seen from the other side. Trigger events carry no contact data.
// Exit events may name colliders and bodies that no longer exist.
struct ContactEvent {
    ContactEventType type = ContactEventType::COLLISION_ENTER;
    ColliderId collider, otherCollider;
    BodyId body, otherBody;
    uint64_t userId = 0, otherUserId = 0;
    Vector3 point;
    Vector3 normal;
    Vector3 relativeVelocity;

    bool IsTrigger() const {
        return type == ContactEventType::TRIGGER_ENTER || type == ContactEventType::TRIGGER_EXIT;
    }
    ContactEvent Flipped() const;
};

struct RaycastHit {
    float distance = 0.0f;
    Vector3 point;
    Vector3 normal;
    ColliderId collider;
    BodyId body;
    uint64_t userId = 0; // the collider's
};

inline constexpr float INFINITE_DISTANCE = std::numeric_limits<float>::infinity();

enum class JointType : int32_t {
    POINT = 0,      // the two bodies share one anchor point and turn freely about it
    CONE_TWIST = 1, // as POINT, with the swing about the axis limited to a cone and the twist limited too
};

struct JointDesc {
    JointType type = JointType::POINT;
    BodyId bodyA = {}, bodyB = {};
    Vector3 anchor = Vector3::Zero();  // world position of the shared point at creation
    Vector3 twistAxis = Vector3::Up(); // cone-twist: world direction of the cone's axis at creation
    float swingLimitDeg = 45.0f;       // cone-twist: half angle of the cone
    float twistLimitDeg = 30.0f;       // cone-twist: twist either way about the axis
    bool collideConnected = false;     // whether the two joined bodies still collide with each other
};

} // namespace Engine
