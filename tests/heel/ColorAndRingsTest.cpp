// The runner level's look on a real level: the colour order and the packs it drives (materials and fog),
// the background rings moving ahead as she passes them, and the scrolling ground.
#include "engine/render/Material.h"
#include "engine/scene/SceneRendering.h"
#include "heel/Character.h"
#include "heel/CircleHandlers.h"
#include "heel/ColorDefination.h"
#include "heel/HeelLevel.h"
#include "support/game/HeelRunner.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Engine::Color;
using Heel::CircleHandlers;
using Heel::ColorDefination;

// GREY differs from the three variation colours, so a lookup that falls back to it cannot be
// mistaken for one of them.
const Color RED{1, 0, 0, 1}, GREEN{0, 1, 0, 1}, BLUE{0, 0, 1, 1}, GREY{0.5f, 0.5f, 0.5f, 1};

// Builds a parameter set with a single entry; without a type it goes to the property
// MaterialColour() reads.
Heel::ColorParams Colour(Color c, Heel::COLOR_PARAM type = Heel::COLOR_PARAM::_Color) {
    Heel::ColorParams p;
    p.colors.push_back({type, c});
    return p;
}

// One group over one material with the variations red, green, blue.
std::shared_ptr<ColorDefination> ThreeColourPack(std::shared_ptr<Engine::MaterialAsset> material) {
    auto pack = std::make_shared<ColorDefination>();
    Heel::ColorChangeGroup g;
    g.name = "Ground";
    g.materials = {std::move(material), nullptr}; // a missing material is skipped
    // ResetColors brings this colour back. It is not among the variations, so a reset looks
    // different from a colour change.
    g.defaultColor = Colour(GREY);
    g.variation = {Colour(RED), Colour(GREEN), Colour(BLUE)};
    pack->groups.push_back(g);
    return pack;
}

class HeelLook : public HeelTest::RunnerFixture {
protected:
    // GREY comes back when the material holds no "_Color", so an unwritten property reads as GREY.
    Color MaterialColour() { return material->GetMaterial()->GetColor("_Color", GREY); }
    // gtest builds a new fixture object for each test, so colours written by one test do not reach
    // the next.
    std::shared_ptr<Engine::MaterialAsset> material = std::make_shared<Engine::MaterialAsset>();
};

struct OrderCase {
    const char* name;
    std::vector<int> order;
    // Shows only in the case with the empty order; in the others the first change replaces it with
    // an entry of the order.
    int startID;
    std::vector<int> ids; // raised by four colour changes
};

TEST_F(HeelLook, ColourChangesFollowTheColourOrderAndWrap) {
    // Four changes are enough to pass the end of these orders: {2, 0, 1} gives 2, 0, 1 and then 2
    // again. A repeated entry raises the event again although the ID stays the same, so {1} gives
    // 1 four times.
    const OrderCase cases[] = {
        {"2, 0, 1", {2, 0, 1}, 0, {2, 0, 1, 2}},
        {"one entry", {1}, 0, {1, 1, 1, 1}},
        {"repeated entries", {3, 3, 0}, 0, {3, 3, 0, 3}},
        {"an empty order keeps the current variation", {}, 1, {1, 1, 1, 1}},
    };
    for (const OrderCase& c : cases) {
        // The cases share one level, so the order, the position in it and the current ID are all
        // set again; otherwise a case would start where the last one stopped.
        level->colorOrder = c.order;
        level->colorOrderID = 0;
        level->colorID = c.startID;
        std::vector<int> ids;
        int listener = level->ColorChangedEvent.Add([&ids](int id) { ids.push_back(id); });
        for (int i = 0; i < 4; ++i)
            level->TriggerColorChange();
        // The listener holds a reference to ids, which dies at the end of this pass. Left in
        // place, it would write to a dead vector on the next case's first change.
        level->ColorChangedEvent.Remove(listener);
        EXPECT_EQ(ids, c.ids) << c.name;
    }
}

