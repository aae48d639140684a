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
#include "heel/ShopCharacter.h"
#include "heel/props/StompTrigger.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace {

// The runtime has the render and physics systems but no level, and the tests run no frames: they
// call the components directly. What a frame would do, such as removing destroyed objects,
// therefore has not happened when the checks are made.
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
        // The shop's choice lives outside the runtime, so it is reset here and again in TearDown;
        // otherwise the heel chosen by one test would dress the runner of the next.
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

// With the foot at height 1 and segments of 0.25, the tops come out at 1, 0.75 and 0.5 and the
// lowest underside at 0.25, as each attach adds at the bottom.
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
        // Bounds are in world space, so they compare directly with the holder's height. A collider
        // reaching into the slot above would let an obstacle take one segment more than it
        // touches.
        Engine::Bounds b = c->GetBounds();
        EXPECT_LE(b.Max().y, top + 1e-4f) << "segment " << k;
        EXPECT_GE(b.Min().y, top - s->height - 1e-4f) << "segment " << k;
        // Dressed, the holder shows the start heel's art and nothing else.
        s->UpdateHeel();
        ASSERT_EQ(s->display->GetChildren().size(), 1u) << "segment " << k;
        EXPECT_EQ(s->display->GetChildren().front()->GetName(), "Heel01");
        EXPECT_FLOAT_EQ(s->display->GetChildren().front()->GetTransform().GetPosition().y, top);
    }
    EXPECT_FLOAT_EQ(heel->GetTotalHeight(), 3 * 0.25f);
}

// The trigger must weigh both feet: a single segment on one heel makes it ignore the body and stay
// unactivated, so it can still fire later. With both columns empty the same touch activates it and
// she goes from WALK to TWERK.
TEST_F(HeelContent, TheStompFloorIgnoresTheBodyWhileHeelsRemain) {
    Engine::SceneObject* floor = Make("Heel/Templates/StompFloor");
    Engine::SceneObject* runner = Make("Heel/Templates/HeelCharacter");
    ASSERT_TRUE(floor && runner);
    auto* stomp = floor->GetComponent<Heel::StompTrigger>();
    auto* character = runner->GetComponent<Heel::Character>();
    ASSERT_TRUE(stomp && character);
    Engine::SceneObject* left = runtime->CreateObject("LeftHeel", &runner->GetTransform());
    Engine::SceneObject* right = runtime->CreateObject("RightHeel", &runner->GetTransform());
    // The heels are put on by hand; both start empty, so the one segment added next is the only
    // thing holding the trigger back.
    character->heelObjects = {left->AddComponent<Heel::HeelObject>(), right->AddComponent<Heel::HeelObject>()};
    character->heelObjects[1]->AttachHeelSegment(MakeSegment());  // one foot is enough to stomp with
    // Written directly, not through SetState, so no transition runs as a side effect of the setup.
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

namespace {

int CountChildren(Engine::SceneObject& o, const std::string& name) {
    int n = 0;
    // A replaced model stays among the children, marked for destruction, until a later frame, so
    // counting by name alone would find two.
    for (auto& c : o.GetChildren())
        if (c->GetName() == name && !c->IsDestroyPending()) ++n;
    return n;
}

class HeelDressing : public HeelContent {};

struct ShoeCase {
    const char* heelPath;
    const char* shoe;  // the shoe model expected on both feet
};

// Each row makes new holders, so shoes from an earlier row cannot be counted. The heel's number
// picks the shoe's, and a path without a model falls back to Shoe01 rather than leaving the foot
// bare.
TEST_F(HeelDressing, EveryCatalogueHeelFindsItsShoeAndAMissingOneFallsBackToTheStartShoe) {
    const ShoeCase cases[] = {
        {"Heel/Models/Heels/Heel01", "Shoe01"},
        {"Heel/Models/Heels/Heel07", "Shoe07"},
        {"Heel/Models/Heels/Heel10", "Shoe10"},
        {"Heel/Models/Heels/NoSuchHeel", "Shoe01"},  // the start heel's shoe
    };
    for (const ShoeCase& c : cases) {
        Heel::HeelGameData::SetShopActiveItem({"heel_x", "heel", c.heelPath, false});
        std::array<Engine::Handle<Engine::SceneObject>, 2> holders = {runtime->CreateObject("L"), runtime->CreateObject("R")};
        // Starts empty and is filled by the first call, which is how the second call knows the
        // shoe to remove.
        std::array<Engine::Handle<Engine::SceneObject>, 2> current;
        Heel::DressShoes(holders, current);
        Heel::DressShoes(holders, current);  // twice still leaves one shoe a foot
        for (auto& h : holders) {
            EXPECT_EQ(CountChildren(*h.Get(), c.shoe), 1) << c.heelPath;
            EXPECT_EQ(h->GetChildren().size() - CountChildren(*h.Get(), c.shoe), 1u) << "the first copy is going";
        }
    }
}

// Dressing twice with the same handles must replace the parts, not stack them. Bone and part share
// an index in the two name lists, so part i has to hang directly on bone i.
TEST_F(HeelDressing, TheStartOutfitsPartsAreWornOnChestAndHipsOnce) {
    Engine::SceneObject* model = Make("Heel/Models/Skins/Skin01");
    ASSERT_TRUE(model);
    std::array<Engine::Handle<Engine::SceneObject>, 2> worn;
    Heel::DressOutfit(*model, nullptr, worn);
    Heel::DressOutfit(*model, nullptr, worn);
    for (size_t i = 0; i < 2; ++i) {
        Engine::SceneObject* bone = Heel::FindDescendant(*model, Heel::OUTFIT_BONES[i]);
        ASSERT_TRUE(bone && worn[i].Get());
        EXPECT_EQ(worn[i]->GetParent(), bone);
        EXPECT_EQ(CountChildren(*bone, Heel::OUTFIT_PARTS[i]), 1) << Heel::OUTFIT_BONES[i];
    }
}

TEST_F(HeelDressing, EveryCatalogueItemOfTheRunnerNamesAnArtModel) {
    Engine::Json doc;
    std::string error;
    ASSERT_TRUE(runtime->GetResources().ReadJson(Heel::HeelGameData::START_ITEMS_FILE, ".json", doc, error)) << error;
    for (const auto& item : doc["items"])
        EXPECT_TRUE(runtime->GetResources().Exists(item.value("assetPath", ""), ".json")) << item.dump();
    // The catalogue is read line by line as key = value text. A category holds until the next one
    // appears, so it must stand before the prefabPath it governs.
    auto catalogue = runtime->GetResources().LoadText("Data/shop_items");
    ASSERT_TRUE(catalogue);
    std::string category;
    std::istringstream lines(catalogue->GetText());
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("category = ", 0) == 0) category = line.substr(11);
        bool runner = category == "skin" || category == "heel" || category == "outfit";
        if (runner && line.rfind("prefabPath = ", 0) == 0) {
            EXPECT_TRUE(runtime->GetResources().Exists(line.substr(13), ".json")) << line;
        }
    }
}

