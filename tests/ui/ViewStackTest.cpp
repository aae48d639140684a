// The view stack: order of pushes and pops, one request at a time, the hooks and animations in their
// order, covered views, broken templates that must not hold the stack, and the fade flags.
#include "support/engine/RuntimeFixture.h"

#include "engine/core/EngineTypes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiConfetti.h"
#include "engine/ui/UiSystem.h"
#include "ui/UIManager.h"
#include "ui/UITypes.h"

using namespace Engine;
using TestSupport::LogCapture;

namespace {

// Writes what happens to it into a shared journal, as "<name>.<hook>".
class JournalView : public UIView {
public:
    // Shared by all views of this class, so the order of hooks across different views shows in one
    // list. Being static it outlives a test, which is why SetUp clears it.
    static inline std::vector<std::string> journal;
    void Note(const char* what) { journal.push_back(GetName() + "." + what); }
    void OnLoaded() override { Note("loaded"); }
    void OnShown() override { Note("shown"); }
    void OnUnloaded() override { Note("unloaded"); }
    void OnActivated() override { Note("activated"); }
    void OnDeactivated() override { Note("deactivated"); }
    void PlayShowAnimation() override {
        // Noted only when an animation is set: Plain leaves "loaded, shown, activated", while
        // Fading has "show" between "loaded" and "shown". The base call must stay, as it does the
        // real work.
        if (showAnimation.IsSet()) Note("show");
        UIView::PlayShowAnimation();
    }
    void PlayHideAnimation() override {
        if (hideAnimation.IsSet()) Note("hide");
        UIView::PlayHideAnimation();
    }
    static void Bind(ClassBuilder<JournalView>& b) { b.Base<UIView>(); }
};

// Gives each test a UIManager on a canvas and a set of small view templates written as content.
// Tests push these by path, step frames until the manager is ready, then compare the journal with
// the exact hook order they expect.
class ViewStack : public TestSupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        RegisterEngineTypes(rt().GetRegistry());
        RegisterUITypes(rt().GetRegistry());
        // The name must match the "type" string that View() writes into the templates.
        rt().GetRegistry().RegisterComponent<JournalView>("JournalView");
        JournalView::journal.clear();
        // Views: plain, full-screen, animated, full-screen animated, and one whose show never ends.
        View("Plain", R"("isFullscreen": false)");
        View("Cover", R"("isFullscreen": true)");
        View("Fading", R"("showDefault": false, "showAnimation": {"kind": "FADE", "duration": 0.1},
                          "hideAnimation": {"kind": "SCALE", "duration": 0.1})");
        View("FadingCover", R"("isFullscreen": true, "showDefault": false,
                               "showAnimation": {"kind": "FADE", "duration": 0.1},
                               "hideAnimation": {"kind": "FADE", "duration": 0.1})");
        View("Stuck", R"("showAnimation": {"kind": "FADE", "duration": 0.1, "endEvent": false})");
        // Valid JSON whose object has no view component, so it loads but cannot be pushed as a
        // view.
        WriteContent("UI/Views/NoView.json",
                     R"({ "name": "NoView", "components": [ { "type": "Engine.RectTransform" } ] })");
        // Cut off inside the component list, so parsing fails.
        WriteContent("UI/Views/Broken.json", R"({ "name": "Broken", "components": [ )");
        rt().CreateScene("Game");
        SceneObject* root = rt().CreateObject("UI");
        root->AddComponent<RectTransform>();
        root->AddComponent<Canvas>();
        ui = root->AddComponent<UIManager>();
        // Kept short for the Stuck view: at 60 steps a second it is about 30 steps, longer than
        // the 0.1 s animations and well within Settle's limit.
        ui->animationTimeout = 0.5f;
    }
    // The fields are bare JSON members put after the type, without braces of their own. They must
    // not be empty, since a comma is written before them. "isFullscreen": true gives { "type":
    // "JournalView", "isFullscreen": true }.
    void View(const std::string& name, const std::string& fields) {
        WriteContent("UI/Views/" + name + ".json", R"({ "name": ")" + name + R"(", "components": [
            { "type": "Engine.RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
            { "type": "JournalView", )" + fields + " } ] }");
    }
    // Steps until the manager is ready (false when it never gets there).
    bool Settle(int limit = 300) {
        for (int i = 0; i < limit && !ui->IsReady(); ++i)
            Step();
        // One more frame runs after the loop, and readiness is read again after it, so work that
        // this frame starts still counts as not settled.
        Step();
        return ui->IsReady();
    }
    std::vector<std::string> Names(UILayer layer) {
        std::vector<std::string> out;
        for (int i = 0; i < ui->GetViewCount(layer); ++i)
            out.push_back("");
        UIView* top = ui->GetTopView(layer);
        if (!out.empty() && top) out.back() = top->GetName();
        return out;
    }
    // Swapping empties the journal as it is read, so the next comparison sees only what happened
    // since. Tests also call it without using the result, to drop the entries of their
    // preparation.
    static std::vector<std::string> Take() {
        std::vector<std::string> j;
        j.swap(JournalView::journal);
        return j;
    }

    UIManager* ui = nullptr;
};