TEST_F(HeelLook, ThePacksShowTheVariationOfTheOrderAndClampPastTheLast) {
    level->colorChangePacks = {ThreeColourPack(material), nullptr}; // an unset pack is skipped
    level->colorOrder = {2, 0, 7, 1};
    level->colorOrderID = 0;
    // The order has four entries and there are five changes, so the last BLUE is the wrap back to
    // entry 2.
    const Color expected[] = {BLUE, RED, BLUE, GREEN, BLUE}; // 7 is past the last variation: blue
    for (const Color& e : expected) {
        level->TriggerColorChange();
        EXPECT_TRUE(MaterialColour() == e) << level->colorID;
    }
    // The material is BLUE at this point, so reading GREY afterwards shows that the default was
    // really written.
    level->colorChangePacks[0]->ResetColors();
    EXPECT_TRUE(MaterialColour() == GREY);
}

TEST_F(HeelLook, EmptyPacksOrdersAndGroupsChangeNothingAndDoNotFail) {
    auto emptyGroup = std::make_shared<ColorDefination>();
    emptyGroup->groups.emplace_back(); // no materials, no variations
    const std::vector<std::vector<std::shared_ptr<ColorDefination>>> packLists = {
        {}, {nullptr}, {std::make_shared<ColorDefination>()}, {emptyGroup}};
    for (const auto& packs : packLists)
        for (const std::vector<int>& order : {std::vector<int>{}, std::vector<int>{0, 1}}) {
            // Four pack lists times two orders give eight combinations. Three changes each also
            // take the order {0, 1} past its end.
            level->colorChangePacks = packs;
            level->colorOrder = order;
            for (int i = 0; i < 3; ++i)
                level->TriggerColorChange();
            for (const auto& p : packs)
                if (p) p->ResetColors();
        }
    // The level worked on this same object through the shared pointer. With no variation to pick,
    // the group's ID stays at -1 through the changes and the resets.
    EXPECT_EQ(emptyGroup->groups[0].currentID, -1);
}

TEST_F(HeelLook, AFogColourSetsTheFogAndNotTheMaterial) {
    auto pack = std::make_shared<ColorDefination>();
    Heel::ColorChangeGroup g;
    g.materials = {material};
    // One variation with two entries that go to different places: red to the fog, green to the
    // material.
    Heel::ColorParams both = Colour(RED, Heel::COLOR_PARAM::_Fog_Color);
    both.colors.push_back({Heel::COLOR_PARAM::_ColorTop, GREEN});
    g.variation = {both};
    pack->groups.push_back(g);
    // Called on the pack itself, the argument is the variation index; the level and its colour
    // order play no part.
    pack->TriggerColorChange(0);
    EXPECT_TRUE(Engine::RenderSettings::GetFogColor() == RED);
    EXPECT_TRUE(material->GetMaterial()->GetColor("_ColorTop", GREY) == GREEN);
    // GREY here is the lookup's fallback: the fog entry went to the render settings and left no
    // property of that name on the material.
    EXPECT_TRUE(material->GetMaterial()->GetColor("_Fog_Color", GREY) == GREY);
    EXPECT_TRUE(MaterialColour() == GREY);
}

// ---- Rings ----

class HeelRings : public HeelTest::RunnerFixture {
protected:
    CircleHandlers* Rings() { return runtime->FindObjectOfType<CircleHandlers>(); }
    // Lists the positions from the front of the queue to the back, so a comparison checks the
    // order of the rings as well as their places.
    std::vector<float> RingZ(CircleHandlers& rings) {
        std::vector<float> z;
        for (auto& r : rings.circlesQueue)
            z.push_back(r->GetTransform().GetPosition().z);
        return z;
    }
    // A recycler made the way a scene makes one: fields first, then it wakes.
    CircleHandlers* MakeRings(std::vector<Heel::EnvironmentInfo> sets) {
        Engine::SceneObject* o = runtime->CreateObject("MoreRings");
        o->SetActive(false);
        auto* rings = o->AddComponent<CircleHandlers>();
        rings->ListObjects = std::move(sets);
        // Waking comes after ListObjects is set because the rings are built from it; callers read
        // circlesQueue as soon as this function returns.
        o->SetActive(true);
        level->AddItem(rings);
        return rings;
    }
    // EXPECT is used because gtest's ASSERT macros need a function returning void. After a failed
    // load the test goes on with a null template.
    std::shared_ptr<const Engine::TemplateResource> Ring(const char* path) {
        auto t = runtime->GetResources().LoadTemplate(path);
        EXPECT_TRUE(t) << path;
        return t;
    }
};

