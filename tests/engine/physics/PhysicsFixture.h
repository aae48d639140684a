// Shared set-up for the physics world tests: a world, a ground slab and small helpers to count events.
#pragma once

#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace PhysicsTest {

using namespace Engine;

inline constexpr float STEP = 0.02f;

class WorldFixture : public ::testing::Test {
protected:
    PhysicsWorld world;
    std::vector<ContactEvent> events; // everything drained so far

    // A static 20 × 1 × 20 slab whose top face is at y = 0.
    BodyId AddGround(int32_t layer = 0, uint64_t userId = 1000) {
        BodyId ground = world.CreateBody({.type = BodyType::STATIC, .position = {0, -0.5f, 0}});
        ColliderDesc box = ColliderDesc::Box({10, 0.5f, 10});
        box.layer = layer;
        box.userId = userId;
        groundCollider = world.AddCollider(ground, box);
        return ground;
    }

    BodyId AddBox(BodyType type, Vector3 position, Vector3 half = {0.5f, 0.5f, 0.5f}, uint64_t userId = 1,
                  bool trigger = false) {
        BodyId body = world.CreateBody({.type = type, .position = position});
        ColliderDesc box = ColliderDesc::Box(half);
        box.userId = userId;
        box.isTrigger = trigger;
        lastCollider = world.AddCollider(body, box);
        return body;
    }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            world.Step(STEP);
            std::vector<ContactEvent> drained = world.DrainEvents();
            events.insert(events.end(), drained.begin(), drained.end());
        }
    }

    // Events of one type that involve the collider with this user id (on either side).
    int Count(ContactEventType type, uint64_t userId) const {
        return int(std::count_if(events.begin(), events.end(), [&](const ContactEvent& e) {
            return e.type == type && (e.userId == userId || e.otherUserId == userId);
        }));
    }

    ColliderId groundCollider;
    ColliderId lastCollider;
};

} // namespace PhysicsTest
