// The secondary screens as a player uses them: the settings switches (and the Morse debug code keyed on
// them), the language list on the settings screen's own layer, the community and store links, the
// tracking-consent prompt, the notice, the curtain and the splash screen's jingle.
#include "support/game/ScreenFixture.h"

#include "quenmar/GameInfo.h"
#include "quenmar/utilities/OfflineData.h"

#include "audio/SoundSystem.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/audio/AudioSystem.h"
#include "game/PlayerNotice.h"
#include "shop/CustomizeButton.h"
#include "ui/ATTView.h"
#include "ui/LanguagesView.h"
#include "ui/RateView.h"
#include "ui/SafeLink.h"
#include "ui/SettingView.h"
#include "ui/SplashView.h"
#include "ui/SwitchLook.h"
#include "ui/Transition.h"
#include "ui/UIManager.h"
#include "ui/Warning.h"

using TestSupport::LogCapture;

namespace {

// Pushes one packaged view or overlay at a time, taps its elements by name as a player would, and
// checks what follows: its texts, the sound groups, the language, saved data, opened addresses or
// the log. The fixture adds an application object and a sound system to the shared screen fixture,
// whose SetUp has to come first because it provides the runtime. Time moves only as tests step it,
// through Wait in seconds or Settle after a view opens or closes. Two tests need no game at all
// and call static rules directly.
class SecondaryScreens : public TestSupport::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        app = runtime->CreateObject("Quenmar")->AddComponent<Quenmar::GameApplication>();
        Engine::SceneObject* soundObject = runtime->CreateObject("Sound");
        // Kept inactive until both player templates are set, so that the component does not start
        // without them.
        soundObject->SetActive(false);
        sound = soundObject->AddComponent<SoundSystem>();
        sound->SFXPlayerPreb = runtime->GetResources().LoadTemplate("Sounds/Players/SFXPlayer");
        sound->AmbPlayerPreb = runtime->GetResources().LoadTemplate("Sounds/Players/AmbiencePlayer");
        soundObject->SetActive(true);
        AddViewStack();
    }
    // Taps the named element of a view.
    void TapOn(UIView* view, const std::string& name) {
        // A failed ASSERT leaves this helper only; the calling test goes on to its own checks.
        ASSERT_TRUE(Tap(Find(&view->GetSceneObject(), name))) << name;
    }
    // Adding a half rounds to the nearest frame, since int() cuts: 1.1 seconds is 66 frames even
    // if the product comes out just below that.
    void Wait(float seconds) { Step(int(seconds * 60 + 0.5f)); }
    // Reads what the switch displays, not the sound system behind it, so tests can compare the
    // two.
    bool Switch(UIView* view, const std::string& name) {
        return Find(&view->GetSceneObject(), name)->GetComponent<SwitchLook>()->IsOn();
    }

    Quenmar::GameApplication* app = nullptr;
    SoundSystem* sound = nullptr;
};

} // namespace

TEST_F(SecondaryScreens, TheSoundSwitchesFlipTheirGroupsAndShowIt) {
    auto* view = Push<SettingView>("UI/Views/Setting", UILayer::OVERLAY);
    ASSERT_TRUE(view);
    EXPECT_TRUE(Switch(view, "SfxSwitch"));
    EXPECT_TRUE(Switch(view, "MusicSwitch"));
    TapOn(view, "SfxSwitch");
    EXPECT_FALSE(sound->IsSFXEnable());
    EXPECT_FALSE(sound->IsAmbEnable()); // ambience goes with the effects
    EXPECT_TRUE(sound->IsMusicEnable());
    EXPECT_FALSE(Switch(view, "SfxSwitch"));
    TapOn(view, "MusicSwitch");
    EXPECT_FALSE(sound->IsMusicEnable());
    EXPECT_FALSE(Switch(view, "MusicSwitch"));
    // Effects go back on while music stays off. The reopened screen must then show two different
    // states, which a screen that ignored the stored ones could not do.
    TapOn(view, "SfxSwitch");
    EXPECT_TRUE(sound->IsSFXEnable());
    EXPECT_TRUE(sound->IsAmbEnable());
    // The version text of the packaged game information.
    auto info = runtime->GetResources().Load<Quenmar::GameInfo>("GameInfo");
    ASSERT_TRUE(info);
    // Built from the loaded resource, so a new build number needs no change here.
    EXPECT_EQ(TextOf(Find(&view->GetSceneObject(), "Version")),
              "v" + info->buildVersion + " - " + info->buildNumber);
    // A screen opened later shows the stored state.
    ui->PopView(UILayer::OVERLAY, nullptr);
    Settle();
    // The earlier pointer belonged to the popped view and must not be used again.
    view = Push<SettingView>("UI/Views/Setting", UILayer::OVERLAY);
    EXPECT_TRUE(Switch(view, "SfxSwitch"));
    EXPECT_FALSE(Switch(view, "MusicSwitch"));
}

