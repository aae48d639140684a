// Scenes with physics components over a throw-away runtime: one fixed step per frame, and a recorder
// component whose journal outlives it, so tests can tell that a destroyed component was not called.
#pragma once

#include "support/engine/RuntimeFixture.h"

#include "engine/physics/scene/Colliders.h"
#include "engine/physics/scene/Physics.h"
#include "engine/physics/scene/PhysicsSystem.h"
#include "engine/physics/scene/Rigidbody.h"

#include <memory>
#include <string>
#include <vector>

namespace PhysicsSceneTest {

using namespace Engine;

// Builds small scenes of colliders and rigidbodies, steps them and keeps a record of the contact
// callbacks they receive. A test makes objects with the helpers, attaches a recorder through
// Record() and calls Steps(); the physics callbacks then reach the recorder, which appends them to
// a journal that the test reads. The journal is shared between recorder and test.
inline constexpr float STEP = 0.02f;

// The names and tag are copies and stay readable after the other object is destroyed. otherBody is
// a plain pointer and does not, so compare it but don't follow it once that body may be gone.
struct Call {
    std::string kind;      // "TriggerEnter", "CollisionStay", ...
    std::string otherName; // the other collider's object
    std::string otherTag;
    Vector3 normal;
    Vector3 relativeVelocity;
    Rigidbody* otherBody = nullptr;
};

struct Journal {
    std::vector<Call> calls;
    int Count(const std::string& kind) const {
        int n = 0;
        for (const Call& c : calls)
            n += c.kind == kind;
        return n;
    }
    // Null when no such call was recorded. The pointer goes into the vector, so a later recorded
    // call can invalidate it: use it before stepping on.
    const Call* First(const std::string& kind) const {
        for (const Call& c : calls)
            if (c.kind == kind) return &c;
        return nullptr;
    }
};

class ContactRecorder : public Component {
public:
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();

    void OnTriggerEnter(Collider& o) override { Trigger("TriggerEnter", o); }
    void OnTriggerStay(Collider& o) override { Trigger("TriggerStay", o); }
    void OnTriggerExit(Collider& o) override { Trigger("TriggerExit", o); }
    void OnCollisionEnter(const Collision& c) override { Solid("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override { Solid("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { Solid("CollisionExit", c); }

private:
    void Trigger(const char* kind, Collider& o) {
        // The values follow the field order of Call. A trigger callback brings no contact data, so
        // the normal, velocity and body stay empty.
        journal->calls.push_back({kind, o.GetName(), o.GetSceneObject().GetTag(), {}, {}, nullptr});
    }
    void Solid(const char* kind, const Collision& c) {
        journal->calls.push_back({kind, c.collider->GetName(), c.GetSceneObject().GetTag(),
                                  c.GetContactNormal(), c.relativeVelocity, c.rigidbody});
    }
};

class PhysicsScene : public TestSupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        // The runtime takes ownership of the system; physics just points to it.
        physics = rt().AddSystem(std::make_unique<PhysicsSystem>());
    }

    SceneObject* Make(const std::string& name, Vector3 position, SceneObject* parent = nullptr) {
        SceneObject* o = rt().CreateObject(name, parent ? &parent->GetTransform() : nullptr);
        o->GetTransform().SetPosition(position);
        return o;
    }
    BoxCollider* AddBox(SceneObject* o, Vector3 size, bool trigger = false) {
        auto* box = o->AddComponent<BoxCollider>();
        // Takes the full size, not the half extents that ColliderDesc::Box() takes.
        box->SetSize(size);
        box->SetTrigger(trigger);
        return box;
    }
    // A static 40 × 1 × 80 slab on the ground layer, top face at y = 0.
    SceneObject* MakeGround() {
        // Centred on z = 20, so the slab runs from z = -20 to 60 and leaves more room ahead of the
        // origin than behind it.
        SceneObject* ground = Make("Ground", {0, -0.5f, 20});
        ground->SetLayer(LayerMask::NameToLayer("Ground"));
        AddBox(ground, {40, 1, 80});
        return ground;
    }
    Rigidbody* AddBody(SceneObject* o, bool gravity = true, bool kinematic = false) {
        auto* body = o->AddComponent<Rigidbody>();
        body->SetUseGravity(gravity);
        body->SetKinematic(kinematic);
        return body;
    }
    std::shared_ptr<Journal> Record(SceneObject* o) { return o->AddComponent<ContactRecorder>()->journal; }

    // One frame of exactly one fixed step.
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            rt().Frame(STEP);
    }

    PhysicsSystem* physics = nullptr;
};

} // namespace PhysicsSceneTest
