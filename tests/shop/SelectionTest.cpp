// The mode entries and the level list of the home screen, as a player taps them: progress and play button
// per mode, check marks and locks per level, pooled buttons reused across modes, one-shot callbacks.
#include "support/game/ScreenFixture.h"

#include "shop/LevelItemUI.h"
#include "shop/LevelView.h"
#include "shop/ModeItem.h"

using namespace Shop;

namespace {

// Progress is saved through app and then handed to game, so each test calls Played before it sets
// up a screen. Level names run on through the modes in order: L0 to L19 belong to mode 0, L20 to
// L29 to mode 1 and L30 to L59 to mode 2.
class Selection : public TestSupport::ScreenFixture {
protected:
    void SetUp() override {
        // Three modes of 20, 10 and 30 levels.
        contentFiles["Data/mode_data.txt"] = "{heels}\nid = 0\nbanner = UI/Banners/heels\nlevels = 20\n"
                                             "{surf}\nid = 1\nbanner = UI/Banners/surf\nlevels = 10\n"
                                             "{endless}\nid = 2\nbanner = UI/Banners/surf\nlevels = 30\n";
        // The mode file must be in contentFiles before this call, and runtime is first used after
        // it.
        ScreenFixture::SetUp();
        app = runtime->CreateObject("Quenmar")->AddComponent<Quenmar::GameApplication>();
        std::vector<std::string> names;
        for (int i = 0; i < 60; ++i)
            names.push_back("L" + std::to_string(i));
        app->GenerateLevelList(names);
    }
    // Marks the first `heels` levels of mode 0 and `surf` of mode 1 as played.
    void Played(int heels, int surf) {
        for (int i = 0; i < heels; ++i)
            app->SaveLevel("L" + std::to_string(i));
        for (int i = 0; i < surf; ++i)
            app->SaveLevel("L" + std::to_string(20 + i));
        // Played(0, 0) saves nothing but still hands the list to game, so a test without progress
        // calls it too.
        game->GenerateLevelList(app->GetLevelList());
    }
    // Skips empty handles and switched-off buttons and keeps the order of cachedLevel, so the
    // tests can take buttons[i] as the button of level i.
    std::vector<LevelItemUI*> ActiveButtons(LevelView& view) {
        std::vector<LevelItemUI*> out;
        for (auto& h : view.cachedLevel)
            if (h.Get() && h.Get()->GetSceneObject().GetActiveSelf()) out.push_back(h.Get());
        return out;
    }

    Quenmar::GameApplication* app = nullptr;
};

} // namespace

TEST_F(Selection, AModeEntryShowsItsProgressAndPlaysOnce) {
    // fill is done divided by the mode's levels: 3 / 20 = 0.15, 10 / 10 = 1 and 0 / 30 = 0. play
    // is false just for the finished mode.
    struct Case {
        int mode, done;
        const char* name;
        const char* count;
        float fill;
        bool play;
    } cases[] = {
        {0, 3, "HIGH HEELS", "3/20", 0.15f, true},
        {1, 10, "CUBE SURF", "10/10", 1.0f, false},
        {2, 0, "ENDLESS", "0/30", 0.0f, true},
    };
    Played(3, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::SceneObject* o = Show("UI/Shop/ModeItem");
        auto* item = o->GetComponent<ModeItem>();
        item->SetID(c.mode);
        item->SetupContent(game->GetMode(c.mode));
        EXPECT_EQ(item->ModeName(), game->GetMode(c.mode)->Name);
        EXPECT_EQ(TextOf(Find(o, "Name")), c.name);
        EXPECT_EQ(TextOf(Find(o, "Count")), c.count);
        EXPECT_NEAR(Find(o, "Fill")->GetComponent<Engine::UiImage>()->fillAmount, c.fill, 1e-5f);
        EXPECT_EQ(Find(o, "Play")->GetActiveSelf(), c.play);
        EXPECT_EQ(Find(o, "Banner")->GetComponent<Engine::UiImage>()->sprite.texture,
                  game->GetMode(c.mode)->BannerPath);
        runtime->Destroy(o);
    }
    Engine::SceneObject* o = Show("UI/Shop/ModeItem");
    auto* item = o->GetComponent<ModeItem>();
    item->SetupContent(game->GetMode(0));
    int plays = 0, banners = 0;
    item->forcePlayNextLevel = [&](ModeItem&) { ++plays; };
    item->bannerButtonPressed = [&](ModeItem&) { ++banners; };
    // Tap returns true for the second tap on Play as well, so the counters, not its result, tell
    // whether a callback ran: Play is spent after one tap, Banner answers both.
    ASSERT_TRUE(Tap(Find(o, "Play")));
    ASSERT_TRUE(Tap(Find(o, "Play")));
    ASSERT_TRUE(Tap(Find(o, "Banner")));
    ASSERT_TRUE(Tap(Find(o, "Banner")));
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(banners, 2);
}

