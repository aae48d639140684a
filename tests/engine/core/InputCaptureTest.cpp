// Input under a capture (an overlay over the game): a pointer that goes down on it is the capture's from its
// down to its up, whatever it does meanwhile, and the game's receivers and polled state never see it; while
// the capture has the keyboard the game's keys read as up and the back action does not come.
#include "engine/core/Input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;

namespace {

// Takes pointers that go down in the top half of a 100 x 100 screen.
struct TopHalf : InputCapture {
    bool keyboard = false;
    bool CapturesPointerAt(Vector2 p) const override { return p.y > 50; }
    bool CapturesKeyboard() const override { return keyboard; }
};

struct Recorder : PointerReceiver {
    std::string seen; // d, m, u per event
    bool OnPointerEvent(const PointerEvent& e) override {
        seen += e.phase == PointerPhase::DOWN ? 'd' : e.phase == PointerPhase::DRAG ? 'm' : 'u';
        return true;
    }
};

class Capture : public ::testing::Test {
protected:
    void SetUp() override {
        input.AddReceiver(&game);
        input.SetCapture(&overlay);
    }
    Input input;
    TopHalf overlay;
    Recorder game;
};

TEST_F(Capture, APointerIsTheCapturesFromItsDownToItsUp) {
    struct Case {
        const char* name;
        Vector2 down, drag;
        const char* gameSees;
    };
    const std::vector<Case> cases = {
        {"on the overlay", {50, 80}, {60, 70}, ""},
        {"from the overlay onto the game", {50, 80}, {50, 10}, ""},
        {"on the game", {50, 20}, {60, 30}, "dmu"},
        {"from the game onto the overlay", {50, 20}, {50, 90}, "dmu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.seen.clear();
        bool taken = overlay.CapturesPointerAt(c.down);
        input.InjectDown(c.down, 2);
        input.Dispatch();
        EXPECT_EQ(input.IsPointerHeld(2), !taken);
        EXPECT_EQ(input.WasPressedThisFrame(2), !taken);
        EXPECT_EQ(input.GetPointerCount(), taken ? 0 : 1);
        EXPECT_TRUE(input.IsPointerHeldByAnyone(2)) << "the overlay itself sees every pointer";
        input.InjectDrag(c.drag, 2);
        input.Dispatch();
        EXPECT_EQ(input.GetPointerPositionOfAnyone(2).y, c.drag.y);
        EXPECT_EQ(input.IsPointerHeld(2), !taken);
        input.InjectUp(c.drag, 2);
        input.Dispatch();
        EXPECT_EQ(input.WasReleasedThisFrame(2), !taken);
        EXPECT_FALSE(input.IsPointerHeldByAnyone(2));
        EXPECT_EQ(game.seen, c.gameSees);
    }
}

TEST_F(Capture, TheKeyboardIsTheCapturesOnlyWhileItWantsIt) {
    input.SetKey(Key::D, true);
    input.Dispatch();
    EXPECT_TRUE(input.IsKeyHeld(Key::D));

    overlay.keyboard = true;
    input.InjectBack();
    input.Dispatch();
    EXPECT_FALSE(input.IsKeyHeld(Key::D));
    EXPECT_TRUE(input.IsKeyboardCaptured());
    EXPECT_FALSE(input.WasBackPressed());
    input.InjectText("d");
    input.Dispatch();
    ASSERT_EQ(input.GetTypedInput().size(), 1u) << "typed text still reaches the overlay";

    overlay.keyboard = false;
    input.Dispatch();
    EXPECT_TRUE(input.IsKeyHeld(Key::D)) << "a key still held is the game's again";
    input.InjectBack();
    input.Dispatch();
    EXPECT_TRUE(input.WasBackPressed());
}

TEST_F(Capture, OnlyTheCaptureItselfCanReleaseItsPlace) {
    TopHalf other;
    input.ReleaseCapture(&other);
    input.InjectDown({50, 80});
    input.Dispatch();
    EXPECT_FALSE(input.IsPointerHeld());
    input.InjectUp({50, 80});
    input.Dispatch();

    input.ReleaseCapture(&overlay);
    input.InjectDown({50, 80});
    input.Dispatch();
    EXPECT_TRUE(input.IsPointerHeld());
    EXPECT_EQ(game.seen, "d");
}

} // namespace
