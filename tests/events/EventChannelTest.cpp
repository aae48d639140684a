// Event channels: raise order, enable gating, changes to the listener list during a raise, data-bound
// responses and dispatchers; and the two in-code events of EventListener.
#include "support/engine/RuntimeFixture.h"

#include "events/EventChannels.h"
#include "events/EventListener.h"
#include "events/EventTypes.h"

using namespace Quenmar;
using Engine::SceneObject;
using TestSupport::LogCapture;
using TestSupport::RuntimeFixture;

namespace {

// Something a response can call: records what it was given.
struct Recorder : Engine::Component {
    // One entry is added per call, so comparing the whole vector checks which operations ran, with
    // what value and in what order.
    std::vector<std::string> got;
    void Ping() { got.push_back("ping"); }
    void Flag(bool v) { got.push_back(v ? "true" : "false"); }
    void Text(std::string v) { got.push_back(v); }
    // A raised Rect arrives here as a list of floats. Only the entries at 2 and 3 are kept, so
    // Rect{1, 2, 30, 40} is recorded as "30x40"; at() throws if the list is shorter than four.
    void Area(std::vector<float> v) {
        got.push_back(std::to_string(int(v.at(2))) + "x" + std::to_string(int(v.at(3))));
    }
    // The strings given here are the operation names that scene files use, either bare, as "Text",
    // or after the type name, as "Test.Recorder.Flag".
    static void Bind(Engine::ClassBuilder<Recorder>& b) {
        b.Method("Ping", &Recorder::Ping).Method("Flag", &Recorder::Flag).Method("Text", &Recorder::Text);
        b.Method("Area", &Recorder::Area);
    }
};

// Listeners made by AddListener share one channel and append their name to order when they
// respond, so a test reads the effect of a raise as a list of names.
class EventChannels : public RuntimeFixture {
protected:
    void SetUp() override {
        // The base set-up comes first because rt() is used straight after it. The types are
        // registered before any test loads a scene or data file that names them.
        RuntimeFixture::SetUp();
        RegisterEventTypes(rt().GetRegistry());
        rt().GetRegistry().RegisterComponent<Recorder>("Test.Recorder");
        channel = std::make_shared<BoolEvent>();
    }
    // Registration follows from the final SetEnabled(true), so the order of AddListener calls is
    // the order of the channel's list. The name is captured by value because the response outlives
    // this call.
    BoolEventListener* AddListener(const std::string& name) {
        SceneObject* obj = rt().CreateObject(name);
        auto* l = obj->AddComponent<BoolEventListener>();
        l->SetEnabled(false); // wire first, then switch on, as a scene file does
        l->Event = channel;
        l->Response.AddListener([this, name](const bool&) { order.push_back(name); });
        l->SetEnabled(true);
        return l;
    }
    std::shared_ptr<BoolEvent> channel;
    std::vector<std::string> order;
};

} // namespace

// Registered as A, B, C, the listeners must answer as C, B, A.
TEST_F(EventChannels, RaiseRunsTheLastRegisteredListenerFirst) {
    AddListener("A");
    AddListener("B");
    AddListener("C");
    channel->Raise(true);
    EXPECT_EQ(order, (std::vector<std::string>{"C", "B", "A"}));
}

// Switching a listener off and on moves it to the end of the list: A, B becomes B when A is
// disabled, then B, A when it returns. Deactivating and reactivating its object does the same, and
// must not leave a second entry for A.
TEST_F(EventChannels, OnlyEnabledListenersRespondAndEachIsListedOnce) {
    BoolEventListener* a = AddListener("A");
    BoolEventListener* b = AddListener("B");
    a->SetEnabled(false);
    a->SetEnabled(true);
    a->GetSceneObject().SetActive(false);
    a->GetSceneObject().SetActive(true);
    EXPECT_EQ(channel->GetListeners(), (std::vector<BoolEventListener*>{b, a}));
    b->SetEnabled(false);
    channel->Raise(false);
    EXPECT_EQ(order, (std::vector<std::string>{"A"}));
}

