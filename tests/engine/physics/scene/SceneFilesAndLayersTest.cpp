// Physics content: scene files with colliders and bodies through the registry, layer masks written by
// name, the layer file and what a broken one leaves; and the ragdoll switch on a dressed model.
#include "PhysicsSceneFixture.h"

#include "engine/core/EngineTypes.h"
#include "engine/physics/scene/PhysicsLayers.h"
#include "engine/physics/scene/RagdollController.h"

using namespace Engine;
using namespace PhysicsSceneTest;
using TestSupport::LogCapture;

namespace {

// Checks that physics data written as text arrives correctly in the running scene, and tests
// switching a model's bones to ragdoll and back. The content tests write JSON, load it through the
// runtime or a new PhysicsSystem, and compare components, masks and captured log errors with what
// the text says. The log capture has to exist before the load, or the reported errors would be
// missed. GroundProbe gives the loader a component with a layer mask to fill.
struct GroundProbe : Component {
    LayerMask groundLayer;
    // The string is the JSON key that the scenes below use; the file lists layer names there, and
    // the loaded field holds the combined mask.
    static void Bind(ClassBuilder<GroundProbe>& b) { b.Field("groundLayer", &GroundProbe::groundLayer); }
};

class PhysicsContent : public PhysicsScene {
protected:
    void SetUp() override {
        PhysicsScene::SetUp();
        // Registration comes before any scene is loaded, because the files refer to components by
        // strings such as Engine.BoxCollider and Test.GroundProbe.
        RegisterEngineTypes(rt().GetRegistry());
        rt().GetRegistry().RegisterComponent<GroundProbe>("Test.GroundProbe");
    }
};

} // namespace

TEST_F(PhysicsContent, SceneFileWithCollidersAndABodyLoadsAndSimulates) {
    WriteContent("Scenes/Yard.json", R"({"objects": [
      {"name": "Ground", "layer": 1, "position": [0, -0.5, 0],
       "components": [{"type": "Engine.BoxCollider", "size": [20, 1, 20]}]},
      {"name": "Crate", "position": [0, 3, 0],
       "components": [{"type": "Engine.SphereCollider", "radius": 0.5, "center": [0, 0.5, 0]},
                      {"type": "Engine.Rigidbody", "mass": 2, "constraints": 96, "angularDrag": 5}]},
      {"name": "Gate", "position": [0, 3, 5],
       "components": [{"type": "Engine.CapsuleCollider", "isTrigger": true, "height": 3, "direction": "X"},
                      {"type": "Test.GroundProbe", "groundLayer": ["Ground", "Rail"]}]}
    ]})");
    LogCapture log;
    ASSERT_NE(rt().LoadSceneNow("Yard"), nullptr);
    // The streamed part is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    SceneObject* crate = rt().Find("Crate");
    auto* body = crate->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetMass(), 2.0f);
    EXPECT_EQ(body->GetConstraints(),
              ConstraintMask(BodyConstraint::FREEZE_ROTATION_Y | BodyConstraint::FREEZE_ROTATION_Z));
    // The collider came before the body in the file and still joined it.
    EXPECT_EQ(crate->GetComponent<Collider>()->GetAttachedRigidbody(), body);
    auto* gate = rt().Find("Gate")->GetComponent<CapsuleCollider>();
    EXPECT_TRUE(gate->IsTrigger());
    EXPECT_EQ(gate->GetDirection(), CapsuleAxis::X);
    EXPECT_EQ(rt().Find("Gate")->GetComponent<GroundProbe>()->groundLayer,
              LayerMask::GetMask({"Ground", "Rail"}));

    // The sphere's centre is 0.5 above the object's origin and its radius is 0.5, so the origin
    // drops from 3 to 0. That takes about 0.78 s, or 39 of the 100 steps.
    Steps(100);
    EXPECT_NEAR(crate->GetTransform().GetPosition().y, 0.0f, 0.05f); // the offset sphere rests on the ground
}

// One bad name must not cost the rest: the scene still loads, the mask keeps Ground, and a single
// error names both the place and the unknown layer.
TEST_F(PhysicsContent, AnUnknownLayerNameInAMaskIsReportedWithItsPlace) {
    WriteContent("Scenes/Probe.json", R"({"objects": [
      {"name": "Probe", "components": [{"type": "Test.GroundProbe", "groundLayer": ["Ground", "Lava"]}]}]})");
    LogCapture log;
    ASSERT_NE(rt().LoadSceneNow("Probe"), nullptr);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("Probe"), std::string::npos);
    EXPECT_NE(log.errors[0].find("Lava"), std::string::npos);
    EXPECT_EQ(rt().Find("Probe")->GetComponent<GroundProbe>()->groundLayer, LayerMask::GetMask({"Ground"}));
}