TEST_F(SecondaryScreens, TheDebugCodeIsKeyedInMorseOnTheSwitches) {
    // The configuration holds the code's SHA-256, never the code: this is "ab".
    app->SetDebugCode("fb8e20fc2e4c3f248c60c39bd652f3c1347298bb977b8b4d5903b85055620603");
    auto* view = Push<SettingView>("UI/Views/Setting", UILayer::FOREGROUND);
    ASSERT_TRUE(view);
    // 0 is a dot, tapped on the effects switch, and 1 is a dash, on the music switch: "01" is "a"
    // and "1000" is "b".
    auto key = [&](const std::string& symbols) {
        for (char s : symbols)
            TapOn(view, s == '0' ? "SfxSwitch" : "MusicSwitch");
    };
    // "a" (dot dash) within a second, then a second of quiet: the word holds "a".
    key("01");
    // The quiet second closes the letter: the signal is turned into "a", added to the word and
    // emptied.
    Wait(1.0f);
    EXPECT_EQ(view->currentCheatWord, "a");
    EXPECT_TRUE(view->currentCheatSignal.empty());
    // Six symbols for one letter: signal and word are both dropped.
    key("000000");
    // Checked with no wait after the taps: the sixth symbol itself clears both, including the "a"
    // from before.
    EXPECT_TRUE(view->currentCheatSignal.empty());
    EXPECT_TRUE(view->currentCheatWord.empty());
    // Lets the quiet second pass, so the next symbols start a new letter.
    Wait(1.2f);
    // A partial word and five quiet seconds: gone, the next letter starts afresh.
    key("01");
    Wait(1.1f);
    ASSERT_EQ(view->currentCheatWord, "a");
    // The word outlived the first 1.1 quiet seconds but must not outlive these further five.
    Wait(5.0f);
    EXPECT_TRUE(view->currentCheatWord.empty());
    // A wrong letter starts nothing, and the code still works after it.
    key("01");
    Wait(1.1f);
    key("0"); // "e"
    Wait(1.1f);
    EXPECT_EQ(view->currentCheatWord, "ae");
    EXPECT_FALSE(app->IsDebugMode());

    // The whole code: debug mode, cash granted and saved (not in a release build), the notice.
    int cash = game->GetCashAmount();
    // No five-second pause comes before this, so the word still holds "ae" when the code begins;
    // the wrong start must not block it.
    key("01");
    Wait(1.1f);
    key("1000");
    Wait(1.1f);
    EXPECT_TRUE(app->IsDebugMode());
    EXPECT_TRUE(view->currentCheatWord.empty());
    EXPECT_EQ(TextOf(Find(&view->GetSceneObject(), "DebugInfo")), "Cheat Activated");
    // Zero in a release build, so the cash check below holds for both kinds of build.
    int granted = SettingView::CheatCash(SettingView::IsReleaseBuild());
    EXPECT_EQ(game->GetCashAmount(), cash + granted);
    auto saved = SavedShop();
    if (granted > 0) {
        // The saved cash is optional and must be there before it is dereferenced.
        ASSERT_TRUE(saved.cash);
        EXPECT_EQ(*saved.cash, cash + granted);
    }
    const auto& haptics = Quenmar::GameApplication::GetImpl()->GetHaptics();
    // Looks for the success signal anywhere in the list, so other haptics before or after it do
    // not matter.
    EXPECT_NE(std::find(haptics.begin(), haptics.end(), UIFeedbackType::Success), haptics.end());
}

