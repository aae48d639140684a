// The win shot as the player sees it: a runner on her way to the finish of a real level, on heels from none
// to the tallest the level allows, walks into the win; the camera that is drawn from then on must hold her
// whole figure (the bottom of her heels and the top of her head) and her face, with the arch behind her,
// and in the stomp finale stay above the course, looking down the tower at her lit face.
#include "engine/camera/CameraBrain.h"
#include "engine/core/Resources.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneRendering.h"
#include "heel/Character.h"
#include "heel/GameCamera.h"
#include "heel/HeelLevel.h"
#include "heel/HeelStack.h"
#include "heel/props/StompTrigger.h"
#include "heel/props/WinZone.h"
#include "support/game/HeelRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace {

using State = Heel::Character::State;

struct WinCase {
    const char* scene;
    int heelPairs; // 14 pairs: every pickup of the longest levels taken and none cut
    bool stomp;
};

void PrintTo(const WinCase& w, std::ostream* os) {
    *os << w.scene << " on " << w.heelPairs << " pairs";
}

class WinCamera : public HeelTest::RunnerFixture, public ::testing::WithParamInterface<WinCase> {
protected:
    void SetUp() override {}

    // Puts her on the course `before` units ahead of `z`, on `pairs` pairs of heels, and starts the run.
    void StartBefore(float z, float before, int pairs) {
        Run();
        Press(ScreenCentre());
        Frames(1);
        Release(ScreenCentre());
        auto segment = runtime->GetResources().LoadTemplate("Heel/Templates/HeelSegment");
        ASSERT_TRUE(segment);
        for (int i = 0; i < pairs; ++i) {
            Engine::SceneObject* a = runtime->Instantiate(*segment, nullptr);
            Engine::SceneObject* b = runtime->Instantiate(*segment, nullptr);
            character->AddHeelSegments(
                {a->GetComponent<Heel::HeelSegment>(), b->GetComponent<Heel::HeelSegment>()});
            runtime->Destroy(a);
            runtime->Destroy(b);
            Frames(4); // each pair is attached a moment after it was picked up
        }
        character->SetPosition({0, character->GetTransform().GetPosition().y, z - before});
        Frames(2);
    }
    // The camera the player sees through: the rig's real camera, placed by its brain.
    Engine::Camera Seen() const {
        Engine::Camera cam;
        auto* brain = runtime->FindObjectOfType<Engine::CameraBrain>();
        EXPECT_TRUE(brain);
        if (!brain) return cam;
        cam.position = brain->GetTransform().GetPosition();
        cam.rotation = brain->GetTransform().GetRotation();
        if (Engine::VirtualCamera* live = brain->GetLiveCamera()) cam.fieldOfView = live->fieldOfView;
        cam.targetWidth = 720;
        cam.targetHeight = 1280;
        return cam;
    }
};

TEST_P(WinCamera, TheWinShotHoldsHerWholeFigureAndFace) {
    const WinCase& w = GetParam();
    Load(w.scene);
    float finish = 0;
    if (w.stomp) {
        float top = -1e9f;
        for (auto* floor : runtime->FindObjectsOfType<Heel::StompTrigger>())
            if (floor->GetTransform().GetPosition().y > top) {
                top = floor->GetTransform().GetPosition().y;
                finish = floor->GetTransform().GetPosition().z;
            }
    } else {
        auto* arch = runtime->FindObjectOfType<Heel::WinZone>();
        ASSERT_TRUE(arch);
        finish = arch->GetTransform().GetPosition().z;
    }
    StartBefore(finish, 12, w.heelPairs);
    const float courseY = 0; // the height every runner course runs at
    auto* cam = level->gameCamera.Get();
    ASSERT_TRUE(cam);
    auto* zone = runtime->FindObjectOfType<Heel::WinZone>();
    // From the moment the win camera takes over until the result is reported (2 s after the win), every
    // picture holds her: walking in, stomping down the tower, standing at the end.
    int checked = 0, wonFrames = -1;
    for (int frame = 0; frame < 60 * 25 && wonFrames < 110; ++frame) {
        Frames(1);
        if (level->hasWon) ++wonFrames;
        if (!cam->IsWinCameraLive() || frame % 10 != 0) continue;
        ++checked;
        Engine::Camera seen = Seen();
        Engine::Vector3 feet = character->GetTransform().GetPosition();
        float heels = character->GetTotalHeelHeight();
        float body = cam->winFraming.bodyHeight;
        Engine::Vector3 head = feet + Engine::Vector3(0, heels + body, 0);
        Engine::Vector3 face = feet + Engine::Vector3(0, heels + body * 0.85f, 0);
        for (Engine::Vector3 p : {feet, head, face}) {
            Engine::Vector3 v = seen.WorldToViewportPoint(p);
            ASSERT_TRUE(v.z > 0 && v.x > 0.05f && v.x < 0.95f && v.y > 0.02f && v.y < 0.98f)
                << w.scene << " on " << w.heelPairs << " pairs, frame " << frame << ": (" << p.x << ", "
                << p.y << ", " << p.z << ") is at (" << v.x << ", " << v.y << ") of the picture, depth "
                << v.z;
        }
        float span = seen.WorldToViewportPoint(head).y - seen.WorldToViewportPoint(feet).y;
        EXPECT_GT(span, 0.3f) << w.scene << " frame " << frame << ": she is too small in the picture";
        if (w.stomp) {
            // Down in the tower, the camera looks from above the course, not at its underside.
            if (feet.y < courseY - 1.0f) {
                EXPECT_GT(seen.position.y, courseY + 1.0f) << w.scene << " frame " << frame;
            }
        } else {
            // The arch stands behind her, so its banner cannot cross her head.
            ASSERT_TRUE(zone);
            Engine::Transform* banner = zone->GetTransform().Find("Display/Banner");
            ASSERT_TRUE(banner);
            EXPECT_LT(banner->GetPosition().z, feet.z - 0.5f);
        }
    }
    ASSERT_TRUE(level->hasWon) << w.scene << " on " << w.heelPairs << " pairs";
    EXPECT_GT(checked, 10);
    // Her face (she looks along +z) is lit: the light comes from the camera's side.
    Engine::RenderEnvironment* env = Engine::RenderSettings::GetEnvironment();
    ASSERT_TRUE(env);
    EXPECT_LT(env->light.direction.z, -0.3f);
}

INSTANTIATE_TEST_SUITE_P(Finishes, WinCamera,
                         ::testing::Values(WinCase{"Heel05", 0, false}, WinCase{"Heel05", 6, false},
                                           WinCase{"Heel09", 14, false}, WinCase{"Heel07", 10, false},
                                           WinCase{"Heel02", 3, true}, WinCase{"Heel10", 14, true}),
                         [](const auto& info) {
                             return std::string(info.param.scene) + "_" +
                                    std::to_string(info.param.heelPairs) + "Pairs";
                         });

} // namespace
