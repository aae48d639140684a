#include "ui/SplashView.h"

#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/Time.h"

#include <algorithm>

void SplashView::OnLoaded() {
    UIView::OnLoaded();
    // The fade-out is this screen's own, but its length is told the usual way: the start-up reads the hide
    // animation to end the splash's time on screen when the fade has finished.
    hideAnimation.kind = ViewAnimationKind::FADE;
    hideAnimation.duration = fadingTime;
    for (Engine::Graphic* g : {logo.Get(), sublogo.Get()})
        if (g) g->color.a = 0;
}

void SplashView::PlayShowAnimation() {
    // The backdrop covers the screen from the first frame, so the push completes at once and the start-up's
    // three seconds count from there; the logo and the jingle run on.
    isInMenuTransision = false;
    StartRoutine(FadingIn());
}

void SplashView::PlayHideAnimation() {
    isInMenuTransision = true;
    StartRoutine(FadingOut());
}

Engine::Routine SplashView::Fade(std::vector<Engine::Handle<Engine::Graphic>> graphics, float from,
                                 float to) {
    float t = 0;
    while (t < fadingTime) {
        co_await Engine::NextFrame{};
        t += Engine::Time::UnscaledDeltaTime();
        float a = from + (to - from) * std::min(t / std::max(fadingTime, 1e-6f), 1.0f);
        for (auto& h : graphics)
            if (Engine::Graphic* g = h.Get()) g->color.a = a;
    }
}

Engine::Routine SplashView::FadingIn() {
    std::vector<Engine::Handle<Engine::Graphic>> logos{logo, sublogo};
    StartRoutine(Fade(logos, 0, 1));
    co_await Engine::WaitForSecondsRealtime{std::min(0.1f, fadingTime)};
    sonicBrand = SoundSystem::PlaySFX(SoundIDs::SFX_SONIC_BRAND);
}

Engine::Routine SplashView::FadingOut() {
    // The jingle is never cut by the fade.
    while (SoundSystem::Player* p = sonicBrand.Get()) {
        if (!p->IsPlaying()) break;
        co_await Engine::NextFrame{};
    }
    std::vector<Engine::Handle<Engine::Graphic>> all{background, logo, sublogo};
    co_await Fade(all, 1, 0);
    isInMenuTransision = false;
}
