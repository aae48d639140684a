/*
 * Pins down how scene objects, components and transforms behave over a frame: the order of
 * lifecycle hooks, deferred destruction, activation, lookup by type, and world poses under
 * changing parents. Recorder components write their hooks into the fixture's journal, Step
 * advances frames, and the tests compare the journal afterwards. Many tests step once and clear
 * the journal before the part they examine, so that Start and earlier entries stay out of the
 * comparison. Handles are used wherever a target may be gone when it is checked.
 */
#include "support/engine/RuntimeFixture.h"

#include "engine/core/Component.h"
#include "engine/core/TypeCast.h"

#include <cstdlib>

using namespace Engine;
using TestSupport::RuntimeFixture;

namespace {

// Writes every lifecycle call into a shared journal as "name:Hook".
struct Recorder : Component {
    // Attached after AddComponent returns, so on an active object Create and Enable have already
    // run and go unrecorded.
    std::vector<std::string>* journal = nullptr;
    void Note(const char* hook) {
        if (journal) journal->push_back(GetName() + ":" + hook);
    }
    void OnCreate() override { Note("Create"); }
    void OnEnable() override { Note("Enable"); }
    void OnStart() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("Disable"); }
    void OnDestroy() override { Note("Destroy"); }
};
struct Base1 : Component {};
struct Derived1 : Base1 {};
// Interfaces a component takes on beside Component: reaching them moves the pointer, by a different
// amount in each class.
struct Listens {
    virtual ~Listens() = default;
    int heard = 0;
};
struct Speaks {
    virtual ~Speaks() = default;
    virtual const char* Word() const = 0;
};
struct ListenerA : Component, Listens {};
// Speaks stands ahead of Listens here, which gives the Listens part another offset than in
// ListenerA.
struct ListenerB : Component, Speaks, Listens {
    const char* Word() const override { return "b"; }
};

class ObjectModel : public RuntimeFixture {
protected:
    SceneObject* Make(const std::string& name, SceneObject* parent = nullptr) {
        // The scene is made on first use, so tests can start straight with their objects.
        if (!rt().GetActiveScene()) rt().CreateScene("Test");
        SceneObject* o = rt().CreateObject(name, parent ? &parent->GetTransform() : nullptr);
        return o;
    }
    Recorder* Record(SceneObject* o) {
        auto* r = o->AddComponent<Recorder>();
        r->journal = &journal;
        return r;
    }
    std::vector<std::string> journal;
};

} // namespace

TEST_F(ObjectModel, LifecycleOrderAndStartBeforeFirstUpdate) {
    SceneObject* a = Make("a");
    Record(a);
    EXPECT_EQ(journal, (std::vector<std::string>{})); // the journal is attached after creation
    journal.clear();
    SceneObject* b = Make("b");
    auto* rb = b->AddComponent<Recorder>();
    rb->journal = &journal;
    // In the first frame both Starts come before either Update: starting is a pass over all
    // waiting components, not something done just ahead of each one's own Update.
    Step();
    Step();
    // a's Create/Enable ran before its journal was set; both start once, then update every frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:Start", "b:Start", "a:Update", "b:Update", "a:Update",
                                                 "b:Update"}));
}

TEST_F(ObjectModel, DestructionIsDeferredToTheEndOfTheFrame) {
    SceneObject* parent = Make("parent");
    SceneObject* child = Make("child", parent);
    Record(parent);
    Record(child);
    Step();
    // Handles turn null when their target is destroyed, where the raw pointers would be left
    // dangling after the Step below.
    Handle<SceneObject> hp = parent, hc = child;
    journal.clear();
    rt().Destroy(parent);
    EXPECT_TRUE(hp.Get()); // still there for the rest of the frame
    EXPECT_TRUE(parent->IsDestroyPending());
    Step();
    EXPECT_FALSE(hp.Get());
    EXPECT_FALSE(hc.Get());
    EXPECT_TRUE(hp.IsDestroyed());
    // The frame still updated them; then children are torn down before their parent, each once.
    EXPECT_EQ(journal, (std::vector<std::string>{"parent:Update", "child:Update", "child:Disable",
                                                 "child:Destroy", "parent:Disable", "parent:Destroy"}));
}

