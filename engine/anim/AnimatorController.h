// Animation controller assets: parameters, states with lengths, events and simple poses, and the
// transitions between them. Read from content ("Animation/Heroine.json", type "Engine.AnimatorController")
// and shared by every Animator that plays them.
//
//   { "type": "Engine.AnimatorController", "defaultState": "Idle",
//     "parameters": [ { "name": "MoveType", "type": "INT" }, { "name": "Bounce", "type": "TRIGGER" } ],
//     "states": [ { "name": "Stomp", "length": 0.8,
//                   "events": [ { "time": 0.5, "function": "SpawnShockwave" },
//                               { "time": 0.8, "normalized": false, "function": "EndStomp" } ],
//                   "pose": [ { "path": "Body", "property": "POSITION",
//                               "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 0.4, "value": [0,
//                               -0.2, 0] } ] } ] } ],
//     "transitions": [ { "from": "*", "to": "Stomp", "conditions": [ { "parameter": "MoveType", "mode":
//     "EQUALS", "threshold": 5 } ] } ] }
#pragma once

#include "engine/core/Registry.h"
#include "engine/core/Resources.h"

#include <map>
#include <string>
#include <vector>

namespace Engine {

enum class AnimatorParameterType : int32_t { FLOAT = 0, INT = 1, BOOL = 2, TRIGGER = 3 };
enum class AnimatorConditionMode : int32_t {
    GREATER = 0,   // number above the threshold
    LESS = 1,      // number below the threshold
    EQUALS = 2,    // integer equal to the threshold
    NOT_EQUAL = 3, // integer different from the threshold
    IS_TRUE = 4,   // bool set ("TRUE" in files)
    IS_FALSE = 5,  // bool clear ("FALSE" in files)
    TRIGGER = 6,   // trigger pending; the transition consumes it
};
enum class PoseProperty : int32_t { POSITION = 0, ROTATION = 1, SCALE = 2 };

// Any JSON value, kept as written (the argument of an event's operation).
struct JsonValue {
    Json value;
};
template <> struct FieldCodec<JsonValue> {
    static bool Read(const Json& v, JsonValue& out, LoadContext&) {
        out.value = v;
        return true;
    }
};

struct AnimatorParameterDef {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::FLOAT;
    float initial = 0; // "default" in files; bools and triggers 0 or 1
    static void Bind(ClassBuilder<AnimatorParameterDef>& b) {
        b.Field("name", &AnimatorParameterDef::name).Field("type", &AnimatorParameterDef::type);
        b.Field("default", &AnimatorParameterDef::initial);
    }
};

// Calls `function` on every component of the animated object that has that operation.
struct AnimationEventDef {
    float time = 0;
    bool normalized = true; // time as a share of the state's length, else seconds
    std::string function;
    JsonValue argument;
    static void Bind(ClassBuilder<AnimationEventDef>& b) {
        b.Field("time", &AnimationEventDef::time).Field("normalized", &AnimationEventDef::normalized);
        b.Field("function", &AnimationEventDef::function).Field("argument", &AnimationEventDef::argument);
    }
};

struct PoseKey {
    float time = 0; // seconds into the state
    Vector3 value;  // position, Euler degrees or scale
    static void Bind(ClassBuilder<PoseKey>& b) {
        b.Field("time", &PoseKey::time).Field("value", &PoseKey::value);
    }
};

// One property of one child (a "/" path below the animated object; "" is the object itself) over time.
struct PoseChannel {
    std::string path;
    PoseProperty property = PoseProperty::POSITION;
    std::vector<PoseKey> keys;
    static void Bind(ClassBuilder<PoseChannel>& b) {
        b.Field("path", &PoseChannel::path)
            .Field("property", &PoseChannel::property)
            .Field("keys", &PoseChannel::keys);
    }
    // The value at a time, linear between keys (rotations turn the short way), held past the ends.
    Vector3 SampleVector(float t) const;
    Quaternion SampleRotation(float t) const;
};

struct AnimatorStateDef {
    std::string name;
    float length = 1; // seconds of one pass
    bool loop = false;
    float speed = 1;
    std::vector<AnimationEventDef> events;
    std::vector<PoseChannel> pose;
    static void Bind(ClassBuilder<AnimatorStateDef>& b) {
        b.Field("name", &AnimatorStateDef::name).Field("length", &AnimatorStateDef::length);
        b.Field("loop", &AnimatorStateDef::loop).Field("speed", &AnimatorStateDef::speed);
        b.Field("events", &AnimatorStateDef::events).Field("pose", &AnimatorStateDef::pose);
    }
};

struct AnimatorConditionDef {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::IS_TRUE;
    float threshold = 0;
    static void Bind(ClassBuilder<AnimatorConditionDef>& b) {
        b.Field("parameter", &AnimatorConditionDef::parameter).Field("mode", &AnimatorConditionDef::mode);
        b.Field("threshold", &AnimatorConditionDef::threshold);
    }
};

struct AnimatorTransitionDef {
    std::string from; // a state name, or "*" (or empty) for any state
    std::string to;
    std::vector<AnimatorConditionDef> conditions;
    bool hasExitTime = false;
    float exitTime = 1;               // normalised time of the source state, passes counted
    bool canTransitionToSelf = false; // any-state transitions only
    static void Bind(ClassBuilder<AnimatorTransitionDef>& b) {
        b.Field("from", &AnimatorTransitionDef::from).Field("to", &AnimatorTransitionDef::to);
        b.Field("conditions", &AnimatorTransitionDef::conditions);
        b.Field("hasExitTime", &AnimatorTransitionDef::hasExitTime)
            .Field("exitTime", &AnimatorTransitionDef::exitTime);
        b.Field("canTransitionToSelf", &AnimatorTransitionDef::canTransitionToSelf);
    }
};

class AnimatorController : public Asset {
public:
    std::string defaultState;
    std::vector<AnimatorParameterDef> parameters;
    std::vector<AnimatorStateDef> states;
    std::vector<AnimatorTransitionDef> transitions;

    // Resolved after loading: indices instead of names. Bad references are logged and dropped.
    struct Condition {
        int parameter;
        AnimatorConditionMode mode;
        float threshold;
    };
    struct Transition {
        int from; // -1: any state
        int to;
        std::vector<Condition> conditions;
        bool hasExitTime;
        float exitTime;
        bool canTransitionToSelf;
    };
    const std::vector<Transition>& GetTransitions() const { return resolved; }
    // Indices into GetTransitions of the transitions leaving a state (ANY_STATE: the any-state ones), in
    // file order; the animator checks these every frame.
    static constexpr int ANY_STATE = -1;
    const std::vector<int>& GetTransitionsFrom(int state) const;
    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;
    int GetDefaultState() const { return defaultIndex; }
    // Where this controller came from, for messages.
    std::string Describe() const;

    // Checks names and builds the resolved tables; also called by code that fills a controller by hand.
    void Resolve();
    void OnLoaded() override { Resolve(); }

    static void Bind(ClassBuilder<AnimatorController>& b) {
        b.Field("defaultState", &AnimatorController::defaultState)
            .Field("parameters", &AnimatorController::parameters);
        b.Field("states", &AnimatorController::states).Field("transitions", &AnimatorController::transitions);
    }
    // Enum names for the files.
    static void RegisterNames();

private:
    std::vector<Transition> resolved;
    std::vector<int> fromAnyState;
    std::vector<std::vector<int>> fromState;
    std::map<std::string, int, std::less<>> stateIndex, parameterIndex;
    int defaultIndex = -1;
};

} // namespace Engine
