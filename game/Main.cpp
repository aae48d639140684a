// tall-order: the game's executable.
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "game/GameTypes.h"

#include <cstdio>

int main(int argc, char** argv) {
    Engine::LaunchOptions options;
    std::string error;
    if (!Engine::LaunchOptions::Parse(argc, argv, options, error)) {
        std::fprintf(stderr, "tall-order: %s\n", error.c_str());
        std::fprintf(stderr, "usage: tall-order [--headless] [--frames N] [--seed S] [--data-dir D] "
                             "[--content-dir C] [--screenshot FILE]\n");
        return 2;
    }
    if (options.contentDir.empty()) options.contentDir = Engine::Application::DefaultContentDir(argv[0]);
    Engine::Application app(options);
    RegisterGameTypes(app.GetRuntime().GetRegistry());
    return app.Run("Boot");
}