TEST_F(ObjectModel, DelayedDestructionWaitsGameTime) {
    SceneObject* o = Make("o");
    Handle<SceneObject> h = o;
    rt().Destroy(o, 0.5f);
    // A step lasts 1/60 s, so half a second is 30 frames. After 29 the object must live and after
    // 31 it must be gone; frame 30 is left open because summed floats may fall on either side.
    Step(29);
    EXPECT_TRUE(h.Get());
    Step(2);
    EXPECT_FALSE(h.Get());
}

TEST_F(ObjectModel, ActivationPropagatesAndGatesUpdates) {
    SceneObject* parent = Make("parent");
    SceneObject* child = Make("child", parent);
    Record(child);
    // Uses up the first frame, so that Start doesn't appear among the entries checked at the end.
    Step();
    journal.clear();
    parent->SetActive(false);
    EXPECT_FALSE(child->IsActiveInHierarchy());
    EXPECT_TRUE(child->GetActiveSelf());
    // Three frames under an inactive parent add no Update, although the child's own flag is still
    // set.
    Step(3);
    // Now the child's own flag holds it back, so activating the parent writes no Enable. That
    // comes only once both flags are set, and Start isn't repeated.
    child->SetActive(false);
    parent->SetActive(true);
    EXPECT_FALSE(child->IsActiveInHierarchy());
    child->SetActive(true);
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"child:Disable", "child:Enable", "child:Update"}));
}

TEST_F(ObjectModel, ComponentCreatedInactiveWakesOnActivation) {
    SceneObject* o = Make("o");
    o->SetActive(false);
    // On an inactive object not even Create runs at this point, so the journal is in place in time
    // to catch each hook from Create on.
    Record(o);
    Step();
    EXPECT_TRUE(journal.empty());
    o->SetActive(true);
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"o:Create", "o:Enable", "o:Start", "o:Update"}));
}

TEST_F(ObjectModel, LookupFindsBaseClassesChildrenAndParents) {
    SceneObject* root = Make("root");
    SceneObject* mid = Make("mid", root);
    SceneObject* leaf = Make("leaf", mid);
    auto* d = leaf->AddComponent<Derived1>();
    EXPECT_EQ(leaf->GetComponent<Base1>(), d);
    EXPECT_EQ(root->GetComponentInChildren<Base1>(), d);
    // The upward search begins at the object itself, so leaf finds its own component, while mid
    // finds nothing because it never looks down.
    EXPECT_EQ(leaf->GetComponentInParent<Derived1>(), d);
    EXPECT_EQ(mid->GetComponentInParent<Derived1>(), nullptr);
    // The leaf keeps its own flag but is no longer active in the hierarchy, so lookups skip it
    // unless they are passed true.
    mid->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Base1>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Base1>(true), d);
    EXPECT_TRUE(rt().FindObjectsOfType<Base1>().empty());
    EXPECT_EQ(rt().FindObjectsOfType<Base1>(true).size(), 1u);
}

