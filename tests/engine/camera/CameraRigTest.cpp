/*
 * Checks how a camera brain chooses among virtual cameras and carries the view to the chosen one.
 * The brain shares an object with the scene camera; on each step it writes the live camera's
 * position and field of view there, either at once or through a blend, and the tests read the
 * result from that object. Virtual cameras compete by priority and then by latest activation. A
 * shot sequence sits on a virtual camera's object and directs that camera's view, so it shows only
 * while that camera is live.
 */
#include "support/engine/RuntimeFixture.h"

#include "engine/camera/CameraBrain.h"
#include "engine/camera/ShotSequence.h"
#include "engine/core/EngineTypes.h"
#include "engine/scene/SceneCamera.h"

using namespace Engine;
using TestSupport::RuntimeFixture;

namespace {

class CameraRig : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        rt().CreateScene("Test");
        SceneObject* main = rt().CreateObject("Main Camera");
        lens = main->AddComponent<SceneCamera>();
        brain = main->AddComponent<CameraBrain>();
        // With no blend time a change of camera is a cut, so a test sees the result after one step
        // unless it asks for a blend.
        brain->defaultBlendTime = 0;
    }
    // Puts each virtual camera on an object of its own, whose transform holds the position and
    // whose name the blend rules match.
    VirtualCamera* Camera(const std::string& name, int priority, Vector3 position, float fov = 60) {
        SceneObject* o = rt().CreateObject(name);
        o->GetTransform().SetPosition(position);
        auto* c = o->AddComponent<VirtualCamera>();
        c->priority = priority;
        c->fieldOfView = fov;
        return c;
    }
    // The brain moves the object it sits on, so this is the final view after choosing and
    // blending, not the position of a virtual camera.
    Vector3 Shown() const { return brain->GetTransform().GetPosition(); }
    SceneCamera* lens = nullptr;
    CameraBrain* brain = nullptr;
};

} // namespace

TEST_F(CameraRig, TheHighestPriorityWinsAndTheLatestActivatedBreaksTies) {
    VirtualCamera* run = Camera("Run", 10, {0, 2, -5}, 50);
    VirtualCamera* win = Camera("Win", 9, {3, 3, 3}, 40);
    Step();
    EXPECT_EQ(brain->GetLiveCamera(), run);
    EXPECT_EQ(Shown(), Vector3(0, 2, -5));
    EXPECT_EQ(lens->fieldOfView, 50);
    win->SetPriority(11); // the runner's HIGH_PRIORITY
    Step();
    EXPECT_EQ(brain->GetLiveCamera(), win);
    EXPECT_EQ(Shown(), Vector3(3, 3, 3)); // no blend time: a cut
    EXPECT_EQ(lens->fieldOfView, 40);
    // Equal priorities: the one activated last is shown.
    win->SetPriority(10);
    // Win is live and now tied with Run at 10. Switching Run off and on makes it the later
    // activation, which takes the view back.
    run->SetEnabled(false);
    run->SetEnabled(true);
    Step();
    EXPECT_EQ(brain->GetLiveCamera(), run);
    // This breaks the same tie the other way without switching the camera off or changing its
    // priority.
    win->Prioritize();
    Step();
    EXPECT_EQ(brain->GetLiveCamera(), win);
    // The live camera going away hands over to the next best.
    win->GetSceneObject().SetActive(false);
    Step();
    EXPECT_EQ(brain->GetLiveCamera(), run);
}

