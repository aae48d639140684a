// The splash screen shown on the overlay layer during start-up: the logo fades in while the studio's jingle
// plays, and on the way out the screen waits for the jingle to end before the whole screen fades away.
#pragma once

#include "audio/SoundSystem.h"
#include "engine/ui/Graphic.h"
#include "ui/UIView.h"

class SplashView : public UIView {
public:
    Engine::Handle<Engine::Graphic> logo;
    Engine::Handle<Engine::Graphic> background;
    Engine::Handle<Engine::Graphic> sublogo; // optional
    float fadingTime = 1;                    // seconds of each fade
    Engine::Handle<SoundSystem::Player> sonicBrand;

    void OnLoaded() override;
    void PlayShowAnimation() override;
    void PlayHideAnimation() override;

    static void Bind(Engine::ClassBuilder<SplashView>& b) {
        b.Base<UIView>();
        b.Field("logo", &SplashView::logo).Field("background", &SplashView::background);
        b.Field("sublogo", &SplashView::sublogo).Field("fadingTime", &SplashView::fadingTime);
    }

private:
    Engine::Routine FadingIn();
    Engine::Routine FadingOut();
    // Fades the graphics' alpha between two values over fadingTime seconds of real time.
    Engine::Routine Fade(std::vector<Engine::Handle<Engine::Graphic>> graphics, float from, float to);
};
