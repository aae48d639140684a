/*
 * Runs one animator as a state machine over a shared controller definition. Update binds the
 * controller if needed, advances the state's clock and fires the events it passes, tries one
 * transition, then writes poses. Parameter values sit in an array indexed like the controller's
 * parameters, and pose targets in one indexed like the current state's channels. Events run
 * foreign code that may destroy this animator or enter another state, so callers check a life
 * token and a serial number before going on.
 */
#include "engine/anim/Animator.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Runtime.h"

#include <cmath>

namespace Engine {

namespace {
// GetCurrentStateName returns a reference, so its empty result needs an object that outlives the
// call.
const std::string NO_STATE;
constexpr int MAX_PASSES_PER_FRAME = 1000; // a near-zero length loop must not stall the frame
} // namespace

void Animator::OnStart() {
    if (!controller) {
        Log::Error("Animator on '", GetName(), "' has no controller");
        return;
    }
    // Does nothing if a parameter call or Play has already bound the controller, so a state chosen
    // before the start is kept.
    EnsureBound();
}

void Animator::SetController(std::shared_ptr<AnimatorController> c) {
    controller = std::move(c);
    // Set before EnterState: events at time 0 may call parameter setters, which run EnsureBound
    // and would otherwise bind again from inside this call.
    boundTo = controller.get();
    values.clear();
    reported.clear();
    state = -1;
    if (!controller) return;
    for (const auto& p : controller->parameters)
        values.push_back(p.initial);
    EnterState(controller->GetDefaultState());
}

// Compares addresses, so assigning another controller to the field resets parameters and state at
// the next use.
void Animator::EnsureBound() {
    if (controller && boundTo != controller.get()) SetController(controller);
}

// Returns the index into values, or -1 when the call is to be ignored. Floats and integers count
// as one kind, bools and triggers as the other: SetFloat on a bool parameter gives -1, on an
// integer one it works. The const getters also come through here, hence the cast to bind first.
int Animator::Param(const std::string& name, bool wantsBool) const {
    const_cast<Animator*>(this)->EnsureBound();
    if (!controller) return -1;
    int i = controller->FindParameter(name);
    const char* problem = nullptr;
    if (i < 0)
        problem = "no parameter";
    else {
        auto type = controller->parameters[i].type;
        bool isBool = type == AnimatorParameterType::BOOL || type == AnimatorParameterType::TRIGGER;
        if (isBool != wantsBool) problem = "wrong type for parameter";
    }
    if (!problem) return i;
    if (reported.insert(name).second)
        Log::Error("Animator on '", GetName(), "' (", controller->Describe(), "): ", problem, " '", name,
                   "'");
    return -1;
}

void Animator::SetFloat(const std::string& name, float v) {
    if (int i = Param(name, false); i >= 0) values[i] = v;
}
void Animator::SetInteger(const std::string& name, int v) {
    if (int i = Param(name, false); i >= 0) values[i] = float(v);
}
void Animator::SetBool(const std::string& name, bool v) {
    if (int i = Param(name, true); i >= 0) values[i] = v ? 1.0f : 0.0f;
}
// Stays set across frames until a transition that tests it is taken, or ResetTrigger clears it.
void Animator::SetTrigger(const std::string& name) {
    SetBool(name, true);
}
void Animator::ResetTrigger(const std::string& name) {
    SetBool(name, false);
}
float Animator::GetFloat(const std::string& name) const {
    int i = Param(name, false);
    return i >= 0 ? values[i] : 0.0f;
}
int Animator::GetInteger(const std::string& name) const {
    return int(std::lround(GetFloat(name)));
}
bool Animator::GetBool(const std::string& name) const {
    int i = Param(name, true);
    return i >= 0 && values[i] != 0;
}
bool Animator::HasParameter(const std::string& name) const {
    return controller && controller->FindParameter(name) >= 0;
}

const std::string& Animator::GetCurrentStateName() const {
    if (!controller || state < 0) return NO_STATE;
    return controller->states[state].name;
}

// With 2 passes done and 0.5 s into a 2 s state this gives 2.25. A state without length counts as
// finished at once.
float Animator::GetNormalizedTime() const {
    if (!controller || state < 0) return 0;
    float len = controller->states[state].length;
    return float(passes) + (len > 0 ? time / len : 1.0f);
}

void Animator::Play(const std::string& name) {
    EnsureBound();
    if (!controller) return;
    int i = controller->FindState(name);
    if (i < 0) {
        Log::Error("Animator on '", GetName(), "' (", controller->Describe(), "): no state '", name, "'");
        return;
    }
    EnterState(i);
}

// Entering the current state again restarts it. The time-0 events must come last, since one of
// them may call Play and run this method again inside itself; nothing after them may rely on the
// state set here.
void Animator::EnterState(int index) {
    state = index;
    time = 0;
    passes = 0;
    ++stateSerial;
    poseTargets.clear();
    if (state < 0) return;
    for (const PoseChannel& c : controller->states[state].pose) {
        Transform* t = c.path.empty() ? &GetTransform() : GetTransform().Find(c.path);
        if (!t && reported.insert("pose:" + c.path).second)
            Log::Error("Animator on '", GetName(), "' (", controller->Describe(), "): state '",
                       controller->states[state].name, "': no child '", c.path, "' to pose");
        // A missing child still takes a slot, keeping targets aligned with the pose channels.
        poseTargets.emplace_back(t ? &t->GetSceneObject() : nullptr);
    }
    FireEvents(0, 0, true);
}

void Animator::RaiseEvent(const AnimationEventDef& e) {
    Runtime* rt = Runtime::Current();
    if (!rt) return;
    auto life = GetLifeToken();
    TypeRegistry& registry = rt->GetRegistry();
    bool received = false;
    // Copy the list: an operation may add or remove components.
    std::vector<Handle<Component>> targets;
    for (const auto& c : GetSceneObject().GetComponents())
        targets.emplace_back(c.get());
    // Handles are looked up again on each turn because an earlier receiver may have destroyed a
    // later one.
    for (auto& h : targets) {
        Component* c = h.Get();
        if (!c || c->IsDestroyPending()) continue;
        const TypeRecord* rec = c->GetTypeRecord();
        if (!rec || !rec->info || !rec->info->FindMethod(e.function)) continue;
        received = true;
        registry.Invoke(*c, e.function, e.argument.value);
    }
    auto alive = life.lock();
    // A receiver may have destroyed this animator, so no member may be touched before this check.
    if (!alive || !*alive) return;
    if (!received && reported.insert("event:" + e.function).second)
        Log::Error("Animator on '", GetName(), "' (", controller->Describe(), "): event '", e.function,
                   "' has no receiver on the object");
    eventFired.Invoke(e.function);
}

bool Animator::FireEvents(float from, float to, bool inclusive) {
    if (!controller || state < 0) return false;
    const AnimatorStateDef& s = controller->states[state];
    auto life = GetLifeToken();
    uint64_t serial = stateSerial;
    for (size_t i = 0; i < s.events.size(); ++i) {
        const AnimationEventDef& e = controller->states[state].events[i];
        float at = e.normalized ? e.time * s.length : e.time;
        // The open lower end keeps an event on a frame border from firing twice: at 0.3 s it
        // belongs to (0, 0.3], not to (0.3, 0.6]. Time 0 therefore needs the inclusive call.
        bool hit = inclusive ? (at >= from && at <= to) : (at > from && at <= to);
        if (!hit) continue;
        RaiseEvent(e);
        auto alive = life.lock();
        if (!alive || !*alive || serial != stateSerial) return false;
    }
    return true;
}

// Example: a 1 s loop at 0.9 s with dt 1.3 fires (0.9, 1], then time 0, (0, 1], time 0 again and
// (0, 0.2], ending with passes up by 2 and time at 0.2.
void Animator::Advance(float dt) {
    if (!controller || state < 0 || dt < 0) return;
    const AnimatorStateDef& s = controller->states[state];
    float len = s.length;
    float from = time;
    time += dt;
    if (!s.loop || len <= 0) {
        // Once time rests at the end, later calls find it equal to from and fire nothing more. A
        // looping state without length also stops here, as subtracting 0 would never end a pass.
        time = len > 0 ? std::min(time, len) : 0;
        if (time > from) FireEvents(from, time, false);
        return;
    }
    for (int guard = 0; time >= len && guard < MAX_PASSES_PER_FRAME; ++guard) {
        // End of a pass: the rest of its events, then the next pass starts with its events at 0.
        if (!FireEvents(from, len, false)) return;
        time -= len;
        ++passes;
        from = 0;
        if (!FireEvents(0, 0, true)) return;
    }
    if (time > from) FireEvents(from, time, false);
}

// Takes at most one transition per call; one without conditions holds as soon as its exit time
// allows.
bool Animator::TryTransition() {
    float normalized = GetNormalizedTime();
    const auto& transitions = controller->GetTransitions();
    for (int pass = 0; pass < 2; ++pass) {
        bool anyState = pass == 0;
        if (!anyState && state < 0) break;
        for (int index : controller->GetTransitionsFrom(anyState ? AnimatorController::ANY_STATE : state)) {
            const auto& t = transitions[size_t(index)];
            // Without this, an any-state transition would restart its own target each frame while
            // its conditions hold.
            if (anyState && t.to == state && !t.canTransitionToSelf) continue;
            // Completed passes count, so an exit time of 0.75 is also met at 2.25.
            if (t.hasExitTime && normalized < t.exitTime) continue;
            bool holds = true;
            for (const auto& c : t.conditions) {
                float v = values[c.parameter];
                switch (c.mode) {
                case AnimatorConditionMode::GREATER:
                    holds = v > c.threshold;
                    break;
                case AnimatorConditionMode::LESS:
                    holds = v < c.threshold;
                    break;
                case AnimatorConditionMode::EQUALS:
                    // Compared as whole numbers: 2.6 equals a threshold of 3.
                    holds = std::lround(v) == std::lround(c.threshold);
                    break;
                case AnimatorConditionMode::NOT_EQUAL:
                    holds = std::lround(v) != std::lround(c.threshold);
                    break;
                case AnimatorConditionMode::IS_TRUE:
                case AnimatorConditionMode::TRIGGER:
                    holds = v != 0;
                    break;
                case AnimatorConditionMode::IS_FALSE:
                    holds = v == 0;
                    break;
                }
                if (!holds) break;
            }
            if (!holds) continue;
            // Triggers are cleared only once all conditions hold, so a failed attempt leaves them
            // set. Clearing comes before EnterState, so a trigger set again by the new state's
            // first events survives.
            for (const auto& c : t.conditions)
                if (controller->parameters[c.parameter].type == AnimatorParameterType::TRIGGER)
                    values[c.parameter] = 0;
            EnterState(t.to);
            return true;
        }
    }
    return false;
}

bool Animator::ShouldApplyPoses() const {
    if (!applyPoses) return false;
    Runtime* rt = Runtime::Current();
    return posesWhenHeadless || !rt || !rt->GetConfig().headless;
}

// Needs a controller and a valid state, which Update checks. Targets that were missing or have
// since been destroyed are passed over.
void Animator::ApplyPose() {
    const AnimatorStateDef& s = controller->states[state];
    for (size_t i = 0; i < s.pose.size() && i < poseTargets.size(); ++i) {
        SceneObject* o = poseTargets[i].Get();
        if (!o) continue;
        Transform& t = o->GetTransform();
        const PoseChannel& c = s.pose[i];
        switch (c.property) {
        case PoseProperty::POSITION:
            t.SetLocalPosition(c.SampleVector(time));
            break;
        case PoseProperty::ROTATION:
            t.SetLocalRotation(c.SampleRotation(time));
            break;
        case PoseProperty::SCALE:
            t.SetLocalScale(c.SampleVector(time));
            break;
        }
    }
}

void Animator::Update() {
    EnsureBound();
    if (!controller || state < 0) return;
    auto life = GetLifeToken();
    float dt = Time::DeltaTime() * speed * controller->states[state].speed;
    // A negative speed holds the state still, while transitions are still tested.
    Advance(std::max(0.0f, dt));
    auto alive = life.lock();
    // Both Advance and TryTransition can run events, so each is followed by this check. A negative
    // state also covers a controller removed through SetController.
    if (!alive || !*alive || state < 0) return;
    TryTransition();
    alive = life.lock();
    if (!alive || !*alive || state < 0) return;
    // Posing after the transition shows the new state's pose in the same frame.
    if (ShouldApplyPoses()) ApplyPose();
}

} // namespace Engine
