/*
 * Receives pointer events between OnEnable and OnDisable, and hands each one to the first
 * PointerListener found among the target's components.
 */
#include "engine/core/TouchSurface.h"

#include "engine/core/Runtime.h"

namespace Engine {

void TouchSurface::OnEnable() { Runtime::Current()->GetInput().AddReceiver(this); }

void TouchSurface::OnDisable() { Runtime::Current()->GetInput().RemoveReceiver(this); }

bool TouchSurface::OnPointerEvent(const PointerEvent& e) {
    // The target is looked up again for each event; without a target or a listener the result is
    // false, so the event is not claimed.
    SceneObject* t = target.Get();
    if (!t) return false;
    PointerListener* listener = nullptr;
    for (const auto& c : t->GetComponents())
        if ((listener = dynamic_cast<PointerListener*>(c.get()))) break;
    if (!listener) return false;
    switch (e.phase) {
    case PointerPhase::DOWN: listener->OnPointerDown(e); break;
    case PointerPhase::DRAG: listener->OnDrag(e); break;
    case PointerPhase::UP: listener->OnPointerUp(e); break;
    }
    return true;
}

} // namespace Engine