using Journal = std::vector<std::string>;

} // namespace

TEST_F(ViewStack, APushThatNeedsNoWaitIsDoneBeforeItReturns) {
    UIView* got = nullptr;
    ui->PushView("UI/Views/Plain", UILayer::FOREGROUND, [&](UIView* v) { got = v; });
    // No frame has been stepped yet, so the callback must have run inside PushView.
    ASSERT_NE(got, nullptr);
    EXPECT_TRUE(ui->IsReady());
    EXPECT_EQ(got->GetLayer(), UILayer::FOREGROUND);
    EXPECT_EQ(ui->GetTopMenuName(UILayer::FOREGROUND), "Plain");
    EXPECT_EQ(Take(), (Journal{"Plain.loaded", "Plain.shown", "Plain.activated"}));
}

TEST_F(ViewStack, TwoPushesInOneFrameRunOneAfterTheOther) {
    std::vector<std::string> done;
    ui->PushView("UI/Views/Fading", UILayer::FOREGROUND, [&](UIView* v) { done.push_back(v->GetName()); });
    ui->PushView("UI/Views/Plain", UILayer::FOREGROUND, [&](UIView* v) { done.push_back(v->GetName()); });
    // The first push is still in its show animation, which keeps the manager busy and the second
    // push waiting. Neither callback may have run.
    EXPECT_FALSE(ui->IsReady());
    EXPECT_TRUE(done.empty());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(done, (std::vector<std::string>{"Fading", "Plain"}));
    EXPECT_EQ(ui->GetTopMenuName(UILayer::FOREGROUND), "Plain");
    EXPECT_EQ(ui->GetViewCount(UILayer::FOREGROUND), 2);
    // The second one started only once the first one's show animation had ended.
    EXPECT_EQ(Take(), (Journal{"Fading.loaded", "Fading.show", "Fading.shown", "Fading.activated",
                               "Plain.loaded", "Plain.shown", "Plain.activated", "Fading.deactivated"}));
}

TEST_F(ViewStack, APushWaitsForAPopOnAnotherLayer) {
    ui->PushView("UI/Views/Fading", UILayer::OVERLAY, nullptr);
    ASSERT_TRUE(Settle());
    Take();
    bool popped = false, pushed = false;
    ui->PopView(UILayer::OVERLAY, [&] { popped = true; });
    ui->PushView("UI/Views/Plain", UILayer::FOREGROUND, [&](UIView*) {
        // Checked inside the callback, as this is where the order shows: the pop's callback must
        // have run before the push's.
        EXPECT_TRUE(popped);
        pushed = true;
    });
    // The overlay view is still playing its hide animation, and requests wait for each other even
    // across layers.
    EXPECT_FALSE(pushed);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(pushed);
    EXPECT_TRUE(ui->IsLayerEmpty(UILayer::OVERLAY));
    EXPECT_EQ(Take(), (Journal{"Fading.deactivated", "Fading.hide", "Fading.unloaded", "Plain.loaded",
                               "Plain.shown", "Plain.activated"}));
}