TEST_F(CameraRig, BlendsFinishAtTheirAuthoredTime) {
    // The frame counts are the expected blend time times 60. No rule leaves the default 1 s, so 60
    // frames; a matching rule beats the default, so 0.5 s is 30. In the third case both wildcard
    // rules match and the first listed, 0.25 s, applies: 15 frames. A time of 0 is a cut that
    // needs one frame.
    struct Case {
        std::vector<CameraBlendDef> blends;
        float defaultTime;
        int frames; // 60 per second
    } cases[] = {
        {{}, 1.0f, 60},
        {{{"Near", "Far", 0.5f, Ease::LINEAR}}, 2.0f, 30},
        {{{"*", "Far", 0.25f, Ease::LINEAR}, {"Near", "*", 3.0f, Ease::LINEAR}}, 2.0f, 15},
        {{{"Near", "Far", 0, Ease::LINEAR}}, 2.0f, 1},
    };
    for (const Case& c : cases) {
        VirtualCamera* near = Camera("Near", 10, {0, 0, 0});
        VirtualCamera* far = Camera("Far", 0, {10, 0, 0}, 30);
        brain->blends = c.blends;
        brain->defaultBlendTime = c.defaultTime;
        brain->defaultBlendEase = Ease::LINEAR;
        Step();
        EXPECT_EQ(Shown(), Vector3(0, 0, 0));
        far->SetPriority(20);
        // Stops one frame before the end, where the view must still lie between the two cameras.
        // For a cut this is Step(0): nothing has moved yet, so the checks below are skipped.
        Step(c.frames - 1);
        if (c.frames > 1) {
            EXPECT_TRUE(brain->IsBlending());
            EXPECT_GT(Shown().x, 0);
            EXPECT_LT(Shown().x, 10);
        }
        Step();
        EXPECT_FALSE(brain->IsBlending());
        // Exact equality is meant: a finished blend must land on the target and not merely close
        // to it.
        EXPECT_EQ(Shown(), Vector3(10, 0, 0));
        EXPECT_EQ(lens->fieldOfView, 30);
        // Both cameras are removed so that the next case starts with fresh ones and no leftover of
        // the same name can win or match a rule.
        rt().DestroyImmediate(&near->GetSceneObject());
        rt().DestroyImmediate(&far->GetSceneObject());
    }
}

TEST_F(CameraRig, AHalfwayLinearBlendIsHalfwayAndFollowsAMovingTarget) {
    VirtualCamera* a = Camera("A", 10, {0, 0, 0});
    VirtualCamera* b = Camera("B", 0, {0, 0, 0});
    SceneObject* target = rt().CreateObject("target");
    b->follow = target;
    // With its target at the origin, B views from z = 10, so 30 of the 60 blend frames give z = 5.
    b->followOffset = {0, 0, 10};
    brain->defaultBlendTime = 1;
    brain->defaultBlendEase = Ease::LINEAR;
    Step();
    b->SetPriority(20);
    Step(30);
    EXPECT_NEAR(Shown().z, 5, 1e-3f);
    // The target moves in mid-blend, which shifts B's view to z = 30. A blend that had stored its
    // end point at the start would finish at 10.
    target->GetTransform().SetPosition({0, 0, 20});
    Step(30);
    EXPECT_NEAR(Shown().z, 30, 1e-3f);
    (void)a;
}

TEST_F(CameraRig, FollowOffsetsAndDamping) {
    SceneObject* target = rt().CreateObject("target");
    // Turned by 90 degrees the target faces +x, so an offset of 5 behind it becomes x = -5 in
    // TARGET space. In WORLD space the turn is ignored and the offset stays at z = -5.
    target->GetTransform().SetEulerAngles({0, 90, 0});
    struct Case {
        FollowSpace space;
        Vector3 expected;
    } cases[] = {{FollowSpace::TARGET, {-5, 2, 0}}, {FollowSpace::WORLD, {0, 2, -5}}};
    for (const Case& c : cases) {
        VirtualCamera* cam = Camera("cam", 10, {0, 0, 0});
        cam->follow = target;
        cam->lookAt = target;
        cam->followOffset = {0, 2, -5};
        cam->offsetSpace = c.space;
        Step();
        EXPECT_NEAR(Shown().x, c.expected.x, 1e-4f);
        EXPECT_NEAR(Shown().y, c.expected.y, 1e-4f);
        EXPECT_NEAR(Shown().z, c.expected.z, 1e-4f);
        // Both vectors have length 1, so a dot product of 1 means the view points straight at the
        // target.
        Vector3 toTarget = (target->GetTransform().GetPosition() - Shown()).Normalized();
        EXPECT_NEAR(Vector3::Dot(brain->GetTransform().Forward(), toTarget), 1, 1e-4f);
        rt().DestroyImmediate(&cam->GetSceneObject());
    }
    // Damping of 1 s on x closes 99% of a jump in one second, and y snaps.
    VirtualCamera* cam = Camera("damped", 10, {0, 0, 0});
    cam->follow = target;
    cam->offsetSpace = FollowSpace::WORLD;
    cam->damping = {1, 0, 0};
    Step();
    target->GetTransform().SetPosition({10, 4, 0});
    Step();
    // After one frame the camera has covered 1 - 0.01^(1/60), about 7%, of the 10 units, so x is
    // near 0.74. After 60 frames 1% is left, which gives 9.9.
    EXPECT_LT(Shown().x, 1);
    EXPECT_FLOAT_EQ(Shown().y, 4);
    Step(59);
    EXPECT_NEAR(Shown().x, 9.9f, 1e-2f);
}

