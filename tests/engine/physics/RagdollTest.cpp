// Ragdolls built from parts: held by the animation while alive, falling as one jointed figure when limp.
#include "PhysicsFixture.h"

#include "engine/core/Log.h"
#include "engine/physics/Ragdoll.h"

using namespace Engine;
using namespace PhysicsTest;

namespace {

class Ragdolls : public WorldFixture {
protected:
    // A torso with a head on top and an arm sticking out sideways, standing 2 units up.
    static RagdollDesc Figure(bool limp) {
        RagdollDesc desc;
        desc.limp = limp;
        RagdollPart torso;
        torso.position = {0, 2, 0};
        torso.collider = ColliderDesc::Capsule(0.2f, 0.84f); // rounded: it cannot stay standing
        torso.mass = 5;
        torso.userId = 1;
        RagdollPart head;
        head.position = {0, 2.65f, 0};
        head.collider = ColliderDesc::Sphere(0.2f);
        head.parent = 0;
        head.jointAnchor = {0, 2.42f, 0};
        head.userId = 2;
        RagdollPart arm;
        arm.position = {0.65f, 2.3f, 0};
        arm.collider = ColliderDesc::Capsule(0.08f, 0.6f, CapsuleAxis::X);
        arm.parent = 0;
        arm.joint = JointType::POINT;
        arm.jointAnchor = {0.33f, 2.3f, 0};
        arm.userId = 3;
        desc.parts = {torso, head, arm};
        return desc;
    }
    // How far apart the two sides of a joint have drifted: anchor offset in parent vs child frame.
    float JointGap(const Ragdoll& r, size_t child, Vector3 parentLocal, Vector3 childLocal) const {
        Vector3 a = world.GetPosition(r.Bodies()[0]) + world.GetRotation(r.Bodies()[0]) * parentLocal;
        Vector3 b = world.GetPosition(r.Bodies()[child]) + world.GetRotation(r.Bodies()[child]) * childLocal;
        return Vector3::Distance(a, b);
    }
};

} // namespace

TEST_F(Ragdolls, AliveRagdollFollowsTheBonesAndLimpOneFallsInOnePiece) {
    AddGround();
    std::optional<Ragdoll> ragdoll = Ragdoll::Create(world, Figure(false));
    ASSERT_TRUE(ragdoll);
    ASSERT_EQ(ragdoll->Bodies().size(), 3u);
    EXPECT_EQ(ragdoll->Joints().size(), 2u);
    Steps(20);
    EXPECT_EQ(world.GetPosition(ragdoll->Bodies()[0]), Vector3(0, 2, 0));
    ragdoll->SetBonePose(world, 0, {0, 2, 1}, Quaternion::Identity());
    Steps(1);
    EXPECT_EQ(world.GetPosition(ragdoll->Bodies()[0]), Vector3(0, 2, 1));
    ragdoll->SetBonePose(world, 0, {0, 2, 0}, Quaternion::Identity());
    Steps(1);

    ragdoll->SetLimp(world, true);
    EXPECT_TRUE(ragdoll->IsLimp());
    Steps(250);
    for (BodyId b : ragdoll->Bodies()) {
        EXPECT_FALSE(world.IsKinematic(b));
        float y = world.GetPosition(b).y;
        EXPECT_GT(y, 0.0f); // on the ground, not through it
        EXPECT_LT(y, 0.6f); // and no longer standing
    }
    EXPECT_LT(JointGap(*ragdoll, 1, {0, 0.42f, 0}, {0, -0.23f, 0}), 0.05f);
    EXPECT_LT(JointGap(*ragdoll, 2, {0.33f, 0.3f, 0}, {-0.32f, 0, 0}), 0.05f);
    // Jointed bones never report contacts with each other (unjoined siblings may).
    for (const ContactEvent& e : events) {
        bool torso = e.userId == 1 || e.otherUserId == 1;
        bool limb = e.userId == 2 || e.otherUserId == 2 || e.userId == 3 || e.otherUserId == 3;
        EXPECT_FALSE(torso && limb) << e.userId << " against " << e.otherUserId;
    }
}

TEST_F(Ragdolls, BadPartListLeavesNothingBehind) {
    int sink = Log::AddSink([](LogLevel, std::string_view) {});
    RagdollDesc cycle = Figure(true);
    cycle.parts[1].parent = 2; // a later part cannot be a parent
    RagdollDesc badShape = Figure(true);
    badShape.parts[2].collider.radius = -1;
    RagdollDesc badMass = Figure(true);
    badMass.parts[1].mass = 0;
    RagdollDesc empty;
    for (const RagdollDesc* desc : {&cycle, &badShape, &badMass, &empty}) {
        EXPECT_FALSE(Ragdoll::Create(world, *desc));
        EXPECT_EQ(world.BodyCount(), 0u);
    }
    Log::RemoveSink(sink);
}