TEST_F(ObjectModel, LookupByAnInterfaceFindsTheRightPartOfEachClass) {
    SceneObject* o = Make("o");
    // A component without the interface comes first, so the lookup has to pass over it.
    o->AddComponent<Base1>();
    auto* a = o->AddComponent<ListenerA>();
    auto* b = o->AddComponent<ListenerB>();
    // Twice: the second lookups take the remembered answers.
    for (int round = 0; round < 2; ++round) {
        // The static_cast gives the address of the Listens part inside a, so equality shows that
        // the lookup moved the pointer by the right amount instead of returning the start of the
        // component.
        EXPECT_EQ(o->GetComponent<Listens>(), static_cast<Listens*>(a)) << round;
        EXPECT_EQ(o->GetComponents<Listens>(), (std::vector<Listens*>{a, b})) << round;
        ASSERT_EQ(o->GetComponents<Speaks>().size(), 1u) << round;
        EXPECT_STREQ(o->GetComponent<Speaks>()->Word(), "b") << round;
        EXPECT_EQ(o->GetComponent<Derived1>(), nullptr) << round;
    }
    // Writes through the looked-up pointer and reads back through the component; a wrong offset
    // would miss b's field.
    o->GetComponents<Listens>()[1]->heard = 7;
    EXPECT_EQ(b->heard, 7);
    EXPECT_EQ(a->heard, 0);
}

