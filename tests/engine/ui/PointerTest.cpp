// The pointer against the UI: buttons click on down-and-up inside, the UI takes what it hit before the
// level's touch surface, panels and canvas groups block or let through, scroll views drag within bounds.
#include "UiTestSupport.h"

#include "engine/core/TouchSurface.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"

using namespace Engine;
using namespace UiTest;

namespace {

// Stands in for the level: it counts the pointer events that the touch surface passes on. The
// counts keep growing until a test resets them, and a zero shows that the UI kept the gesture to
// itself.
struct TouchRecorder : Component, PointerListener {
    int downs = 0, ups = 0, drags = 0;
    void OnPointerDown(const PointerEvent&) override { ++downs; }
    void OnPointerUp(const PointerEvent&) override { ++ups; }
    void OnDrag(const PointerEvent&) override { ++drags; }
};

class UiPointer : public UiFixture {
protected:
    // The base set-up has to run first, since it provides the runtime and canvas used below. The
    // touch surface sits on an object of its own and forwards to the level, so the recorder hears
    // what the UI did not take.
    void SetUp() override {
        UiFixture::SetUp();
        SceneObject* level = runtime->CreateObject("Level");
        touches = level->AddComponent<TouchRecorder>();
        runtime->CreateObject("Touch")->AddComponent<TouchSurface>()->target = level;
        button = Element("Button", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 200}, {}});
        // The raycast finds graphics, so the button needs an image to be hit at all.
        button->AddComponent<UiImage>();
        auto* b = button->AddComponent<Button>();
        b->clicked.Add([this] { ++clicks; });
    }
    // A tap: down and up at the same screen point, a frame each.
    void Tap(Vector2 at, Vector2 upAt) {
        // Injected input takes effect in the next step. Stepping between down and up makes press
        // and release arrive in separate frames, and the second point lets a test release
        // somewhere else.
        runtime->GetInput().InjectDown(at);
        Step();
        runtime->GetInput().InjectUp(upAt);
        Step();
    }
    void Tap(Vector2 at) { Tap(at, at); }

    TouchRecorder* touches = nullptr;
    SceneObject* button = nullptr;
    int clicks = 0;
};

// In screen pixels on a 1080 x 1920 screen. The button covers 340 to 740 by 860 to 1060, so the
// first point is its centre and the second is well clear of it.
constexpr Vector2 ON_BUTTON{540, 960};
constexpr Vector2 OFF_BUTTON{100, 100};

} // namespace

TEST_F(UiPointer, AButtonClicksAndTheTouchSurfaceBelowGetsNothing) {
    Tap(ON_BUTTON);
    EXPECT_EQ(clicks, 1);
    // Down and up are added together, so half a gesture leaking through would fail as well.
    EXPECT_EQ(touches->downs + touches->ups, 0);
    Tap(OFF_BUTTON);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(touches->downs, 1);
    EXPECT_EQ(touches->ups, 1);
}

// Neither side reacts: the release misses the button, and the level does not receive it, even
// though nothing of the UI lies at that point.
TEST_F(UiPointer, ReleasingOutsideTheButtonIsNoClick) {
    Tap(ON_BUTTON, OFF_BUTTON);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(touches->downs + touches->ups, 0); // the gesture started on the UI, so it stays there
}

TEST_F(UiPointer, WhatLiesAboveTheButtonDecides) {
    struct Case {
        const char* name;
        bool panel;             // a full-screen image above the button
        // Decides whether the button can be hit. If not, the pointer goes on to the level: no
        // click, one down.
        bool groupBlocks;       // blocksRaycasts of a group on the button
        // Leaves the button in the pointer's way but without effect, so neither the button nor the
        // level gets anything. This is the difference from the flag above.
        bool groupInteractable; // interactable of that group
        bool panelRaycast;      // raycastTarget of the panel
        int clicks;
        int touchDowns;
    } cases[] = {
        {"nothing above", false, true, true, true, 1, 0},
        {"a panel above", true, true, true, true, 0, 0},
        {"a panel that is no raycast target", true, true, true, false, 1, 0},
        {"group lets the pointer through", false, false, true, true, 0, 1},
        {"group not interactable", false, true, false, true, 0, 0},
    };
    for (const Case& c : cases) {
        // The fixture lives through all the cases, so counts from the previous one have to be
        // cleared.
        clicks = 0;
        touches->downs = 0;
        // Created after the button under the same parent, which places it above.
        SceneObject* panel = Element("Panel", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}});
        panel->AddComponent<UiImage>()->raycastTarget = c.panelRaycast;
        panel->SetActive(c.panel);
        auto* group = button->AddComponent<CanvasGroup>();
        group->blocksRaycasts = c.groupBlocks;
        group->interactable = c.groupInteractable;
        Tap(ON_BUTTON);
        EXPECT_EQ(clicks, c.clicks) << c.name;
        EXPECT_EQ(touches->downs, c.touchDowns) << c.name;
        runtime->Destroy(panel);
        runtime->Destroy(group);
        // Destroy takes effect with the step. Without it the next case would still meet the old
        // panel, and the button would carry two groups.
        Step();
    }
}

