// Pictures of the shop's screens in English and in Arabic, compared with committed references: tabs,
// tiles, prices and buttons must all be drawn, inside the screen, in the language's own script.
#include "ScreenShots.h"
#include "support/game/ScreenFixture.h"

#include "shop/ShopTabs.h"

namespace {

class ShopScreenShots : public TestSupport::ScreenFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        screenSize = {float(ShopShots::WIDTH), float(ShopShots::HEIGHT)};
        if (!ShopShots::Gl::Get().skipReason.empty()) GTEST_SKIP() << ShopShots::Gl::Get().skipReason;
        ScreenFixture::SetUp();
        if (std::string(GetParam()) != "EN") SwitchLanguage(GetParam());
    }
    void Expect(const std::string& screen) {
        Step(3);
        ShopShots::ExpectMatchesReference(ShopShots::Draw(*runtime, Engine::Color(0.91f, 0.65f, 0.78f)),
                                          screen + "_" + GetParam());
    }
};

} // namespace

TEST_P(ShopScreenShots, Shop) {
    Engine::SceneObject* shop = Show("UI/Shop/ShopPanel");
    ASSERT_TRUE(shop);
    SetCash(600);
    auto* tabs = shop->GetComponent<Shop::ShopTabs>();
    tabs->SelectTab(0);
    Step();
    tabs->itemPanel.Get()->SelectItem(game->FindShopItemData("skin_ballerina"));
    Expect("shop");
}

INSTANTIATE_TEST_SUITE_P(Languages, ShopScreenShots, ::testing::Values("EN", "AR"));
