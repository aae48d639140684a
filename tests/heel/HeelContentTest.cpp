// The runner's templates and art meeting in a headless runtime over the real content: heel segments
// hang flush under the sole, the stomp floor waits for the heels, the dressing finds the art.
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/physics/scene/Collider.h"
#include "engine/physics/scene/PhysicsSystem.h"
#include "engine/scene/SceneRendering.h"
#include "game/GameTypes.h"
#include "heel/Character.h"
#include "heel/HeelGameData.h"
#include "heel/HeelStack.h"
#include "heel/props/StompTrigger.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class HeelContent : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::RuntimeConfig config;
        config.contentDir = TALL_TEST_CONTENT_DIR;
        config.headless = true;
        runtime = std::make_unique<Engine::Runtime>(config);
        RegisterGameTypes(runtime->GetRegistry());
        runtime->AddSystem(std::make_unique<Engine::RenderSystem>());
        runtime->AddSystem(std::make_unique<Engine::PhysicsSystem>());
        runtime->SetActiveScene(runtime->CreateScene("Test"));
        Heel::HeelGameData::ResetLocalState();
    }
    void TearDown() override {
        runtime.reset();
        Heel::HeelGameData::ResetLocalState();
    }
    Engine::SceneObject* Make(const std::string& path, Engine::Transform* parent = nullptr) {
        auto tmpl = runtime->GetResources().LoadTemplate(path);
        EXPECT_TRUE(tmpl) << path;
        return tmpl ? runtime->Instantiate(*tmpl, parent) : nullptr;
    }
    Heel::HeelSegment* MakeSegment() {
        Engine::SceneObject* o = Make("Heel/Templates/HeelSegment");
        return o ? o->GetComponent<Heel::HeelSegment>() : nullptr;
    }
    std::unique_ptr<Engine::Runtime> runtime;
};

TEST_F(HeelContent, EachSegmentHangsFlushUnderTheOneAbove) {
    Engine::SceneObject* foot = runtime->CreateObject("Foot");
    foot->GetTransform().SetPosition({0, 1, 0});
    Heel::HeelObject* heel = foot->AddComponent<Heel::HeelObject>();
    for (int k = 1; k <= 3; ++k) {
        Heel::HeelSegment* s = MakeSegment();
        ASSERT_TRUE(s);
        heel->AttachHeelSegment(s);
        ASSERT_TRUE(s->display.Get());
        // The heel models have their top at the holder and their bottom one segment height below it.
        float top = s->display->GetTransform().GetPosition().y;
        EXPECT_FLOAT_EQ(top, 1 - (k - 1) * s->height) << "segment " << k;
        EXPECT_FLOAT_EQ(top - s->height, 1 - k * s->height) << "segment " << k;
        // Its cutting volume stays inside its own slot, so an obstacle cuts the segment it touches.
        Engine::Collider* c = s->GetSceneObject().GetComponent<Engine::Collider>();
        ASSERT_TRUE(c);
        Engine::Bounds b = c->GetBounds();
        EXPECT_LE(b.Max().y, top + 1e-4f) << "segment " << k;
        EXPECT_GE(b.Min().y, top - s->height - 1e-4f) << "segment " << k;
    }
    EXPECT_FLOAT_EQ(heel->GetTotalHeight(), 3 * 0.25f);
}

TEST_F(HeelContent, TheStompFloorIgnoresTheBodyWhileHeelsRemain) {
    Engine::SceneObject* floor = Make("Heel/Templates/StompFloor");
    Engine::SceneObject* runner = Make("Heel/Templates/HeelCharacter");
    ASSERT_TRUE(floor && runner);
    auto* stomp = floor->GetComponent<Heel::StompTrigger>();
    auto* character = runner->GetComponent<Heel::Character>();
    ASSERT_TRUE(stomp && character);
    Engine::SceneObject* left = runtime->CreateObject("LeftHeel", &runner->GetTransform());
    Engine::SceneObject* right = runtime->CreateObject("RightHeel", &runner->GetTransform());
    character->heelObjects = {left->AddComponent<Heel::HeelObject>(), right->AddComponent<Heel::HeelObject>()};
    character->heelObjects[1]->AttachHeelSegment(MakeSegment());  // one foot is enough to stomp with
    character->state = Heel::Character::State::WALK;
    Engine::Collider* body = nullptr;
    for (auto& child : runner->GetChildren())
        if (child->GetName() == "StandCollider") body = child->GetComponent<Engine::Collider>();
    ASSERT_TRUE(body);

    stomp->OnTriggerEnter(*body);
    EXPECT_FALSE(stomp->isActivated);
    EXPECT_EQ(character->state, Heel::Character::State::WALK);

    character->heelObjects[1]->CutoffHeelSegments(0);
    stomp->OnTriggerEnter(*body);
    EXPECT_TRUE(stomp->isActivated);
    EXPECT_EQ(character->state, Heel::Character::State::TWERK);
}

} // namespace
