// The debug console's window: the log of its shell's lines over an input line that runs what is typed,
// with Tab completing a command's name and Up/Down walking the history. Drawn as a panel of the debug
// overlay.
#pragma once

#include <cstddef>
#include <string>

struct ImGuiInputTextCallbackData;

namespace Quenmar {

class DebugTerminal;

class TerminalWindow {
public:
    // Draws the window for `terminal`; `takeFocus` moves the keyboard to the input line.
    void Draw(DebugTerminal& terminal, bool takeFocus);
    // The text on the input line.
    std::string GetInputLine() const { return input; }

    static constexpr const char* TITLE = "Terminal";

private:
    static int OnEdit(ImGuiInputTextCallbackData* data);

    DebugTerminal* terminal = nullptr;
    char input[256] = {};
    std::size_t shownLines = 0; // the log follows new lines
    int historyIndex = -1;      // -1: not walking the history
};

} // namespace Quenmar
