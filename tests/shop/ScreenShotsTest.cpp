// Pictures of the shop, selection and secondary screens in English and in Arabic, compared with committed
// references; and on every one of them each label fits its box and has every glyph in its fonts.
#include "ScreenShots.h"
#include "support/game/ScreenFixture.h"

#include "engine/ui/RectTransform.h"
#include "game/PlayerNotice.h"
#include "quenmar/GameApplication.h"
#include "quenmar/sdk/CrossPromoButton.h"
#include "shop/LevelView.h"
#include "shop/ShopTabs.h"
#include "ui/Warning.h"

namespace {

class ScreenShots : public TestSupport::ScreenFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        screenSize = {float(ShopShots::WIDTH), float(ShopShots::HEIGHT)};
        if (!ShopShots::Gl::Get().skipReason.empty()) GTEST_SKIP() << ShopShots::Gl::Get().skipReason;
        ScreenFixture::SetUp();
        app = runtime->CreateObject("Quenmar")->AddComponent<Quenmar::GameApplication>();
        AddViewStack();
        if (Language() != "EN") SwitchLanguage(Language());
    }
    std::string Language() const { return GetParam(); }
    // Every label that is drawn fits its box and finds all its glyphs.
    void ExpectReadableLabels(Engine::SceneObject& root) {
        for (Engine::Text* t : root.GetComponentsInChildren<Engine::Text>()) {
            if (t->GetText().empty()) continue;
            const Engine::TextLayout& layout = t->GetLayout();
            EXPECT_EQ(layout.missingGlyphs, 0) << t->GetName() << ": " << t->GetText();
            EXPECT_FALSE(layout.overflows) << t->GetName() << " is cut: " << t->GetText();
        }
    }
    void Expect(const std::string& screen, Engine::SceneObject* root) {
        ASSERT_TRUE(root);
        Step(3);
        ExpectReadableLabels(*root);
        ShopShots::ExpectMatchesReference(ShopShots::Draw(*runtime, Engine::Color(0.91f, 0.65f, 0.78f)),
                                          screen + "_" + Language());
    }

    Quenmar::GameApplication* app = nullptr;
};

} // namespace

TEST_P(ScreenShots, Shop) {
    Engine::SceneObject* shop = Show("UI/Shop/ShopPanel");
    ASSERT_TRUE(shop);
    SetCash(600);
    auto* tabs = shop->GetComponent<Shop::ShopTabs>();
    tabs->SelectTab(0);
    Step();
    tabs->itemPanel.Get()->SelectItem(game->FindShopItemData("skin_ballerina"));
    Expect("shop", shop);
}

TEST_P(ScreenShots, ShopOtherTabs) {
    Engine::SceneObject* shop = Show("UI/Shop/ShopPanel");
    auto* tabs = shop->GetComponent<Shop::ShopTabs>();
    SetCash(100);
    tabs->SelectTab(3);
    Step();
    Expect("shop_skates", shop);
}

TEST_P(ScreenShots, LevelList) {
    std::vector<std::string> names;
    for (const auto& item : game->levelCollection->GetNames())
        names.push_back(item);
    app->GenerateLevelList(names);
    app->SaveLevel(names[0]);
    app->SaveLevel(names[1]);
    game->GenerateLevelList(app->GetLevelList());
    // In a card of the home screen's size, as its level panel hosts it.
    Engine::SceneObject* card = Show("UI/Kit/Panel");
    card->GetComponent<Engine::RectTransform>()->sizeDelta = {940, 1100};
    auto tmpl = runtime->GetResources().LoadTemplate("UI/Shop/LevelView");
    Engine::SceneObject* o = runtime->Instantiate(*tmpl, &card->GetTransform());
    Step();
    o->GetComponent<Shop::LevelView>()->SetupView(0);
    Expect("levels", o);
}

TEST_P(ScreenShots, Settings) {
    Expect("settings", &Push<UIView>("UI/Views/Setting", UILayer::OVERLAY)->GetSceneObject());
}

TEST_P(ScreenShots, Languages) {
    Expect("languages", &Push<UIView>("UI/Views/LanguagesView", UILayer::OVERLAY)->GetSceneObject());
}

TEST_P(ScreenShots, Rate) {
    Expect("rate", &Push<UIView>("UI/Views/RateView", UILayer::OVERLAY)->GetSceneObject());
}

TEST_P(ScreenShots, Consent) {
    Expect("att", &Push<UIView>("UI/Views/ATTView", UILayer::OVERLAY)->GetSceneObject());
}

TEST_P(ScreenShots, Age) {
    Expect("age", &Push<UIView>("UI/Views/AgeView", UILayer::OVERLAY)->GetSceneObject());
}

TEST_P(ScreenShots, Update) {
    Expect("update", &Push<UIView>("UI/Views/Update", UILayer::OVERLAY)->GetSceneObject());
}

TEST_P(ScreenShots, Splash) {
    UIView* splash = Push<UIView>("UI/Views/Splash", UILayer::OVERLAY);
    Step(40); // the logo's fade
    Expect("splash", &splash->GetSceneObject());
}

TEST_P(ScreenShots, PlayerNotice) {
    // A damaged "shop.bin", as the save code reports it; the card says it in the player's language.
    auto* notices = runtime->AddSystem(std::make_unique<GeneralGame::PlayerNoticeSystem>(*runtime));
    runtime->GetNotices().Post(Engine::PlayerNotice::Make(
        "NOTICE_FILE_DAMAGED",
        "{0}: the file was damaged. What could be read is kept, and the damaged file was copied to {1}.",
        {Engine::NoticeArgument::Text("NOTICE_WHAT_ITEMS", "Your cash and items"),
         Engine::NoticeArgument::Literal("shop.bin.damaged")}));
    Step(2);
    GeneralGame::PlayerNoticeView* card = notices->GetView();
    ASSERT_TRUE(card && card->IsShowing());
    const std::string shown = card->message->GetText();
    EXPECT_NE(shown.find("shop.bin.damaged"), std::string::npos) << shown;
    if (Language() == "EN")
        EXPECT_EQ(shown, runtime->GetNotices().All().front().english);
    else
        EXPECT_EQ(shown.find("Your cash"), std::string::npos) << "still English: " << shown;
    Expect("player_notice", &card->GetSceneObject());
}

TEST_P(ScreenShots, CrossPromotionTileWithALongName) {
    // Campaign names come from the backend in any length and script; the tile keeps them in its box.
    Engine::SceneObject* tile = Show("UI/Views/CrossPromoButton");
    ASSERT_TRUE(tile);
    tile->GetTransform().SetLocalScale({2, 2, 1});
    auto* button = tile->GetComponent<Quenmar::CrossPromoButton>();
    ASSERT_TRUE(button);
    button->SetContent(0); // as a campaign fills it, the name then being the campaign's
    Engine::Text* name = button->gameName.Get();
    ASSERT_TRUE(name);
    name->text = Language() == "AR" ? "مغامرة المكعبات الكبرى في المدينة" : "Cube Kingdom Adventures Deluxe";
    Expect("xpromo_tile", tile);
}

TEST_P(ScreenShots, Notice) {
    Engine::SceneObject* o = Show("UI/Overlays/Warning");
    Warning::Instance()->TriggerTextWithID("UI_MORE_LEVELS_SOON");
    Step(30);
    Expect("notice", o);
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenShots, ::testing::Values("EN", "AR"));