TEST_F(HeelDressing, EveryEventOfTheRunnersControllerReachesTheRunner) {
    Engine::SceneObject* runner = Make("Heel/Templates/HeelCharacter");
    ASSERT_TRUE(runner);
    Engine::SceneObject* model = Make("Heel/Models/Skins/Skin01", &runner->GetTransform());
    ASSERT_TRUE(model);
    model->AddComponent<Heel::ShopCharacter>()->Rig();  // as the runner dresses at level begin
    auto* proxy = model->GetComponent<Heel::CharacterAnimationProxy>();
    ASSERT_TRUE(proxy);
    // No frame runs here to start the component, so its OnStart is called by hand; the model is
    // already under the runner at this point, where the proxy's calls have to arrive.
    proxy->OnStart();
    auto* character = runner->GetComponent<Heel::Character>();
    Engine::Json controller;
    std::string error;
    ASSERT_TRUE(runtime->GetResources().ReadJson(Heel::ShopCharacter::ANIMATOR_CONTROLLER, ".json", controller, error));
    const Engine::TypeRecord* proxyType = runtime->GetRegistry().Find("Heel.CharacterAnimationProxy");
    ASSERT_TRUE(proxyType && proxyType->info);
    int events = 0;
    // Events are bound by name in data, so a renamed method would still compile. Each name has to
    // be found in the proxy's type record; a state without events counts as an empty list.
    for (const auto& state : controller["states"])
        for (const auto& e : state.value("events", Engine::Json::array())) {
            std::string fn = e.value("function", "");
            ++events;
            EXPECT_TRUE(proxyType->info->FindMethod(fn)) << fn;
        }
    // Without this the test would pass on a controller whose events were lost.
    EXPECT_GT(events, 0);
    character->state = Heel::Character::State::STOMP;
    // Calls through the name, as an event does, and shows that the proxy passes it on to the
    // runner.
    EXPECT_TRUE(runtime->GetRegistry().Invoke(*proxy, "EndStomp"));
    EXPECT_EQ(character->state, Heel::Character::State::WALK);
}

} // namespace
