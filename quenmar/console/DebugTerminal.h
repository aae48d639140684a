// The debug console of debug mode: named commands without arguments and the lines they wrote. Stand-in
// for the console window, which comes with the debug console work; commands already run through it.
#pragma once

#include "engine/core/Component.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Quenmar {

class DebugTerminal : public Engine::Component {
public:
    struct Command {
        std::string help;
        std::function<void()> run;
    };

    // Adds or replaces a command.
    void RegisterCommand(const std::string& name, const std::string& help, std::function<void()> run);
    // Runs a command; false (with a console line) when there is no such command.
    bool Run(const std::string& name);
    // Writes a line to the console.
    void Log(const std::string& line) { lines.push_back(line); }

    const std::map<std::string, Command>& GetCommands() const { return commands; }
    const std::vector<std::string>& GetLines() const { return lines; }

private:
    std::map<std::string, Command> commands;
    std::vector<std::string> lines;
};

} // namespace Quenmar
