/*
 * Runs animators inside a runtime frame by frame and checks which state they are in, which events
 * reached the components and how child transforms moved. A test gets its animator from the
 * fixture, built either from controller and scene JSON or from a controller assembled in code,
 * then sets parameters, steps and looks at the result. The default step is a sixtieth of a second,
 * so frame counts stand for times: 30 steps are 0.5 s. Several counts stop a frame before or after
 * the moment of interest, so that rounding in the summed time can't tip the result.
 */
#include "support/engine/RuntimeFixture.h"

#include "engine/anim/Animator.h"
#include "engine/core/EngineTypes.h"

using namespace Engine;
using TestSupport::LogCapture;
using TestSupport::RuntimeFixture;

namespace {

// Stands in for the game components that animation events call.
struct Receiver : Component {
    int ends = 0;
    std::vector<int> hits;
    void EndMove() { ++ends; }
    void Hit(int v) { hits.push_back(v); }
    static void Bind(ClassBuilder<Receiver>& b) {
        // Controller JSON names an event's function as a string, and these bound names are what
        // that string is matched with.
        b.Method("EndMove", &Receiver::EndMove).Method("Hit", &Receiver::Hit);
    }
};
// Binds the same EndMove name as Receiver but no Hit, so a test can see one event reach two
// components of the same object.
struct OtherReceiver : Component {
    int ends = 0;
    void EndMove() { ++ends; }
    static void Bind(ClassBuilder<OtherReceiver>& b) { b.Method("EndMove", &OtherReceiver::EndMove); }
};

class Animation : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        // Scene JSON names component types by their registered strings, so registration has to
        // come before the first Load.
        RegisterEngineTypes(rt().GetRegistry());
        rt().GetRegistry().RegisterComponent<Receiver>("Test.Receiver");
        rt().GetRegistry().RegisterComponent<OtherReceiver>("Test.OtherReceiver");
        rt().CreateScene("Test");
    }
    // An object from a scene file with an animator playing `controllerJson` and both receivers.
    Animator* Load(const std::string& controllerJson, const std::string& extraFields = "") {
        // Each call overwrites the same controller file. The scene below refers to it without the
        // .json ending.
        WriteContent("Animation/Test.json", controllerJson);
        // Scene files are cached by name, so each load gets its own.
        std::string scene = "Anim" + std::to_string(loads++);
        // extraFields is pasted right after the controller's value, inside the animator's object,
        // so a non-empty one has to start with a comma, as in , "speed": 2.
        WriteContent("Scenes/" + scene + ".json", R"({"objects": [{"name": "Model", "components": [
            {"type": "Engine.Animator", "controller": "Animation/Test")" +
                                                      extraFields + R"(},
            {"type": "Test.Receiver"}, {"type": "Test.OtherReceiver"}],
            "children": [{"name": "Arm"}]}]})");
        Scene* s = rt().LoadSceneNow(scene);
        // ASSERT macros return void and don't compile in a function that returns a pointer. A
        // failed load is therefore recorded here and handed on as null, which callers assert on
        // before using receiver or other.
        EXPECT_NE(s, nullptr);
        if (!s || s->GetRootObjects().empty()) return nullptr;
        SceneObject* root = s->GetRootObjects().front().get();
        Animator* a = root->GetComponent<Animator>();
        receiver = root->GetComponent<Receiver>();
        other = root->GetComponent<OtherReceiver>();
        return a;
    }
    // A controller built in code: Idle and Target, one transition between them.
    Animator* Simple(AnimatorParameterType type, AnimatorConditionDef condition) {
        auto c = std::make_shared<AnimatorController>();
        c->parameters = {{"p", type, 0}};
        // No default state is named, so the animator starts in Idle, the first of the list. The
        // condition test confirms this before it changes the parameter.
        c->states = {{"Idle", 1, true, 1, {}, {}}, {"Target", 1, true, 1, {}, {}}};
        c->transitions = {{"Idle", "Target", {condition}, false, 1, false}};
        // Resolve is called once the lists are complete and before the animator gets the
        // controller; keep that order when adding states or transitions.
        c->Resolve();
        auto* a = rt().CreateObject("model")->AddComponent<Animator>();
        a->SetController(c);
        return a;
    }
    // Both pointers are borrowed from the object of the latest Load and die with it. They stay
    // null in tests that only use Simple.
    Receiver* receiver = nullptr;
    OtherReceiver* other = nullptr;
    int loads = 0;
};

} // namespace

