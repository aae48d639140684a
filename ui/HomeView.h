// The home screen between levels. This first version moves on to the next level as soon as it is shown;
// the full screen with results, rewards and the shop replaces it.
#pragma once

#include "ui/UIView.h"

class HomeView : public UIView {
public:
    enum class Location : int32_t { START = 0, RESULT = 1, SHOP = 2 };
    static inline Location location = Location::START;

    void OnLoaded() override;

    static void Bind(Engine::ClassBuilder<HomeView>& b) { b.Base<UIView>(); }
};
