// The win or lose icon inside the HUD: at the end of a level it pops in (the "Win" or "Lose" picture),
// holds, and then tells the HUD it has finished playing.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

#include <functional>

class ResultIcon : public Engine::Component {
public:
    Engine::Handle<Engine::SceneObject> winPicture, losePicture;
    float popSeconds = 0.35f; // real seconds to pop in
    float holdSeconds = 0.9f; // real seconds it stays before it reports the end
    std::function<void()> OnFinishPlaying;

    // Changes the icon's active state only when it differs.
    void SetActive(bool active);
    // Plays the win or lose animation from its start (a running one is dropped).
    void PlayAnimation(bool isWin);
    // End of the animation: invokes OnFinishPlaying when set.
    void FinishPlayAnimation();
    bool IsPlaying() const { return playing.IsRunning(); }

    static void Bind(Engine::ClassBuilder<ResultIcon>& b);

private:
    Engine::Routine Play();

    Engine::RoutineHandle playing;
};
