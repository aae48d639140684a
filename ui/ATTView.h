// The tracking-consent prompt shown before the system's own tracking question: its button asks the game
// data for the system prompt and the ad set-up, lets the home screen go on to the next level, and closes.
#pragma once

#include "ui/UIView.h"

#include <functional>

class ATTView : public UIView {
public:
    // The home screen hands over what lets it go on (its CanGoToNextLevel).
    void InitATTView(std::function<void()> canGoToNextLevel) { onNext = std::move(canGoToNextLevel); }
    void OnNextButtonPressed();

    static void Bind(Engine::ClassBuilder<ATTView>& b) {
        b.Base<UIView>();
        b.Method("OnNextButtonPressed", &ATTView::OnNextButtonPressed);
    }

private:
    std::function<void()> onNext;
};
