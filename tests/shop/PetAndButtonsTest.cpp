// The small menu pieces: the showroom pet's walk around its centre, the two-state button of the language
// list, and the side button's slide animation.
#include "support/engine/RuntimeFixture.h"

#include "engine/anim/AnimatorController.h"
#include "engine/core/EngineTypes.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"
#include "shop/CustomizeButton.h"
#include "shop/ShopPet.h"
#include "shop/SideButton.h"

using namespace Shop;
using Engine::Vector3;

namespace {

// Checks three menu components by building them in code, calling them directly and reading back
// their state. The pet is advanced by its own Step with a fixed time step, so its path depends on
// the number of calls and not on the runtime's frames. The two button tests wire up images, an
// animator and callbacks themselves, then switch states and compare colours, sprites, flags and
// call counts. SetUp registers the engine types and creates the scene before a test adds its
// objects.
class MenuPieces : public TestSupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        Engine::RegisterEngineTypes(rt().GetRegistry());
        rt().CreateScene("Home");
    }
    // Distance on the ground: height is dropped, so only x and z count.
    static float Flat(Vector3 a, Vector3 b) {
        Vector3 d = a - b;
        d.y = 0;
        return d.Magnitude();
    }
};

} // namespace

TEST_F(MenuPieces, APetAtTheCentreWalksStraightOutThenCirclesAtItsRadius) {
    ShopPet* pet = rt().CreateObject("Pet")->AddComponent<ShopPet>();
    pet->speed = 1;
    pet->walkDistance = 2;
    pet->rotateSpeed = 360;
    pet->Init({0, 0, 0}, 90); // heading +x
    pet->SetTarget({0, 0, 0});
    const float dt = 1.0f / 60.0f;
    // 90 steps of 1/60 s at speed 1 cover 1.5 units, short of the walk distance of 2, so the
    // heading must still be 90.
    for (int i = 0; i < 90; ++i) // 1.5 s: still inside the circle, straight along +x
        pet->Step(dt);
    EXPECT_NEAR(pet->GetPosition().x, 1.5f, 0.02f);
    EXPECT_NEAR(pet->GetPosition().z, 0.0f, 0.02f);
    EXPECT_NEAR(pet->GetAngle(), 90.0f, 0.01f);
    float minR = 100, maxR = 0;
    for (int i = 0; i < 60 * 20; ++i) {
        pet->Step(dt);
        // The first 121 steps, about 2 s, are left out: the pet still has to cover the last half
        // unit and turn onto the circle, and those positions would spoil the minimum.
        if (i > 120) {
            float r = Flat(pet->GetPosition(), {});
            minR = std::min(minR, r), maxR = std::max(maxR, r);
        }
    }
    EXPECT_GT(minR, 1.9f);
    EXPECT_LT(maxR, 2.1f);
    // The node follows the pose.
    EXPECT_NEAR(Flat(pet->GetTransform().GetPosition(), pet->GetPosition()), 0.0f, 1e-4f);
}

TEST_F(MenuPieces, APetPlacedOnItsCircleFacesAgainstItsAngleAndFollowsAMovedCentre) {
    ShopPet* pet = rt().CreateObject("Pet")->AddComponent<ShopPet>();
    pet->walkDistance = 3;
    // The placing angle runs from +x towards +z: 0 puts the pet at x = 1 + 3 = 4, and 90 about the
    // origin at z = 3. The facing is the negated angle, which points along the circle: at z = 3 it
    // is -90, towards -x.
    pet->InitNew({1, 0, 1}, 0);
    EXPECT_NEAR(pet->GetPosition().x, 4.0f, 1e-4f);
    EXPECT_NEAR(pet->GetPosition().z, 1.0f, 1e-4f);
    EXPECT_NEAR(pet->GetAngle(), 0.0f, 1e-4f);
    pet->InitNew({0, 0, 0}, 90);
    EXPECT_NEAR(pet->GetPosition().z, 3.0f, 1e-4f);
    EXPECT_NEAR(pet->GetAngle(), -90.0f, 1e-4f);
    // A centre moved far away: the pet heads for it and ends up circling it.
    pet->SetTarget({20, 0, 0});
    // 3600 steps are a minute of walking, enough to reach the new centre and settle at the radius
    // of 3.
    for (int i = 0; i < 60 * 60; ++i)
        pet->Step(1.0f / 60.0f);
    EXPECT_NEAR(Flat(pet->GetPosition(), {20, 0, 0}), 3.0f, 0.15f);
}