// Each row first proves that the start value holds the animator in Idle, then sets the second
// value and checks whether one frame moves it. The rows with 0.5 against a threshold of 0.5 pin
// GREATER and LESS as strict comparisons.
TEST_F(Animation, EachConditionKindGatesItsTransition) {
    using M = AnimatorConditionMode;
    using T = AnimatorParameterType;
    struct Case {
        T type;
        M mode;
        float threshold;
        float start; // fails the condition
        float value;
        bool moves;
    } cases[] = {
        {T::FLOAT, M::GREATER, 0.5f, 0, 0.6f, true}, {T::FLOAT, M::GREATER, 0.5f, 0, 0.5f, false},
        {T::FLOAT, M::LESS, 0.5f, 1, 0.4f, true},    {T::FLOAT, M::LESS, 0.5f, 1, 0.5f, false},
        {T::INT, M::EQUALS, 2, 0, 2, true},          {T::INT, M::EQUALS, 2, 0, 3, false},
        {T::INT, M::NOT_EQUAL, 2, 2, 3, true},       {T::INT, M::NOT_EQUAL, 2, 2, 2, false},
        {T::BOOL, M::IS_TRUE, 0, 0, 1, true},        {T::BOOL, M::IS_TRUE, 0, 0, 0, false},
        {T::BOOL, M::IS_FALSE, 0, 1, 0, true},       {T::BOOL, M::IS_FALSE, 0, 1, 1, false},
        {T::TRIGGER, M::TRIGGER, 0, 0, 1, true},     {T::TRIGGER, M::TRIGGER, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        Animator* a = Simple(c.type, {"p", c.mode, c.threshold});
        // INT parameters are started through SetFloat too. The NOT_EQUAL rows depend on that call
        // taking effect: with the initial 0 left in place, 0 != 2 would already move the animator
        // in the first frame.
        if (c.type == T::INT || c.type == T::FLOAT)
            a->SetFloat("p", c.start);
        else
            a->SetBool("p", c.start != 0);
        Step();
        ASSERT_EQ(a->GetCurrentStateName(), "Idle") << "mode " << int(c.mode);
        if (c.type == T::INT)
            a->SetInteger("p", int(c.value));
        else if (c.type == T::FLOAT)
            a->SetFloat("p", c.value);
        else
            a->SetBool("p", c.value != 0);
        Step();
        EXPECT_EQ(a->IsInState("Target"), c.moves) << "mode " << int(c.mode) << " value " << c.value;
    }
}

// Both transitions wait for the same trigger, so a trigger that outlived the first one would carry
// the animator on from B to C. Staying in B for five more frames shows that one SetTrigger pays
// for one transition.
TEST_F(Animation, ATriggerIsConsumedByTheTransitionItFires) {
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {{"Go", AnimatorParameterType::TRIGGER, 0}};
    c->states = {{"A", 1, true, 1, {}, {}}, {"B", 1, true, 1, {}, {}}, {"C", 1, true, 1, {}, {}}};
    AnimatorConditionDef go{"Go", AnimatorConditionMode::TRIGGER, 0};
    c->transitions = {{"A", "B", {go}, false, 1, false}, {"B", "C", {go}, false, 1, false}};
    c->Resolve();
    auto* a = rt().CreateObject("model")->AddComponent<Animator>();
    a->SetController(c);
    a->SetTrigger("Go");
    Step();
    EXPECT_EQ(a->GetCurrentStateName(), "B");
    EXPECT_FALSE(a->GetBool("Go"));
    Step(5);
    EXPECT_EQ(a->GetCurrentStateName(), "B");
    // A reset trigger fires nothing.
    a->SetTrigger("Go");
    a->ResetTrigger("Go");
    Step();
    EXPECT_EQ(a->GetCurrentStateName(), "B");
}

TEST_F(Animation, EventsFireOncePerPassAndOnEveryLoop) {
    Animator* a = Load(R"({"type": "Engine.AnimatorController", "defaultState": "Run",
        "states": [{"name": "Run", "length": 1, "loop": true,
                    "events": [{"time": 0.5, "function": "EndMove"}, {"time": 0, "function": "Hit", "argument": 7}]}]})");
    ASSERT_NE(a, nullptr);
    Step(); // first frame: the default state was entered at start
    EXPECT_EQ(receiver->hits, (std::vector<int>{7}));
    // 29 frames so far are about 0.48 s, just short of the event at 0.5. The next two steps cross
    // it.
    Step(28);
    EXPECT_EQ(receiver->ends, 0);
    Step(2);
    EXPECT_EQ(receiver->ends, 1);
    EXPECT_EQ(other->ends, 1); // every component with the operation is called
    // 151 frames in all: EndMove has passed 0.5, 1.5 and 2.5 s, and Hit has passed 0, 1 and 2 s,
    // so each stands at three.
    Step(120);                 // 2.5 s
    EXPECT_EQ(receiver->ends, 3);
    EXPECT_EQ(receiver->hits.size(), 3u);
    // One long frame that skips over three passes fires each event three times.
    a->SetSpeed(10);
    // 0.3 s at speed 10 is 3 s of state time, from about 2.5 to 5.5. That crosses EndMove at 3.5,
    // 4.5 and 5.5 and Hit at 3, 4 and 5, which takes both counts from three to six.
    Step(1, 0.3f);
    EXPECT_EQ(receiver->ends, 6);
    EXPECT_EQ(receiver->hits.size(), 6u);
}