TEST_F(ViewStack, ActivationMovesWithTheTopOfALayer) {
    ui->PushView("UI/Views/Plain", UILayer::FOREGROUND, nullptr);
    ui->PushView("UI/Views/Cover", UILayer::FOREGROUND, nullptr);
    ASSERT_TRUE(Settle());
    // A full-screen view switches a covered view without animations off at once.
    EXPECT_FALSE(ui->GetActiveView<UIView>(UILayer::FOREGROUND)->IsActive());
    Take();
    ui->PopView(UILayer::FOREGROUND, nullptr);
    ASSERT_TRUE(Settle());
    // A pop keeps the same order as a push: the view that becomes the top is activated first, then
    // the old top is deactivated and unloaded.
    EXPECT_EQ(Take(), (Journal{"Plain.activated", "Cover.deactivated", "Cover.unloaded"}));
    EXPECT_TRUE(ui->GetTopView(UILayer::FOREGROUND)->IsActive());
    // Popping the only view leaves the layer empty and activates nothing.
    ui->PopView(UILayer::FOREGROUND, nullptr);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Take(), (Journal{"Plain.deactivated", "Plain.unloaded"}));
    EXPECT_TRUE(ui->IsLayerEmpty(UILayer::FOREGROUND));
}

TEST_F(ViewStack, AFullScreenViewHidesTheViewsBelowOneByOneDownToTheFirstFullScreenOne) {
    // Beneath: Plain, then [FadingCover (full-screen), Fading, Fading] with Fading on top.
    for (const char* v : {"Plain", "FadingCover", "Fading", "Fading"})
        ui->PushView(std::string("UI/Views/") + v, UILayer::FOREGROUND, nullptr);
    ASSERT_TRUE(Settle());
    Take();
    ui->PushView("UI/Views/Cover", UILayer::FOREGROUND, nullptr);
    ASSERT_TRUE(Settle());
    // Only the top Fading was active, so there is one deactivation but three hides: both Fading
    // views and FadingCover, where the walk down stops. The two Fading views share a name, so the
    // journal cannot tell them apart.
    EXPECT_EQ(Take(), (Journal{"Cover.loaded", "Cover.shown", "Cover.activated", "Fading.deactivated",
                               "Fading.hide", "Fading.hide", "FadingCover.hide"}));
    // Plain, beneath the first full-screen view, was left as it was: off since FadingCover covered it.
    EXPECT_FALSE(ui->GetActiveView<UIView>(UILayer::FOREGROUND)->IsActive());
    // The uncovered views play their show animation again but get no second OnShown, so the
    // journal below has "show" without "shown".
    ui->PopView(UILayer::FOREGROUND, nullptr);
    ASSERT_TRUE(Settle());
    // Uncovered again, from the top down, before the popped view goes.
    EXPECT_EQ(Take(), (Journal{"Fading.activated", "Cover.deactivated", "Fading.show", "Fading.show",
                               "FadingCover.show", "Cover.unloaded"}));
}

TEST_F(ViewStack, AViewOverAFullScreenOneLeavesItVisible) {
    ui->PushView("UI/Views/FadingCover", UILayer::FOREGROUND, nullptr);
    ASSERT_TRUE(Settle());
    Take();
    ui->PushView("UI/Views/Plain", UILayer::FOREGROUND, nullptr);
    ASSERT_TRUE(Settle());
    // Being deactivated is not being hidden: FadingCover loses its place as the top, but without a
    // full-screen view above it there is no "FadingCover.hide".
    EXPECT_EQ(Take(), (Journal{"Plain.loaded", "Plain.shown", "Plain.activated", "FadingCover.deactivated"}));
    // A full-screen push on another layer hides nothing here.
    ui->PushView("UI/Views/Cover", UILayer::OVERLAY, nullptr);
    ASSERT_TRUE(Settle());
    // Activation is kept per layer too, so Plain gets no "deactivated" when another layer gains a
    // view.
    EXPECT_EQ(Take(), (Journal{"Cover.loaded", "Cover.shown", "Cover.activated"}));
}

