/*
 * Runs the icon's animation as a single routine in unscaled time. PlayAnimation picks the picture
 * and starts Play, which scales the icon up, waits and then reports through FinishPlayAnimation.
 */
#include "ui/ResultIcon.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

void ResultIcon::SetActive(bool active) {
    if (GetSceneObject().GetActiveSelf() != active) GetSceneObject().SetActive(active);
}

void ResultIcon::PlayAnimation(bool isWin) {
    SetActive(true);
    if (Engine::SceneObject* w = winPicture.Get()) w->SetActive(isWin);
    if (Engine::SceneObject* l = losePicture.Get()) l->SetActive(!isWin);
    // A routine still running would go on writing the scale and report its own end, so it is
    // stopped first.
    StopRoutine(playing);
    playing = StartRoutine(Play());
}

Engine::Routine ResultIcon::Play() {
    float t = 0;
    GetTransform().SetLocalScale({0, 0, 1});
    while (t < popSeconds) {
        co_await Engine::NextFrame{};
        t += Engine::Time::UnscaledDeltaTime();
        // Overshoots a little and settles: a back ease-out.
        float k = std::clamp(popSeconds > 0 ? t / popSeconds : 1.0f, 0.0f, 1.0f) - 1.0f;
        // k runs from -1 to 0: the scale starts at 1 - 2.7 + 1.7 = 0, is about 1.09 at k = -0.5
        // and ends at 1.
        float s = 1.0f + 2.7f * k * k * k + 1.7f * k * k;
        GetTransform().SetLocalScale({s, s, 1});
    }
    // Also sets the final size when popSeconds is 0 and the loop never runs.
    GetTransform().SetLocalScale({1, 1, 1});
    co_await Engine::WaitForSecondsRealtime{holdSeconds};
    FinishPlayAnimation();
}

void ResultIcon::FinishPlayAnimation() {
    if (OnFinishPlaying) OnFinishPlaying();
}

void ResultIcon::Bind(Engine::ClassBuilder<ResultIcon>& b) {
    b.Field("winPicture", &ResultIcon::winPicture).Field("losePicture", &ResultIcon::losePicture);
    b.Field("popSeconds", &ResultIcon::popSeconds).Field("holdSeconds", &ResultIcon::holdSeconds);
    b.Method("FinishPlayAnimation", &ResultIcon::FinishPlayAnimation);
}
