// A full-screen touch surface: takes the pointer events nothing above it used and hands them to a listener.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Input.h"
#include "engine/core/Registry.h"

namespace Engine {

// What a touch surface talks to (a level controller, a bot, a test).
class PointerListener {
public:
    virtual ~PointerListener() = default;
    virtual void OnPointerDown(const PointerEvent& e) = 0;
    virtual void OnPointerUp(const PointerEvent& e) = 0;
    virtual void OnDrag(const PointerEvent& e) = 0;
};

class TouchSurface : public Component, public PointerReceiver {
public:
    // The object whose first PointerListener component gets the events.
    Handle<SceneObject> target;
    // Lowest by default: screens and buttons come first.
    int priority = -100;

    void OnEnable() override;
    void OnDisable() override;
    bool OnPointerEvent(const PointerEvent& e) override;
    int GetPointerPriority() const override { return priority; }

    static void Bind(ClassBuilder<TouchSurface>& b) { b.Field("target", &TouchSurface::target).Field("priority", &TouchSurface::priority); }
};

} // namespace Engine
