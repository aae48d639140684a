/*
 * Reduces the samples of one step to one per collider pair and compares them with the last step's.
 * Samples gather unsorted in `current`; EndStep sorts and merges them, walks the result against
 * `previous`, and keeps it as the new `previous`. Both lists are in key order without duplicate
 * keys, which lets one pass find the differences.
 */
#include "engine/physics/ContactTracker.h"

#include <algorithm>
#include <tuple>

namespace Engine {

namespace {

// The trigger flag is part of the key: a pair that turns from solid to trigger exits as a
// collision and enters as a trigger.
auto Key(const ContactSample& s) {
    return std::make_tuple(s.serialA, s.serialB, s.isTrigger);
}

bool KeyLess(const ContactSample& a, const ContactSample& b) {
    return Key(a) < Key(b);
}

ContactEvent MakeEvent(ContactEventType type, const ContactSample& s) {
    ContactEvent e;
    e.type = type;
    e.collider = s.colliderA;
    e.otherCollider = s.colliderB;
    e.body = s.bodyA;
    e.otherBody = s.bodyB;
    e.userId = s.userIdA;
    e.otherUserId = s.userIdB;
    if (!s.isTrigger) {
        e.point = s.point;
        e.normal = s.normal;
        e.relativeVelocity = s.relativeVelocity;
    }
    return e;
}

} // namespace

ContactEvent ContactEvent::Flipped() const {
    ContactEvent e = *this;
    std::swap(e.collider, e.otherCollider);
    std::swap(e.body, e.otherBody);
    std::swap(e.userId, e.otherUserId);
    // The contact point is the same from both sides; only the directed values change sign.
    e.normal = -normal;
    e.relativeVelocity = -relativeVelocity;
    return e;
}

void ContactTracker::Add(const ContactSample& sample) {
    current.push_back(sample);
}

void ContactTracker::EndStep(std::vector<ContactEvent>& out) {
    // Stable sort keeps the first of equally deep samples, so the choice does not depend on the sort.
    std::stable_sort(current.begin(), current.end(), KeyLess);
    std::vector<ContactSample> merged;
    merged.reserve(current.size());
    for (const ContactSample& s : current) {
        if (!merged.empty() && Key(merged.back()) == Key(s)) {
            // Strictly less: -0.02 replaces -0.01, while an equal depth keeps the earlier sample.
            if (s.separation < merged.back().separation) merged.back() = s;
            continue;
        }
        merged.push_back(s);
    }

    // Walk both sorted lists together: only in `previous` → exit, in both → stay, only in `merged` → enter.
    size_t i = 0, j = 0;
    while (i < previous.size() || j < merged.size()) {
        // With old pairs 1-2 and 3-4 and new pairs 3-4 and 5-6, the walk gives exit, stay, enter.
        // Neither flag set means equal keys.
        bool takeOld = j == merged.size() || (i < previous.size() && KeyLess(previous[i], merged[j]));
        bool takeNew = i == previous.size() || (j < merged.size() && KeyLess(merged[j], previous[i]));
        if (takeOld) {
            const ContactSample& s = previous[i++];
            out.push_back(MakeEvent(
                s.isTrigger ? ContactEventType::TRIGGER_EXIT : ContactEventType::COLLISION_EXIT, s));
        } else if (takeNew) {
            const ContactSample& s = merged[j++];
            out.push_back(MakeEvent(
                s.isTrigger ? ContactEventType::TRIGGER_ENTER : ContactEventType::COLLISION_ENTER, s));
        } else {
            const ContactSample& s = merged[j++];
            ++i;
            if (!s.isTrigger) out.push_back(MakeEvent(ContactEventType::COLLISION_STAY, s));
        }
    }
    previous = std::move(merged);
    current.clear();
}

void ContactTracker::Clear() {
    current.clear();
    previous.clear();
}

} // namespace Engine
