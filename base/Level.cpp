/*
 * Holds the parts of the level framework that do not depend on a mode's types: base gravity,
 * reporting to the game controller, and text helpers for level data and template paths. The
 * gravity is one value shared by all levels, captured on first use. Pause and result calls skip
 * the controller when its handle is empty.
 */
#include "base/Level.h"

#include "game/Game.h"
#include "game/GameSystem.h"
#include "engine/physics/scene/Physics.h"

#include <optional>

namespace Base {

namespace {
std::optional<Engine::Vector3> baseGravity;
}

Engine::Vector3 Level::GetBaseGravity() {
    // The first call fixes the value for the rest of the process, so it must come before anything
    // changes the engine's gravity.
    if (!baseGravity) baseGravity = Engine::Physics::GetGravity();
    return *baseGravity;
}

void Level::RestoreBaseGravity() {
    Engine::Vector3 g = GetBaseGravity();
    if (!(Engine::Physics::GetGravity() == g)) Engine::Physics::SetGravity(g);
}

void Level::Init(Game* g) {
    game = g;
    RestoreBaseGravity();
}

void Level::PauseGame() {
    if (Game* g = game.Get()) g->PauseGame();
}

void Level::ResumeGame() {
    if (Game* g = game.Get()) g->ResumeGame();
}

void Level::SetWin() {
    GeneralGame::GameSystem::TriggerHaptic(UIFeedbackType::Success);
    // Runs before the controller hears of the result and even when there is no controller.
    Cleanup();
    if (Game* g = game.Get()) g->SetWin();
}

void Level::SetLose() {
    GeneralGame::GameSystem::TriggerHaptic(UIFeedbackType::Error);
    Cleanup();
    if (Game* g = game.Get()) g->SetLose();
}

namespace {

// Decodes one UTF-8 code point; malformed bytes come out as themselves.
uint32_t NextCodePoint(const std::string& s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    // A sequence cut off by the end of the text yields its lead byte alone, so i still advances
    // and the loop in Tokenize ends.
    if (extra > 0 && i + size_t(extra) >= s.size()) {
        ++i;
        return c;
    }
    // Keeps the payload bits of the lead byte: for C2 A0 the mask is 1F, leaving 2, and the next
    // byte makes it A0, a no-break space.
    uint32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return c;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += size_t(extra) + 1;
    return cp;
}

bool IsUnicodeWhiteSpace(uint32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000;
}

} // namespace

void Tokenize(const std::string& text, std::vector<std::string>& tokens) {
    std::string current;
    auto endToken = [&] {
        if (!current.empty()) tokens.push_back(current);
        current.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        // Line breaks (\n, \r, \r\n) end a token like any white space: tokens never span lines.
        size_t start = i;
        uint32_t cp = NextCodePoint(text, i);
        if (IsUnicodeWhiteSpace(cp)) endToken();
        else current.append(text, start, i - start);
    }
    endToken();
}

std::string JoinTemplatePath(const std::string& folder, const std::string& path) {
    if (folder.empty()) return path;
    if (path.empty()) return folder;
    if (!path.empty() && path.front() == '/') return path;  // an absolute second part wins, as path joining does
    if (folder.back() == '/') return folder + path;
    return folder + "/" + path;
}

} // namespace Base