// A static object (a benchmark's shared level, say) is destroyed after the main thread's own objects; its
// components are still looked up by type on the way out.
TEST(ObjectModelAtExit, LookupsByTypeStillWorkWhileStaticObjectsAreDestroyed) {
    // The block runs in a child process and reports by exit code: 0 when the lookups work, 3 when
    // the one in the destructor gives a wrong pointer, 4 when the one before exit finds nothing.
    EXPECT_EXIT(
        {
            struct LooksUpOnDestruction {
                ListenerB listener;
                ~LooksUpOnDestruction() {
                    Component* c = &listener;
                    // Exit handling is already under way when this destructor runs, and calling
                    // std::exit a second time would be undefined. _Exit ends the process at once
                    // with the result as its code.
                    std::_Exit(FastCast<Listens>(c) == static_cast<Listens*>(&listener) ? 0 : 3);
                }
            };
            static LooksUpOnDestruction atExit;
            Component* c = &atExit.listener;
            if (!FastCast<Listens>(c)) std::_Exit(4); // the lookup table is made, after the static
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ObjectModel, FindObjectsOfTypeIsInHierarchyOrderAndTagsFind) {
    SceneObject* a = Make("a");
    SceneObject* b = Make("b");
    SceneObject* a1 = Make("a1", a);
    auto* cb = b->AddComponent<Base1>();
    auto* ca1 = a1->AddComponent<Base1>();
    auto* ca = a->AddComponent<Base1>();
    // The components were added in the order b, a1, a, but the result follows the tree: a, then
    // its child a1, then the next root b.
    EXPECT_EQ(rt().FindObjectsOfType<Base1>(), (std::vector<Base1*>{ca, ca1, cb}));
    EXPECT_EQ(a1->GetTag(), "Untagged");
    a1->SetTag("Player");
    EXPECT_EQ(rt().FindWithTag("Player"), a1);
    // A name with a slash is followed as a path from a root, while a bare name also finds a nested
    // object.
    EXPECT_EQ(rt().Find("a/a1"), a1);
    EXPECT_EQ(rt().Find("a1"), a1);
}

TEST_F(ObjectModel, TransformWorldPoseAndReparenting) {
    SceneObject* parent = Make("parent");
    SceneObject* child = Make("child", parent);
    parent->GetTransform().SetPosition({10, 0, 0});
    parent->GetTransform().SetEulerAngles({0, 90, 0});
    child->GetTransform().SetLocalPosition({0, 0, 1});
    // The parent's turn of 90 degrees about y takes the child's offset from z to x, so the child
    // stands at 10 + 1 = 11.
    Vector3 world = child->GetTransform().GetPosition();
    EXPECT_NEAR(world.x, 11, 1e-4);
    EXPECT_NEAR(world.z, 0, 1e-4);
    EXPECT_NEAR(child->GetTransform().Forward().x, 1, 1e-4);
    Vector3 back = parent->GetTransform().InverseTransformPoint(world);
    EXPECT_NEAR(back.z, 1, 1e-4);

    SceneObject* other = Make("other");
    other->GetTransform().SetPosition({0, 5, 0});
    // With true the world pose is kept and the local one recomputed: from (11, 0, 0) under a
    // parent at height 5, the local y becomes -5.
    child->GetTransform().SetParent(&other->GetTransform(), true);
    EXPECT_NEAR(child->GetTransform().GetPosition().x, 11, 1e-4);
    EXPECT_NEAR(child->GetTransform().GetLocalPosition().y, -5, 1e-4);
    // With false the local pose stays and the world one changes: (11, -5, 0) under the turned
    // parent lands at (10, -5, -11).
    child->GetTransform().SetParent(&parent->GetTransform(), false);
    Vector3 local = child->GetTransform().GetLocalPosition(); // kept as it was under `other`
    EXPECT_NEAR(local.x, 11, 1e-4);
    EXPECT_NEAR(local.y, -5, 1e-4);
    Vector3 expected = parent->GetTransform().TransformPoint(local);
    EXPECT_NEAR(child->GetTransform().GetPosition().z, expected.z, 1e-4);
    child->GetTransform().SetParent(nullptr, true);
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_NEAR(child->GetTransform().GetPosition().z, expected.z, 1e-4);
}

TEST_F(ObjectModel, AnyChangeAboveANodeChangesItsVersion) {
    SceneObject* root = Make("root");
    SceneObject* mid = Make("mid", root);
    SceneObject* leaf = Make("leaf", mid);
    SceneObject* other = Make("other");
    Transform& t = leaf->GetTransform();
    uint64_t seen = t.GetVersion();
    // Tells whether the version has moved since the last call and remembers the new one, so each
    // check covers only what happened after the check before it.
    auto changed = [&] {
        uint64_t now = t.GetVersion();
        bool moved = now != seen;
        seen = now;
        return moved;
    };
    EXPECT_FALSE(changed());
    t.GetPosition(); // reading changes nothing
    EXPECT_FALSE(changed());
    root->GetTransform().SetLocalPosition({1, 0, 0});
    EXPECT_TRUE(changed());
    // Again before anyone read the world pose (the subtree is still waiting to be recomputed).
    root->GetTransform().SetLocalPosition({2, 0, 0});
    EXPECT_TRUE(changed());
    mid->GetTransform().SetLocalRotation(Quaternion::Euler(0, 30, 0));
    EXPECT_TRUE(changed());
    other->GetTransform().SetLocalPosition({0, 3, 0});
    EXPECT_FALSE(changed()); // not above it
    // A new parent whose own pose is older than anything above the old one.
    mid->GetTransform().SetParent(&other->GetTransform(), true);
    EXPECT_TRUE(changed());
    // The move to the new parent kept the world pose, so x is still the 2 last set on root, even
    // though the version changed.
    EXPECT_NEAR(t.GetPosition().x, 2, 1e-4);
    root->GetTransform().SetLocalPosition({5, 0, 0});
    EXPECT_FALSE(changed()); // no longer above it
    // The pose is meant in world space: it reads back as 4, 4, 4 despite the parents' offset and
    // the turn of mid.
    t.SetPositionAndRotation({4, 4, 4}, Quaternion::Euler(0, 90, 0));
    EXPECT_TRUE(changed());
    EXPECT_NEAR(t.GetPosition().x, 4, 1e-4);
    EXPECT_NEAR(t.GetPosition().y, 4, 1e-4);
    EXPECT_NEAR(t.Forward().x, 1, 1e-4);
}

TEST_F(ObjectModel, DestroyingAComponentLeavesTheObject) {
    SceneObject* o = Make("o");
    Recorder* r = Record(o);
    Step();
    journal.clear();
    Handle<Recorder> h = r;
    // A single component also goes at the end of the frame, so it still gets one Update before
    // Disable and Destroy.
    rt().Destroy(r);
    Step();
    EXPECT_FALSE(h.Get());
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"o:Update", "o:Disable", "o:Destroy"}));
}