TEST_F(PhysicsContent, TheShippedLayerFileNamesTheGameLayers) {
    // Reads from the shipped content directory into a separate table, so neither the fixture's
    // content nor its world's layers can influence the result.
    Resources resources(TALL_TEST_CONTENT_DIR, rt().GetRegistry());
    CollisionLayers layers;
    LogCapture log;
    PhysicsLayers::Load(resources, PhysicsSystem::LAYERS_FILE, layers);
    EXPECT_TRUE(log.errors.empty());
    for (const char* name : {"Default", "Ground", "Player", "Obstacle", "Pickup", "Trigger", "Ragdoll", "UI",
                             "Rail", "Pole", "HorizontalPole", "Wall"})
        EXPECT_GE(layers.NameToLayer(name), 0) << name;
    EXPECT_FALSE(layers.Collides(layers.NameToLayer("Ragdoll"), layers.NameToLayer("Player")));
    EXPECT_TRUE(layers.Collides(layers.NameToLayer("Player"), layers.NameToLayer("Ground")));
}

// A file that can't be used as a whole leaves the default table, where layer 3 is Obstacle.
// Otherwise only the bad entry is dropped: the 7 leaves layer 3 unnamed, and the pair with Moon is
// skipped while Ground and Player after it still stop colliding.
TEST_F(PhysicsContent, BrokenLayerFilesAreReportedAndLeaveDefaultsOrTheGoodParts) {
    struct Case {
        const char* name;
        const char* text;
        const char* reported;  // part of the error line
        const char* layer3;    // name of layer 3 afterwards
        bool groundHitsPlayer; // matrix entry afterwards
    } cases[] = {
        {"not JSON", "{\"layers\": [", "Physics/layers", "Obstacle", true},
        {"no layer list", R"({"names": []})", "\"layers\" list", "Obstacle", true},
        {"a bad name among good ones", R"({"layers": ["Default", "Ground", "Player", 7]})", "layers[3]", "",
         true},
        {"an unknown layer in a pair",
         R"({"layers": ["Default", "Ground", "Player", "Lava"],
             "ignoreCollisions": [["Ground", "Moon"], ["Ground", "Player"]]})",
         "ignoreCollisions[0]", "Lava", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteContent("Physics/layers.json", c.text);
        LogCapture log;
        // Setting up this system reads the layer file, so the text must be written and the log
        // capture started before it.
        PhysicsSystem system;
        const CollisionLayers& layers = system.GetWorld().Layers();
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find(c.reported), std::string::npos) << log.errors[0];
        EXPECT_EQ(layers.GetName(3), c.layer3);
        EXPECT_EQ(layers.Collides(layers.NameToLayer("Ground"), layers.NameToLayer("Player")),
                  c.groundHitsPlayer);
    }
}

TEST_F(PhysicsContent, RagdollLetsTheBonesFallJoinedAndGivesThemBack) {
    MakeGround();
    SceneObject* model = Make("Model", {0, 3, 0});
    // Added while the model has no bones yet, so the controller can't have collected them at this
    // point; they must be found by the time SetRagdoll runs.
    auto* rig = model->AddComponent<RagdollController>();
    SceneObject* hips = Make("Hips", {0, 3, 0}, model);
    hips->AddComponent<CapsuleCollider>()->SetRadius(0.2f);
    SceneObject* spine = Make("Spine", {0, 4, 0}, hips);
    spine->AddComponent<CapsuleCollider>()->SetRadius(0.2f);
    SceneObject* head = Make("Head", {0, 5, 0}, spine);
    head->AddComponent<SphereCollider>()->SetRadius(0.3f);
    head->SetTag("Head");
    auto groundLog = Record(rt().Find("Ground"));
    // Counted while the bones are still scenery. The same number after switching back shows that
    // no ragdoll body was left in the world.
    size_t bodiesBefore = physics->GetWorld().BodyCount();

    rig->SetRagdoll(true);
    ASSERT_TRUE(rig->IsRagdoll());
    EXPECT_EQ(rig->GetBodies().size(), 3u);
    float spineToHead =
        Vector3::Distance(spine->GetTransform().GetPosition(), head->GetTransform().GetPosition());
    Steps(100);
    EXPECT_LT(hips->GetTransform().GetPosition().y, 1.0f); // it fell to the ground
    // The joints hold: the head stays about as far from the spine as it was.
    EXPECT_NEAR(Vector3::Distance(spine->GetTransform().GetPosition(), head->GetTransform().GetPosition()),
                spineToHead, 0.1f);
    EXPECT_GT(groundLog->Count("CollisionEnter"), 0); // bones report as their own colliders

    rig->SetRagdoll(false);
    EXPECT_FALSE(rig->IsRagdoll());
    // The three bone colliders are scenery again, each on a static body of its own.
    EXPECT_EQ(physics->GetWorld().BodyCount(), bodiesBefore);
    RayHit hit;
    Vector3 at = head->GetTransform().GetPosition();
    // The ray starts 3 above wherever the head came to rest. Hitting its collider shows that the
    // static shape is at the bone's final pose and not where the model stood before the fall.
    EXPECT_EQ(Physics::Raycast(at + Vector3{0, 3, 0}, Vector3::Down(), hit, 10, ALL_LAYERS),
              head->GetComponent<Collider>());
}