// With "normalized": false an event time is in seconds, so Hit comes at 0.2 s. EndMove's time of 1
// is a fraction of the length and falls on the very end, at 0.5 s, which a state that stops there
// still has to fire.
TEST_F(Animation, EventsOfAStateThatDoesNotLoopFireOnceAndTheStateHolds) {
    Animator* a = Load(R"({"type": "Engine.AnimatorController",
        "states": [{"name": "Stomp", "length": 0.5,
                    "events": [{"time": 0.2, "normalized": false, "function": "Hit", "argument": 1},
                               {"time": 1, "function": "EndMove"}]}]})");
    ASSERT_NE(a, nullptr);
    Step(1, 0.3f); // skips over 0.2 s
    EXPECT_EQ(receiver->hits, (std::vector<int>{1}));
    // One more second is twice the state's length. A state that wrapped round would fire again,
    // while this one stays at a normalized time of 1.
    Step(60);
    EXPECT_EQ(receiver->ends, 1);
    EXPECT_EQ(receiver->hits.size(), 1u);
    EXPECT_FLOAT_EQ(a->GetNormalizedTime(), 1);
}

TEST_F(Animation, ExitTimeAndAnyStateTransitions) {
    Animator* a = Load(R"({"type": "Engine.AnimatorController", "defaultState": "Jump",
        "parameters": [{"name": "Die", "type": "TRIGGER"}],
        "states": [{"name": "Jump", "length": 0.5}, {"name": "Walk", "length": 1, "loop": true},
                   {"name": "Dead", "length": 1}],
        "transitions": [{"from": "Jump", "to": "Walk", "hasExitTime": true, "exitTime": 1},
                        {"from": "*", "to": "Dead", "conditions": [{"parameter": "Die", "mode": "TRIGGER"}]}]})");
    ASSERT_NE(a, nullptr);
    // The exit time of 1 means one full length of Jump, 0.5 s or 30 frames. 29 frames stay short
    // of it and 31 are past it.
    Step(29);
    EXPECT_EQ(a->GetCurrentStateName(), "Jump");
    Step(2);
    EXPECT_EQ(a->GetCurrentStateName(), "Walk");
    a->SetTrigger("Die");
    Step();
    EXPECT_EQ(a->GetCurrentStateName(), "Dead");
    // Half of Dead's length passes first, so that a restart would show: the time would drop back
    // near 0, where it should read about 31/60 = 0.52.
    Step(30);
    a->SetTrigger("Die"); // no transition into itself: the trigger waits
    Step();
    EXPECT_GT(a->GetNormalizedTime(), 0.5f);
    EXPECT_TRUE(a->GetBool("Die"));
}

TEST_F(Animation, SpeedAndTheEnabledFlagDriveTime) {
    Animator* a = Load(R"({"type": "Engine.AnimatorController",
        "states": [{"name": "Idle", "length": 1, "loop": true, "events": [{"time": 0.5, "function": "EndMove"}]}]})",
                       R"(, "speed": 2)");
    ASSERT_NE(a, nullptr);
    // 16 frames at speed 2 are about 0.53 s of state time, just past the event. At speed 1 they
    // would be 0.27 s and nothing would have fired.
    Step(16);
    EXPECT_EQ(receiver->ends, 1);
    a->SetEnabled(false);
    // Left enabled, these 120 frames would add 4 s of state time and fire EndMove four more times.
    Step(120);
    EXPECT_EQ(receiver->ends, 1);
}

