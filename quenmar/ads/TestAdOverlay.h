// What the simulated ad network shows in the window: a banner strip at the bottom, a full-screen
// interstitial whose close button appears after a countdown, and a rewarded video with a progress bar and a
// skip button (skipping pays nothing). Everything is labelled as a test ad. It follows the network's state
// each frame; the network decides what shows.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>

namespace Engine {
class Button;
class SceneObject;
class Text;
class UiImage;
} // namespace Engine

namespace Quenmar {

class SimulatedAdNetwork;

class TestAdOverlay : public Engine::Component {
public:
    static constexpr int SORT_ORDER = 1000; // above every screen

    void SetNetwork(std::weak_ptr<SimulatedAdNetwork> value) { network = std::move(value); }
    void OnCreate() override;
    void LateUpdate() override;

    Engine::SceneObject* GetBanner() const { return banner; }
    Engine::SceneObject* GetFullScreen() const { return fullScreen; }
    Engine::SceneObject* GetAudioLogo() const { return audioLogo; }
    Engine::Button* GetCloseButton() const { return closeButton.Get(); }
    Engine::Text* GetTitle() const { return title.Get(); }
    Engine::Text* GetCountdown() const { return countdown.Get(); }
    Engine::UiImage* GetProgress() const { return progress.Get(); }

private:
    std::weak_ptr<SimulatedAdNetwork> network;
    Engine::SceneObject* banner = nullptr;
    Engine::SceneObject* fullScreen = nullptr;
    Engine::SceneObject* progressBar = nullptr;
    Engine::SceneObject* audioLogo = nullptr;
    Engine::Handle<Engine::Text> title, countdown, closeLabel;
    Engine::Handle<Engine::UiImage> progress;
    Engine::Handle<Engine::Button> closeButton;
};

} // namespace Quenmar