struct PassCase {
    const char* name;
    float z;     // where she is
    int updates; // level updates there
    std::vector<float> rings;
};

// An update moves at most one ring, from the front to 30 past the last. At z = 100 the rings at
// 30, 60 and 90 are behind her, so three updates put them at 270, 300 and 330, and further updates
// change nothing. Being level with a ring counts as passing it: 30 moves the first ring, 29.9 does
// not.
TEST_F(HeelRings, RingsSheHasPassedMoveToTheBackOneAFrame) {
    // The level's recycler: 8 rings 30 apart, from z = 30.
    const PassCase cases[] = {
        {"before the first ring", 29.9f, 3, {30, 60, 90, 120, 150, 180, 210, 240}},
        {"at the first ring", 30, 1, {60, 90, 120, 150, 180, 210, 240, 270}},
        {"at it for several frames", 30, 5, {60, 90, 120, 150, 180, 210, 240, 270}},
        {"three passed, one frame", 100, 1, {60, 90, 120, 150, 180, 210, 240, 270}},
        {"three passed, three frames", 100, 3, {120, 150, 180, 210, 240, 270, 300, 330}},
        {"three passed, many frames", 100, 10, {120, 150, 180, 210, 240, 270, 300, 330}},
    };
    for (const PassCase& c : cases) {
        // gtest has already run SetUp once; running it again gives each case a new level, because
        // the case before has moved the rings and the runner.
        SetUp();
        // A fatal failure inside SetUp only leaves SetUp, so it has to be checked here to stop the
        // test.
        ASSERT_FALSE(HasFatalFailure());
        CircleHandlers* rings = Rings();
        ASSERT_TRUE(rings);
        ASSERT_EQ(RingZ(*rings), (std::vector<float>{30, 60, 90, 120, 150, 180, 210, 240}));
        character->SetPosition({0, 0, c.z});
        // The recycler is updated directly instead of through runtime frames, so she stays exactly
        // at c.z between updates.
        for (int i = 0; i < c.updates; ++i)
            rings->UpdateLevel(1.0f / 60);
        EXPECT_EQ(RingZ(*rings), c.rings) << c.name;
    }
}

TEST_F(HeelRings, TheRingsComeFromTheTemplatesInTurn) {
    Heel::EnvironmentInfo set;
    set.templates = {Ring("Heel/Templates/Rings/Ring01"), Ring("Heel/Templates/Rings/Ring02")};
    set.Distance = 10;
    set.totalCircles = 5;
    // The first ring stands one Distance out, not at zero: five rings 10 apart stand at 10 to 50.
    // Two templates alternate over them, so the fifth is Ring01 again.
    CircleHandlers* rings = MakeRings({set});
    ASSERT_EQ(rings->circlesQueue.size(), 5u);
    EXPECT_EQ(RingZ(*rings), (std::vector<float>{10, 20, 30, 40, 50}));
    const char* names[] = {"Ring01", "Ring02", "Ring01", "Ring02", "Ring01"};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(rings->circlesQueue[i]->GetName(), names[i]) << i;
    // She is level with the first ring, so it goes from 10 to 60, one Distance past the last.
    character->SetPosition({0, 0, 10});
    rings->UpdateLevel(1.0f / 60);
    EXPECT_EQ(RingZ(*rings), (std::vector<float>{20, 30, 40, 50, 60}));
}

