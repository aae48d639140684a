// The console's window as a tester uses it: the console key opens it, typed keys run the shell's commands
// (with completion, history and the confirmation of a destructive command), and in a window it is drawn
// over the game.
#include "support/quenmar/QuenmarFixture.h"

#include "engine/app/WindowDisplay.h"
#include "engine/core/Runtime.h"
#include "engine/scene/SceneRendering.h"
#include "engine/ui/DebugOverlay.h"
#include "quenmar/QuenmarTypes.h"
#include "quenmar/console/DebugTerminal.h"
#include "quenmar/console/TerminalWindow.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace Quenmar;
using Engine::TextKey;

namespace {

// Drives the debug console through the engine's input, first headless and then in a real window.
// Type queues a whole script as key and text events and then steps enough frames for them to be
// played; the tests read the result from the commands' side effects, the terminal and the
// overlay's visibility. The window test builds its own runtime and display, takes one picture
// before the console opens and one after, and uses ShareChanged to compare regions of the two.
class ConsoleWindow : public TestSupport::QuenmarFixture {
protected:
    void SetUp() override {
        QuenmarFixture::SetUp();
        terminal = rt().CreateObject("Terminal")->AddComponent<DebugTerminal>();
        terminal->AddCommand(
            "give_cash", [&](const DebugTerminal::Arguments& a) { given.push_back(a.at(0)); }, 1, 1,
            "Adds cash");
        terminal->RegisterCommand("clear_save", "Clear save", [&] { ++wiped; });
        terminal->MarkDestructive("clear_save");
        Step(2);
    }
    // Types a script: plain characters are text, '`' the console key, '\t' Tab, '\n' Return, '^' Up.
    void Type(const std::string& keys) {
        Engine::Input& input = rt().GetInput();
        for (char c : keys) {
            if (c == '`')
                input.InjectTextKey(TextKey::TOGGLE_CONSOLE);
            else if (c == '\t')
                input.InjectTextKey(TextKey::TAB);
            else if (c == '\n')
                input.InjectTextKey(TextKey::RETURN);
            else if (c == '^')
                input.InjectTextKey(TextKey::UP);
            else
                input.InjectText(std::string(1, c));
        }
        // All keys are queued first and played over the following frames: "give_cash 7" with
        // Return is 12 keys, so 12 x 2 + 4 = 28 frames.
        Step(int(keys.size()) * 2 + 4); // a key takes two frames (down, up)
    }
    bool Open() { return Engine::DebugOverlay::Of(rt()).IsVisible(); }

