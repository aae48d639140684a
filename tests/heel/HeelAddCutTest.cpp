// Heels growing and being cut on a real runner level: pickups close together, the grace time after a
// cut, several segments in one obstacle, the pieces left on the course, and the stomp's cut.
#include "engine/physics/scene/Colliders.h"
#include "game/Game.h"
#include "heel/BotPlayer.h"
#include "heel/Character.h"
#include "heel/HeelLevel.h"
#include "heel/HeelStack.h"
#include "heel/props/Obstacle.h"
#include "support/game/HeelRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Engine::Vector3;
using Heel::Character;
using Heel::HeelPickup;
using Heel::HeelSegment;

// Expected heights below are multiples of this. A quarter is exact in binary, so n * SEGMENT
// carries no rounding and the float comparisons can be tight.
constexpr float SEGMENT = 0.25f; // the content's segment height

// Tests with a table call SetUp again for each row, so a row starts with bare heels and no grace
// time running. Anything taken from the level, the runtime or the character has to be fetched
// again after that.
class HeelAddCut : public HeelTest::RunnerFixture {
protected:
    void SetUp() override {
        RunnerFixture::SetUp();
        if (HasFatalFailure()) return;
        Run(); // she stays IDLE without a touch, but the physics steps (and the grace timer) run
    }

    // A pickup of the content, registered with the level off the course.
    HeelPickup* MakePickup() {
        // EXPECT is used here because the ASSERT macros need a function returning void. The pickup
        // is placed behind the start, so the tests decide when it is entered by calling its
        // trigger themselves.
        auto tmpl = runtime->GetResources().LoadTemplate("Heel/Templates/HeelPickup");
        EXPECT_TRUE(tmpl);
        Engine::SceneObject* o =
            runtime->Instantiate(*tmpl, {0, 0, -50}, Engine::Quaternion::Identity(), nullptr);
        auto* p = o->GetComponent<HeelPickup>();
        level->AddItem(p);
        return p;
    }
    Engine::Collider& Stand() { return *character->standCollider->GetComponent<Engine::Collider>(); }
    Engine::Collider& Hitbox() {
        for (auto& c : character->bodyTransform->GetChildren())
            if (c->GetName() == "Hitbox") return *c->GetComponent<Engine::Collider>();
        ADD_FAILURE() << "no hitbox";
        return Stand();
    }
    Heel::HeelObject& Column(int i) { return *character->heelObjects[size_t(i)].Get(); }
    // Index 0 is the top-most segment and the numbers grow towards the ground: segment k hangs at
    // -(k + 1) * SEGMENT under its column.
    Engine::Collider& SegmentCollider(int column, int index) {
        return *Column(column).segments[size_t(index)]->GetSceneObject().GetComponent<Engine::Collider>();
    }
    // n pickups taken one after another, every one attached.
    void Grow(int n) {
        for (int i = 0; i < n; ++i) {
            MakePickup()->OnTriggerEnter(Stand());
            Seconds(0.1f);
        }
        ASSERT_EQ(Column(0).GetTotalSegment(), n);
        ASSERT_FLOAT_EQ(character->heelHeight, n * SEGMENT);
        Seconds(0.5f); // past any grace time, the body risen
    }
    // Counts a removed level once, not once for each foot: five segments cut at index 2 give three
    // pieces, although six segments leave the two heels. Objects already marked for destruction
    // are still among the children and have to be skipped.
    int DroppedPieces() {
        int n = 0;
        for (auto& c : level->environment->GetChildren())
            if (c->GetComponent<HeelPickup>() && !c->IsDestroyPending()) ++n;
        return n;
    }
};

struct PickupCase {
    const char* name;
    int gapFrames;     // between the two pickups; -1: the same pickup entered twice
    int attachedPairs; // in the end
};