TEST_F(ViewStack, BadTemplatesAreLoggedAndTheStackGoesOn) {
    LogCapture logs;
    for (const char* path : {"UI/Views/Missing", "UI/Views/NoView", "UI/Views/Broken"}) {
        bool called = false;
        // A non-null marker that is never dereferenced. It tells a callback given null from one
        // that left the pointer alone.
        UIView* got = reinterpret_cast<UIView*>(1);
        ui->PushView(path, UILayer::FOREGROUND, [&](UIView* v) {
            called = true;
            got = v;
        });
        // A failed push still calls back, with null, before PushView returns. A caller waiting for
        // the callback is therefore not left hanging, and must be ready for null.
        EXPECT_TRUE(called) << path;
        EXPECT_EQ(got, nullptr) << path;
        EXPECT_TRUE(ui->IsReady()) << path;
        EXPECT_TRUE(logs.Contains(path)) << path;
    }
    // A frame passes before the search by name, to give the removal of the rejected object time to
    // take effect.
    Step();
    EXPECT_TRUE(ui->IsLayerEmpty(UILayer::FOREGROUND));
    EXPECT_EQ(rt().Find("NoView"), nullptr); // the object without a view was taken away again
    // A second push of a missing path is answered from the cache, and the next good push works.
    ui->PushView("UI/Views/Missing", UILayer::FOREGROUND, nullptr);
    ui->PushView("UI/Views/Plain", UILayer::FOREGROUND, nullptr);
    EXPECT_EQ(ui->GetTopMenuName(UILayer::FOREGROUND), "Plain");
}

TEST_F(ViewStack, AShowAnimationThatNeverEndsHoldsTheStackOnlyForTheTimeout) {
    LogCapture logs;
    bool done = false;
    ui->PushView("UI/Views/Stuck", UILayer::OVERLAY, [&](UIView*) { done = true; });
    ui->PushView("UI/Views/Plain", UILayer::OVERLAY, nullptr);
    Step(20); // well past the animation's own 0.1 s
    EXPECT_FALSE(done);
    // The 20 steps above are about 0.33 s, short of the 0.5 s timeout. These 60 allow another
    // second, enough to pass it and to run the waiting push.
    ASSERT_TRUE(Settle(60));
    EXPECT_TRUE(done);
    EXPECT_TRUE(logs.Contains("'Stuck' did not end"));
    // The timeout ends the wait, not the view: Stuck stays in its layer with Plain above it.
    EXPECT_EQ(ui->GetViewCount(UILayer::OVERLAY), 2);
    EXPECT_FALSE(ui->GetActiveView<UIView>(UILayer::OVERLAY)->IsInAnimation());
}

TEST_F(ViewStack, PopsOfEmptyLayersAndTopViewRequests) {
    bool called = false;
    ui->PopView(UILayer::BACKGROUND, [&] { called = true; });
    // Unlike a failed push, a pop of an empty layer drops its callback, so nothing may depend on
    // that call.
    EXPECT_FALSE(called);
    EXPECT_TRUE(ui->IsReady());
    UIView* top = reinterpret_cast<UIView*>(1);
    ui->GetTopView(UILayer::FOREGROUND, [&](UIView* v) { top = v; });
    EXPECT_EQ(top, nullptr);
    // Asked while busy, the answer comes after the push, with the new view.
    ui->PushView("UI/Views/Fading", UILayer::FOREGROUND, nullptr);
    ui->GetTopView(UILayer::FOREGROUND, [&](UIView* v) { top = v; });
    // Still null from the answer for the empty layer, which shows that the second request has not
    // been answered yet.
    EXPECT_EQ(top, nullptr);
    ASSERT_TRUE(Settle());
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetName(), "Fading");
    // PopView(view) pops the top of the view's layer, whichever view that is.
    ui->PushView("UI/Views/Plain", UILayer::FOREGROUND, nullptr);
    ASSERT_TRUE(Settle());
    // At this point top is Fading with Plain above it, so Plain is the one removed.
    ui->PopView(top, nullptr);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(ui->GetTopMenuName(UILayer::FOREGROUND), "Fading");
}

TEST_F(ViewStack, WaitForReadyFinishesAtOnceWhenReady) {
    struct Waiter : Component {
        int resumed = 0;
        Routine Wait(UIManager* m) {
            co_await m->WaitForReady();
            ++resumed;
        }
    };
    auto* w = rt().CreateObject("w")->AddComponent<Waiter>();
    w->StartRoutine(w->Wait(ui));
    // No step is needed: the routine runs inside StartRoutine up to its first real wait, and a
    // ready manager gives it none.
    EXPECT_EQ(w->resumed, 1);
    ui->PushView("UI/Views/Fading", UILayer::FOREGROUND, nullptr);
    w->StartRoutine(w->Wait(ui));
    // The push is still animating, so this second routine is suspended and the count stays at 1
    // until the manager settles.
    EXPECT_EQ(w->resumed, 1);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(w->resumed, 2);
}

