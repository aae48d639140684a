// Bodies and scenery following the scene graph: poses both ways, pushes, gravity, the runner's own
// x and z with physics' y, ray casts against components, and repeatable runs.
#include "PhysicsSceneFixture.h"

#include "engine/physics/scene/ConstantForce.h"

#include <cmath>

using namespace Engine;
using namespace PhysicsSceneTest;

namespace {

// Checks that transforms and physics bodies stay in step in both directions, and that ray casts
// see the result. The tests place objects, move them by velocity, gravity, force or a component
// that writes the transform in FixedUpdate, run Steps and compare positions with hand-worked
// values. Several cast rays straight after a change, without a step, to show that queries need
// none. The repeatability test builds runtimes of its own instead of using the fixture's.
class SceneMotion : public PhysicsScene {};

// The runner's movement: forward and sideways integrated here and written every physics step,
// the height taken from the body.
class RunnerWalk : public Component {
public:
    float forwardSpeed = 10;
    float sideSpeed = 5;
    Vector3 position;
    int steps = 0;
    void OnStart() override { position = GetTransform().GetLocalPosition(); }
    void FixedUpdate() override {
        ++steps;
        // The height is read back before the whole position is written. With a stale y, the write
        // below would put the runner back at its old height each step and it would never land.
        position.y = GetComponent<Rigidbody>()->GetPosition().y;
        position.z += forwardSpeed * STEP;
        // Sideways movement is 5 * 0.02 = 0.1 per step, so x reaches the 2.5 limit after about 25
        // steps and stays there.
        position.x = std::fmin(position.x + sideSpeed * STEP, 2.5f);
        // The body's world height is written as a local one, which agrees here because the runner
        // has no parent.
        GetTransform().SetLocalPosition(position);
    }
};

class Mover : public Component {
public:
    Vector3 velocity;
    void FixedUpdate() override {
        GetTransform().SetPosition(GetTransform().GetPosition() + velocity * STEP);
    }
};

} // namespace

