// The screens as a player sees them, in English and in Arabic: the whole game in its portrait window on
// the virtual clock, driven to a screen, and its last frame compared with a committed reference within a
// small tolerance; the HUD and the result also in a landscape desktop window. TALL_UPDATE_REFERENCES=1
// writes the references instead (look at them before committing).
#include "engine/app/Application.h"
#include "engine/app/WindowDisplay.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/scene/SceneRendering.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/Game.h"
#include "game/GameTypes.h"
#include "ui/HUDView.h"
#include "ui/HomeView.h"
#include "ui/ScreenTapper.h"
#include "ui/UIManager.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

constexpr int CHANNEL_TOLERANCE = 24;
constexpr double DIFFERING_SHARE = 0.01;

// Drives the running game to a screen: each frame it runs the scene's step until that reports the screen
// is reached, then lets it settle and ends the run (the application saves that last frame).
class Director : public Engine::RuntimeSystem {
public:
    using StepFn = std::function<bool(Engine::Runtime&, ScreenTapper&)>;
    // Only the settling frames are drawn: the picture compared is the last one.
    Director(Engine::Runtime& rt, StepFn step, int settleFrames)
        : runtime(rt), tapper(rt), step(std::move(step)), settle(settleFrames) {
        rt.SetDrawingSuspended(true);
    }
    void FrameStart(float) override {
        if (reached) {
            if (--settle <= 0) Engine::Application::RequestQuit(0);
            return;
        }
        reached = step(runtime, tapper);
        runtime.SetDrawingSuspended(!reached);
        tapper.BeforeFrame();
    }
    bool reached = false;

private:
    Engine::Runtime& runtime;
    ScreenTapper tapper;
    StepFn step;
    int settle;
};

HUDView* Hud() {
    UIManager* ui = UIManager::Instance();
    return ui ? ui->GetActiveView<HUDView>(UILayer::FOREGROUND) : nullptr;
}
HomeView* Home() {
    UIManager* ui = UIManager::Instance();
    return ui ? ui->GetActiveView<HomeView>(UILayer::FOREGROUND) : nullptr;
}
bool Playing() {
    UIManager* ui = UIManager::Instance();
    return Game::Instance() && Game::Instance()->IsRunning() && ui && ui->IsLayerEmpty(UILayer::OVERLAY) &&
           ui->IsReady();
}

struct Screen {
    const char* name;
    Director::StepFn step;
    int settle;
    int width = 720, height = 1280; // the window; the portrait phone unless a screen says otherwise
};

// Steps shared by the portrait screens and their landscape references.
bool HudReached(Engine::Runtime&, ScreenTapper&) {
    return Playing();
}
bool ResultReached(Engine::Runtime&, ScreenTapper&) {
    if (Playing()) Game::Instance()->SetWin();
    HomeView* home = Home();
    return home && home->GetState() == HomeView::State::RESULT;
}

const Screen SCREENS[] = {
    {"hud_first_level", HudReached, 40},
    {"result", ResultReached, 60},
    {"try_again",
     [](Engine::Runtime&, ScreenTapper&) {
         if (Playing()) Game::Instance()->SetLose();
         return Hud() && Hud()->IsTryAgainShown();
     },
     30},
    {"shop",
     [](Engine::Runtime&, ScreenTapper& tapper) {
         HUDView* hud = Hud();
         if (Playing() && hud && tapper.GetTapCount() == 0)
             if (Engine::Button* shop = ScreenTapper::FindNamedButton(hud->GetSceneObject(), "ShopButton"))
                 tapper.Tap(*shop);
         HomeView* home = Home();
         return home && home->GetState() == HomeView::State::SHOP;
     },
     40},
    {"home_modes",
     [](Engine::Runtime&, ScreenTapper& tapper) {
         if (Playing() && tapper.GetTapCount() == 0 && !Home()) {
             HomeView::SetLocation(HomeView::Location::START);
             UIManager::Instance()->PushView("UI/Views/Home", UILayer::FOREGROUND, nullptr);
         }
         HomeView* home = Home();
         return home && home->GetState() == HomeView::State::MAIN && UIManager::Instance()->IsReady();
     },
     40},
};

// A desktop window on its side: the canvas keeps the whole portrait layout, its corners in the corners.
const Screen LANDSCAPE_SCREENS[] = {
    {"hud_first_level_landscape", HudReached, 40, 1280, 720},
    {"result_landscape", ResultReached, 60, 1280, 720},
};