// The height is booked when the trigger fires, while the segments arrive some frames later. The
// test therefore looks at heelHeight and the body's target before a frame has run, then at the
// columns, and last at the body node, which needs time to rise.
TEST_F(HeelAddCut, PickupsCloseTogetherAllCountAndEachRaisesHerAtOnce) {
    const PickupCase cases[] = {
        {"in the same frame", 0, 2},         {"one frame apart, the first still on its way", 1, 2},
        {"two frames apart", 2, 2},          {"after the first is attached", 5, 2},
        {"one pickup entered twice", -1, 1},
    };
    for (const PickupCase& c : cases) {
        SetUp();
        ASSERT_FALSE(HasFatalFailure());
        HeelPickup* first = MakePickup();
        // With gap -1 both names mean one pickup, so the second entry must add nothing: the height
        // stays 0.25, where two separate pickups give 0.5.
        HeelPickup* second = c.gapFrames < 0 ? first : MakePickup();
        first->OnTriggerEnter(Stand());
        EXPECT_FLOAT_EQ(character->heelHeight, SEGMENT) << c.name;
        Frames(std::max(c.gapFrames, 0));
        second->OnTriggerEnter(Stand());
        EXPECT_FLOAT_EQ(character->heelHeight, c.attachedPairs * SEGMENT) << c.name << ": raised at once";
        EXPECT_FLOAT_EQ(character->bodyLocalPosition.y, c.attachedPairs * SEGMENT) << c.name;
        Seconds(0.2f);
        for (int col = 0; col < 2; ++col) {
            ASSERT_EQ(Column(col).GetTotalSegment(), c.attachedPairs) << c.name;
            for (int k = 0; k < c.attachedPairs; ++k)
                EXPECT_FLOAT_EQ(Column(col).segments[size_t(k)]->GetTransform().GetLocalPosition().y,
                                -(k + 1) * SEGMENT)
                    << c.name << " column " << col << " segment " << k;
        }
        EXPECT_FLOAT_EQ(character->heelHeight, c.attachedPairs * SEGMENT) << c.name;
        Seconds(0.3f);
        EXPECT_NEAR(character->BodyNode()->GetLocalPosition().y, c.attachedPairs * SEGMENT, 1e-3) << c.name;
    }
}

struct Hit {
    int waitFrames; // before this hit
    // Counted from the top; the cut takes this segment and those below it, so index 1 leaves one
    // segment.
    int index;
};

struct GraceCase {
    const char* name;
    std::vector<Hit> hits;
    int left; // segments left of four
};

// 0.3 s are 18 frames. In the last row the hits come 12 and 21 frames after the first: the second
// is ignored, the third cuts at index 1 and leaves one. Had the ignored hit restarted the timer,
// the third would come only 9 frames after it and three would remain.
TEST_F(HeelAddCut, TheGraceTimeAfterACutLetsObstaclesInARowCutOnce) {
    // The content's grace time is 0.3 s; frames are 1/60 s.
    const GraceCase cases[] = {
        {"one hit", {{0, 3}}, 3},
        {"a second obstacle 0.1 s later", {{0, 3}, {6, 1}}, 3},
        {"three in a row within the grace time", {{0, 3}, {3, 2}, {3, 0}}, 3},
        {"a second one after the grace time", {{0, 3}, {21, 1}}, 1},
        {"an ignored hit does not lengthen the grace time", {{0, 3}, {12, 2}, {9, 1}}, 1},
    };
    for (const GraceCase& c : cases) {
        SetUp();
        ASSERT_FALSE(HasFatalFailure());
        Grow(4);
        for (const Hit& h : c.hits) {
            Frames(h.waitFrames);
            level->CutoffCharacterHeelSegments(h.index, false);
        }
        EXPECT_EQ(Column(0).GetTotalSegment(), c.left) << c.name;
        EXPECT_EQ(Column(1).GetTotalSegment(), c.left) << c.name;
        EXPECT_FLOAT_EQ(character->heelHeight, c.left * SEGMENT) << c.name;
    }
}

struct ObstacleCase {
    const char* name;
    std::vector<std::pair<int, int>> touching; // (column, index) of the segments entering in one step
    int left, pieces;
};

// The obstacle has to gather the segments that enter in one step and cut at the smallest index. In
// the second row the order is 3, 1, 2, so cutting at 1 leaves one segment and drops three pieces.
// A cut at the first report would leave three.
TEST_F(HeelAddCut, SegmentsEnteringOneObstacleInOneStepAreCutOnceFromTheTopMost) {
    const ObstacleCase cases[] = {
        {"the lowest segment", {{0, 3}}, 3, 1},
        {"three segments, the top-most reported second", {{0, 3}, {1, 1}, {0, 2}}, 1, 3},
        {"both top segments", {{1, 0}, {0, 0}}, 0, 4},
        {"one segment reported twice", {{0, 2}, {0, 2}}, 2, 2},
    };
    for (const ObstacleCase& c : cases) {
        SetUp();
        ASSERT_FALSE(HasFatalFailure());
        Grow(4);
        auto tmpl = runtime->GetResources().LoadTemplate("Heel/Templates/Obstacle");
        ASSERT_TRUE(tmpl);
        auto* obstacle = level->SpawnItem<Heel::Obstacle>(tmpl.get(), {0, 0, -80},
                                                          Engine::Quaternion::Identity(), nullptr);
        ASSERT_TRUE(obstacle);
        // Looked up before the first trigger, because column and index name a different segment,
        // or none, once something has been cut.
        std::vector<Engine::Collider*> colliders;
        for (auto [col, index] : c.touching)
            colliders.push_back(&SegmentCollider(col, index));
        for (Engine::Collider* collider : colliders)
            obstacle->OnTriggerEnter(*collider);
        Frames(1);
        EXPECT_EQ(Column(0).GetTotalSegment(), c.left) << c.name;
        EXPECT_EQ(Column(1).GetTotalSegment(), c.left) << c.name;
        EXPECT_EQ(DroppedPieces(), c.pieces) << c.name;
        EXPECT_NE(character->state, Character::State::DEAD) << c.name;
    }
}