    DebugTerminal* terminal = nullptr;
    std::vector<std::string> given;
    int wiped = 0;
};

TEST_F(ConsoleWindow, TypedLinesRunTheShellsCommands) {
    Type("give_cash 7\n");
    EXPECT_TRUE(given.empty()) << "while the console is closed, typing reaches no command";
    EXPECT_FALSE(Open());

    Type("`");
    ASSERT_TRUE(Open());
    // No space is typed between Tab and the 5, so completion has to add it; "give_cash5" would not
    // be a known command.
    Type("give_c\t5\n");
    EXPECT_EQ(given, std::vector<std::string>{"5"}) << "Tab completes the name, Return runs the line";
    EXPECT_EQ(terminal->GetWindow().GetInputLine(), "") << "the line is emptied for the next command";

    // The recalled line is "give_cash 5", so running it again adds a second 5.
    Type("^\n");
    EXPECT_EQ(given, (std::vector<std::string>{"5", "5"})) << "Up brings back the last line";

    Type("clear_save\n");
    EXPECT_EQ(wiped, 0);
    EXPECT_TRUE(terminal->IsAwaitingConfirmation());
    Type("yes\n");
    EXPECT_EQ(wiped, 1);

    // The console key comes first in the script, so the rest is typed at a closed console and the
    // count stays at two.
    Type("`give_cash 9\n");
    EXPECT_FALSE(Open());
    EXPECT_EQ(given.size(), 2u) << "closing the console takes the keyboard away from it";
}

// Share of the pixels in a box (fractions of the picture, from the top-left) that differ between two PNGs.
double ShareChanged(const std::string& a, const std::string& b, float x0, float y0, float x1, float y1) {
    SDL_Surface* la = IMG_Load(a.c_str());
    SDL_Surface* lb = IMG_Load(b.c_str());
    if (!la || !lb) return -1;
    // RGBA32 puts the bytes in the order red, green, blue, alpha on every platform, which the
    // four-byte steps and the indices 0 to 2 below rely on.
    SDL_Surface* sa = SDL_ConvertSurfaceFormat(la, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_Surface* sb = SDL_ConvertSurfaceFormat(lb, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(la);
    SDL_FreeSurface(lb);
    int changed = 0, all = 0;
    // The box is measured on the first picture and used for both, so they must have the same size.
    // The upper bound is exclusive, so a fraction of 1.0 stops at the last row.
    for (int y = int(y0 * sa->h); y < int(y1 * sa->h); ++y)
        for (int x = int(x0 * sa->w); x < int(x1 * sa->w); ++x) {
            // Rows are stepped by pitch, not by width x 4, because a surface may pad its rows.
            auto* pa = static_cast<uint8_t*>(sa->pixels) + y * sa->pitch + x * 4;
            auto* pb = static_cast<uint8_t*>(sb->pixels) + y * sb->pitch + x * 4;
            ++all;
            // The three colour differences are summed and alpha is left out: 8 + 8 + 8 = 24 still
            // counts as equal, 9 + 8 + 8 = 25 as changed.
            if (std::abs(pa[0] - pb[0]) + std::abs(pa[1] - pb[1]) + std::abs(pa[2] - pb[2]) > 24) ++changed;
        }
    SDL_FreeSurface(sa);
    SDL_FreeSurface(sb);
    // A box without pixels gives 0 instead of a division by zero.
    return all ? double(changed) / all : 0;
}

TEST(ConsoleWindowShot, TheOpenConsoleIsDrawnOverTheGame) {
    // When this variable is set the pictures go to that folder and stay there. Otherwise they go
    // to a temporary folder named after the process, so that parallel runs do not overwrite each
    // other.
    const char* shots = std::getenv("TALL_CONSOLE_SHOTS");
    std::filesystem::path dir =
        shots ? std::filesystem::path(shots)
              : std::filesystem::temp_directory_path() / ("tall-test-console-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Engine::RuntimeConfig config;
    config.contentDir = std::getenv("TALL_CONTENT_DIR");
    config.headless = false;
    auto runtime = std::make_unique<Engine::Runtime>(config);
    RegisterTypes(runtime->GetRegistry());
    runtime->AddSystem(std::make_unique<Engine::RenderSystem>());
    auto display = Engine::WindowDisplay::Create(*runtime, true);
    if (!display) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
    runtime->CreateScene("Console");
    auto* terminal = runtime->CreateObject("Terminal")->AddComponent<DebugTerminal>();
    terminal->RegisterCommand("whoami", "Get current level's name", [terminal] { terminal->Log("Level 3"); });
    auto step = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            display->PumpEvents(*runtime);
            runtime->Frame(1.0f / 60.0f);
            display->Present();
        }
    };
    auto shot = [&](const std::string& name) {
        std::string file = (dir / (name + ".png")).string();
        EXPECT_TRUE(display->SaveScreenshot(file));
        return file;
    };
    step(3);
    std::string closed = shot("console-closed");
    runtime->GetInput().InjectTextKey(TextKey::TOGGLE_CONSOLE);
    step(3);
    for (const char* key : {"w", "h", "o", "a", "m", "i"})
        runtime->GetInput().InjectText(key);
    runtime->GetInput().InjectTextKey(TextKey::RETURN);
    // This letter comes after Return and stays unsent on the input line, so "Level 3" is still the
    // last line logged.
    runtime->GetInput().InjectText("h");
    step(8);
    EXPECT_EQ(terminal->GetLines().back(), "Level 3");
    std::string open = shot("console-open");
    EXPECT_GT(ShareChanged(closed, open, 0.1f, 0.1f, 0.9f, 0.45f), 0.5)
        << "the window covers the top of the screen";
    EXPECT_LT(ShareChanged(closed, open, 0.0f, 0.6f, 1.0f, 1.0f), 0.01)
        << "the game below it is left as it was";
    // The display was created on the runtime, so it is released first.
    display.reset();
    runtime.reset();
    // Only the temporary folder is deleted, not one the caller chose.
    if (!shots) std::filesystem::remove_all(dir);
}

} // namespace