// The order is changed on a live canvas and must count in the next raycast, without a step
// between. The fixture's own canvas sorts between 5 and -5.
TEST_F(UiPointer, TheCanvasSortedHigherIsHitFirst) {
    SceneObject* top = runtime->CreateObject("TopCanvas");
    top->AddComponent<RectTransform>();
    top->AddComponent<Canvas>()->sortOrder = 5;
    SceneObject* cover = Element("Cover", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}}, top);
    cover->AddComponent<UiImage>();
    EXPECT_EQ(ui->Raycast(ON_BUTTON).front().graphic, cover->GetComponent<UiImage>());
    top->GetComponent<Canvas>()->sortOrder = -5;
    EXPECT_EQ(ui->Raycast(ON_BUTTON).front().graphic, button->GetComponent<UiImage>());
}

// The flag stops the click but leaves the image in place as a raycast target, so a tap on a
// greyed-out button does not reach the level.
TEST_F(UiPointer, ADisabledButtonDoesNotClickButStillCoversTheLevel) {
    button->GetComponent<Button>()->interactable = false;
    Tap(ON_BUTTON);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(touches->downs, 0);
}

TEST_F(UiPointer, AScrollViewDragsItsContentWithinBounds) {
    SceneObject* view = Element("Scroll", {{0, 0}, {0, 0}, {0, 0}, {1000, 300}, {40, 1200}});
    view->AddComponent<UiImage>();
    auto* scroll = view->AddComponent<ScrollRect>();
    // Content 3000 wide in a view of 1000 can move by 2000, so its x runs from 0 at the start to
    // -2000 at the end.
    SceneObject* content = Element("Content", {{0, 0}, {0, 1}, {0, 0.5f}, {3000, 0}, {}}, view);
    scroll->content = content->GetComponent<RectTransform>();
    // Drags by hand.
    struct Move {
        // The moves add up, with each result held to the bounds: 100 stays at 0, then -500, then
        // -5500 is held at -2000, then -1700, and 3300 is held at 0.
        float delta, expectedX;
    } moves[] = {{100, 0}, {-500, -500}, {-5000, -2000}, {300, -1700}, {5000, 0}};
    for (const Move& m : moves) {
        // The 40 in y must have no effect.
        scroll->MoveContent({m.delta, 40});
        EXPECT_NEAR(content->GetComponent<RectTransform>()->anchoredPosition.x, m.expectedX, 0.01f)
            << m.delta;
        EXPECT_EQ(content->GetComponent<RectTransform>()->anchoredPosition.y, 0); // horizontal only
    }
    EXPECT_NEAR(scroll->GetNormalizedPosition().x, 0, 1e-4f);
    scroll->SetNormalizedPosition({1, 0});
    EXPECT_NEAR(content->GetComponent<RectTransform>()->anchoredPosition.x, -2000, 0.01f);
    // Back to the start, so that the fling below has the full 2000 ahead of it.
    scroll->SetNormalizedPosition({0, 0});

    // With the pointer: a fling to the left coasts, and never past the end.
    Input& in = runtime->GetInput();
    in.InjectDown({900, 1350});
    Step();
    // Six steps of 60 take the finger from 900 to 540 at a steady speed, which is what the view
    // has to turn into the velocity checked after release.
    for (int i = 1; i <= 6; ++i) {
        in.InjectDrag({900.0f - 60.0f * float(i), 1350});
        Step();
    }
    in.InjectUp({540, 1350});
    Step();
    float released = content->GetComponent<RectTransform>()->anchoredPosition.x;
    // The finger travelled 360; the looser bound of 300 leaves room for the start of a drag not
    // moving the content.
    EXPECT_LT(released, -300);
    EXPECT_LT(scroll->GetVelocity().x, 0);
    // Long enough for the coasting to play out, so the position read next is a late one and not a
    // moment of the fling.
    Step(240);
    float rest = content->GetComponent<RectTransform>()->anchoredPosition.x;
    EXPECT_LT(rest, released);  // it coasted on
    EXPECT_GE(rest, -2000.01f); // and stopped at the end at the latest
    EXPECT_EQ(touches->downs, 0);
}

