/*
 * Turns a controller's authored data, which refers to states and parameters by name, into index
 * tables, and samples the pose channels of its states. Resolve does the linking: it fills the name
 * maps, tidies the states, checks each transition and groups the surviving ones by source state.
 * The lookups and GetTransitionsFrom read only those tables, so after a change to the authored
 * vectors they are out of date until Resolve runs again. Sampling also depends on Resolve, since
 * FindSegment needs the keys in time order.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace Engine {

namespace {

// Index of the key segment holding t (keys sorted by time), and the fraction within it.
bool FindSegment(const std::vector<PoseKey>& keys, float t, size_t& i, float& f) {
    if (keys.empty()) return false;
    if (t <= keys.front().time) {
        i = 0;
        f = 0;
        return true;
    }
    // At or past the last key, i is the last index and there is no keys[i + 1]. The zero fraction
    // tells the callers to use keys[i] alone.
    if (t >= keys.back().time) {
        i = keys.size() - 1;
        f = 0;
        return true;
    }
    auto it =
        std::upper_bound(keys.begin(), keys.end(), t, [](float v, const PoseKey& k) { return v < k.time; });
    // The returns above leave t strictly between the first and last times, so the iterator is
    // neither begin nor end, and both i and i + 1 are valid. With keys at 0, 0.4 and 1.0 and t =
    // 0.55, the first later key is 2, so i = 1 and f = 0.15 / 0.6 = 0.25.
    i = size_t(it - keys.begin()) - 1;
    float span = keys[i + 1].time - keys[i].time;
    f = span > 0 ? (t - keys[i].time) / span : 0;
    return true;
}

} // namespace

Vector3 PoseChannel::SampleVector(float t) const {
    size_t i;
    float f;
    if (!FindSegment(keys, t, i, f)) return {};
    // This must come before the blend: a zero fraction may mean i is the last key, where reading
    // keys[i + 1] would run off the end.
    if (f == 0) return keys[i].value;
    return Vector3::LerpUnclamped(keys[i].value, keys[i + 1].value, f);
}

Quaternion PoseChannel::SampleRotation(float t) const {
    size_t i;
    float f;
    if (!FindSegment(keys, t, i, f)) return {};
    if (f == 0) return Quaternion::Euler(keys[i].value);
    // Each key's Euler angles become a quaternion first, and the blend is done between the
    // quaternions, not angle by angle.
    return Quaternion::Slerp(Quaternion::Euler(keys[i].value), Quaternion::Euler(keys[i + 1].value), f);
}

int AnimatorController::FindState(std::string_view name) const {
    // The map's std::less<> comparator lets a string_view be looked up without building a
    // std::string.
    auto it = stateIndex.find(name);
    return it == stateIndex.end() ? -1 : it->second;
}

int AnimatorController::FindParameter(std::string_view name) const {
    auto it = parameterIndex.find(name);
    return it == parameterIndex.end() ? -1 : it->second;
}

std::string AnimatorController::Describe() const {
    return GetPath().empty() ? std::string("animation controller")
                             : "animation controller '" + GetPath() + "'";
}

// Can be called repeatedly, because every table is rebuilt from the authored vectors. It also
// edits the states in place, clamping lengths and sorting keys. The name maps must be filled
// before the default state and the transitions are looked up.
void AnimatorController::Resolve() {
    stateIndex.clear();
    parameterIndex.clear();
    resolved.clear();
    for (size_t i = 0; i < parameters.size(); ++i) {
        // emplace leaves an existing entry alone, so a repeated name keeps pointing at its first
        // definition; the later one stays in the vector and keeps its index.
        if (!parameterIndex.emplace(parameters[i].name, int(i)).second)
            Log::Error(Describe(), ": parameters[", i, "]: '", parameters[i].name, "' is defined twice");
    }
    for (size_t i = 0; i < states.size(); ++i) {
        AnimatorStateDef& s = states[i];
        if (!stateIndex.emplace(s.name, int(i)).second)
            Log::Error(Describe(), ": states[", i, "]: '", s.name, "' is defined twice");
        if (s.length < 0) {
            Log::Error(Describe(), ": states[", i, "] '", s.name, "': negative length, using 0");
            s.length = 0;
        }
        for (auto& e : s.events)
            if (e.function.empty())
                Log::Error(Describe(), ": state '", s.name, "': an event names no function");
        // A stable sort keeps keys with equal times in file order. Between the ends of a channel,
        // two keys at 0.5 then make a jump: the value runs up to the first and takes the second
        // from 0.5 on.
        for (auto& c : s.pose)
            std::stable_sort(c.keys.begin(), c.keys.end(),
                             [](const PoseKey& a, const PoseKey& b) { return a.time < b.time; });
    }
    // An empty name picks the first state, so the index stays -1 only when there are no states.
    defaultIndex = defaultState.empty() ? (states.empty() ? -1 : 0) : FindState(defaultState);
    if (defaultIndex < 0 && !states.empty()) {
        Log::Error(Describe(), ": defaultState '", defaultState, "' is not a state; using '", states[0].name,
                   "'");
        defaultIndex = 0;
    }
    for (size_t i = 0; i < transitions.size(); ++i) {
        const AnimatorTransitionDef& d = transitions[i];
        std::string where = Describe() + ": transitions[" + std::to_string(i) + "]";
        // The source starts as -1, which means any state; an empty name or "*" leaves it so.
        Transition t{-1, FindState(d.to), {}, d.hasExitTime, d.exitTime, d.canTransitionToSelf};
        if (!d.from.empty() && d.from != "*") {
            t.from = FindState(d.from);
            if (t.from < 0) {
                Log::Error(where, ": unknown state '", d.from, "'; transition dropped");
                continue;
            }
        }
        if (t.to < 0) {
            Log::Error(where, ": unknown state '", d.to, "'; transition dropped");
            continue;
        }
        bool ok = true;
        for (const AnimatorConditionDef& c : d.conditions) {
            int p = FindParameter(c.parameter);
            if (p < 0) {
                Log::Error(where, ": unknown parameter '", c.parameter, "'; transition dropped");
                // One bad condition discards the whole transition, since leaving out just that
                // condition would let it fire more easily.
                ok = false;
                break;
            }
            AnimatorParameterType type = parameters[p].type;
            bool boolish = type == AnimatorParameterType::BOOL || type == AnimatorParameterType::TRIGGER;
            bool wantsBool = c.mode == AnimatorConditionMode::IS_TRUE ||
                             c.mode == AnimatorConditionMode::IS_FALSE ||
                             c.mode == AnimatorConditionMode::TRIGGER;
            if (boolish != wantsBool) {
                Log::Error(where, ": condition on '", c.parameter,
                           "' does not fit its type; transition dropped");
                ok = false;
                break;
            }
            t.conditions.push_back({p, c.mode, c.threshold});
        }
        if (!ok) continue;
        if (t.conditions.empty() && !t.hasExitTime) {
            // It would fire on every frame; it can only mean "when the state has played".
            Log::Error(where, ": no conditions and no exit time; it waits for the end of the state");
            t.hasExitTime = true;
            t.exitTime = 1;
        }
        resolved.push_back(std::move(t));
    }
    fromAnyState.clear();
    // One list per state, even if empty, so each valid state index has an entry. Indices are added
    // in rising order, which keeps the transitions in file order.
    fromState.assign(states.size(), {});
    for (size_t i = 0; i < resolved.size(); ++i)
        (resolved[i].from < 0 ? fromAnyState : fromState[size_t(resolved[i].from)]).push_back(int(i));
}

const std::vector<int>& AnimatorController::GetTransitionsFrom(int state) const {
    // The function returns a reference, so an index out of range needs an empty list that outlives
    // the call.
    static const std::vector<int> none;
    if (state == ANY_STATE) return fromAnyState;
    return state >= 0 && size_t(state) < fromState.size() ? fromState[size_t(state)] : none;
}

void AnimatorController::RegisterNames() {
    RegisterEnumNames<AnimatorParameterType>({{"FLOAT", AnimatorParameterType::FLOAT},
                                              {"INT", AnimatorParameterType::INT},
                                              {"BOOL", AnimatorParameterType::BOOL},
                                              {"TRIGGER", AnimatorParameterType::TRIGGER}});
    RegisterEnumNames<AnimatorConditionMode>({{"GREATER", AnimatorConditionMode::GREATER},
                                              {"LESS", AnimatorConditionMode::LESS},
                                              {"EQUALS", AnimatorConditionMode::EQUALS},
                                              {"NOT_EQUAL", AnimatorConditionMode::NOT_EQUAL},
                                              {"TRUE", AnimatorConditionMode::IS_TRUE},
                                              {"FALSE", AnimatorConditionMode::IS_FALSE},
                                              {"TRIGGER", AnimatorConditionMode::TRIGGER}});
    RegisterEnumNames<PoseProperty>({{"POSITION", PoseProperty::POSITION},
                                     {"ROTATION", PoseProperty::ROTATION},
                                     {"SCALE", PoseProperty::SCALE}});
}

} // namespace Engine