TEST_F(ViewStack, FadesCoverAndUncoverTheScreenThroughTheOverlay) {
    struct Fader : Component {
        bool out = false, in = false;
        Routine FadeOut(UIManager* m) {
            co_await m->FadeOut();
            out = true;
        }
        Routine FadeIn(UIManager* m) {
            co_await m->FadeIn();
            in = true;
        }
    };
    auto* f = rt().CreateObject("f")->AddComponent<Fader>();
    // Without an overlay both finish at once and nothing needs fading in.
    f->StartRoutine(f->FadeOut(ui));
    EXPECT_TRUE(f->out);
    EXPECT_FALSE(ui->NeedFadeIn());

    SceneObject* overlay = rt().CreateObject("Fade", &ui->GetTransform());
    overlay->AddComponent<RectTransform>()->Stretch();
    auto* image = overlay->AddComponent<UiImage>();
    image->color = Color(0.1f, 0.2f, 0.3f, 1);
    // Starts switched off, so the check after FadeOut shows that the fade itself switches it on.
    overlay->SetActive(false);
    ui->transitionOverlay = image;
    // The fade without an overlay has already set this flag, so it must be cleared to say anything
    // about the next one.
    f->out = false;
    f->StartRoutine(f->FadeOut(ui));
    EXPECT_TRUE(ui->NeedFadeIn());
    EXPECT_TRUE(overlay->GetActiveSelf());
    Step(8);
    // The image began with alpha 1, so a value between these bounds after 8 steps means the fade
    // drives the alpha up from a low start.
    EXPECT_GT(image->color.a, 0.2f);
    EXPECT_LT(image->color.a, 0.9f);
    Step(12);
    EXPECT_TRUE(f->out);
    EXPECT_EQ(image->color.a, 1.0f);
    EXPECT_EQ(image->color.r, 0.1f); // the colour itself is kept
    f->StartRoutine(f->FadeIn(ui));
    Step(8);
    // The flag holds until the fade-in has ended, not just until it has begun.
    EXPECT_TRUE(ui->NeedFadeIn());
    Step(12);
    EXPECT_TRUE(f->in);
    EXPECT_FALSE(ui->NeedFadeIn());
    EXPECT_FALSE(overlay->GetActiveSelf());
}

TEST_F(ViewStack, AFadeRunsOnWhileTheGameIsPaused) {
    struct Fader : Component {
        bool out = false;
        Routine FadeOut(UIManager* m) {
            co_await m->FadeOut();
            out = true;
        }
    };
    SceneObject* overlay = rt().CreateObject("Fade", &ui->GetTransform());
    overlay->AddComponent<RectTransform>()->Stretch();
    ui->transitionOverlay = overlay->AddComponent<UiImage>();
    // With a scale of 0 scaled time stands still, so the fade can finish only on unscaled time.
    Time::SetTimeScale(0);
    auto* f = rt().CreateObject("f")->AddComponent<Fader>();
    f->StartRoutine(f->FadeOut(ui));
    Step(30);
    // The scale is global and would carry over into later tests, so it is put back before the
    // result is checked.
    Time::SetTimeScale(1);
    EXPECT_TRUE(f->out);
}

TEST_F(ViewStack, ConfettiFliesFromTheOverlayAndSettles) {
    SceneObject* c = rt().CreateObject("Confetti", &ui->GetTransform());
    c->AddComponent<RectTransform>();
    auto* confetti = c->AddComponent<UiConfetti>();
    ui->TriggerConfetti(); // without one set: nothing
    EXPECT_FALSE(confetti->IsPlaying());
    ui->pConfetti = confetti;
    ui->TriggerConfetti();
    EXPECT_EQ(confetti->GetPieceCount(), size_t(confetti->count));
    UiBatch batch;
    UiSystem::Get()->BuildBatch(batch);
    // Four vertices for each piece, and nothing else on the canvas adds any: 50 pieces would give
    // 200.
    EXPECT_EQ(batch.Vertices().size(), size_t(confetti->count) * 4);
    // Turns the lifetime in seconds into steps at 60 a second, with 5 more for the fraction the
    // cast drops: 2 s would give 125 steps.
    Step(int(confetti->lifetime * 60) + 5);
    EXPECT_FALSE(confetti->IsPlaying());
}