TEST(DebugCode, AReleaseBuildNeverGrantsCash) {
    // The kind of build is passed in, which lets one build check both answers.
    EXPECT_EQ(SettingView::CheatCash(true), 0);
    EXPECT_EQ(SettingView::CheatCash(false), SettingView::CHEAT_CASH);
}

TEST_F(SecondaryScreens, WithoutADebugCodeNothingActivates) {
    app->SetDebugCode("");
    auto* view = Push<SettingView>("UI/Views/Setting", UILayer::FOREGROUND);
    for (char s : std::string("01"))
        TapOn(view, s == '0' ? "SfxSwitch" : "MusicSwitch");
    Wait(1.1f);
    // Letters are decoded just as with a code set; only the activation stays away.
    EXPECT_EQ(view->currentCheatWord, "a");
    EXPECT_FALSE(app->IsDebugMode());
}

TEST_F(SecondaryScreens, TheLanguageListOpensOnTheSettingsLayerAndSwitchesTheLanguage) {
    // Without a view here the layer counts below would prove less: a list opened on the wrong
    // layer would raise this one from 1 to 2.
    Push<UIView>("UI/Views/AgeView", UILayer::FOREGROUND); // something on the layer below
    auto* settings = Push<SettingView>("UI/Views/Setting", UILayer::OVERLAY);
    ASSERT_TRUE(settings);
    EXPECT_EQ(TextOf(Find(&settings->GetSceneObject(), "LanguageName")), "English");
    // Finds the element again on each call, so the same name can be measured before and after the
    // language changes.
    auto screenRectOf = [&](const char* name) {
        return Find(&settings->GetSceneObject(), name)
            ->GetComponent<Engine::RectTransform>()
            ->GetScreenRect();
    };
    // Has to be measured now, while the layout is still the English one.
    const Engine::UiRect closeInEnglish = screenRectOf("Close");
    TapOn(settings, "LanguageButton");
    Settle();
    // The cast gives null if the top view is anything but the language list, which the next line
    // reports.
    auto* list = dynamic_cast<LanguagesView*>(ui->GetTopView(UILayer::OVERLAY));
    ASSERT_TRUE(list) << "the list must open above the settings, on their layer";
    EXPECT_EQ(ui->GetViewCount(UILayer::FOREGROUND), 1);
    std::vector<std::string> names;
    // A star marks the enabled button, so one comparison covers the order of the languages and
    // which of them is current.
    for (auto& h : list->buttons)
        names.push_back(h.Get()->GetName() + (h.Get()->Enabled() ? "*" : ""));
    EXPECT_EQ(names,
              (std::vector<std::string>{"EN*", "AR", "ZH", "FR", "DE", "JA", "KO", "PT", "RU", "ES", "VI"}));
    EXPECT_EQ(TextOf(Find(&list->buttons[1].Get()->GetSceneObject(), "Label")), "العربية");

    // The current language does nothing.
    ASSERT_TRUE(Tap(&list->buttons[0].Get()->GetSceneObject()));
    Settle();
    EXPECT_EQ(ui->GetTopView(UILayer::OVERLAY), list);

    // Index 1 is AR. Picking another language also closes the list, which puts the settings back
    // on top.
    ASSERT_TRUE(Tap(&list->buttons[1].Get()->GetSceneObject()));
    Settle();
    // The texts and the mirrored layout are read only after these extra frames.
    Step(2);
    EXPECT_EQ(localization->CurrentLanguage(), "AR");
    EXPECT_EQ(ui->GetTopView(UILayer::OVERLAY), settings);
    EXPECT_EQ(ui->GetViewCount(UILayer::FOREGROUND), 1);
    EXPECT_EQ(TextOf(Find(&settings->GetSceneObject(), "Title")), Localization::GetTextWithID("UI_SETTINGS"));
    // The line above would also pass if the table gave the English text for Arabic; this one would
    // not.
    EXPECT_NE(TextOf(Find(&settings->GetSceneObject(), "Title")), "SETTINGS");
    EXPECT_EQ(TextOf(Find(&settings->GetSceneObject(), "LanguageName")), "العربية");
    // The choice is stored as well, not just applied to the running game.
    EXPECT_EQ(Quenmar::OfflineData::GetString(Localization::SAVE_LANG), "AR");
    // Arabic reads from the right: the close button changed sides, at the same height.
    const Engine::UiRect closeInArabic = screenRectOf("Close");
    const float screenWidth = runtime->GetScreenSize().x;
    // Mirrored, the new left edge is the screen width less the old right edge. On a screen 1080
    // wide, a button ending at 1060 would now start at 20.
    EXPECT_NEAR(closeInArabic.x, screenWidth - Engine::XMax(closeInEnglish), 0.5f);
    EXPECT_NEAR(closeInArabic.y, closeInEnglish.y, 0.5f);

    // Closing the settings opened over the home screen pops the overlay, not the screen below.
    TapOn(settings, "Close");
    Settle();
    EXPECT_TRUE(ui->IsLayerEmpty(UILayer::OVERLAY));
    EXPECT_EQ(ui->GetViewCount(UILayer::FOREGROUND), 1);
}

