#include "engine/ui/DebugOverlay.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

namespace Engine {
namespace {
// Switches to this overlay's context for the scope and back to whatever was current before.
struct ContextScope {
    explicit ContextScope(ImGuiContext* c) : previous(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(c);
    }
    ~ContextScope() { ImGui::SetCurrentContext(previous); }
    ImGuiContext* previous;
};

constexpr std::pair<ImGuiKey_, TextKey> KEY_MAP[] = {
    {ImGuiKey_Enter, TextKey::RETURN},     {ImGuiKey_Backspace, TextKey::BACKSPACE},
    {ImGuiKey_Tab, TextKey::TAB},          {ImGuiKey_UpArrow, TextKey::UP},
    {ImGuiKey_DownArrow, TextKey::DOWN},   {ImGuiKey_LeftArrow, TextKey::LEFT},
    {ImGuiKey_RightArrow, TextKey::RIGHT}, {ImGuiKey_Delete, TextKey::DELETE},
};
} // namespace

DebugOverlay::DebugOverlay(Runtime& rt) : runtime(rt) {
    runtime.GetInput().SetCapture(this);
    ContextScope scope(nullptr);
    context = ImGui::CreateContext();
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // window placement is not worth a file in the player's folder
    io.LogFilename = nullptr;
    for (auto [imguiKey, key] : KEY_MAP)
        io.KeyMap[imguiKey] = int(key);
    ImGui::StyleColorsDark();
}

DebugOverlay::~DebugOverlay() {
    runtime.GetInput().ReleaseCapture(this);
    ContextScope scope(context);
    if (gpuReady) ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext(context);
}

DebugOverlay& DebugOverlay::Of(Runtime& rt) {
    if (DebugOverlay* o = rt.GetSystem<DebugOverlay>()) return *o;
    return *rt.AddSystem(std::make_unique<DebugOverlay>(rt));
}

void DebugOverlay::AddPanel(const void* owner, std::function<void()> draw) {
    panels.push_back({owner, std::move(draw)});
}

void DebugOverlay::RemovePanel(const void* owner) {
    std::erase_if(panels, [owner](const Panel& p) { return p.owner == owner; });
}

void DebugOverlay::SetVisible(bool show) {
    appearing = show && !visible;
    visible = show;
}

void DebugOverlay::FeedTypedInput() {
    ImGuiIO& io = ImGui::GetIO();
    for (const TypedInput& t : runtime.GetInput().GetTypedInput())
        queued.push_back(t);
    for (bool& down : io.KeysDown)
        down = false;
    // A key is down for one frame and up the next, so that two presses of one key are two presses; text
    // typed after a key waits for it.
    if (keyDown) {
        keyDown = false;
        return;
    }
    while (!queued.empty()) {
        TypedInput t = queued.front();
        queued.pop_front();
        if (t.isKey && t.key == TextKey::TOGGLE_CONSOLE) {
            SetVisible(!visible);
            keyDown = true; // the panels get a frame to take the focus before more text arrives
            return;
        }
        if (!visible) continue; // nothing typed while hidden reaches a panel later
        if (!t.isKey) {
            io.AddInputCharactersUTF8(t.text.c_str());
            continue;
        }
        io.KeysDown[int(t.key)] = true;
        keyDown = true;
        return;
    }
}

void DebugOverlay::LateUpdate(float dt) {
    ContextScope scope(context);
    frameBuilt = false;
    FeedTypedInput();
    if (!visible || panels.empty()) {
        appearing = false;
        return;
    }
    ImGuiIO& io = ImGui::GetIO();
    Vector2 screen = runtime.GetScreenSize();
    io.DisplaySize = ImVec2(std::max(screen.x, 1.0f), std::max(screen.y, 1.0f));
    io.DeltaTime = dt > 0 ? dt : 1.0f / 60.0f;
    io.FontGlobalScale = screen.y >= 1000 ? 2.0f : 1.0f; // the built-in font is tiny on a phone's screen
    const Input& input = runtime.GetInput();
    // The overlay sees the pointer whoever has it: a tap on the game still takes the focus off its panels.
    Vector2 pointer = input.GetPointerPositionOfAnyone(0);
    io.MousePos = ImVec2(pointer.x, screen.y - pointer.y); // pointer pixels have their origin bottom-left
    io.MouseDown[0] = input.IsPointerHeldByAnyone(0);
    io.MouseWheel = input.GetScroll();
    if (gpuReady)
        ImGui_ImplOpenGL3_NewFrame();
    else if (!io.Fonts->IsBuilt()) {
        unsigned char* pixels;
        int w, h;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h); // headless: the layout needs the glyphs' sizes
    }
    ImGui::NewFrame();
    // A copy: a panel may remove itself (its owner destroyed by a command) while it draws.
    std::vector<Panel> drawing = panels;
    for (const Panel& p : drawing)
        p.draw();
    ImGui::Render();
    frameBuilt = true;
    // A focused window (a window takes the focus when it appears or is tapped; a tap on the game takes it
    // away) or an item in use has the keyboard; a window folded to its title bar has nothing to type into.
    ImGuiWindow* focused = context->NavWindow;
    keyboardWanted = ImGui::IsAnyItemActive() || (focused && !focused->RootWindow->Collapsed);
    appearing = false;
}

bool DebugOverlay::CapturesPointerAt(Vector2 position) const {
    if (!visible || !frameBuilt) return false;
    ContextScope scope(context);
    ImVec2 at(position.x, ImGui::GetIO().DisplaySize.y - position.y);
    // The windows of the last frame, as ImGui itself finds the one under the mouse.
    for (ImGuiWindow* window : context->Windows)
        if (window->Active && !window->Hidden && !window->IsFallbackWindow &&
            !(window->Flags & ImGuiWindowFlags_NoMouseInputs) && window->OuterRectClipped.Contains(at))
            return true;
    return false;
}

void DebugOverlay::Render() {
    if (!frameBuilt) return;
    ContextScope scope(context);
    if (!gpuReady) {
        // Render runs only with a window, whose GL 3.3 core context is current.
        gpuReady = ImGui_ImplOpenGL3_Init("#version 330 core");
        if (!gpuReady) return;
        ImGui_ImplOpenGL3_NewFrame(); // creates the font texture; this frame's text still lacks it
    }
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

} // namespace Engine
