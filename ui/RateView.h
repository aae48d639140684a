// The rating prompt: its button opens the app's store page.
#pragma once

#include "ui/UIView.h"

#include <string>

class RateView : public UIView {
public:
    // "market://details?id=" + the app's package identifier.
    static std::string StorePage();
    void OnRatingButtonPressed();

    static void Bind(Engine::ClassBuilder<RateView>& b) {
        b.Base<UIView>();
        b.Method("OnRatingButtonPressed", &RateView::OnRatingButtonPressed);
    }
};

// The age screen: shown by nothing yet, kept for the builds that ask.
class AgeView : public UIView {
public:
    static void Bind(Engine::ClassBuilder<AgeView>& b) { b.Base<UIView>(); }
};
