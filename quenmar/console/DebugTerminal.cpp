/*
 * Keeps a sorted table of named commands and runs them from typed lines or from code. Submit
 * splits a line into a name and arguments, settles a waiting confirmation first, and hands the
 * rest to Execute, which checks the argument count before running or parking the command. The
 * window reads the same lines and history and is drawn by the debug overlay between OnCreate and
 * OnDestroy.
 */
#include "quenmar/console/DebugTerminal.h"

#include "engine/core/Runtime.h"
#include "engine/ui/DebugOverlay.h"
#include "quenmar/console/TerminalWindow.h"

#include <sstream>

namespace Quenmar {

DebugTerminal::DebugTerminal() : window(std::make_unique<TerminalWindow>()) {}

// Defined here because the unique_ptr member needs the complete TerminalWindow type to delete it.
DebugTerminal::~DebugTerminal() = default;

void DebugTerminal::OnCreate() {
    if (Engine::Runtime* rt = Engine::Runtime::Current())
        Engine::DebugOverlay::Of(*rt).AddPanel(
            this, [this, rt] { window->Draw(*this, Engine::DebugOverlay::Of(*rt).IsAppearing()); });
}

void DebugTerminal::OnDestroy() {
    // The panel's callback holds a raw pointer to this component, so it has to go before the
    // component does.
    if (Engine::Runtime* rt = Engine::Runtime::Current())
        if (auto* overlay = rt->GetSystem<Engine::DebugOverlay>()) overlay->RemovePanel(this);
}

void DebugTerminal::RegisterCommand(const std::string& name, const std::string& help,
                                    std::function<void()> run) {
    AddCommand(
        name,
        [run = std::move(run)](const Arguments&) {
            if (run) run();
        },
        0, 0, help);
}

void DebugTerminal::AddCommand(const std::string& name, std::function<void(const Arguments&)> run,
                               int maxArgs, int minArgs, const std::string& help, const std::string& hint) {
    // Read before the assignment below replaces the whole record, so a command registered again
    // keeps its confirmation.
    bool destructive = commands.count(name) && commands[name].destructive;
    commands[name] = Command{help, std::move(run), maxArgs, minArgs, hint, destructive};
}

void DebugTerminal::MarkDestructive(const std::string& name) {
    auto it = commands.find(name);
    if (it != commands.end()) it->second.destructive = true;
}

bool DebugTerminal::Submit(const std::string& line) {
    std::istringstream words(line);
    std::string name;
    Arguments args;
    words >> name;
    for (std::string w; words >> w;)
        args.push_back(w);
    // A blank line leaves a waiting confirmation as it is and stays out of the history.
    if (name.empty()) return false;
    history.push_back(line);
    if (!pending.empty()) {
        // Copied and cleared before the command runs, so the terminal no longer waits while it
        // does.
        std::string command = pending;
        Arguments commandArgs = pendingArgs;
        pending.clear();
        pendingArgs.clear();
        if (name == CONFIRM_WORD && args.empty()) {
            Log("> " + command);
            commands[command].run(commandArgs);
            return true;
        }
        Log(command + " cancelled");
    }
    // The line that cancelled a command is still run as a command itself.
    return Execute(name, args);
}

bool DebugTerminal::Execute(const std::string& name, const Arguments& args) {
    auto it = commands.find(name);
    if (it == commands.end()) {
        Log("Unknown command: " + name);
        return false;
    }
    const Command& c = it->second;
    int count = static_cast<int>(args.size());
    if (count < c.minArgs || count > c.maxArgs) {
        Log(name + " takes " + std::to_string(c.minArgs) + " to " + std::to_string(c.maxArgs) + " arguments" +
            (c.hint.empty() ? "" : ": " + c.hint));
        return false;
    }
    // The count was checked above, so the parked arguments already fit when "yes" arrives.
    if (c.destructive) {
        pending = name;
        pendingArgs = args;
        Log(name + ": " + c.help + ". This cannot be undone; type \"" + CONFIRM_WORD + "\" to go on.");
        return true;
    }
    if (c.run) c.run(args);
    return true;
}

std::vector<std::string> DebugTerminal::Complete(const std::string& prefix) const {
    std::vector<std::string> out;
    // Names are sorted, so those sharing the prefix sit together and the loop stops at the first
    // that differs. An empty prefix lists them all.
    for (auto it = commands.lower_bound(prefix); it != commands.end() && it->first.rfind(prefix, 0) == 0;
         ++it)
        out.push_back(it->first);
    return out;
}

} // namespace Quenmar