// Covers both a channel that carries a value and BasicEvent, which carries none.
TEST_F(EventChannels, RaisingWithoutListenersDoesNothing) {
    channel->Raise(true);
    BasicEvent basic;
    basic.Raise();
    EXPECT_EQ(channel->GetListeners().size(), 0u);
}

// C registered last and so responds first. Taking it out during the raise leaves A and B, which
// stand before it in the list, still to be called.
TEST_F(EventChannels, AListenerThatDisablesItselfDoesNotStopTheOnesBefore) {
    AddListener("A");
    AddListener("B");
    BoolEventListener* c = AddListener("C");
    c->Response.AddListener([c](const bool&) { c->SetEnabled(false); });
    channel->Raise(true);
    EXPECT_EQ(order, (std::vector<std::string>{"C", "B", "A"}));
    // The removal has taken effect by the end of the raise, without a frame having to run.
    EXPECT_FALSE(channel->IsRegistered(c));
}

// A response that takes several listeners off the channel at once used to walk past the end of the list.
TEST_F(EventChannels, AResponseMayRemoveOrDestroyOtherListeners) {
    // Each way of removal must work at once, since A and B would otherwise be called later in the
    // same raise.
    struct Case {
        const char* what;
        std::function<void(BoolEventListener&)> remove;
    } cases[] = {
        {"disable", [](BoolEventListener& l) { l.SetEnabled(false); }},
        {"deactivate", [](BoolEventListener& l) { l.GetSceneObject().SetActive(false); }},
        {"unregister", [this](BoolEventListener& l) { channel->UnregisterListener(&l); }},
        {"destroy now", [this](BoolEventListener& l) { rt().DestroyImmediate(&l.GetSceneObject()); }},
    };
    // A new channel per case keeps earlier listeners out of the count: the first three cases leave
    // the objects of A and B in the scene.
    for (const Case& c : cases) {
        channel = std::make_shared<BoolEvent>();
        order.clear();
        BoolEventListener* a = AddListener("A");
        BoolEventListener* b = AddListener("B");
        BoolEventListener* killer = AddListener("Killer");
        // The response holds references to this iteration's locals, so it must not run after the
        // iteration ends; it is replaced below before the next raise.
        killer->Response.AddListener([&](const bool&) {
            c.remove(*a);
            c.remove(*b);
        });
        channel->Raise(true);
        // Killer registered last, so it runs before A and B, and neither may respond although both
        // were listed when the raise began.
        EXPECT_EQ(order, (std::vector<std::string>{"Killer"})) << c.what;
        // Listeners added during a raise wait for the next one.
        order.clear();
        // This also drops the response that records "Killer", so from here on order can only
        // receive "Late".
        killer->Response = {};
        // Each raise adds one more listener. The first raise adds one that stays silent; the
        // second calls that one and adds another that must wait in turn, so "Late" is recorded
        // once, not twice.
        killer->Response.AddListener([this](const bool&) { AddListener("Late"); });
        channel->Raise(true);
        EXPECT_EQ(order, (std::vector<std::string>{})) << c.what;
        channel->Raise(true);
        EXPECT_EQ(order, (std::vector<std::string>{"Late"})) << c.what;
        rt().DestroyImmediate(&killer->GetSceneObject());
    }
}

// The object is removed with Destroy rather than DestroyImmediate, so a frame is stepped before
// the channel is checked.
TEST_F(EventChannels, ADestroyedListenerLeavesTheChannel) {
    BoolEventListener* a = AddListener("A");
    AddListener("B");
    rt().Destroy(&a->GetSceneObject());
    Step();
    channel->Raise(true);
    EXPECT_EQ(order, (std::vector<std::string>{"B"}));
    EXPECT_EQ(channel->GetListeners().size(), 1u);
}