// The same obstacle gets both touches, so the harmless one must not use it up: the stand collider
// leaves her walking and the hitbox then kills her.
TEST_F(HeelAddCut, AnObstacleKillsOnlyThroughHerLethalCollider) {
    auto tmpl = runtime->GetResources().LoadTemplate("Heel/Templates/Obstacle");
    ASSERT_TRUE(tmpl);
    auto* obstacle =
        level->SpawnItem<Heel::Obstacle>(tmpl.get(), {0, 0, -80}, Engine::Quaternion::Identity(), nullptr);
    ASSERT_TRUE(obstacle);
    character->SetState(Character::State::WALK);
    obstacle->OnTriggerEnter(Stand());
    EXPECT_EQ(character->state, Character::State::WALK) << "the stand collider is not lethal";
    obstacle->OnTriggerEnter(Hitbox());
    EXPECT_EQ(character->state, Character::State::DEAD);
}

struct CutCase {
    int segments, index;
    bool deleteSegments;
    int left, pieces;
};

// A cut at 2 of 5 removes three segments, so the root jumps up by 0.75 to the new soles while the
// body stays where it was in the world; she falls from there. With an index outside the column, or
// an empty column, neither heights nor counts change.
TEST_F(HeelAddCut, ACutDropsTheRemovedPiecesAtHerFeetAndSheFallsByTheLostHeight) {
    const CutCase cases[] = {
        {5, 2, false, 2, 3},  {5, 0, false, 0, 5}, {5, 4, false, 4, 1}, {5, 2, true, 2, 0},
        {3, -1, false, 3, 0}, // outside the column: nothing happens
        {3, 3, false, 3, 0},  {3, 7, false, 3, 0}, {0, 0, false, 0, 0}, {0, -1, true, 0, 0},
    };
    for (const CutCase& c : cases) {
        SetUp();
        ASSERT_FALSE(HasFatalFailure());
        Grow(c.segments);
        const std::string where = std::to_string(c.segments) + " cut at " + std::to_string(c.index) +
                                  (c.deleteSegments ? " deleting" : "");
        // Taken before the cut, because the pieces lie from the old foot height up and the root
        // has moved by the time they are checked.
        Vector3 feet = character->position;
        float bodyY = character->BodyNode()->GetPosition().y;
        float rootY = character->GetTransform().GetPosition().y;
        level->CutoffCharacterHeelSegments(c.index, c.deleteSegments);
        EXPECT_EQ(Column(0).GetTotalSegment(), c.left) << where;
        EXPECT_EQ(Column(1).GetTotalSegment(), c.left) << where;
        EXPECT_FLOAT_EQ(character->heelHeight, c.left * SEGMENT) << where;
        EXPECT_NEAR(character->BodyNode()->GetPosition().y, bodyY, 1e-4)
            << where << ": the body keeps its height";
        EXPECT_NEAR(character->GetTransform().GetPosition().y, rootY + (c.segments - c.left) * SEGMENT, 1e-4)
            << where;
        EXPECT_EQ(DroppedPieces(), c.pieces) << where;
        // Stacked a segment apart from her feet up, lying still: no collider to take them up again.
        std::vector<float> heights;
        for (auto& o : level->environment->GetChildren()) {
            auto* piece = o->GetComponent<HeelPickup>();
            if (!piece) continue;
            Vector3 at = o->GetTransform().GetPosition();
            EXPECT_NEAR(at.x, feet.x, 1e-4) << where;
            EXPECT_NEAR(at.z, feet.z, 1e-4) << where;
            heights.push_back(at.y - feet.y);
            auto* box = o->GetComponent<Engine::BoxCollider>();
            ASSERT_TRUE(box);
            EXPECT_FALSE(box->IsEnabled()) << where;
            // Calling the trigger directly goes round the disabled box, so the count further down
            // also shows that the piece itself refuses to be taken.
            piece->OnTriggerEnter(Stand());
        }
        std::sort(heights.begin(), heights.end());
        for (size_t i = 0; i < heights.size(); ++i)
            EXPECT_NEAR(heights[i], float(i) * SEGMENT, 1e-4) << where;
        Seconds(0.1f);
        EXPECT_EQ(Column(0).GetTotalSegment(), c.left) << where << ": a dropped piece is not picked up";
    }
}