TEST(CommunityLink, OnlyHttpsAddressesOnAnAllowedHostPass) {
    const std::vector<std::string> hosts{"discord.gg", "discord.com"};
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://discord.gg/tallorder", true},
        {"HTTPS://Discord.GG/tallorder", true},
        {"https://www.discord.com/invite/x?y=1#z", true},
        {"https://discord.gg:443/x", true},
        {"https://discord.gg", true},
        {"http://discord.gg/tallorder", false},
        {"discord.gg/tallorder", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"https://discord.gg.evil.example/x", false},
        {"https://evildiscord.gg/x", false},
        {"https://evil.example/discord.gg", false},
        {"https://discord.gg@evil.example/x", false},
        {"https://user:pw@discord.gg/x", false},
        {"https://discord.gg:80x/", false},
        {"https://discord.gg /x", false},
        {"https://discord.gg\\@evil.example", false},
        {"https://disc\nord.gg", false},
        {"https://", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SafeLink::IsAllowed(c.url, hosts), c.allowed) << c.url;
}

TEST_F(SecondaryScreens, TheChatButtonOpensOnlyAnAllowedCommunityLink) {
    auto* settings = Push<SettingView>("UI/Views/Setting", UILayer::OVERLAY);
    // A reference to the live list, so addresses opened by later taps show up in it.
    const auto& opened = Quenmar::GameApplication::GetImpl()->GetOpenedURLs();
    // The link is read when the button is tapped, so changing it below takes effect on the screen
    // that is already open.
    game->discordLink = "https://discord.gg/tallorder";
    TapOn(settings, "Chat");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.back(), "https://discord.gg/tallorder");
    // Starts after the accepted link, so the message found below can only come from the refused
    // one.
    LogCapture log;
    game->discordLink = "https://discord.gg.evil.example/free-cash";
    TapOn(settings, "Chat");
    // Still one: the refused address was never handed on to be opened.
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(log.Contains("Community link refused"));
}

TEST_F(SecondaryScreens, TheRatingButtonOpensTheStorePageAndLaterCloses) {
    auto* rate = Push<RateView>("UI/Views/RateView", UILayer::OVERLAY);
    ASSERT_TRUE(rate);
    TapOn(rate, "Rate");
    const auto& opened = Quenmar::GameApplication::GetImpl()->GetOpenedURLs();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.back(), "market://details?id=com.quenmar.tallorder");
    // Tapped on the same view, so opening the store page must not have closed it.
    TapOn(rate, "Later");
    Settle();
    EXPECT_TRUE(ui->IsLayerEmpty(UILayer::OVERLAY));
}

TEST_F(SecondaryScreens, TheConsentPromptLetsTheHomeScreenGoOnAndCloses) {
    auto* att = Push<ATTView>("UI/Views/ATTView", UILayer::OVERLAY);
    ASSERT_TRUE(att);
    // A counter and not a flag, so a callback that ran twice would fail the check.
    int goOn = 0;
    att->InitATTView([&] { ++goOn; });
    TapOn(att, "Next");
    Settle();
    EXPECT_EQ(goOn, 1);
    EXPECT_TRUE(ui->IsLayerEmpty(UILayer::OVERLAY));
}

