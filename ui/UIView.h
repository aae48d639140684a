// A screen: a component on the root of a view template, pushed by path onto a layer of the view stack.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

#include <cstdint>

enum class UILayer : int32_t { BACKGROUND = 0, FOREGROUND = 1, OVERLAY = 2 };

class UIView : public Engine::Component {
public:
    // Called by the view stack after the view was created and placed.
    virtual void OnViewLoaded() {}
    // Called by the view stack just before the view is destroyed.
    virtual void OnViewUnloaded() {}
};