TEST_F(HeelRings, EmptyRingListsDoNotFail) {
    Heel::EnvironmentInfo noTemplates;
    noTemplates.templates.clear();
    Heel::EnvironmentInfo onlyMissing;
    onlyMissing.templates = {nullptr};
    Heel::EnvironmentInfo noRings;
    noRings.templates = {Ring("Heel/Templates/Rings/Ring01")};
    // The template loads here, so the count of zero alone keeps the queue empty.
    noRings.totalCircles = 0;
    const std::vector<std::vector<Heel::EnvironmentInfo>> cases = {
        {}, {noTemplates}, {onlyMissing}, {noRings}};
    for (const auto& sets : cases) {
        CircleHandlers* rings = MakeRings(sets);
        EXPECT_TRUE(rings->circlesQueue.empty());
        character->SetPosition({0, 0, 100});
        rings->UpdateLevel(1.0f / 60);
        level->TriggerColorChange();
        // Ending the recycler takes it off the colour changes, so those made for later cases do
        // not reach it.
        rings->EndLevel();
    }
}

TEST_F(HeelRings, ARingDestroyedOnTheWayLeavesTheLine) {
    CircleHandlers* rings = Rings();
    ASSERT_TRUE(rings);
    runtime->Destroy(rings->circlesQueue.front().Get());
    Frames(1);
    character->SetPosition({0, 0, 65});
    for (int i = 0; i < 3; ++i)
        rings->UpdateLevel(1.0f / 60);
    // Seven rings are left. At z = 65 the ring at 60 has been passed and goes to 300, not 270, so
    // a gap of 60 stays after the ring at 240.
    EXPECT_EQ(RingZ(*rings), (std::vector<float>{90, 120, 150, 180, 210, 240, 300}));
}

TEST_F(HeelRings, TheRingColoursFollowTheLevelUntilItEnds) {
    CircleHandlers* rings = Rings();
    ASSERT_TRUE(rings && rings->colorPackage);
    ASSERT_FALSE(rings->colorPackage->groups.empty());
    auto material = std::make_shared<Engine::MaterialAsset>();
    // The pack is swapped after the recycler has woken, so this also checks that it uses the pack
    // set at the time of the change.
    rings->colorPackage = ThreeColourPack(material);
    level->colorOrder = {1, 2};
    level->colorOrderID = 0;
    level->TriggerColorChange();
    EXPECT_TRUE(material->GetMaterial()->GetColor("_Color", GREY) == GREEN);
    level->TriggerColorChange();
    EXPECT_TRUE(material->GetMaterial()->GetColor("_Color", GREY) == BLUE);
    rings->EndLevel();
    // This third change wraps to entry 1, which would turn the material green if the recycler
    // still listened. Staying blue therefore proves that it stopped.
    level->TriggerColorChange();
    EXPECT_TRUE(material->GetMaterial()->GetColor("_Color", GREY) == BLUE) << "no longer listening";
}

TEST_F(HeelRings, TheGroundScrollsWithTheGameSpeedAndWraps) {
    Engine::SceneObject* o = runtime->CreateObject("Ground");
    auto* renderer = o->AddComponent<Engine::MeshRenderer>();
    auto* ground = o->AddComponent<Heel::GroundScroller>();
    ground->meshRenderer = renderer;
    level->AddItem(ground);
    level->GAME_SPEED = 30; // 1.5 a second
    // Each pair is a time step and the ticker after it. From 0 the ticker goes to 0.75, then 1.5
    // wraps to 0.5, then 0.8. Negative time runs it back to 0.65, and 0.65 - 1.5 = -0.85 wraps up
    // to 0.15, so it stays in [0, 1) in both directions.
    const std::pair<float, float> steps[] = {
        {0.5f, 0.75f}, {0.5f, 0.5f}, {0.2f, 0.8f}, {-0.1f, 0.65f}, {-1.0f, 0.15f}};
    for (auto [delta, ticker] : steps) {
        ground->Forward(delta);
        EXPECT_NEAR(ground->ticker, ticker, 1e-5) << delta;
        // The texture moves against the ticker, so the offset lies between -1 and 0.
        EXPECT_NEAR(renderer->GetMaterial().textureOffset.y, -ground->ticker, 1e-6);
        EXPECT_GE(ground->ticker, 0);
        EXPECT_LT(ground->ticker, 1);
    }
}

} // namespace