TEST_F(SecondaryScreens, TheCurtainRunsOneTransitionAtATime) {
    Engine::SceneObject* o = Show("UI/Overlays/Transition");
    auto* curtain = o->GetComponent<Transition>();
    ASSERT_EQ(Transition::Instance(), curtain);
    auto* image = o->GetComponent<Engine::UiImage>();
    EXPECT_EQ(image->color.a, 0.0f);
    // The refused counter is shared by the two calls that must be turned away, and stays 0 only if
    // neither callback ever runs.
    int in = 0, out = 0, refused = 0;
    LogCapture log;
    // All three calls come before any frame is stepped, so the first is certainly still running
    // when the others arrive.
    curtain->TriggerTransitionIn([&] { ++in; }, 0.5f);
    curtain->TriggerTransitionIn([&] { ++refused; });
    curtain->TriggerTransitionOut([&] { ++refused; });
    EXPECT_TRUE(
        log.Contains("You should not call TriggerTransitionIn when transition progress is running, bro!"));
    EXPECT_TRUE(
        log.Contains("You should not call TriggerTransitionOut when transition progress is running, bro!"));
    EXPECT_TRUE(image->raycastTarget); // it catches taps while it covers the screen
    Wait(0.25f);
    // Half of the 0.5 seconds has passed, so the curtain is about half drawn; the wide bounds
    // leave room for easing.
    EXPECT_GT(image->color.a, 0.3f);
    EXPECT_LT(image->color.a, 0.7f);
    // Makes 0.55 seconds in all, just past the end of the transition.
    Wait(0.3f);
    EXPECT_EQ(in, 1);
    EXPECT_EQ(image->color.a, 1.0f);
    EXPECT_FALSE(curtain->IsInTransition());
    // Accepted this time, because the first transition is over. It takes the default length, which
    // the next 0.4 seconds must cover.
    curtain->TriggerTransitionOut([&] { ++out; });
    Wait(0.4f);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(image->color.a, 0.0f);
    // An invisible curtain that still caught taps would block the whole screen.
    EXPECT_FALSE(image->raycastTarget);
    // Gives a callback that was queued instead of dropped the time to run before the final check.
    Wait(1.0f);
    EXPECT_EQ(refused, 0);
}

TEST_F(SecondaryScreens, TheNoticeShowsItsTextAndGoesAway) {
    Engine::SceneObject* o = Show("UI/Overlays/Warning");
    ASSERT_EQ(Warning::Instance(), o->GetComponent<Warning>());
    Engine::SceneObject* notice = Find(o, "Notice");
    // The notice is hidden by a scale of zero, so its scale tells whether it is up: 0 now, 1 after
    // half a second, 0 again at three seconds.
    EXPECT_EQ(notice->GetTransform().GetLocalScale().x, 0.0f);
    Warning::Instance()->TriggerTextWithID("UI_MORE_LEVELS_SOON");
    Wait(0.5f);
    EXPECT_EQ(TextOf(Find(o, "Text")), "More levels coming soon!");
    EXPECT_NEAR(notice->GetTransform().GetLocalScale().x, 1.0f, 0.01f);
    Wait(2.5f);
    EXPECT_EQ(notice->GetTransform().GetLocalScale().x, 0.0f);
}

