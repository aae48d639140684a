/*
 * Checks when the singleton templates adopt a component, reject a duplicate, look one up or make
 * one, and when they forget it. The component kinds live on scene objects, so the tests add
 * components, destroy objects and run Step() before looking at Instance() again. Each component
 * type is used by one test only, so an instance left by one test cannot show up in another. The
 * plain Singleton needs no scene and is reset by hand.
 */
#include "support/quenmar/QuenmarFixture.h"

#include "quenmar/utilities/Singleton.h"

using namespace Quenmar::Utilities;
using TestSupport::LogCapture;
using TestSupport::QuenmarFixture;

namespace {

struct Kept : SingletonPersistent<Kept> {};
struct Local : SingletonComponent<Local> {};
struct Found : SingletonPersistentAutoCreate<Found> {};
struct Scoped : SingletonComponentAutoCreate<Scoped> {};

} // namespace

class Singletons : public QuenmarFixture {};

TEST_F(Singletons, ALaterPersistentDuplicateDestroysItsOwnObject) {
    rt().CreateScene("One");
    Engine::SceneObject* parent = rt().CreateObject("parent");
    Engine::SceneObject* first = rt().CreateObject("first", &parent->GetTransform());
    Kept* kept = first->AddComponent<Kept>();
    EXPECT_EQ(Kept::Instance(), kept);
    EXPECT_EQ(first->GetParent(), nullptr); // moved to the root and kept across loads
    Engine::SceneObject* second = rt().CreateObject("second");
    // A handle reads as null once its object is destroyed, where the raw pointer would dangle.
    Engine::Handle<Engine::SceneObject> secondHandle = second;
    EXPECT_TRUE(second->AddComponent<Kept>()->IsDuplicate());
    Step();
    EXPECT_FALSE(secondHandle.Get());
    EXPECT_EQ(Kept::Instance(), kept);
    // The object was created in this scene, so without the move to the persistent root it would go
    // with it.
    rt().UnloadSceneAsync(rt().GetSceneByName("One"));
    Step(2);
    EXPECT_EQ(Kept::Instance(), kept);
}

TEST_F(Singletons, ADestroyedComponentCountsAsAbsent) {
    Engine::SceneObject* holder = rt().CreateObject("holder");
    holder->AddComponent<Local>();
    EXPECT_TRUE(Local::Instance());
    rt().Destroy(holder);
    Step();
    EXPECT_EQ(Local::Instance(), nullptr);
    Local* next = rt().CreateObject("next")->AddComponent<Local>();
    EXPECT_EQ(Local::Instance(), next);
}

TEST_F(Singletons, AutoCreateFindsTheSceneInstanceOrMakesOne) {
    LogCapture logs;
    Found* placed = rt().CreateObject("placed")->AddComponent<Found>();
    rt().CreateObject("extra")->AddComponent<Scoped>();
    rt().CreateObject("extra2")->AddComponent<Scoped>();
    EXPECT_EQ(Found::Instance(), placed);
    Scoped* scoped = Scoped::Instance();
    ASSERT_TRUE(scoped);
    EXPECT_TRUE(logs.Contains("There is more than one Scoped in the scene."));
    EXPECT_TRUE(logs.Contains("Don't have Found on Scene"));
    rt().Destroy(&scoped->GetSceneObject());
    Step();
    Scoped* made = Scoped::Instance();
    ASSERT_TRUE(made);
    // Two Scoped components were placed and only the returned one was destroyed, so this asks for
    // a different live instance, whether found or newly made.
    EXPECT_NE(made, scoped);
}

TEST_F(Singletons, PlainSingletonsAreMadeOnFirstUse) {
    struct Counter {
        int value = 0;
    };
    Singleton<Counter>::Instance().value = 3;
    EXPECT_EQ(Singleton<Counter>::Instance().value, 3);
    // Drops the counter holding 3, so the next Instance() builds a new one that starts at 0.
    Singleton<Counter>::ResetInstance();
    EXPECT_EQ(Singleton<Counter>::Instance().value, 0);
}