TEST_F(MenuPieces, ACustomizeButtonSwitchesLookAndReportsPresses) {
    // The sprite is copied into this test's own content folder, where the name "UI/Check" is
    // looked up.
    std::filesystem::create_directories(root / "content/UI");
    std::filesystem::copy_file(std::filesystem::path(TALL_TEST_CONTENT_DIR) / "UI/Sprites/IconCheck.png",
                               root / "content/UI/Check.png");
    Engine::SceneObject* o = rt().CreateObject("EN");
    Engine::SceneObject* iconObject = rt().CreateObject("Icon", &o->GetTransform());
    iconObject->AddComponent<Engine::RectTransform>()->sizeDelta = {10, 10};
    auto* face = o->AddComponent<Engine::UiImage>();
    auto* icon = iconObject->AddComponent<Engine::UiImage>();
    auto* button = o->AddComponent<CustomizeButton>();
    button->CustomButton = face;
    button->ButtonIcon = icon;
    // Entry 0 is the look of the enabled state and entry 1 that of the disabled one, for colours
    // and icons alike.
    button->statusColor = {Engine::Color(1, 0, 0), Engine::Color(0, 0, 1)};
    button->statusIcon = {Engine::UiSprite{"UI/Check", {0, 0, 32, 16}},
                          Engine::UiSprite{"UI/Check", {0, 0, 8, 8}}};
    int presses = 0;
    // A call with any other button would add 100, so the count of 1 below also proves which button
    // was passed.
    button->pressedAction = [&](CustomizeButton& b) { presses += &b == button ? 1 : 100; };
    button->SetEnable(false);
    button->SetEnable(true);
    EXPECT_TRUE(button->Enabled());
    EXPECT_EQ(face->color.b, 0.0f);
    EXPECT_EQ(face->color.r, 1.0f);
    // The rectangle is x, y, width, height, so z is the width: 32 for the enabled icon, 8 for the
    // disabled one.
    EXPECT_EQ(icon->sprite.rect.z, 32.0f);
    Step(); // late update: the icon takes its sprite's size
    EXPECT_EQ(iconObject->GetComponent<Engine::RectTransform>()->sizeDelta, Engine::Vector2(32, 16));
    button->SetEnable(false);
    EXPECT_EQ(face->color.b, 1.0f);
    EXPECT_EQ(icon->sprite.rect.z, 8.0f);
    // The button is disabled at this point and still reports the press: the state changes its
    // look, not whether it answers.
    button->OnButtonPressed();
    EXPECT_EQ(presses, 1);
}

TEST_F(MenuPieces, ASideButtonSetsItsShowFlagOnlyWhenItChanges) {
    // The controller needs only the "show" parameter; its single state gives the animator
    // something to be in.
    WriteContent("Anim/Side.json", R"({ "type": "Engine.AnimatorController",
        "defaultState": "Idle", "parameters": [ { "name": "show", "type": "BOOL" } ],
        "states": [ { "name": "Idle", "length": 1 } ] })");
    Engine::SceneObject* o = rt().CreateObject("Side");
    auto* animator = o->AddComponent<Engine::Animator>();
    animator->SetController(rt().GetResources().Load<Engine::AnimatorController>("Anim/Side"));
    auto* side = o->AddComponent<SideButton>();
    side->animator = animator;
    auto* b = o->AddComponent<Engine::Button>();
    side->button = b;
    int clicks = 0;
    side->OnClickEvent.AddListener([&] { ++clicks; });
    side->Show();
    side->Show();
    EXPECT_TRUE(animator->GetBool("show"));
    side->Hide();
    EXPECT_FALSE(animator->GetBool("show"));
    side->SetInteractable(false);
    EXPECT_FALSE(side->GetInteractable());
    // Called directly, the handler raises the event even though the button was just made
    // non-interactable.
    side->OnButtonClick();
    EXPECT_EQ(clicks, 1);
}
