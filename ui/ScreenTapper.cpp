#include "ui/ScreenTapper.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/Game.h"
#include "quenmar/ads/MopubMediation.h"
#include "quenmar/ads/SimulatedAdNetwork.h"
#include "quenmar/ads/TestAdOverlay.h"
#include "ui/ATTView.h"
#include "ui/HUDView.h"
#include "ui/HomeView.h"
#include "ui/RateView.h"
#include "ui/UIManager.h"

Engine::Vector2 ScreenTapper::ScreenPointOf(const Engine::Button& button) {
    auto* r = button.GetComponent<Engine::RectTransform>();
    if (!r) return {};
    Engine::UiRect s = r->GetScreenRect();
    return {s.x + s.width * 0.5f, s.y + s.height * 0.5f};
}

bool ScreenTapper::IsPressable(const Engine::Button* button) {
    if (!button || !button->interactable || !button->GetSceneObject().IsActiveInHierarchy()) return false;
    return Engine::CanvasGroup::EffectiveAlpha(button->GetSceneObject()) > 0.5f;
}

Engine::Button* ScreenTapper::FindNamedButton(Engine::SceneObject& root, const char* name) {
    if (root.GetName() == name)
        if (auto* b = root.GetComponent<Engine::Button>()) return b;
    for (int i = 0; i < root.GetTransform().GetChildCount(); ++i)
        if (Engine::Button* b = FindNamedButton(root.GetTransform().GetChild(i)->GetSceneObject(), name))
            return b;
    return nullptr;
}

Engine::Button* ScreenTapper::FindButton() const {
    UIManager* ui = UIManager::Instance();
    if (!ui || !ui->IsReady()) return nullptr;
    // The prompts on the overlay: the rating prompt is answered "later", the consent prompt goes on.
    if (!ui->IsLayerEmpty(UILayer::OVERLAY)) {
        UIView* prompt = ui->GetTopView(UILayer::OVERLAY);
        const char* answer = dynamic_cast<RateView*>(prompt)  ? "Later"
                             : dynamic_cast<ATTView*>(prompt) ? "Next"
                                                              : nullptr;
        Engine::Button* b = answer ? FindNamedButton(prompt->GetSceneObject(), answer) : nullptr;
        return IsPressable(b) ? b : nullptr;
    }
    // A full-screen ad covers the screens until it closes: an interstitial is closed as soon as its close
    // button shows, a rewarded video is watched to its end (its skip button would forfeit the reward).
    if (Quenmar::MopubMediation* ads = Quenmar::MopubMediation::Instance(); ads && ads->IsShowingAd()) {
        Quenmar::TestAdOverlay* view = ads->GetTestAdOverlay();
        Quenmar::SimulatedAdNetwork* network = ads->GetSimulatedNetwork();
        bool interstitial = network && network->GetShowing() &&
                            network->GetShowing()->format == Quenmar::AdFormat::INTERSTITIAL;
        Engine::Button* close = view && interstitial ? view->GetCloseButton() : nullptr;
        return IsPressable(close) ? close : nullptr;
    }
    UIView* top = ui->GetTopView(UILayer::FOREGROUND);
    if (auto* home = dynamic_cast<HomeView*>(top)) {
        switch (home->GetState()) {
        case HomeView::State::RESULT: {
            Engine::Button* video = home->RewardButton.Get();
            Engine::Button* base = home->GetButton.Get();
            Engine::Button* skip = home->SkipButton.Get();
            if (takeVideoReward && IsPressable(video)) return video;
            if (IsPressable(base)) return base;
            // With a video on offer the base reward is the skip that shows after 2 seconds.
            return IsPressable(skip) ? skip : nullptr;
        }
        case HomeView::State::MAIN: {
            Engine::Button* play = FindNamedButton(home->GetSceneObject(), "PlayButton");
            return IsPressable(play) ? play : nullptr;
        }
        default:
            return nullptr;
        }
    }
    if (auto* hud = dynamic_cast<HUDView*>(top); hud && hud->IsTryAgainShown()) {
        Engine::Button* skip = hud->skipButton.Get();
        if (skipLossWithVideo && IsPressable(skip)) return skip;
        Engine::Button* retry = FindNamedButton(hud->GetSceneObject(), "RetryButton");
        return IsPressable(retry) ? retry : nullptr;
    }
    return nullptr;
}

void ScreenTapper::Tap(Engine::Button& button) {
    if (fingerDown) return; // one tap at a time: the finger is still on the last button
    pending = &button;
}

bool ScreenTapper::BeforeFrame() {
    Engine::Input& input = runtime.GetInput();
    if (fingerDown) {
        // Lifted where it went down, even if the button moved or went away meanwhile.
        input.InjectUp(downAt, POINTER_ID);
        fingerDown = false;
        cooldown = framesBetweenTaps;
        return true;
    }
    if (cooldown > 0) {
        --cooldown;
        return !pending.Get() && FindButton() != nullptr;
    }
    Engine::Button* b = pending.Get();
    if (!b) b = FindButton();
    pending.Reset();
    if (!b) return false;
    downAt = ScreenPointOf(*b);
    input.InjectDown(downAt, POINTER_ID);
    fingerDown = true;
    ++taps;
    return true;
}