// Share of pixels whose channels differ by more than the tolerance; 1 when the sizes differ.
double DifferingShare(SDL_Surface* a, SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h) return 1;
    SDL_Surface* ca = SDL_ConvertSurfaceFormat(a, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_Surface* cb = SDL_ConvertSurfaceFormat(b, SDL_PIXELFORMAT_RGBA32, 0);
    long differing = 0;
    for (int y = 0; y < ca->h; ++y) {
        auto* ra = static_cast<uint8_t*>(ca->pixels) + y * ca->pitch;
        auto* rb = static_cast<uint8_t*>(cb->pixels) + y * cb->pitch;
        for (int x = 0; x < ca->w * 4; x += 4)
            for (int c = 0; c < 3; ++c)
                if (std::abs(ra[x + c] - rb[x + c]) > CHANNEL_TOLERANCE) {
                    ++differing;
                    break;
                }
    }
    double share = double(differing) / (double(ca->w) * ca->h);
    SDL_FreeSurface(ca);
    SDL_FreeSurface(cb);
    return share;
}

class ScreensScreenshot : public ::testing::TestWithParam<std::tuple<int, const char*>> {};
class LandscapeScreenshot : public ::testing::TestWithParam<std::tuple<int, const char*>> {};

void ExpectMatchesReference(const Screen& screen, const std::string& language);

} // namespace

TEST_P(ScreensScreenshot, MatchesItsReference) {
    ExpectMatchesReference(SCREENS[std::get<0>(GetParam())], std::get<1>(GetParam()));
}

TEST_P(LandscapeScreenshot, MatchesItsReference) {
    ExpectMatchesReference(LANDSCAPE_SCREENS[std::get<0>(GetParam())], std::get<1>(GetParam()));
}

namespace {

void ExpectMatchesReference(const Screen& screen, const std::string& language) {
    const std::string name = std::string(screen.name) + "_" + language;
    fs::path dir = fs::temp_directory_path() / ("tall-screens-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string shot = (dir / "shot.png").string();
    bool reached = false;
    {
        Engine::LaunchOptions options;
        options.contentDir = std::getenv("TALL_CONTENT_DIR");
        options.dataDir = (dir / "data").string();
        options.frames = 60 * 30; // a screen not reached by then fails below
        options.screenshot = shot;
        options.seedGiven = true;
        options.seed = 7;
        options.virtualClock = true;
        Engine::Application app(options);
        Engine::Runtime& rt = app.GetRuntime();
        RegisterGameTypes(rt.GetRegistry());
        rt.AddSystem(std::make_unique<Engine::RenderSystem>());
        Director* director = rt.AddSystem(std::make_unique<Director>(rt, screen.step, screen.settle));
        rt.GetSettings().SetString("language", language);
        auto display = Engine::WindowDisplay::Create(rt, true, screen.width, screen.height);
        if (!display) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
        app.SetDisplay(std::move(display));
        ASSERT_EQ(app.Run("Boot"), 0);
        reached = director->reached;
    }
    ASSERT_TRUE(reached) << name << " was never shown";
    fs::path reference = fs::path(TALL_TEST_SOURCE_DIR) / "ui" / "reference" / (name + ".png");
    const char* update = std::getenv("TALL_UPDATE_REFERENCES");
    if (update && std::string(update) == "1") {
        fs::copy_file(shot, reference, fs::copy_options::overwrite_existing);
        fs::remove_all(dir);
        return;
    }
    SDL_Surface* actual = IMG_Load(shot.c_str());
    SDL_Surface* expected = IMG_Load(reference.string().c_str());
    ASSERT_NE(actual, nullptr) << IMG_GetError();
    ASSERT_NE(expected, nullptr) << "no reference " << reference;
    double share = DifferingShare(actual, expected);
    SDL_FreeSurface(actual);
    SDL_FreeSurface(expected);
    if (share > DIFFERING_SHARE) {
        fs::path kept = fs::path(::testing::TempDir()) / (name + "-actual.png");
        fs::copy_file(shot, kept, fs::copy_options::overwrite_existing);
        ADD_FAILURE() << name << ": " << share * 100 << "% of the pixels differ; frame in " << kept;
    }
    fs::remove_all(dir);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Screens, ScreensScreenshot,
                         ::testing::Combine(::testing::Range(0, int(std::size(SCREENS))),
                                            ::testing::Values("EN", "AR")),
                         [](const auto& info) {
                             return std::string(SCREENS[std::get<0>(info.param)].name) + "_" +
                                    std::get<1>(info.param);
                         });
INSTANTIATE_TEST_SUITE_P(Screens, LandscapeScreenshot,
                         ::testing::Combine(::testing::Range(0, int(std::size(LANDSCAPE_SCREENS))),
                                            ::testing::Values("EN")),
                         [](const auto& info) {
                             return std::string(LANDSCAPE_SCREENS[std::get<0>(info.param)].name) + "_" +
                                    std::get<1>(info.param);
                         });