TEST_F(UiPointer, ADragThatStartsOnAButtonInAScrollViewScrollsInsteadOfClicking) {
    SceneObject* view = Element("Scroll", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}});
    // The view has no image of its own, so the pointer lands on the button and the drag has to
    // find its way up to the scroll view.
    auto* scroll = view->AddComponent<ScrollRect>();
    SceneObject* content = Element("Content", {{0, 0}, {0, 1}, {0, 0.5f}, {3000, 0}, {}}, view);
    scroll->content = content->GetComponent<RectTransform>();
    button->GetTransform().SetParent(&content->GetTransform(), false);
    // With the anchors at the content's left edge and middle height, this puts the button's centre
    // at (540, 960), right under the test's pointer.
    button->GetComponent<RectTransform>()->anchoredPosition = {540, 0};
    button->GetComponent<RectTransform>()->SetAnchors({0, 0.5f}, {0, 0.5f});
    Input& in = runtime->GetInput();
    in.InjectDown(ON_BUTTON);
    Step();
    EXPECT_TRUE(button->GetComponent<Button>()->IsPressed());
    in.InjectDrag({ON_BUTTON.x - 80, ON_BUTTON.y});
    Step();
    // The drag takes the press away. The pointer at x = 460 is still within the button's original
    // area, so the distance from the button is not what prevents the click.
    EXPECT_FALSE(button->GetComponent<Button>()->IsPressed());
    in.InjectUp({ON_BUTTON.x - 80, ON_BUTTON.y});
    Step();
    EXPECT_EQ(clicks, 0);
    // Of the 80 dragged, more than 60 must reach the content.
    EXPECT_LT(content->GetComponent<RectTransform>()->anchoredPosition.x, -60);
}

TEST_F(UiPointer, AMirroredScrollViewStartsAtTheRightAndDragsTheWayTheFingerGoes) {
    ui->SetRightToLeft(true);
    SceneObject* view = Element("Scroll", {{0, 0}, {0, 0}, {0, 0}, {1000, 300}, {40, 1200}});
    view->AddComponent<UiImage>();
    auto* scroll = view->AddComponent<ScrollRect>();
    SceneObject* content = Element("Content", {{0, 0}, {0, 1}, {0, 0.5f}, {3000, 0}, {}}, view);
    scroll->content = content->GetComponent<RectTransform>();
    // Reads the rect anew on each call, as the content moves. Edges on the canvas are compared
    // rather than anchored positions, since those depend on the mirrored direction.
    auto contentRight = [&] { return XMax(content->GetComponent<RectTransform>()->GetCanvasRect()); };
    auto viewRight = XMax(view->GetComponent<RectTransform>()->GetCanvasRect());
    EXPECT_NEAR(contentRight(), viewRight, 0.01f); // the content's start is at the view's right edge
    // The content moves with the finger on screen, within the same bounds as left to right.
    struct Move {
        // How far the content's right edge is past the view's. It runs from 0 to 2000, the mirror
        // image of the left-to-right range: -100 stays at 0, 500 moves it, 5500 is held at 2000,
        // then 1700, and -3300 is held at 0.
        float delta, expectedRight;
    } moves[] = {{-100, 0}, {500, 500}, {5000, 2000}, {-300, 1700}, {-5000, 0}};
    for (const Move& m : moves) {
        scroll->MoveContent({m.delta, 0});
        EXPECT_NEAR(contentRight() - viewRight, m.expectedRight, 0.01f) << m.delta;
    }
}
