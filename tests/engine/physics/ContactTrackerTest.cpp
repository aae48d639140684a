// The enter / stay / exit bookkeeping, fed by hand.
#include "engine/physics/ContactTracker.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

// The tracker is fed hand-made samples, with no physics world behind it, to pin down how touching
// pairs become events. Samples go in through Add, and EndStep closes the step by comparing the
// pairs with those of the step before. Pair builds a sample from two serials, which identify and
// order the pair; user ids are ten times the serials, so an expected 70 means serial 7.
ContactSample Pair(uint64_t a, uint64_t b, bool trigger = false, float separation = 0) {
    ContactSample s;
    s.serialA = a;
    s.serialB = b;
    s.isTrigger = trigger;
    s.userIdA = a * 10;
    s.userIdB = b * 10;
    s.separation = separation;
    s.normal = {0, separation, 0}; // marks which sample won
    return s;
}

// Reduces events to their types so that a whole step can be compared at once, order included.
std::vector<ContactEventType> Types(const std::vector<ContactEvent>& events) {
    std::vector<ContactEventType> types;
    for (const ContactEvent& e : events)
        types.push_back(e.type);
    return types;
}

using T = ContactEventType;

} // namespace

TEST(ContactTracker, PairsMoveThroughEnterStayExit) {
    ContactTracker tracker;
    // Per step, the pairs touching; then the events expected.
    struct Step {
        std::vector<ContactSample> touching;
        std::vector<T> expected;
    } steps[] = {
        {{Pair(1, 2), Pair(3, 4, true)}, {T::COLLISION_ENTER, T::TRIGGER_ENTER}},
        {{Pair(3, 4, true), Pair(1, 2)}, {T::COLLISION_STAY}}, // triggers have no stay
        {{Pair(1, 2)}, {T::COLLISION_STAY, T::TRIGGER_EXIT}},
        {{}, {T::COLLISION_EXIT}},
        {{}, {}},
    };
    // One tracker runs through all rows, so each row's result depends on the row before it. The
    // second row adds the pairs in reverse to show that the order of adding does not matter.
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        for (const ContactSample& s : steps[i].touching)
            tracker.Add(s);
        std::vector<ContactEvent> out;
        tracker.EndStep(out);
        EXPECT_EQ(Types(out), steps[i].expected);
    }
}

TEST(ContactTracker, EventsAreOrderedByPairAndKeepTheDeepestSample) {
    ContactTracker tracker;
    tracker.Add(Pair(5, 9));
    tracker.Add(Pair(2, 7, false, -0.01f));
    // The deepest sample, the one with the most negative separation, is added between two
    // shallower ones, so keeping simply the first or the last would fail.
    tracker.Add(Pair(2, 7, false, -0.05f));
    tracker.Add(Pair(2, 7, false, -0.02f));
    tracker.Add(Pair(2, 3));
    std::vector<ContactEvent> out;
    tracker.EndStep(out);
    // Five samples make three pairs, reported as (2, 3), (2, 7) and (5, 9).
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].userId, 20u);
    EXPECT_EQ(out[0].otherUserId, 30u);
    EXPECT_EQ(out[1].otherUserId, 70u);
    EXPECT_EQ(out[1].normal.y, -0.05f);
    EXPECT_EQ(out[2].userId, 50u);
    EXPECT_EQ(tracker.TouchingCount(), 3u);
}

TEST(ContactTracker, TurningIntoATriggerExitsTheCollisionAndEntersTheTrigger) {
    ContactTracker tracker;
    std::vector<ContactEvent> out;
    tracker.Add(Pair(1, 2));
    tracker.EndStep(out);
    // Drops the first step's enter so that the comparison sees only what the second step reports.
    out.clear();
    tracker.Add(Pair(1, 2, true));
    tracker.EndStep(out);
    // The pair never parts, but its kind changes, so the old contact is closed before the new one
    // opens.
    EXPECT_EQ(Types(out), (std::vector<T>{T::COLLISION_EXIT, T::TRIGGER_ENTER}));
}

TEST(ContactTracker, FlippedEventSeesThePairFromTheOtherSide) {
    ContactEvent e;
    e.userId = 1;
    e.otherUserId = 2;
    e.body = {1, 1};
    e.otherBody = {2, 1};
    e.normal = {0, 1, 0};
    e.relativeVelocity = {0, -3, 1};
    // Flipping swaps the ids and bodies and negates both vectors, so flipping twice gives back the
    // original normal.
    ContactEvent f = e.Flipped();
    EXPECT_EQ(f.userId, 2u);
    EXPECT_EQ(f.otherBody, e.body);
    EXPECT_EQ(f.normal, Vector3(0, -1, 0));
    EXPECT_EQ(f.relativeVelocity, Vector3(0, 3, -1));
    EXPECT_EQ(f.Flipped().normal, e.normal);
}
