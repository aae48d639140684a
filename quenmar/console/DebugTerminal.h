// The debug console of debug mode: a shell of named commands (with argument counts, help and a hint), the
// lines they wrote and the history of what was typed. A destructive command only runs once the tester
// confirms it with "yes"; anything else typed cancels it.
#pragma once

#include "engine/core/Component.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Quenmar {

class TerminalWindow;

class DebugTerminal : public Engine::Component {
public:
    using Arguments = std::vector<std::string>;
    struct Command {
        std::string help;
        std::function<void(const Arguments&)> run;
        int maxArgs = 0;
        int minArgs = 0;
        std::string hint;
        bool destructive = false;
    };
    static constexpr const char* CONFIRM_WORD = "yes";

    DebugTerminal();
    ~DebugTerminal() override;
    // Its window joins the debug overlay (toggled with the console key) while the component lives.
    void OnCreate() override;
    void OnDestroy() override;
    TerminalWindow& GetWindow() { return *window; }

    // Adds or replaces a command without arguments.
    void RegisterCommand(const std::string& name, const std::string& help, std::function<void()> run);
    // Adds or replaces a command taking between minArgs and maxArgs arguments.
    void AddCommand(const std::string& name, std::function<void(const Arguments&)> run, int maxArgs,
                    int minArgs, const std::string& help, const std::string& hint = "");
    // The command will ask for confirmation before it runs.
    void MarkDestructive(const std::string& name);

    // Runs a command without arguments; false (with a console line) when there is no such command.
    bool Run(const std::string& name) { return Execute(name, {}); }
    // Runs one typed line ("name arg1 arg2"), or answers a pending confirmation; false when nothing ran
    // or is waiting.
    bool Submit(const std::string& line);
    // True while a destructive command waits for "yes".
    bool IsAwaitingConfirmation() const { return !pending.empty(); }
    // Command names beginning with `prefix`, in order.
    std::vector<std::string> Complete(const std::string& prefix) const;
    // Writes a line to the console.
    void Log(const std::string& line) { lines.push_back(line); }

    const std::map<std::string, Command>& GetCommands() const { return commands; }
    const std::vector<std::string>& GetLines() const { return lines; }
    const std::vector<std::string>& GetHistory() const { return history; }

private:
    bool Execute(const std::string& name, const Arguments& args);

    std::map<std::string, Command> commands;
    std::vector<std::string> lines;
    std::vector<std::string> history;
    std::string pending;
    Arguments pendingArgs;
    std::unique_ptr<TerminalWindow> window;
};

} // namespace Quenmar
