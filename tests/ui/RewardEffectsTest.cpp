// Reward bursts: how a reward is split over its flyers, that the shares always add up to it, that nothing
// is sent (or divided) for no reward, that going to the background lands every flyer at once, and the
// flight's two phases.
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/GameData.h"
#include "game/GameTypes.h"
#include "ui/FlyerManager.h"
#include "ui/RewardDecorations.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>

using namespace Engine;

namespace {

class RewardEffects : public ::testing::Test {
protected:
    void SetUp() override {
        RuntimeConfig config;
        config.contentDir = std::getenv("TALL_CONTENT_DIR");
        runtime = std::make_unique<Runtime>(config);
        RegisterGameTypes(runtime->GetRegistry());
        runtime->SetScreenSize({1080, 1920});
        runtime->CreateScene("UI");
        SceneObject* canvas = runtime->CreateObject("Canvas");
        canvas->AddComponent<RectTransform>()->Stretch();
        canvas->AddComponent<Canvas>();
        SceneObject* counter = runtime->CreateObject("Counter", &canvas->GetTransform());
        counter->AddComponent<RectTransform>()->anchoredPosition = {400, 850};
        SceneObject* holder = runtime->CreateObject("Flyers", &canvas->GetTransform());
        holder->AddComponent<RectTransform>()->Stretch();
        flyers = holder->AddComponent<FlyerManager>();
        flyers->counterIcons = {counter};
        cash = std::make_shared<GeneralGame::PlayerData>();
        flyers->currencyInfo = cash;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            runtime->Frame(1.0f / 60.0f);
    }
    std::unique_ptr<Runtime> runtime;
    FlyerManager* flyers = nullptr;
    std::shared_ptr<GeneralGame::PlayerData> cash;
};

} // namespace

TEST_F(RewardEffects, SharesAreWholeAndAddUpToTheReward) {
    struct Case {
        double reward;
        int flyers;
        std::vector<double> shares;
    } cases[] = {
        {100, 5, {20, 20, 20, 20, 20}},
        {7, 5, {1, 1, 1, 1, 3}}, // the remainder rides on the last flyer: 7 paid, not 5
        {3, 5, {1, 1, 1}},       // fewer cash than flyers: one flyer per cash
        {12.9, 4, {3, 3, 3, 3}}, // only whole cash is paid
        {0, 5, {}},              // nothing to send: no flyer, no division
        {-4, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reward);
        flyers->totalFlyer = c.flyers;
        std::vector<double> shares;
        int done = 0;
        flyers->SpawnAt(
            {0.5f, 0.5f}, {0.9f, 0.9f}, c.reward, IconPack::CASH,
            [&](double share, AutoFlyItem& item, IconPack) {
                shares.push_back(share);
                flyers->ReturnPoolObject(&item.GetSceneObject());
            },
            [&] { ++done; });
        Step(120);
        EXPECT_EQ(shares, c.shares);
        EXPECT_EQ(done, c.shares.empty() ? 0 : 1);
        EXPECT_EQ(flyers->GetFlyingCount(), 0);
    }
}

TEST_F(RewardEffects, ArrivingFlyersPayIntoTheCashAndGoBackToThePool) {
    int done = 0;
    flyers->SpawnAt({0.2f, 0.3f}, 250, IconPack::CASH, -1, [&] { ++done; });
    Step(3);
    EXPECT_GT(flyers->GetFlyingCount(), 0);
    EXPECT_EQ(cash->TotalCash(), 0); // paid on arrival, not before
    Step(120);
    EXPECT_EQ(cash->TotalCash(), 250);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(flyers->GetFlyingCount(), 0);
    // The pool made its copies once; a second burst reuses them.
    int made = flyers->GetPool()->GetCreatedCount();
    flyers->SpawnAt({0.2f, 0.3f}, 50, IconPack::CASH);
    Step(120);
    EXPECT_EQ(cash->TotalCash(), 300);
    EXPECT_EQ(flyers->GetPool()->GetCreatedCount(), made);
}

TEST_F(RewardEffects, GoingToTheBackgroundLandsEveryFlyerAtOnce) {
    flyers->SpawnAt({0.5f, 0.2f}, 100, IconPack::CASH, 5);
    Step(8); // all five are out, none has arrived
    ASSERT_EQ(flyers->GetFlyingCount(), 5);
    EXPECT_EQ(cash->TotalCash(), 0);
    runtime->SetApplicationPaused(true);
    EXPECT_EQ(cash->TotalCash(), 100);
    EXPECT_EQ(flyers->GetFlyingCount(), 0);
}

TEST_F(RewardEffects, AFlightBurstsForAThirdAndHomesInForTwoThirds) {
    SceneObject* o = runtime->CreateObject("Flyer", &flyers->GetTransform());
    o->AddComponent<RectTransform>();
    o->SetActive(false);
    auto* item = o->AddComponent<AutoFlyItem>();
    item->timer = 1;
    item->randomDistance = 0; // a straight line, to check where it is
    bool landed = false;
    item->Fly({0, 0}, {300, 0}, 10, [&](double share, AutoFlyItem&, IconPack) { landed = share == 10; });
    o->SetActive(true);
    Step(20); // a third of a second: the burst (here in place) is over, homing has not moved yet
    EXPECT_NEAR(item->GetPosition().x, 0, 1);
    Step(20); // half-way through homing with a cubic ease-in: an eighth of the way
    EXPECT_NEAR(item->GetPosition().x, 300 * 0.125f, 12);
    EXPECT_FALSE(landed);
    Step(22);
    EXPECT_TRUE(landed);
    EXPECT_NEAR(item->GetPosition().x, 300, 0.01);
}

TEST_F(RewardEffects, DecorationsGlowAndSpin) {
    SceneObject* o = runtime->CreateObject("Gift", &flyers->GetTransform());
    o->AddComponent<RectTransform>();
    auto* overlay = o->AddComponent<UiImage>();
    auto* gift = o->AddComponent<GiftProgress>();
    gift->overlayImage = overlay;
    gift->Glow();
    Step(6); // a tenth of a second of the quarter-second glow
    EXPECT_NEAR(overlay->color.r, 0.4f, 0.05f);
    Step(20);
    EXPECT_FLOAT_EQ(overlay->color.r, 1.0f);
    EXPECT_FALSE(gift->isGlowing);

    auto* spin = o->AddComponent<AutoRotation>();
    spin->direction = {0, 0, 90};
    Step(30);
    EXPECT_NEAR(o->GetTransform().GetLocalEulerAngles().z, 45, 2);
}
