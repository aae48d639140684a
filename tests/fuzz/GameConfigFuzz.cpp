// Feeds arbitrary text to both configuration readers (the framework's and the game's): they must never
// crash, and a text one of them accepts as an object the other accepts too.
#include "game/GameData.h"
#include "quenmar/GameConfigBase.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto framework = Quenmar::GameConfigBase::Parse(text);
    auto game = GeneralGame::GameConfig::Parse(text);
    if (framework.Ok() != game.Ok()) std::abort();
    if (game.Ok()) {
        GeneralGame::GameParameters parameters;
        parameters.SetGameData(game.Value().gameParams);
        if (parameters.Multiplier() >= parameters.SuperMultiplier() && parameters.Multiplier() != INT32_MAX)
            std::abort();
    }
    return 0;
}
