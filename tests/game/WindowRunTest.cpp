#include "engine/app/Application.h"
#include "engine/app/WindowDisplay.h"
#include "engine/scene/SceneRendering.h"
#include "game/GameTypes.h"
#include "heel/BotPlayer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

// Share of pixels within a small distance of an RGB colour.
double ShareNear(SDL_Surface* s, int r, int g, int b, int tolerance) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    int hits = 0;
    for (int y = 0; y < rgba->h; ++y) {
        auto* row = static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            uint8_t* p = row + x * 4;
            if (std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
                std::abs(p[2] - b) <= tolerance)
                ++hits;
        }
    }
    double share = double(hits) / (rgba->w * rgba->h);
    SDL_FreeSurface(rgba);
    return share;
}

// Share of the pixels in a rectangle (top-left origin) darker than `luminance`.
double ShareDarkIn(SDL_Surface* s, int x0, int y0, int x1, int y1, int luminance) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    int hits = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            uint8_t* p = static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
            if ((p[0] * 3 + p[1] * 6 + p[2]) / 10 < luminance) ++hits;
        }
    SDL_FreeSurface(rgba);
    return double(hits) / ((x1 - x0) * (y1 - y0));
}

} // namespace

// The window autoplay draws the player's frame: the HUD over the level, naming the level by its number.
TEST(WindowRun, TheWindowAutoplayDrawsTheHud) {
    auto dir = std::filesystem::temp_directory_path() / ("tall-autoplay-hud-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Heel::AutoplayView view;
    view.window = true;
    view.shotFrames = {30};
    view.shotPrefix = (dir / "shot").string();
    view.levelNumber = 2;
    Heel::AutoplayResult r =
        Heel::PlayLevel(std::getenv("TALL_CONTENT_DIR"), "Heel02", "Heel02", 7, true, 30, view);
    std::string shot = view.shotPrefix + "-Heel02-30.png";
    if (r.frames == 0) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
    SDL_Surface* image = IMG_Load(shot.c_str());
    ASSERT_NE(image, nullptr) << IMG_GetError();
    // The level title's dark outline at the top centre, where otherwise only the pale sky is.
    EXPECT_GT(ShareDarkIn(image, 200, 50, 520, 140, 110), 0.06); // about 0.1 with the title, 0.02 without
    SDL_FreeSurface(image);
    std::filesystem::remove_all(dir);
}

TEST(WindowRun, TheWindowShowsTheFirstRunnerLevel) {
    auto dir = std::filesystem::temp_directory_path() / ("tall-window-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string shot = (dir / "shot.png").string();
    {
        Engine::LaunchOptions options;
        options.contentDir = std::getenv("TALL_CONTENT_DIR");
        options.dataDir = (dir / "data").string();
        // Past the splash screen, which covers everything for its first three seconds.
        options.frames = 240;
        options.screenshot = shot;
        options.seedGiven = true;
        options.virtualClock = true; // the same picture however busy the machine is
        Engine::Application app(options);
        Engine::Runtime& rt = app.GetRuntime();
        RegisterGameTypes(rt.GetRegistry());
        rt.AddSystem(std::make_unique<Engine::RenderSystem>());
        auto display = Engine::WindowDisplay::Create(rt, true);
        if (!display) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
        app.SetDisplay(std::move(display));
        ASSERT_EQ(app.Run("Boot"), 0);
    }
    SDL_Surface* image = IMG_Load(shot.c_str());
    ASSERT_NE(image, nullptr) << IMG_GetError();
    EXPECT_EQ(image->w, 720);
    EXPECT_EQ(image->h, 1280);
    // The sky, the lane and the dressed runner (her hair, her skirt) are all on screen.
    EXPECT_GT(ShareNear(image, 0xFB, 0xE3, 0xEE, 8), 0.20);   // sky
    EXPECT_GT(ShareNear(image, 0xFF, 0xC4, 0xFF, 8), 0.25);   // lane
    EXPECT_GT(ShareNear(image, 0xFF, 0xD5, 0x75, 30), 0.002); // hair
    EXPECT_GT(ShareNear(image, 0xFF, 0x94, 0xDB, 20), 0.002); // skirt
    SDL_FreeSurface(image);
    std::filesystem::remove_all(dir);
}

// The first frame that reaches the window is the splash: the frames before the gameplay scene and its view
// stack exist draw nothing and are not presented.
TEST(WindowRun, TheFirstPresentedFrameIsTheSplash) {
    auto dir = std::filesystem::temp_directory_path() / ("tall-first-frame-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string shot = (dir / "shot.png").string();
    uint64_t presented = 0;
    for (uint64_t frames = 1; frames < 10 && presented == 0; ++frames) {
        Engine::LaunchOptions options;
        options.contentDir = std::getenv("TALL_CONTENT_DIR");
        options.dataDir = (dir / "data").string();
        options.frames = frames;
        options.screenshot = shot;
        options.seedGiven = true;
        options.virtualClock = true;
        Engine::Application app(options);
        Engine::Runtime& rt = app.GetRuntime();
        RegisterGameTypes(rt.GetRegistry());
        rt.AddSystem(std::make_unique<Engine::RenderSystem>());
        auto display = Engine::WindowDisplay::Create(rt, true);
        if (!display) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
        Engine::WindowDisplay* window = display.get();
        app.SetDisplay(std::move(display));
        ASSERT_EQ(app.Run("Boot"), 0);
        presented = window->PresentedFrames();
        EXPECT_LE(presented, 1u) << frames;
    }
    ASSERT_EQ(presented, 1u) << "no frame reached the window";
    SDL_Surface* image = IMG_Load(shot.c_str());
    ASSERT_NE(image, nullptr) << IMG_GetError();
    EXPECT_GT(ShareNear(image, 0xFF, 0x7E, 0xB6, 8), 0.5); // the splash's pink covers the screen
    SDL_FreeSurface(image);
    std::filesystem::remove_all(dir);
}