TEST_F(CameraRig, AShotSequencePlaysItsShotsInOrderOnceAndFinishes) {
    VirtualCamera* run = Camera("Run", 10, {0, 0, 0});
    VirtualCamera* winCam = Camera("Win", 0, {0, 0, 0});
    VirtualCamera* overview = Camera("Overview", 0, {50, 20, 0}, 35);
    SceneObject* heroine = rt().CreateObject("heroine");
    heroine->GetTransform().SetPosition({0, 0, 100});
    heroine->GetTransform().SetEulerAngles({0, 180, 0});
    auto* seq = winCam->GetSceneObject().AddComponent<ShotSequence>();
    CameraShot front;
    front.duration = 0.5f;
    front.target = heroine;
    // The position is relative to the target and turns with her: she stands at z = 100 facing -z,
    // so 3 units forward is z = 97.
    front.position = {0, 1, 3};
    front.lookAtTarget = true;
    front.fieldOfView = 40;
    // The copy keeps the target, the aim and the field of view of 40, so only what differs is set.
    CameraShot side = front;
    side.duration = 0.25f;
    side.position = {3, 1, 0};
    // The blend runs inside the shot's own 0.25 s and does not lengthen it: the next shot starts
    // 15 frames after this one.
    side.blendIn = 0.25f;
    CameraShot wide;
    wide.duration = 0.25f;
    // This shot borrows the position and field of view of another virtual camera, whose priority
    // of 0 would not win against the others.
    wide.mode = ShotMode::CAMERA;
    wide.camera = overview;
    seq->shots = {front, side, wide};
    int finishes = 0;
    seq->finished.Add([&] { ++finishes; });

    // The sequence is seen only through its own camera, which therefore has to beat Run's 10.
    winCam->SetPriority(11);
    seq->Play();
    Step();
    EXPECT_EQ(brain->GetLiveCamera(), winCam);
    EXPECT_EQ(seq->GetShotIndex(), 0);
    EXPECT_NEAR(Shown().z, 97, 1e-3f); // 3 in front of her, who faces -z
    EXPECT_EQ(lens->fieldOfView, 40);
    // The shots last 30, 15 and 15 frames. One frame has already run, so these steps land just
    // inside the second shot, and the next two groups just past each following change.
    Step(30);
    EXPECT_EQ(seq->GetShotIndex(), 1);
    Step(15);
    EXPECT_EQ(seq->GetShotIndex(), 2);
    EXPECT_EQ(Shown(), Vector3(50, 20, 0));
    EXPECT_EQ(lens->fieldOfView, 35);
    EXPECT_EQ(finishes, 0);
    Step(15);
    EXPECT_FALSE(seq->IsPlaying());
    EXPECT_EQ(finishes, 1);
    // Another second shows that the sequence neither starts over nor reports its end again.
    Step(60);
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(Shown(), Vector3(50, 20, 0)); // the last shot stays
    (void)run;
}

TEST_F(CameraRig, ReadFromASceneFile) {
    RegisterEngineTypes(rt().GetRegistry());
    // The follow target is given as # and the id of another object, not by its name. The blend
    // rule's * stands for any camera.
    WriteContent("Scenes/Rig.json", R"({"objects": [
        {"name": "Heroine", "id": "her", "position": [0, 0, 5]},
        {"name": "Run", "position": [0, 0, 0], "components": [{"type": "Engine.VirtualCamera", "priority": 10,
            "follow": "#her", "followOffset": [0, 2, -4], "offsetSpace": "WORLD"}]},
        {"name": "Cam", "components": [{"type": "Engine.SceneCamera"}, {"type": "Engine.CameraBrain",
            "blends": [{"from": "Run", "to": "*", "time": 0.5, "ease": "OUT_SINE"}]}]}]})");
    ASSERT_NE(rt().LoadSceneNow("Rig"), nullptr);
    Step();
    SceneObject* cam = rt().Find("Cam");
    ASSERT_NE(cam, nullptr);
    // The heroine's (0, 0, 5) plus the offset (0, 2, -4) gives this position.
    EXPECT_EQ(cam->GetTransform().GetPosition(), Vector3(0, 2, 1));
    // The scene has no camera called Win; the lookup works on names alone, and the wildcard
    // matches it.
    EXPECT_EQ(cam->GetComponent<CameraBrain>()->FindBlend("Run", "Win").time, 0.5f);
}
