// Pointer input: mouse and touch as one stream of down, drag and up events, also injectable by tests and
// bots.
#pragma once

#include "engine/math/Vector.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

enum class PointerPhase : int32_t { DOWN = 0, DRAG = 1, UP = 2 };

struct PointerEvent {
    int pointerId = 0; // the held mouse is touch 0
    PointerPhase phase = PointerPhase::DOWN;
    Vector2 position;      // pixels, origin bottom-left
    Vector2 delta;         // since the previous event of this pointer
    Vector2 pressPosition; // where this pointer went down
    bool isPointer = true; // false for synthetic events that carry no pointer
};

// Something that takes pointer events before the ones below it (UI first, the touch surface last).
class PointerReceiver {
public:
    virtual ~PointerReceiver() = default;
    // Returns true when the event is used up and must not reach receivers of lower priority.
    virtual bool OnPointerEvent(const PointerEvent& e) = 0;
    virtual int GetPointerPriority() const { return 0; }
};

// Something drawn over the game that takes input for itself (the debug overlay): a pointer that goes down
// on it belongs to it until it is lifted, and while it wants the keyboard the game's keys and back action
// are its too. The game's receivers and polled state see none of that input.
class InputCapture {
public:
    virtual ~InputCapture() = default;
    // Whether a pointer going down at this position (pixels, origin bottom-left) is taken.
    virtual bool CapturesPointerAt(Vector2 position) const = 0;
    virtual bool CapturesKeyboard() const = 0;
};

// Keys the desktop build reads (a developer's free camera); a headless run has none held.
enum class Key : int32_t { W = 0, A = 1, S = 2, D = 3, Q = 4, E = 5, LEFT_SHIFT = 6, ESCAPE = 7, COUNT = 8 };

// The editing keys of typed text (a debug console's input line); TOGGLE_CONSOLE is the desktop's backquote.
enum class TextKey : int32_t {
    RETURN = 0,
    BACKSPACE = 1,
    TAB = 2,
    UP = 3,
    DOWN = 4,
    LEFT = 5,
    RIGHT = 6,
    DELETE = 7,
    TOGGLE_CONSOLE = 8,
    COUNT = 9
};

// One piece of typed input, in the order it was typed: some text, or an editing key.
struct TypedInput {
    std::string text;
    bool isKey = false;
    TextKey key = TextKey::RETURN;
};

class Input {
public:
    // Queues an event for the next frame's dispatch.
    void Inject(const PointerEvent& e) { queued.push_back(e); }
    // Convenience for tests and bots: press, move and release pointer 0.
    void InjectDown(Vector2 p, int id = 0);
    void InjectDrag(Vector2 p, int id = 0);
    void InjectUp(Vector2 p, int id = 0);
    // The platform's back action (Escape on the desktop, the phone's back button), for the next frame.
    void InjectBack() { backQueued = true; }

    // Typed text and editing keys, as the window sends them and as tests script them, for the next frame.
    void InjectText(const std::string& utf8) { typedPending.push_back({utf8, false, TextKey::RETURN}); }
    void InjectTextKey(TextKey key) { typedPending.push_back({"", true, key}); }
    // What was typed since the previous frame, in order.
    const std::vector<TypedInput>& GetTypedInput() const { return typed; }

    void AddReceiver(PointerReceiver* r);
    void RemoveReceiver(PointerReceiver* r);
    // The one capture asked at each dispatch; Release only clears it when it is still `c`.
    void SetCapture(InputCapture* c) { capture = c; }
    void ReleaseCapture(const InputCapture* c) {
        if (capture == c) capture = nullptr;
    }

    // Polled state, as of this frame's dispatch, as the game sees it: captured pointers are not there.
    bool IsPointerHeld(int id = 0) const;
    bool WasPressedThisFrame(int id = 0) const;
    bool WasReleasedThisFrame(int id = 0) const;
    Vector2 GetPointerPosition(int id = 0) const;
    int GetPointerCount() const;
    // Whether the back action came in this frame.
    bool WasBackPressed() const { return backPressed; }
    // The pointer as it is, whoever has it: for the capture itself.
    bool IsPointerHeldByAnyone(int id = 0) const;
    Vector2 GetPointerPositionOfAnyone(int id = 0) const;
    // Whether the capture has the keyboard this frame (the game's keys read as up).
    bool IsKeyboardCaptured() const { return keyboardCaptured; }

    // Delivers the queued events in order; called by the runtime at the start of a frame.
    void Dispatch();

    // Keyboard, the secondary (right) mouse button, mouse motion and the wheel: set by the window as its
    // events arrive, seen by game code from the next frame's dispatch on.
    void SetKey(Key key, bool down);
    bool IsKeyHeld(Key key) const { return keysHeld[size_t(key)]; }
    void SetSecondaryButton(bool down) { secondaryPending = down; }
    bool IsSecondaryHeld() const { return secondaryHeld; }
    bool WasSecondaryPressedThisFrame() const { return secondaryPressed; }
    bool WasSecondaryReleasedThisFrame() const { return secondaryReleased; }
    void AddMouseMotion(Vector2 pixels) { motionPending = motionPending + pixels; }
    void AddScroll(float y) { scrollPending += y; }
    // Mouse movement (pixels, y up) and wheel turns since the last frame.
    Vector2 GetMouseMotion() const { return motion; }
    float GetScroll() const { return scroll; }
    // Whether the cursor should be hidden and held in the window (the window applies it).
    void SetCursorLocked(bool locked) { cursorLocked = locked; }
    bool IsCursorLocked() const { return cursorLocked; }

private:
    struct PointerState {
        int id = 0;
        bool held = false, pressed = false, released = false;
        bool captured = false; // since its last down, until the next: the game sees nothing of it
        Vector2 position, pressPosition;
    };
    // The pointer's state when the game may see it.
    const PointerState* GameState(int id) const;
    PointerState& State(int id);
    const PointerState* FindState(int id) const;

    std::vector<PointerEvent> queued;
    std::vector<PointerReceiver*> receivers;
    InputCapture* capture = nullptr;
    bool keyboardCaptured = false;
    std::vector<PointerState> pointers;
    bool dispatching = false;
    bool backQueued = false, backPressed = false;
    bool keysPending[size_t(Key::COUNT)] = {}, keysHeld[size_t(Key::COUNT)] = {};
    bool secondaryPending = false, secondaryHeld = false, secondaryPressed = false, secondaryReleased = false;
    Vector2 motionPending, motion;
    float scrollPending = 0, scroll = 0;
    bool cursorLocked = false;
    std::vector<TypedInput> typedPending, typed;
};

} // namespace Engine
