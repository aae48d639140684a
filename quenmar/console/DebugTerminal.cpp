#include "quenmar/console/DebugTerminal.h"

namespace Quenmar {

void DebugTerminal::RegisterCommand(const std::string& name, const std::string& help,
                                    std::function<void()> run) {
    commands[name] = Command{help, std::move(run)};
}

bool DebugTerminal::Run(const std::string& name) {
    auto it = commands.find(name);
    if (it == commands.end()) {
        Log("Unknown command: " + name);
        return false;
    }
    if (it->second.run) it->second.run();
    return true;
}

} // namespace Quenmar