TEST_F(Selection, TheLevelListMarksCompletedPlayableAndLockedLevels) {
    Played(3, 10);
    Engine::SceneObject* o = Show("UI/Shop/LevelView");
    auto* view = o->GetComponent<LevelView>();
    view->SetupView(0);
    Step();
    std::vector<LevelItemUI*> buttons = ActiveButtons(*view);
    ASSERT_EQ(buttons.size(), 20u);
    // With levels 0 to 2 played, those three carry the check mark, level 3 can be played but has
    // no mark, and 4 to 19 are locked. IDs count from 0 within the mode, the shown numbers from 1.
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(buttons[size_t(i)]->ID(), i);
        EXPECT_EQ(TextOf(Find(&buttons[size_t(i)]->GetSceneObject(), "Number")), std::to_string(i + 1));
        EXPECT_EQ(Find(&buttons[size_t(i)]->GetSceneObject(), "Check")->GetActiveSelf(), i < 3);
        EXPECT_EQ(buttons[size_t(i)]->IsPlayable(), i <= 3);
    }
    // The header shows the mode without its play button.
    EXPECT_EQ(TextOf(Find(o, "Count")), "3/20");
    EXPECT_FALSE(Find(o, "Play")->GetActiveSelf());

    // A completed mode: every level can be chosen.
    view->SetupView(1);
    // Read without a Step in between: the buttons have to be switched on and off inside SetupView.
    buttons = ActiveButtons(*view);
    ASSERT_EQ(buttons.size(), 10u);
    for (LevelItemUI* b : buttons)
        EXPECT_TRUE(b->IsPlayable()) << b->ID();
    // 30 levels, then 10 again: the buttons are reused, the extra ones switched off.
    view->SetupView(2);
    EXPECT_EQ(ActiveButtons(*view).size(), 30u);
    view->SetupView(1);
    EXPECT_EQ(ActiveButtons(*view).size(), 10u);
    // The pool stays at the size of the largest mode shown, 30, though 20 + 10 + 30 + 10 = 70
    // buttons were set up in all.
    EXPECT_EQ(view->cachedLevel.size(), 30u);
}

TEST_F(Selection, ChoosingALevelSelectsItOnceAndLockedLevelsIgnoreTaps) {
    Played(3, 0);
    Engine::SceneObject* o = Show("UI/Shop/LevelView");
    auto* view = o->GetComponent<LevelView>();
    int selected = 0;
    view->LevelSelectedEvent = [&] { ++selected; };
    view->SetupView(0);
    Step();
    std::vector<LevelItemUI*> buttons = ActiveButtons(*view);
    ASSERT_TRUE(Tap(&buttons[7]->GetSceneObject())); // locked
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(game->GetCurrentLevelIndex(), -1);
    ASSERT_TRUE(Tap(&buttons[2]->GetSceneObject()));
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(game->GetCurrentModeIndex(), 0);
    EXPECT_EQ(game->GetCurrentLevelIndex(), 2);
    // A second tap on it before the list is set up again does nothing.
    game->SelectLevel(0, 0);
    // The current level was moved to 0 directly, so a tap that still worked would show as index 2
    // and as a second event.
    ASSERT_TRUE(Tap(&buttons[2]->GetSceneObject()));
    EXPECT_EQ(game->GetCurrentLevelIndex(), 0);
    EXPECT_EQ(selected, 1);
}

TEST_F(Selection, ALevelTheGameDataRefusesIsLoggedAndChangesNothing) {
    Played(0, 0);
    TestSupport::LogCapture log;
    Engine::SceneObject* o = Show("UI/Shop/LevelView");
    auto* view = o->GetComponent<LevelView>();
    int selected = 0;
    view->LevelSelectedEvent = [&] { ++selected; };
    view->SetupView(0);
    // Called directly because the buttons of mode 0 carry IDs 0 to 19. 45 is below the 60 levels
    // of the whole list, so the refusal rests on the mode's own range.
    view->OnLevelButtonPressed(45);
    EXPECT_EQ(selected, 0);
    EXPECT_TRUE(log.Contains("Level not found. Mode: 0, levelID: 45"));
}