// Every mistake here leaves a usable animator: it runs in Idle and the faults show only in the
// log. Messages about the controller's content carry its path, and those about transitions their
// index too.
TEST_F(Animation, BadNamesAreLoggedWithTheFileAndDefaultsKept) {
    LogCapture log;
    Animator* a = Load(R"({"type": "Engine.AnimatorController", "defaultState": "Nope",
        "parameters": [{"name": "On", "type": "BOOL"}],
        "states": [{"name": "Idle", "length": 1, "events": [{"time": 0.5, "function": "Missing"}]}],
        "transitions": [{"from": "Idle", "to": "Jmp", "conditions": [{"parameter": "On", "mode": "TRUE"}]},
                        {"from": "Idle", "to": "Idle", "conditions": [{"parameter": "Off", "mode": "TRUE"}]}]})");
    ASSERT_NE(a, nullptr);
    // Set twice on purpose: the count at the end expects a single error for the repeated name.
    a->SetBool("Nothing", true);
    a->SetBool("Nothing", true);
    a->SetInteger("On", 3);
    // 40 frames are about 0.67 s, enough to pass the event at 0.5, whose missing receiver is
    // reported when it fires.
    Step(40);
    EXPECT_EQ(a->GetCurrentStateName(), "Idle");
    EXPECT_TRUE(log.Contains("'Animation/Test': defaultState 'Nope'"));
    EXPECT_TRUE(log.Contains("'Animation/Test': transitions[0]: unknown state 'Jmp'"));
    EXPECT_TRUE(log.Contains("transitions[1]: unknown parameter 'Off'"));
    EXPECT_TRUE(log.Contains("no parameter 'Nothing'"));
    EXPECT_TRUE(log.Contains("wrong type for parameter 'On'"));
    EXPECT_TRUE(log.Contains("event 'Missing' has no receiver"));
    size_t count = 0;
    for (auto& l : log.errors)
        count += l.find("'Nothing'") != std::string::npos;
    EXPECT_EQ(count, 1u);
}

// Without the posesWhenHeadless field the arm must stay where it was, though the state's time and
// events go on as usual.
TEST_F(Animation, PosesMoveChildrenOnlyWhenAsked) {
    const char* controller = R"({"type": "Engine.AnimatorController",
        "states": [{"name": "Wave", "length": 1, "events": [{"time": 1, "function": "EndMove"}],
                    "pose": [{"path": "Arm", "property": "ROTATION",
                              "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0, 90]}]},
                             {"path": "Arm", "property": "POSITION",
                              "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 2, 0]}]}]}]})";
    struct Case {
        const char* fields;
        bool posed;
    } cases[] = {{"", false}, {R"(, "posesWhenHeadless": true)", true}};
    for (const Case& c : cases) {
        Animator* a = Load(controller, c.fields);
        ASSERT_NE(a, nullptr);
        Transform* arm = a->GetTransform().Find("Arm");
        // The position key of y = 2 lies at 0.5 s. The limit of 1.9 leaves room for being a frame
        // early, where y is about 1.93.
        Step(30);
        EXPECT_EQ(arm->GetLocalPosition().y > 1.9f, c.posed);
        // 61 frames are past the state's end, so the arm holds the last rotation key of 90
        // degrees.
        Step(31);
        EXPECT_EQ(receiver->ends, 1); // events run either way
        if (c.posed) {
            EXPECT_NEAR(arm->GetLocalEulerAngles().z, 90, 1e-3f);
        }
        rt().Destroy(&a->GetSceneObject());
        Step();
    }
}

// The state changes from inside an event callback, while the old state still has an event due in
// the same frame. Hit at 0.9 must then be dropped, since Idle is no longer the current state.
TEST_F(Animation, AnEventThatChangesTheStateEndsTheOldStatesEvents) {
    Animator* a = Load(R"({"type": "Engine.AnimatorController",
        "states": [{"name": "Idle", "length": 0.1, "loop": true,
                    "events": [{"time": 0.5, "function": "EndMove"}, {"time": 0.9, "function": "Hit", "argument": 2}]},
                   {"name": "Other", "length": 1}]})");
    ASSERT_NE(a, nullptr);
    a->eventFired.Add([&](const std::string& name) {
        if (name == "EndMove") a->Play("Other");
    });
    // The frame covers Idle's whole length of 0.1 s, with EndMove due at 0.05 s and Hit at 0.09 s.
    Step(1, 0.1f); // both event times in one frame
    EXPECT_EQ(receiver->ends, 1);
    EXPECT_TRUE(receiver->hits.empty());
    EXPECT_EQ(a->GetCurrentStateName(), "Other");
}
