// Turns the set of touching collider pairs seen in each step into enter, stay and exit events.
// Used by the physics world; knows nothing of the physics library, so its rules are testable alone.
#pragma once

#include "engine/physics/PhysicsTypes.h"

#include <cstdint>
#include <vector>

namespace Engine {

// One touching pair as seen in one step. The world fills `serialA` < `serialB` (collider creation order)
// and orients normal and relative velocity as seen from collider A.
struct ContactSample {
    uint64_t serialA = 0, serialB = 0;
    bool isTrigger = false;
    ColliderId colliderA, colliderB;
    BodyId bodyA, bodyB;
    uint64_t userIdA = 0, userIdB = 0;
    Vector3 point, normal, relativeVelocity;
    float separation = 0.0f; // negative when overlapping; the deepest sample of a pair wins
};

class ContactTracker {
public:
    // Records a pair touching in the current step; several samples of one pair keep the deepest.
    void Add(const ContactSample& sample);
    // Compares this step's pairs with the previous step's, appends the events in pair order, and makes
    // this step's pairs the new reference.
    void EndStep(std::vector<ContactEvent>& out);
    // Forgets every pair without reporting exits (the world is going away).
    void Clear();

    size_t TouchingCount() const { return previous.size(); }

private:
    std::vector<ContactSample> current;  // unsorted while a step gathers
    std::vector<ContactSample> previous; // sorted by pair key
};

} // namespace Engine