TEST_F(SecondaryScreens, ThePlayerNoticeCardSpeaksThePlayersLanguage) {
    auto* notices = runtime->AddSystem(std::make_unique<GeneralGame::PlayerNoticeSystem>(*runtime));
    // The braces in a notice are filled from its arguments by index. A literal goes in as it
    // stands, while a text argument has an id and an English wording of its own and is translated
    // too.
    struct Case {
        const char* name;
        Engine::PlayerNotice notice;
        const char* english; // what the card says in English
    } cases[] = {
        {"a text with a text id for an argument",
         Engine::PlayerNotice::Make(
             "NOTICE_FILE_UNREADABLE",
             "{0} could not be read ({1}). The file is kept as it is and nothing is saved "
             "over it; restart the game once it can be read.",
             {Engine::NoticeArgument::Text("NOTICE_WHAT_LEVELS", "Your level progress"),
              Engine::NoticeArgument::Literal("Permission denied")}),
         "Your level progress could not be read (Permission denied). The file is kept as it is and nothing "
         "is "
         "saved over it; restart the game once it can be read."},
        {"a skipped level",
         Engine::PlayerNotice::Make("NOTICE_LEVEL_SKIPPED", "Level {0} could not be loaded and was skipped.",
                                    {Engine::NoticeArgument::Literal("7")}),
         "Level 7 could not be loaded and was skipped."},
        {"an id the tables do not have: its English",
         Engine::PlayerNotice::Make("NOTICE_NOT_IN_THE_TABLES", "Something about {0}.",
                                    {Engine::NoticeArgument::Literal("a file")}),
         "Something about a file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runtime->GetNotices().Post(c.notice);
        Step(2);
        GeneralGame::PlayerNoticeView* card = notices->GetView();
        ASSERT_TRUE(card && card->IsShowing());
        EXPECT_EQ(card->GetShownText(), c.english);
        EXPECT_EQ(card->GetShownText(), c.notice.english); // the tables and the code say the same
        // Switched to Arabic while it is up: the card says it again in Arabic, right to left.
        SwitchLanguage("AR");
        // An id missing from the tables falls back to its English in whatever language is set, so
        // that card must not change.
        const bool known = c.notice.textId != "NOTICE_NOT_IN_THE_TABLES";
        // Covers both outcomes at once: the text must differ from the English when the id is
        // known, and equal it when it is not.
        EXPECT_EQ(card->GetShownText() != c.english, known) << card->GetShownText();
        EXPECT_EQ(card->message->GetText(), card->GetShownText());
        // The direction follows the language and not the words, so it also holds for the card that
        // stays in English.
        EXPECT_EQ(card->message->direction, Engine::TextDirection::RIGHT_TO_LEFT);
        if (known) {
            // "Your" comes from the nested argument of the first notice, so this shows that the
            // argument was translated along with the sentence.
            EXPECT_EQ(card->GetShownText().find("Your"), std::string::npos);
        }
        SwitchLanguage("EN");
        EXPECT_EQ(card->GetShownText(), c.english);
        // The handle is tested before it is dereferenced. The card has to be dismissed here, so
        // that the next case starts with none showing.
        ASSERT_TRUE(Tap(card->okButton.Get() ? &card->okButton->GetSceneObject() : nullptr));
        Step();
        EXPECT_FALSE(card->IsShowing());
    }
}

TEST_F(SecondaryScreens, TheSplashNeverFadesOutWhileItsJinglePlays) {
    // Added before the splash is pushed, so the jingle has an audio system to play it.
    runtime->AddSystem(std::make_unique<Engine::AudioSystem>(*runtime));
    auto* splash = Push<SplashView>("UI/Views/Splash", UILayer::OVERLAY);
    ASSERT_TRUE(splash);
    EXPECT_EQ(TextOf(Find(&splash->GetSceneObject(), "Subtitle")), "Stack high. Walk tall.");
    // Shown at once over the whole screen; the logo fades in.
    EXPECT_EQ(splash->background.Get()->color.a, 1.0f);
    EXPECT_LT(splash->logo.Get()->color.a, 0.5f);
    // Uses the view's own fade time, so the test still holds when that value is tuned.
    Wait(splash->fadingTime);
    EXPECT_EQ(splash->logo.Get()->color.a, 1.0f);
    SoundSystem::Player* jingle = splash->sonicBrand.Get();
    ASSERT_TRUE(jingle);
    ASSERT_TRUE(jingle->IsPlaying());
    bool popped = false;
    // Asked for while the jingle still plays; the callback must come later, once the fade-out is
    // done.
    ui->PopView(UILayer::OVERLAY, [&] { popped = true; });
    // While the jingle plays the screen stays fully drawn.
    int frames = 0;
    // At most 600 frames, or 10 seconds, so a jingle that never ended could not hang the test.
    while (jingle->IsPlaying() && frames++ < 600) {
        // Checked before the step, so that the frame in which the jingle ends, when fading may
        // begin, is left out.
        EXPECT_EQ(splash->background.Get()->color.a, 1.0f);
        Step();
    }
    Settle();
    EXPECT_TRUE(popped);
}
