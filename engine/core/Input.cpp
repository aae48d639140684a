/*
 * Collects input as it arrives and publishes it once per frame. Injected events and window state
 * wait in pending members until Dispatch moves them into the members that the polling methods
 * read, then sends the pointer events to the receivers by priority. A pointer that went down on
 * the capture is tracked as usual but hidden from receivers and from the game's queries.
 */
#include "engine/core/Input.h"

#include <algorithm>

namespace Engine {

void Input::InjectDown(Vector2 p, int id) {
    Inject({id, PointerPhase::DOWN, p, {}, p, true});
}
void Input::InjectDrag(Vector2 p, int id) {
    // Delta and press position stay empty, since Dispatch fills both from the pointer's stored
    // state.
    Inject({id, PointerPhase::DRAG, p, {}, {}, true});
}
void Input::InjectUp(Vector2 p, int id) {
    Inject({id, PointerPhase::UP, p, {}, {}, true});
}

void Input::AddReceiver(PointerReceiver* r) {
    if (std::find(receivers.begin(), receivers.end(), r) == receivers.end()) receivers.push_back(r);
}

void Input::RemoveReceiver(PointerReceiver* r) {
    auto it = std::find(receivers.begin(), receivers.end(), r);
    if (it == receivers.end()) return;
    // Null the slot while dispatching so the loop's indices stay valid.
    if (dispatching)
        *it = nullptr;
    else
        receivers.erase(it);
}

// Finds or creates the entry. Creating one may move the vector, so a reference from an earlier
// call must not be kept across this one.
Input::PointerState& Input::State(int id) {
    for (auto& p : pointers)
        if (p.id == id) return p;
    pointers.push_back({});
    pointers.back().id = id;
    return pointers.back();
}

const Input::PointerState* Input::FindState(int id) const {
    for (auto& p : pointers)
        if (p.id == id) return &p;
    return nullptr;
}

const Input::PointerState* Input::GameState(int id) const {
    auto* s = FindState(id);
    // A captured pointer looks the same as one never seen: the queries built on this return false
    // or a zero position.
    return s && !s->captured ? s : nullptr;
}

bool Input::IsPointerHeld(int id) const {
    auto* s = GameState(id);
    return s && s->held;
}
bool Input::WasPressedThisFrame(int id) const {
    auto* s = GameState(id);
    return s && s->pressed;
}
bool Input::WasReleasedThisFrame(int id) const {
    auto* s = GameState(id);
    return s && s->released;
}
Vector2 Input::GetPointerPosition(int id) const {
    auto* s = GameState(id);
    return s ? s->position : Vector2{};
}
int Input::GetPointerCount() const {
    return int(
        std::count_if(pointers.begin(), pointers.end(), [](auto& p) { return p.held && !p.captured; }));
}
bool Input::IsPointerHeldByAnyone(int id) const {
    auto* s = FindState(id);
    return s && s->held;
}
Vector2 Input::GetPointerPositionOfAnyone(int id) const {
    auto* s = FindState(id);
    return s ? s->position : Vector2{};
}

void Input::SetKey(Key key, bool down) {
    if (key >= Key::W && key < Key::COUNT) keysPending[size_t(key)] = down;
}

void Input::Dispatch() {
    for (auto& p : pointers)
        p.pressed = p.released = false;
    // The capture's view is of the frame it last built, which is what the player saw when typing.
    keyboardCaptured = capture && capture->CapturesKeyboard();
    for (size_t k = 0; k < size_t(Key::COUNT); ++k)
        keysHeld[k] = keysPending[k] && !keyboardCaptured;
    // Compares the new state with last frame's, so both edges must be worked out before
    // secondaryHeld is overwritten.
    secondaryPressed = secondaryPending && !secondaryHeld;
    secondaryReleased = !secondaryPending && secondaryHeld;
    secondaryHeld = secondaryPending;
    motion = motionPending;
    motionPending = {};
    scroll = scrollPending;
    scrollPending = 0;
    backPressed = backQueued && !keyboardCaptured;
    backQueued = false;
    typed = std::move(typedPending);
    typedPending.clear();
    std::vector<PointerEvent> events;
    // Events injected by a receiver during the loop land in the emptied queue and wait for the
    // next frame.
    events.swap(queued);
    // Highest priority first; receivers of equal priority keep their order.
    std::stable_sort(receivers.begin(), receivers.end(), [](PointerReceiver* a, PointerReceiver* b) {
        return (a ? a->GetPointerPriority() : 0) > (b ? b->GetPointerPriority() : 0);
    });
    for (PointerEvent e : events) {
        PointerState& s = State(e.pointerId);
        switch (e.phase) {
        case PointerPhase::DOWN:
            if (s.held) continue; // a second down without an up carries nothing new
            s.held = s.pressed = true;
            // Decided only on the way down and kept until the next one, so drags and the release
            // stay with whoever took the press.
            s.captured = capture && capture->CapturesPointerAt(e.position);
            s.pressPosition = e.position;
            e.delta = {};
            break;
        case PointerPhase::DRAG:
            if (!s.held) continue;
            e.delta = e.position - s.position;
            break;
        case PointerPhase::UP:
            if (!s.held) continue;
            s.held = false;
            // A tap within one frame leaves pressed and released both true and held false.
            s.released = true;
            e.delta = e.position - s.position;
            break;
        }
        // Updated before the captured check, so the capture can still follow its pointer. A move
        // from (100, 50) to (110, 45) has already given a delta of (10, -5).
        s.position = e.position;
        e.pressPosition = s.pressPosition;
        if (s.captured) continue;
        dispatching = true;
        // The size is read again on each pass, as a receiver may add another while handling an
        // event.
        for (size_t i = 0; i < receivers.size(); ++i)
            if (receivers[i] && receivers[i]->OnPointerEvent(e)) break;
        dispatching = false;
    }
    // Drops the slots that RemoveReceiver nulled during the loop.
    std::erase(receivers, nullptr);
}

} // namespace Engine
