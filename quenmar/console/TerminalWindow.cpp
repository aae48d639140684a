#include "quenmar/console/TerminalWindow.h"

#include "quenmar/console/DebugTerminal.h"

#include <imgui.h>

#include <algorithm>
#include <vector>

namespace Quenmar {

void TerminalWindow::Draw(DebugTerminal& shell, bool takeFocus) {
    terminal = &shell;
    ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.05f, io.DisplaySize.y * 0.05f),
                            ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(io.DisplaySize.x * 0.9f, io.DisplaySize.y * 0.45f),
                             ImGuiCond_FirstUseEver);
    if (!ImGui::Begin(TITLE)) {
        ImGui::End();
        return;
    }
    float footer = ImGui::GetStyle().ItemSpacing.y + ImGui::GetFrameHeightWithSpacing();
    ImGui::BeginChild("log", ImVec2(0, -footer), false, ImGuiWindowFlags_HorizontalScrollbar);
    for (const std::string& line : shell.GetLines())
        ImGui::TextUnformatted(line.c_str());
    if (shell.GetLines().size() != shownLines) {
        shownLines = shell.GetLines().size();
        ImGui::SetScrollHereY(1.0f);
    }
    ImGui::EndChild();
    ImGui::Separator();
    if (shell.IsAwaitingConfirmation()) ImGui::TextUnformatted("Type yes to confirm:");
    if (shell.IsAwaitingConfirmation()) ImGui::SameLine();
    ImGui::PushItemWidth(-1);
    ImGuiInputTextFlags flags = ImGuiInputTextFlags_EnterReturnsTrue |
                                ImGuiInputTextFlags_CallbackCompletion | ImGuiInputTextFlags_CallbackHistory;
    bool entered = ImGui::InputText("##input", input, sizeof input, flags, &TerminalWindow::OnEdit, this);
    ImGui::PopItemWidth();
    if (entered) {
        std::string line = input;
        input[0] = '\0';
        historyIndex = -1;
        // The typed line joins the log above what it prints (a confirmation logs its command itself).
        if (!shell.IsAwaitingConfirmation() && line.find_first_not_of(' ') != std::string::npos)
            shell.Log("> " + line);
        shell.Submit(line);
    }
    // Enter leaves the line, and a tap on the window's log or scroll bar takes it off the line: the keyboard
    // goes back to the line for the next command while the window has the focus. A tap on the game takes the
    // focus off the window, and the keys are the game's again.
    bool refocus = ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows) &&
                   !ImGui::IsAnyItemActive() && !ImGui::IsMouseDown(ImGuiMouseButton_Left);
    if (entered || takeFocus || refocus) ImGui::SetKeyboardFocusHere(-1);
    ImGui::End();
}

int TerminalWindow::OnEdit(ImGuiInputTextCallbackData* data) {
    auto* self = static_cast<TerminalWindow*>(data->UserData);
    const DebugTerminal& shell = *self->terminal;
    auto replace = [data](const std::string& text) {
        data->DeleteChars(0, data->BufTextLen);
        data->InsertChars(0, text.c_str());
    };
    if (data->EventFlag == ImGuiInputTextFlags_CallbackCompletion) {
        std::string typed(data->Buf, data->BufTextLen);
        std::vector<std::string> matches = shell.Complete(typed);
        if (matches.size() == 1) {
            replace(matches.front() + " ");
        } else if (matches.size() > 1) {
            // Several: complete their common start and list them.
            std::string common = matches.front();
            for (const std::string& m : matches)
                while (m.compare(0, common.size(), common) != 0)
                    common.pop_back();
            replace(common);
            std::string list;
            for (const std::string& m : matches)
                list += (list.empty() ? "" : "  ") + m;
            self->terminal->Log(list);
        }
    } else if (data->EventFlag == ImGuiInputTextFlags_CallbackHistory) {
        const auto& history = shell.GetHistory();
        if (history.empty()) return 0;
        int last = int(history.size()) - 1;
        if (data->EventKey == ImGuiKey_UpArrow)
            self->historyIndex = self->historyIndex < 0 ? last : std::max(0, self->historyIndex - 1);
        else if (data->EventKey == ImGuiKey_DownArrow && self->historyIndex >= 0)
            self->historyIndex = self->historyIndex >= last ? -1 : self->historyIndex + 1;
        replace(self->historyIndex < 0 ? "" : history[size_t(self->historyIndex)]);
    }
    return 0;
}

} // namespace Quenmar
