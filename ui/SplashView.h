// The splash screen shown on the overlay layer during start-up.
#pragma once

#include "ui/UIView.h"

class SplashView : public UIView {
public:
    static void Bind(Engine::ClassBuilder<SplashView>& b) { b.Base<UIView>(); }
};