// Raising the channel loaded by name must reach the listener whose scene entry names the same data
// file. Of the three responses to the bool, Flag receives the raised value, Text receives its
// literal instead, and Ping takes nothing; they run in the order listed.
TEST_F(EventChannels, SceneBoundResponsesGetTheValueOrTheirLiteral) {
    WriteContent("Data/Loading.json", R"({"type": "Quenmar.BoolEvent"})");
    WriteContent("Data/Notice.json", R"({"type": "Quenmar.StringEvent"})");
    WriteContent("Data/Area.json", R"({"type": "Quenmar.RectEvent"})");
    WriteContent("Scenes/Wiring.json", R"({"objects": [
      {"name": "Spinner", "id": "spinner", "components": [{"type": "Test.Recorder"}]},
      {"name": "Hooks", "components": [
        {"type": "Quenmar.BoolEventListener", "Event": "Data/Loading", "Response": [
            {"target": "#spinner", "operation": "Test.Recorder.Flag"},
            {"target": "#spinner", "operation": "Text", "argument": "literal"},
            {"target": "#spinner", "operation": "Ping"}]},
        {"type": "Quenmar.StringEventListener", "Event": "Data/Notice", "Response": [
            {"target": "#spinner", "operation": "Text"}]},
        {"type": "Quenmar.RectEventListener", "Event": "Data/Area", "Response": [
            {"target": "#spinner", "operation": "Area"}]}]}]})");
    // Capturing starts before the load so that errors from reading the scene are seen too.
    LogCapture log;
    ASSERT_NE(rt().LoadSceneNow("Wiring"), nullptr);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    auto* spinner = rt().FindObjectOfType<Recorder>();
    rt().GetResources().Load<BoolEvent>("Data/Loading")->Raise(true);
    rt().GetResources().Load<StringEvent>("Data/Notice")->Raise("Hello");
    rt().GetResources().Load<RectEvent>("Data/Area")->Raise(Rect{1, 2, 30, 40});
    EXPECT_EQ(spinner->got, (std::vector<std::string>{"true", "literal", "ping", "Hello", "30x40"}));
}

// Three of the four responses are unusable: an unknown operation, a number where Text takes a
// string, and an entry without a target. Only the last, Ping, may reach the recorder.
TEST_F(EventChannels, BadResponsesAreReportedAndTheRestStillRuns) {
    WriteContent("Data/Loading.json", R"({"type": "Quenmar.BoolEvent"})");
    WriteContent("Scenes/Wiring.json", R"({"objects": [
      {"name": "Spinner", "id": "spinner", "components": [{"type": "Test.Recorder"}]},
      {"name": "Hooks", "components": [
        {"type": "Quenmar.BoolEventListener", "Event": "Data/Loading", "Response": [
            {"target": "#spinner", "operation": "Test.Recorder.NoSuchThing"},
            {"target": "#spinner", "operation": "Text", "argument": 12},
            {"operation": "Ping"},
            {"target": "#spinner", "operation": "Ping"}]}]}]})");
    LogCapture log;
    rt().LoadSceneNow("Wiring");
    // The missing target is reported by the load itself, before anything is raised.
    EXPECT_TRUE(log.Contains("needs a \"target\""));
    auto* spinner = rt().FindObjectOfType<Recorder>();
    rt().GetResources().Load<BoolEvent>("Data/Loading")->Raise(true);
    EXPECT_EQ(spinner->got, (std::vector<std::string>{"ping"}));
    EXPECT_TRUE(log.Contains("NoSuchThing"));
    EXPECT_TRUE(log.Contains("argument does not fit"));
    // The listener outlives its target here, so the next raise must log the loss instead of
    // calling the destroyed recorder. The spinner pointer is dead from this point on.
    rt().DestroyImmediate(&spinner->GetSceneObject());
    rt().GetResources().Load<BoolEvent>("Data/Loading")->Raise(true);
    EXPECT_TRUE(log.Contains("its target is gone"));
}

