// The Update screen in the real boot on the simulated phone: a newer store build opens it once the splash
// has gone, its tile shows a campaign, its button opens the game's store page and its close button pops it.
#include "ui/UpdateView.h"
#include "engine/core/Runtime.h"
#include "engine/physics/scene/PhysicsSystem.h"
#include "engine/scene/SceneRendering.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameTypes.h"
#include "quenmar/GameApplication.h"
#include "quenmar/sdk/CrossPromoButton.h"
#include "quenmar/sdk/NewVersionChecker.h"
#include "support/game/GameRuntime.h"
#include "ui/UIManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <unistd.h>

using namespace Engine;

namespace {

class UpdateScreen : public ::testing::Test {
protected:
    void SetUp() override {
        data = std::filesystem::temp_directory_path() / ("tall-update-" + std::to_string(::getpid()));
        std::filesystem::create_directories(data);
        Quenmar::QuenmarBoot::SetRunPlatform("android");
        runtime = TestSupport::MakeGameRuntime(data);
    }
    void TearDown() override {
        runtime.reset();
        Quenmar::QuenmarBoot::SetRunPlatform("");
        std::filesystem::remove_all(data);
    }
    bool StepUntil(const std::function<bool()>& done, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            runtime->Frame(1.0f / 60.0f);
        }
        return done();
    }
    UpdateView* TopUpdateView() {
        UIManager* ui = UIManager::Instance();
        return ui ? dynamic_cast<UpdateView*>(ui->GetTopView(UILayer::OVERLAY)) : nullptr;
    }
    // The button under the view whose click list calls the operation.
    Button* ButtonNamed(UpdateView& view, const std::string& name) {
        for (Button* button : view.GetSceneObject().GetComponentsInChildren<Button>())
            if (button->GetSceneObject().GetName() == name) return button;
        return nullptr;
    }
    std::filesystem::path data;
    std::unique_ptr<Runtime> runtime;
};

} // namespace

TEST_F(UpdateScreen, ANewerStoreBuildOpensItAfterTheSplashAndItsButtonsWork) {
    ASSERT_TRUE(runtime->LoadSceneNow("Boot"));
    Quenmar::NewVersionChecker* checker = Quenmar::NewVersionChecker::Instance();
    ASSERT_NE(checker, nullptr);
    // What a check that found a newer build announces (the check itself is tested against a backend),
    // here while the splash is still up.
    ASSERT_TRUE(StepUntil(
        [] { return UIManager::Instance() && !UIManager::Instance()->IsLayerEmpty(UILayer::OVERLAY); }));
    checker->OnNewVersionFound.Invoke();
    ASSERT_TRUE(StepUntil([&] { return TopUpdateView() != nullptr; }, 1500));
    EXPECT_TRUE(Quenmar::GameApplication::Instance()->HasLoaded());
    UpdateView* view = TopUpdateView();
    EXPECT_EQ(UIManager::Instance()->GetViewCount(UILayer::OVERLAY), 1) << "the splash is gone first";

    // Offline, the tile shows the packaged default campaign.
    Quenmar::CrossPromoButton* tile = view->crossPromoButton.Get();
    ASSERT_NE(tile, nullptr);
    EXPECT_TRUE(tile->HasContent());
    EXPECT_EQ(tile->GetIndex(), -1);
    EXPECT_EQ(tile->gameName.Get()->text, "Block Hop");

    Button* update = ButtonNamed(*view, "UpdateButton");
    ASSERT_NE(update, nullptr);
    update->Click();
    ASSERT_FALSE(Quenmar::GameApplication::GetImpl()->GetOpenedURLs().empty());
    EXPECT_EQ(Quenmar::GameApplication::GetImpl()->GetOpenedURLs().back(),
              "market://details?id=com.quenmar.tallorder");

    Button* close = ButtonNamed(*view, "CloseButton");
    ASSERT_NE(close, nullptr);
    close->Click();
    ASSERT_TRUE(StepUntil([&] { return UIManager::Instance()->IsLayerEmpty(UILayer::OVERLAY); }, 120));

    // Once per run.
    checker->OnNewVersionFound.Invoke();
    StepUntil([] { return false; }, 60);
    EXPECT_TRUE(UIManager::Instance()->IsLayerEmpty(UILayer::OVERLAY));
}