// Distances follow from the top faces seen from y = 10: the zone's is at 3, so 7; the ground's at
// 0, so 10; the crate's at 1, so 9. A length of 6.9 ends just above the zone. No step runs first,
// so new colliders must be visible to queries immediately.
TEST_F(SceneMotion, RaysHonourLengthAndMaskSeeTriggersByDefaultAndReturnTheCollider) {
    MakeGround();
    SceneObject* zone = Make("Zone", {0, 2.5f, 0});
    zone->SetLayer(LayerMask::NameToLayer("Trigger"));
    Collider* zoneCollider = AddBox(zone, {2, 1, 2}, true);
    SceneObject* crate = Make("Crate", {5, 0.5f, 0});
    Collider* crateCollider = AddBox(crate, {1, 1, 1});
    Rigidbody* crateBody = AddBody(crate, false, true);
    Collider* groundCollider = rt().Find("Ground")->GetComponent<Collider>();

    struct Case {
        const char* name;
        Vector3 origin;
        float length;
        LayerMask mask;
        bool triggers;
        Collider* expected;
        float distance;
    } cases[] = {
        {"trigger first", {0, 10, 0}, INFINITE_DISTANCE, ALL_LAYERS, true, zoneCollider, 7},
        {"triggers left out", {0, 10, 0}, INFINITE_DISTANCE, ALL_LAYERS, false, groundCollider, 10},
        {"ground layer only",
         {0, 10, 0},
         INFINITE_DISTANCE,
         LayerMask::GetMask({"Ground"}),
         true,
         groundCollider,
         10},
        {"too short", {0, 10, 0}, 6.9f, ALL_LAYERS, true, nullptr, 0},
        {"nothing on the layer",
         {0, 10, 0},
         INFINITE_DISTANCE,
         LayerMask::GetMask({"Pickup"}),
         true,
         nullptr,
         0},
        {"a body's collider", {5, 10, 0}, 20, ALL_LAYERS, true, crateCollider, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RayHit hit;
        Collider* found = Physics::Raycast(c.origin, Vector3::Down(), hit, c.length, c.mask, c.triggers);
        EXPECT_EQ(found, c.expected);
        if (!c.expected) continue;
        EXPECT_EQ(hit.collider, c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_EQ(hit.rigidbody, c.expected == crateCollider ? crateBody : nullptr);
    }
    // Hits come nearest first, the zone at 7 and then the ground at 10. The crate spans x from 4.5
    // to 5.5 and is not on this ray.
    std::vector<RayHit> all = Physics::RaycastAll({0, 10, 0}, Vector3::Down());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider, zoneCollider);
    EXPECT_EQ(all[1].collider, groundCollider);
}

// Expected half widths are worked from size and scale: the box 1 * 2 / 2 = 1, the sphere 0.5 * 3 =
// 1.5, the capsule's radius 0.25 * 2 = 0.5, and the capsule lying along x 3 / 2 = 1.5.
TEST_F(SceneMotion, ColliderSizesFollowTheTransformScale) {
    struct Case {
        const char* name;
        Vector3 scale;
        void (*add)(SceneObject&);
        float halfWidthX; // where a ray along -x meets the shape, from its centre
    } cases[] = {
        {"box",
         {2, 1, 1},
         [](SceneObject& o) {
             o.AddComponent<BoxCollider>()->SetSize({1, 1, 1});
         },
         1.0f},
        {"sphere takes the largest axis",
         {1, 3, 2},
         [](SceneObject& o) { o.AddComponent<SphereCollider>(); },
         1.5f},
        {"capsule across its axis",
         {2, 1, 1},
         [](SceneObject& o) { o.AddComponent<CapsuleCollider>()->SetRadius(0.25f); },
         0.5f},
        {"capsule along x",
         {1, 1, 1},
         [](SceneObject& o) {
             auto* c = o.AddComponent<CapsuleCollider>();
             c->SetDirection(CapsuleAxis::X);
             c->SetHeight(3);
         },
         1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = Make("Shape", {0, 0, 0});
        o->GetTransform().SetLocalScale(c.scale);
        c.add(*o);
        RayHit hit;
        ASSERT_NE(Physics::Raycast({10, 0, 0}, Vector3::Left(), hit), nullptr);
        EXPECT_NEAR(hit.distance, 10 - c.halfWidthX, 1e-3f);
        Bounds b = o->GetComponent<Collider>()->GetBounds();
        EXPECT_NEAR(b.Max().x, c.halfWidthX, 1e-3f);
        // Each shape sits at the origin, so one left behind could stop the next case's ray first.
        rt().DestroyImmediate(o);
    }
}

// The pusher moves 0.04 per step and touches the crate at x = -1 after about 25 steps. It ends at
// 0.4, so the crate should be near 1.4; the 0.9 below allows for a little overlap.
TEST_F(SceneMotion, KinematicBodyMovedByItsTransformPushesADynamicOne) {
    SceneObject* pusher = Make("Pusher", {-2, 0, 0});
    AddBox(pusher, {1, 1, 1});
    AddBody(pusher, false, true);
    pusher->AddComponent<Mover>()->velocity = {2, 0, 0};
    SceneObject* crate = Make("Crate", {0, 0, 0});
    AddBox(crate, {1, 1, 1});
    AddBody(crate, false);
    Steps(60);
    // The pusher travelled 2.4; the crate was shoved ahead of it rather than passed through.
    EXPECT_GT(crate->GetTransform().GetPosition().x, pusher->GetTransform().GetPosition().x + 0.9f);
    // Catches a pusher that never moved: with it still at -2 and the crate at 0, the relative
    // check above would pass.
    EXPECT_GT(crate->GetTransform().GetPosition().x, 0.3f);
}

TEST_F(SceneMotion, StaticChildCollidersFollowTheirMovingParent) {
    SceneObject* level = Make("Level", {0, 0, 0});
    SceneObject* wall = Make("Wall", {0, 0, 0}, level);
    AddBox(wall, {1, 1, 1});
    SceneObject* ball = Make("Ball", {10, 3, 0});
    // Puts the wall into the world at its old place first, so the move that follows has to update
    // an existing collider.
    Steps(1);
    level->GetTransform().SetPosition({10, 0, 0});
    // Seen by queries at once, and by bodies from the next step on.
    EXPECT_EQ(Physics::Raycast({0, 5, 0}, Vector3::Down(), 10), nullptr);
    EXPECT_EQ(Physics::Raycast({10, 5, 0}, Vector3::Down(), 10), wall->GetComponent<Collider>());
    // The ball gets its collider only now, because at (10, 3, 0) it would have blocked the
    // downward ray at x = 10. It then falls onto the wall's top at 0.5 and rests one radius
    // higher, at 1.
    ball->AddComponent<SphereCollider>();
    AddBody(ball);
    Steps(80);
    EXPECT_NEAR(ball->GetTransform().GetPosition().y, 1.0f, 0.05f); // resting on the moved wall
}

TEST_F(SceneMotion, GravityChangesTakeEffectAtTheNextStep) {
    SceneObject* o = Make("Falling", {0, 10, 0});
    o->AddComponent<SphereCollider>();
    Rigidbody* body = AddBody(o);
    Steps(1);
    EXPECT_NEAR(body->GetVelocity().y, -9.81f * STEP, 1e-4f);
    Physics::SetGravity({9.81f, 0, 0});
    EXPECT_EQ(Physics::GetGravity(), Vector3(9.81f, 0, 0));
    // One step of the new gravity adds 0.1962 along x, while the y velocity from the first step
    // stays, since nothing pulls along y any more.
    Steps(1);
    EXPECT_NEAR(body->GetVelocity().x, 9.81f * STEP, 1e-4f);
    EXPECT_NEAR(body->GetVelocity().y, -9.81f * STEP, 1e-4f);
}

TEST_F(SceneMotion, RunnerWritingXAndZLandsOnTheGroundAndWalks) {
    SceneObject* ground = MakeGround();
    auto groundLog = Record(ground);
    SceneObject* runner = Make("Runner", {0, 2, 0});
    auto* capsule = runner->AddComponent<CapsuleCollider>();
    capsule->SetCenter({0, 1, 0});
    Rigidbody* body = AddBody(runner);
    // Without the frozen rotation the capsule could tip over on landing, and its foot would no
    // longer be at the object's origin.
    body->SetConstraints(ConstraintMask(BodyConstraint::FREEZE_ROTATION));
    auto* walk = runner->AddComponent<RunnerWalk>();
    Steps(100);
    Vector3 p = runner->GetTransform().GetPosition();
    EXPECT_NEAR(p.y, 0.0f, 0.05f); // the capsule's foot stands on the ground
    // Each FixedUpdate adds 10 * 0.02 = 0.2 to z. The walk's own counter is used, so the check
    // does not depend on how many of the steps reached the component.
    EXPECT_NEAR(p.z, 0.2f * float(walk->steps), 1e-3f);
    EXPECT_NEAR(p.x, 2.5f, 1e-4f);
    // The transform is written on each step while the runner stands, and those writes must not
    // break the ground contact and start it again.
    EXPECT_EQ(groundLog->Count("CollisionEnter"), 1);
    EXPECT_EQ(groundLog->Count("CollisionExit"), 0);
    EXPECT_NEAR(body->GetVelocity().y, 0.0f, 0.05f);
}

TEST_F(SceneMotion, AWrittenTransformTeleportsADynamicBodyAndKeepsItsVelocity) {
    SceneObject* o = Make("Puck", {0, 0, 0});
    o->AddComponent<SphereCollider>();
    Rigidbody* body = AddBody(o, false);
    body->SetVelocity({5, 0, 0});
    Steps(1);
    EXPECT_NEAR(o->GetTransform().GetPosition().x, 0.1f, 1e-4f);
    o->GetTransform().SetPosition({100, 0, 0});
    // One step at velocity 5 adds 0.1 to the written position. A result near 0.2 would mean the
    // body had ignored the write and gone on from its old place.
    Steps(1);
    EXPECT_NEAR(o->GetTransform().GetPosition().x, 100.1f, 1e-4f);
    EXPECT_NEAR(body->GetVelocity().x, 5.0f, 1e-4f);
}

TEST_F(SceneMotion, ADestroyedRigidbodyLeavesItsCollidersBehindAsScenery) {
    SceneObject* o = Make("Crate", {0, 5, 0});
    Collider* box = AddBox(o, {1, 1, 1});
    Rigidbody* body = AddBody(o);
    Steps(10);
    float y = o->GetTransform().GetPosition().y;
    rt().Destroy(body); // gone at the end of the next frame
    Steps(1);
    // Read again because the body may still fall during the frame that removes it. From here on
    // the height must not change at all.
    y = o->GetTransform().GetPosition().y;
    Steps(20);
    EXPECT_EQ(o->GetTransform().GetPosition().y, y);
    EXPECT_EQ(box->GetAttachedRigidbody(), nullptr);
    RayHit hit;
    EXPECT_EQ(Physics::Raycast({0, 10, 0}, Vector3::Down(), hit), box);
    EXPECT_NEAR(hit.point.y, y + 0.5f, 1e-3f);
}

TEST_F(SceneMotion, ConstantForceAcceleratesItsBody) {
    SceneObject* o = Make("Pushed", {0, 0, 0});
    o->AddComponent<SphereCollider>();
    Rigidbody* body = AddBody(o, false);
    body->SetMass(2);
    auto* push = o->AddComponent<ConstantForce>();
    push->force = {0, 0, 10};
    push->Apply();
    Steps(50);
    EXPECT_NEAR(body->GetVelocity().z, 5.0f, 0.05f); // 10 N on 2 kg for 1 s
}

TEST_F(SceneMotion, ALayerChangeReachesTheWorld) {
    SceneObject* o = Make("Prop", {0, 0, 0});
    AddBox(o, {1, 1, 1});
    LayerMask pickups = LayerMask::GetMask({"Pickup"});
    EXPECT_EQ(Physics::Raycast({0, 5, 0}, Vector3::Down(), 10, pickups), nullptr);
    // The same ray missed a moment ago; with no step in between, the new layer has to reach the
    // world's shape by the time of the next query.
    o->SetLayer(LayerMask::NameToLayer("Pickup"));
    EXPECT_NE(Physics::Raycast({0, 5, 0}, Vector3::Down(), 10, pickups), nullptr);
}

namespace {

// A small tumbling pile, stepped from scratch in a runtime of its own.
std::vector<Vector3> RunPile(const std::string& contentDir) {
    RuntimeConfig config;
    config.contentDir = contentDir;
    // A new runtime for each run keeps state from the first simulation, or from the fixture, out
    // of the second.
    Runtime runtime(config);
    runtime.AddSystem(std::make_unique<PhysicsSystem>());
    SceneObject* ground = runtime.CreateObject("Ground");
    ground->GetTransform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
    std::vector<SceneObject*> boxes;
    for (int i = 0; i < 6; ++i) {
        SceneObject* b = runtime.CreateObject("Box");
        // Small shifts in x and z and a different tilt for each box make the pile topple, so the
        // trajectories include many uneven contacts.
        b->GetTransform().SetPosition({0.3f * float(i % 2), 0.6f + 1.1f * float(i), 0.2f * float(i % 3)});
        b->GetTransform().SetEulerAngles({10.0f * float(i), 5.0f * float(i), 0});
        b->AddComponent<BoxCollider>();
        b->AddComponent<Rigidbody>();
        boxes.push_back(b);
    }
    // Six positions are appended per step, so box i after step s is at index 6 * s + i, and 150
    // steps give 900 samples.
    std::vector<Vector3> trace;
    for (int step = 0; step < 150; ++step) {
        runtime.Frame(STEP);
        for (SceneObject* b : boxes)
            trace.push_back(b->GetTransform().GetPosition());
    }
    return trace;
}

} // namespace

TEST_F(SceneMotion, TheSameSceneRunTwiceGivesIdenticalTrajectories) {
    std::string content = (root / "content").string();
    std::vector<Vector3> first = RunPile(content);
    std::vector<Vector3> second = RunPile(content);
    ASSERT_EQ(first.size(), second.size());
    // The samples are compared exactly, without a tolerance, because any small difference would
    // grow over later contacts.
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(first[i], second[i]) << "sample " << i;
    EXPECT_LT(first.back().y, first[5].y - 1.0f); // the top box did fall: the runs had something to differ in
}

TEST_F(SceneMotion, ChildCollidersShapeTheirBodyWhereverTheyAreHung) {
    MakeGround();
    SceneObject* body = Make("Body", {0, 3, 0});
    AddBody(body);
    SceneObject* foot = Make("Foot", {0, 2, 0}, body); // one unit below the body's origin
    AddBox(foot, {1, 1, 1});
    // Scenery until it is hung under a body, then part of it.
    SceneObject* hat = Make("Hat", {5, 4, 0});
    Collider* hatBox = AddBox(hat, {1, 1, 1});
    // The hat keeps its world position when hung, so it stays one unit above the body's origin and
    // ends at 1.5 + 1 = 2.5.
    hat->GetTransform().SetParent(&body->GetTransform());
    Steps(100);
    EXPECT_EQ(hatBox->GetAttachedRigidbody(), body->GetComponent<Rigidbody>());
    // The foot stands on the ground, the body's origin a unit above it and the hat carried along.
    EXPECT_NEAR(foot->GetTransform().GetPosition().y, 0.5f, 0.05f);
    EXPECT_NEAR(body->GetTransform().GetPosition().y, 1.5f, 0.05f);
    EXPECT_NEAR(hat->GetTransform().GetPosition().y, 2.5f, 0.1f);
}

TEST_F(SceneMotion, AColliderOnAMovingBodyFollowsWhatChangesBelowAndAboveTheBody) {
    SceneObject* holder = Make("Holder", {0, 0, 0});
    SceneObject* body = Make("Body", {0, 0, 0}, holder);
    AddBody(body, false, true);
    SceneObject* arm = Make("Arm", {1, 0, 0}, body);
    Collider* box = AddBox(arm, {1, 1, 1});
    // Casts straight down at the given x and is true only if the arm's box is what it meets, so it
    // tells where the physics shape is and not just the transform.
    auto hitX = [&](float x) { return Physics::Raycast({x, 5, 0}, Vector3::Down(), 10) == box; };
    // The body moves every step; the arm rides along.
    for (int i = 1; i <= 5; ++i) {
        body->GetTransform().SetLocalPosition({float(i), 0, 0});
        Steps(1);
    }
    // The body is at 5 and the arm's offset is 1, so the box covers 5.5 to 6.5.
    EXPECT_TRUE(hitX(6));
    EXPECT_FALSE(hitX(4));
    // The arm itself moves on the body, while the body keeps moving.
    arm->GetTransform().SetLocalPosition({3, 0, 0});
    body->GetTransform().SetLocalPosition({6, 0, 0});
    Steps(1);
    // 6 + 3 = 9. A shape that followed the body but kept its old offset would be found at 7.
    EXPECT_TRUE(hitX(9));
    EXPECT_FALSE(hitX(7));
    // Something above the body grows: the arm's offset and its box grow with it.
    holder->GetTransform().SetLocalScale({2, 2, 2});
    Steps(1);
    // The holder's scale doubles both the body's 6 and the arm's 3, giving 12 + 6 = 18. The box is
    // now 2 wide, so its right face is at 19.
    EXPECT_TRUE(hitX(18));
    RayHit hit;
    ASSERT_EQ(Physics::Raycast({30, 0, 0}, Vector3::Left(), hit), box);
    EXPECT_NEAR(hit.point.x, 19, 1e-3f); // half of a box twice as large
}