// The first trigger passes true with no channel set, the second false with one. Finding only false
// in values shows that the earlier trigger was neither delivered nor kept for later.
TEST_F(EventChannels, DispatchersRaiseTheirChannelOnlyWhenOneIsSet) {
    BoolEventListener* a = AddListener("A");
    std::vector<bool> values;
    a->Response.AddListener([&](const bool& v) { values.push_back(v); });
    auto* dispatcher = rt().CreateObject("Button")->AddComponent<BoolEventDispatcher>();
    dispatcher->OnTriggerEvent(true);
    EXPECT_TRUE(values.empty());
    dispatcher->RaiseEvent = channel;
    dispatcher->OnTriggerEvent(false);
    EXPECT_EQ(values, (std::vector<bool>{false}));
}

// The operation is called by its name through the registry, and the call then travels from the
// dispatcher over Data/Tap to the listener and on to the recorder's Ping.
TEST_F(EventChannels, ScenesReachDispatchersByOperationName) {
    WriteContent("Data/Tap.json", R"({"type": "Quenmar.BasicEvent"})");
    WriteContent("Scenes/Button.json", R"({"objects": [
      {"name": "Spinner", "id": "spinner", "components": [{"type": "Test.Recorder"}]},
      {"name": "Button", "components": [{"type": "Quenmar.BasicEventDispatcher", "RaiseEvent": "Data/Tap"}]},
      {"name": "Hook", "components": [{"type": "Quenmar.BasicEventListener", "Event": "Data/Tap",
                                      "Response": [{"target": "#spinner", "operation": "Ping"}]}]}]})");
    rt().LoadSceneNow("Button");
    auto* button = rt().FindObjectOfType<BasicEventDispatcher>();
    ASSERT_TRUE(rt().GetRegistry().Invoke(*button, "OnTriggerEvent"));
    EXPECT_EQ(rt().FindObjectOfType<Recorder>()->got, (std::vector<std::string>{"ping"}));
}

// Adding the component is enough to get the report, with no raise or frame needed, and the message
// gives the object's name.
TEST_F(EventChannels, AListenerWithoutAChannelIsReported) {
    LogCapture log;
    rt().CreateObject("Lonely")->AddComponent<FloatEventListener>();
    EXPECT_TRUE(log.Contains("'Lonely' has no channel"));
}

// Unlike the channels above, these subscribers run from first to last.
TEST_F(EventChannels, EventListenerRunsSubscribersInOrderOfSubscription) {
    auto* events = rt().CreateObject("Events")->AddComponent<EventListener>();
    ASSERT_EQ(EventListener::Instance(), events);
    std::vector<int> ran;
    // Dispatching before anyone has subscribed must be harmless.
    events->DispatchLanguageChanged();
    int first = events->SubscribeLanguageChanged([&] { ran.push_back(1); });
    events->SubscribeLanguageChanged([&] { ran.push_back(2); });
    // This does the same as the first subscription but is held under its own id, so both run.
    // Removing first then leaves 2, 1.
    int again = events->SubscribeLanguageChanged([&] { ran.push_back(1); });
    events->DispatchLanguageChanged();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 1}));
    ran.clear();
    events->UnsubscribeLanguageChanged(first);
    // The static call must reach the same subscribers as a dispatch on the instance.
    EventListener::RaiseLanguageChanged();
    EXPECT_EQ(ran, (std::vector<int>{2, 1}));
    events->UnsubscribeLanguageChanged(again);
    ran.clear();
    // The subscriber that records 2 is still attached to the language event, so getting only 9
    // shows that the two events keep separate lists.
    events->SubscribeResetButton([&] { ran.push_back(9); });
    events->DispatchResetButton();
    EXPECT_EQ(ran, (std::vector<int>{9}));
}
