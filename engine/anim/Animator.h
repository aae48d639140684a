// Plays an animation controller on its object: parameters, the current state, transitions, events that
// call named operations on the object's components, and simple poses of named children.
#pragma once

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Engine {

// Each frame (component update, game time × speed): the current state advances and its events fire,
// exactly once per pass through their time, also when a frame skips over it and on every loop; then
// the first transition whose conditions hold (any-state transitions first, in file order) switches the
// state at once, consuming the triggers it tested. States change without cross-fades.
// Headless runs evaluate everything the same way but skip writing poses unless posesWhenHeadless is set.
class Animator : public Component {
public:
    std::shared_ptr<AnimatorController> controller;
    float speed = 1; // playback speed
    bool applyPoses = true;
    bool posesWhenHeadless = false;

    // Raised for every event with its function name, after the components were called.
    Event<const std::string&> eventFired;

    // Parameters; unknown names and wrong types are logged once each and ignored
    void SetFloat(const std::string& name, float value);
    void SetInteger(const std::string& name, int value);
    void SetBool(const std::string& name, bool value);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    float GetFloat(const std::string& name) const;
    int GetInteger(const std::string& name) const;
    bool GetBool(const std::string& name) const;
    bool HasParameter(const std::string& name) const;

    void SetSpeed(float s) { speed = s; }
    float GetSpeed() const { return speed; }

    // Current state (layer 0)
    // Name of the current state, "" without a controller.
    const std::string& GetCurrentStateName() const;
    bool IsInState(const std::string& name) const { return GetCurrentStateName() == name; }
    // Passes played, plus the share of the current one (1 at the end of a state that does not loop).
    float GetNormalizedTime() const;
    // Enters a state at once, from its start; logged when unknown.
    void Play(const std::string& stateName);
    // Replaces the controller and enters its default state.
    void SetController(std::shared_ptr<AnimatorController> c);

    void OnStart() override;
    void Update() override;

    static void Bind(ClassBuilder<Animator>& b) {
        b.Field("controller", &Animator::controller).Field("speed", &Animator::speed);
        b.Field("applyPoses", &Animator::applyPoses).Field("posesWhenHeadless", &Animator::posesWhenHeadless);
        b.Method("SetTrigger", &Animator::SetTrigger).Method("ResetTrigger", &Animator::ResetTrigger);
        b.Method("Play", &Animator::Play);
    }

    // Advances by dt seconds of state time; the frame update calls this with the scaled frame time.
    void Advance(float dt);

private:
    int Param(const std::string& name, bool wantsBool) const;
    // Takes up a controller set through the field (scene files) on first use, even before OnStart.
    void EnsureBound();
    void EnterState(int index);
    // Fires the events of the current state with times in (from, to], or [from, to] when inclusive.
    // False when an event destroyed this animator or changed its state.
    bool FireEvents(float from, float to, bool inclusive);
    void RaiseEvent(const AnimationEventDef& e);
    bool TryTransition();
    void ApplyPose();
    bool ShouldApplyPoses() const;

    std::vector<float> values; // per parameter; bools and triggers as 0 or 1
    int state = -1;
    float time = 0;           // seconds into the current pass
    int passes = 0;           // completed passes of a looping state
    uint64_t stateSerial = 0; // bumped on each state entry, to notice changes made by events
    std::vector<Handle<SceneObject>> poseTargets; // per pose channel of the current state
    const AnimatorController* boundTo = nullptr;
    mutable std::set<std::string, std::less<>> reported;
};

} // namespace Engine
