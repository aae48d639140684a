// The simulated network's test ads in a (hidden, offscreen) window: the banner strip, the interstitial with
// its countdown and close button, the rewarded video's progress bar and skip button. Each frame is saved
// as a PNG (into $TALL_AD_SHOTS when set, to look at) and probed for what it must show.
#include "quenmar/ads/TestAdOverlay.h"
#include "engine/app/WindowDisplay.h"
#include "engine/core/Runtime.h"
#include "engine/scene/SceneRendering.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "quenmar/QuenmarTypes.h"
#include "quenmar/ads/MopubMediation.h"
#include "quenmar/ads/PlayOnManager.h"
#include "quenmar/ads/SimulatedAdNetwork.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace Quenmar;

namespace {

// Share of the pixels in a box (fractions of the picture, from the top-left) near an RGB colour.
double ShareNear(const std::string& file, float x0, float y0, float x1, float y1, int r, int g, int b) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return -1;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    int hits = 0, all = 0;
    for (int y = int(y0 * s->h); y < int(y1 * s->h); ++y)
        for (int x = int(x0 * s->w); x < int(x1 * s->w); ++x) {
            uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            ++all;
            if (std::abs(p[0] - r) <= 12 && std::abs(p[1] - g) <= 12 && std::abs(p[2] - b) <= 12) ++hits;
        }
    SDL_FreeSurface(s);
    return all ? double(hits) / all : 0;
}

class TestAds : public ::testing::Test {
protected:
    void SetUp() override {
        const char* shots = std::getenv("TALL_AD_SHOTS");
        keep = shots != nullptr;
        dir = shots
                  ? std::filesystem::path(shots)
                  : std::filesystem::temp_directory_path() / ("tall-test-ads-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        Engine::RuntimeConfig config;
        config.contentDir = std::getenv("TALL_CONTENT_DIR");
        config.headless = false;
        runtime = std::make_unique<Engine::Runtime>(config);
        RegisterTypes(runtime->GetRegistry());
        runtime->AddSystem(std::make_unique<Engine::RenderSystem>());
        display = Engine::WindowDisplay::Create(*runtime, true);
        if (!display) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
        runtime->CreateScene("Ads");
        mediation = runtime->CreateObject("Ads")->AddComponent<MopubMediation>();
        mediation->drawTestAds = true;
        mediation->sdkStartSeconds = 0;
        mediation->adShowSeconds = 4;
        mediation->Setup("banner", "interstitial", "rewarded");
        AdsFrequencyDef def;
        def.DelayLoadInt = 0;
        def.DelayLoadRV = 0;
        mediation->SetAdsFrequency(def);
        mediation->StartSdk();
        Step(30);
    }
    void TearDown() override {
        display.reset(); // it releases the render system's GPU data, which the runtime owns
        runtime.reset();
        if (!keep) std::filesystem::remove_all(dir);
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            display->PumpEvents(*runtime);
            runtime->Frame(1.0f / 60.0f);
            display->Present();
        }
    }
    std::string Shot(const std::string& name) {
        std::string file = (dir / (name + ".png")).string();
        EXPECT_TRUE(display->SaveScreenshot(file));
        return file;
    }

    bool keep = false;
    std::filesystem::path dir;
    std::unique_ptr<Engine::Runtime> runtime;
    std::unique_ptr<Engine::WindowDisplay> display;
    MopubMediation* mediation = nullptr;
};

TEST_F(TestAds, EachKindOfAdIsOnScreenAndLabelled) {
    TestAdOverlay* overlay = mediation->GetTestAdOverlay();
    ASSERT_TRUE(overlay);
    SimulatedAdNetwork* network = mediation->GetSimulatedNetwork();
    ASSERT_TRUE(network);

    mediation->ShowBanner();
    Step(2);
    ASSERT_TRUE(overlay->GetBanner()->IsActiveInHierarchy());
    std::string banner = Shot("banner");
    EXPECT_GT(ShareNear(banner, 0.3f, 0.93f, 1, 1, 51, 115, 230), 0.5); // the strip at the bottom
    EXPECT_LT(ShareNear(banner, 0, 0.3f, 1, 0.7f, 51, 115, 230), 0.01);

    ASSERT_TRUE(mediation->IsInterstitialReady());
    int closes = 0;
    mediation->ShowInterstitial([&] { ++closes; });
    Step(10);
    EXPECT_EQ(overlay->GetCountdown()->GetText(), "Close in 1 s");
    EXPECT_FALSE(overlay->GetCloseButton()->GetSceneObject().IsActiveInHierarchy());
    std::string interstitial = Shot("interstitial-countdown");
    EXPECT_GT(ShareNear(interstitial, 0.2f, 0.33f, 0.8f, 0.38f, 242, 89, 140), 0.9); // the ad's frame
    Step(60);
    ASSERT_TRUE(overlay->GetCloseButton()->GetSceneObject().IsActiveInHierarchy());
    overlay->GetCloseButton()->Click();
    Step(2);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(overlay->GetFullScreen()->IsActiveInHierarchy());

    ASSERT_TRUE(mediation->IsRewardedVideoReady());
    std::optional<bool> paid;
    mediation->ShowRewardedVideo([&](bool ok) { paid = ok; }, nullptr);
    Step(120); // half of the 4 s video
    EXPECT_NEAR(overlay->GetProgress()->fillAmount, 0.5f, 0.02f);
    std::string rewarded = Shot("rewarded-video");
    // The progress bar's fill covers about its left half.
    EXPECT_GT(ShareNear(rewarded, 0.1f, 0.725f, 0.45f, 0.745f, 255, 204, 26), 0.8);
    EXPECT_LT(ShareNear(rewarded, 0.55f, 0.725f, 0.9f, 0.745f, 255, 204, 26), 0.01);
    // Skipping before the end pays nothing.
    overlay->GetCloseButton()->Click();
    for (int i = 0; i < 240 && !paid; ++i)
        Step(1);
    ASSERT_TRUE(paid.has_value());
    EXPECT_FALSE(*paid);
}

TEST_F(TestAds, ThePlayingAudioAdShowsItsLogo) {
    PlayOnManager* audio = runtime->CreateObject("AudioAds")->AddComponent<PlayOnManager>();
    audio->IsInitializeAtStart = false;
    audio->YOUR_APP_KEY_ANDROID = "audio-key";
    audio->SetDelayTimer(0);
    audio->GetSdk().availableAfterSeconds = 0;
    PlayOnManager::Initialize();
    Step(2);
    audio->ShowAudioAds();
    Step(2);
    ASSERT_TRUE(audio->GetSdk().IsPlaying());
    ASSERT_TRUE(mediation->GetTestAdOverlay()->GetAudioLogo()->IsActiveInHierarchy());
    std::string logo = Shot("audio-logo");
    // Bottom left, above where the banner goes: 160 of 1080 units wide, 550 up from the bottom.
    EXPECT_GT(ShareNear(logo, 0.05f, 0.65f, 0.07f, 0.69f, 140, 140, 148), 0.5);
    EXPECT_LT(ShareNear(logo, 0.3f, 0.65f, 0.9f, 0.69f, 140, 140, 148), 0.01);
}

} // namespace
