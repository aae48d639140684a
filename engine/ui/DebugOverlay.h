// A developer overlay of immediate-mode panels (a debug console, inspectors) drawn over the game. It is
// hidden until toggled with the console key; while shown it takes the typed text, builds its frame after the
// game's update and draws it after the scene in window mode. As ImGui windows do, a panel takes the pointers
// that go down on it, and the focused panel (the console with its typing line) takes the keyboard: the game
// sees neither, while taps elsewhere (which also take the focus off the panels) reach it as before.
// Headless runs build the same frames without drawing them, so the panels' behaviour can be tested.
#pragma once

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"

#include <deque>
#include <functional>
#include <vector>

struct ImGuiContext;

namespace Engine {

class DebugOverlay : public RuntimeSystem, public InputCapture {
public:
    explicit DebugOverlay(Runtime& runtime);
    ~DebugOverlay() override;
    // The runtime's overlay, added on first use.
    static DebugOverlay& Of(Runtime& runtime);

    // Adds a panel drawn each shown frame by `draw` (immediate-mode calls); `owner` removes it again.
    void AddPanel(const void* owner, std::function<void()> draw);
    void RemovePanel(const void* owner);
    bool IsVisible() const { return visible; }
    void SetVisible(bool show);
    // True in the first shown frame after the overlay was hidden (panels move the keyboard focus then).
    bool IsAppearing() const { return appearing; }

    void LateUpdate(float dt) override;
    void Render() override;

    // InputCapture, as of the last frame built: what was on screen when the player tapped or typed.
    bool CapturesPointerAt(Vector2 position) const override;
    bool CapturesKeyboard() const override { return visible && frameBuilt && keyboardWanted; }

private:
    void FeedTypedInput();

    Runtime& runtime;
    ImGuiContext* context = nullptr;
    struct Panel {
        const void* owner;
        std::function<void()> draw;
    };
    std::vector<Panel> panels;
    std::deque<TypedInput> queued; // typed input not yet handed over, one key per frame
    bool keyDown = false;          // a key was handed over last frame; this frame releases it
    bool visible = false;
    bool appearing = false;
    bool frameBuilt = false;
    bool keyboardWanted = false; // a window had the focus or an item was in use at the frame's end
    bool gpuReady = false;
};

} // namespace Engine