struct StompCase {
    const char* name;
    int segments;
    float grace; // left at the start of the stomp
    int left;
};

// The landing falls between frame 28 and frame 34 after BeginStomp, about half a second in. Until
// then neither the callback nor the cut may happen; afterwards she twerks, whether or not a heel
// was there to cut.
TEST_F(HeelAddCut, AStompCutsOneSegmentOfEachHeelUnlessInTheGraceTime) {
    const StompCase cases[] = {
        {"three heels", 3, 0, 2},
        {"the last heel", 1, 0, 0},
        {"no heels", 0, 0, 0},
        {"in the grace time", 2, 2.0f, 2},
    };
    for (const StompCase& c : cases) {
        SetUp();
        ASSERT_FALSE(HasFatalFailure());
        Grow(c.segments);
        character->SetState(Character::State::WALK);
        // Set after Grow, whose closing wait would have used part of it up. Two seconds outlast
        // the stomp, so the landing finds the timer running and cuts nothing.
        character->heelCollisionWaitTimer = c.grace;
        int calls = 0;
        level->BeginStomp(character->position.z + 2, [&calls] { ++calls; });
        Frames(1);
        EXPECT_EQ(character->state, Character::State::STOMP) << c.name;
        Seconds(0.45f);
        EXPECT_EQ(calls, 0) << c.name;
        EXPECT_EQ(Column(0).GetTotalSegment(), c.segments) << c.name;
        Seconds(0.1f);
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_EQ(character->state, Character::State::TWERK) << c.name;
        EXPECT_EQ(Column(0).GetTotalSegment(), c.left) << c.name;
        EXPECT_EQ(Column(1).GetTotalSegment(), c.left) << c.name;
        // A stomp destroys what it cuts instead of leaving it on the course as an obstacle does.
        EXPECT_EQ(DroppedPieces(), 0) << c.name;
    }
}

// Played by the bot through the first level: three pickups, then a block half a metre high on her line.
TEST_F(HeelAddCut, ABlockOnTheCourseTakesTheSegmentsItReachesAndLeavesThoseAboveIt) {
    Heel::BotPlayer bot(*runtime, true);
    Heel::Obstacle* block = nullptr;
    for (Heel::Obstacle* o : runtime->FindObjectsOfType<Heel::Obstacle>())
        if (std::fabs(o->GetTransform().GetPosition().x + 1.5f) < 0.01f &&
            o->GetTransform().GetPosition().z < 60)
            block = o;
    ASSERT_TRUE(block) << "the level's first block on the left line";
    const float blockZ = block->GetTransform().GetPosition().z;
    const float top = block->GetSceneObject().GetComponent<Engine::Collider>()->GetBounds().Max().y;
    int before = 0;
    // Capped at 1200 frames, twenty seconds, so that a runner who dies or stops on the way fails
    // the checks instead of hanging the test.
    for (int f = 0; f < 60 * 20 && character->position.z < blockZ + 2; ++f) {
        if (character->position.z < blockZ - 2) before = Column(0).GetTotalSegment();
        bot.BeforeFrame();
        runtime->Frame(FRAME_TIME);
    }
    ASSERT_EQ(before, 3) << "the three pickups before the block";
    ASSERT_NE(character->state, Character::State::DEAD);
    // Segment k (from the top) fills [(n - 1 - k) s, (n - k) s] above the ground.
    int above = 0;
    // With three segments the undersides are at 0.5, 0.25 and 0. A block top of 0.5 spares only
    // the first, so one stays and two drop. The small tolerance lets an underside level with the
    // top count as above it.
    for (int k = 0; k < before; ++k)
        if ((before - 1 - k) * SEGMENT >= top - 1e-3f) ++above;
    EXPECT_EQ(Column(0).GetTotalSegment(), above);
    EXPECT_EQ(Column(1).GetTotalSegment(), above);
    EXPECT_EQ(DroppedPieces(), before - above);
    for (auto& piece : level->environment->GetChildren())
        EXPECT_NEAR(piece->GetTransform().GetPosition().z, blockZ, 0.5f) << "left where she met the block";
}

} // namespace
