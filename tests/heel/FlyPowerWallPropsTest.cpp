// Rules of the flight, power-up, breakable-wall and wall-walk props, and of the runner's ragdoll, checked
// on the real level 6 in a headless runtime: the props are the level's own, reached the way the course
// reaches them (a collider of the runner entering their volume).
#include "base/Level.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/physics/scene/Colliders.h"
#include "engine/physics/scene/Physics.h"
#include "engine/physics/scene/Rigidbody.h"
#include "game/Game.h"
#include "heel/BotPlayer.h"
#include "heel/Character.h"
#include "heel/HeelGameData.h"
#include "heel/HeelLevel.h"
#include "heel/ShopCharacter.h"
#include "heel/props/BreakableObstacle.h"
#include "heel/props/Collectable.h"
#include "heel/props/FlyTrigger.h"
#include "heel/props/PowerUpPad.h"
#include "heel/props/Shockwave.h"
#include "heel/props/WallWalkTrigger.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Heel::Character;
using State = Heel::Character::State;

// Sixty frames make one second of game time; the frame counts in the tests below are based on
// this.
constexpr float FRAME = 1.0f / 60.0f;

class Level6Props : public ::testing::Test {
protected:
    void SetUp() override {
        Heel::RunnerRuntime session(TALL_TEST_CONTENT_DIR, 7);
        // The session is a local object, so the runtime is moved into the fixture to live as long
        // as the test.
        runtime = std::move(session.runtime);
        game = session.game;
        Load();
    }
    void TearDown() override {
        runtime.reset();
        // This data is reached through static calls and outlives the runtime. It is reset after
        // the runtime is gone, so nothing running there can change it again before the next test.
        Heel::HeelGameData::ResetLocalState();
    }
    // Tests call this again to get a fresh level between cases. It replaces level and runner, so
    // pointers to props of the earlier level must be looked up again afterwards.
    void Load() {
        level = Heel::StartRunnerLevel(*runtime, *game, "Heel06");
        ASSERT_TRUE(level);
        game->state = Game::State::RUN;
        runner = level->character.Get();
        ASSERT_TRUE(runner);
        // One frame runs so that the level has been through an update before a test touches its
        // props.
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            runtime->Frame(FRAME);
    }
    // A collider of the runner that a trigger volume would see entering.
    Engine::Collider& RunnerCollider() { return *runner->standCollider->GetComponent<Engine::Collider>(); }
    // The runner's lethal body volume.
    Engine::Collider& Hitbox() {
        Engine::SceneObject* box = Heel::FindDescendant(runner->GetSceneObject(), "Hitbox");
        return *box->GetComponent<Engine::Collider>();
    }
    // The predicate is a plain function pointer, so only lambdas without captures fit, and callers
    // must name T because it cannot be deduced from a lambda. Returns null when nothing matches,
    // which callers check.
    template <class T> T* First(bool (*pick)(T&)) {
        for (T* t : runtime->FindObjectsOfType<T>())
            if (pick(*t)) return t;
        return nullptr;
    }
    // Written out instead of using First, because a predicate for it would have to capture
    // maxHealth.
    Heel::BreakableObstacle* Wall(int maxHealth) {
        for (auto* w : runtime->FindObjectsOfType<Heel::BreakableObstacle>())
            if (w->maxHealth == maxHealth) return w;
        return nullptr;
    }
    Heel::Shockwave* SpawnWave() {
        // Far behind the start, where its growing sphere touches nothing of the course.
        return level->SpawnItem<Heel::Shockwave>("Heel/Templates/Shockwave", {0, 0, -500},
                                                 Engine::Quaternion::Identity(), nullptr);
    }
    // Goes through WALK first, so each case enters its state from the same place. A jump needs its
    // type and its two numbers, so it starts with BeginJump and not with SetState alone.
    void EnterState(State s) {
        runner->SetState(State::WALK);
        if (s == State::JUMP)
            runner->BeginJump(Character::JumpType::NORMAL, 5, 5);
        else
            runner->SetState(s);
        // A failed ASSERT leaves only this helper; the test that called it carries on.
        ASSERT_EQ(runner->state, s);
    }

    std::unique_ptr<Engine::Runtime> runtime;
    Game* game = nullptr;
    Heel::Level* level = nullptr;
    Character* runner = nullptr;
};

// ---- Launch triggers: consumed by the first entry, launching only from walking ----

struct LaunchCase {
    const char* trigger; // "fly" or "wallwalk"
    State from;
    State expected;
};

// Of the six cases only the two that start in WALK change her state: fly leads to FLYING and
// wallwalk to JUMP. The others must keep the state they started in, yet the trigger is used up all
// the same.
TEST_F(Level6Props, AWayInLaunchesOnlyFromWalkingAndIsSpentEitherWay) {
    const LaunchCase cases[] = {
        {"fly", State::WALK, State::FLYING},    {"fly", State::JUMP, State::JUMP},
        {"fly", State::KNEEL, State::KNEEL},    {"wallwalk", State::WALK, State::JUMP},
        {"wallwalk", State::JUMP, State::JUMP}, {"wallwalk", State::SPLIT, State::SPLIT},
    };
    for (const LaunchCase& c : cases) {
        // A trigger is spent by its first entry, so each case needs a new level.
        Load();
        EnterState(c.from);
        // Copied into a std::string so that the comparisons below look at the text and not at
        // pointers.
        std::string name = c.trigger;
        if (name == "fly") {
            auto* t = First<Heel::FlyTrigger>([](Heel::FlyTrigger& f) { return f.isTriggerIn; });
            ASSERT_TRUE(t);
            t->OnTriggerEnter(RunnerCollider());
            EXPECT_FALSE(t->isActive) << name;
            t->OnTriggerEnter(RunnerCollider()); // spent: a second entry changes nothing
        } else {
            auto* t = First<Heel::WallWalkTrigger>([](Heel::WallWalkTrigger& w) { return w.isTriggerIn; });
            ASSERT_TRUE(t);
            t->OnTriggerEnter(RunnerCollider());
            EXPECT_FALSE(t->isActive) << name;
        }
        EXPECT_EQ(runner->state, c.expected) << name << " from state " << int(c.from);
        // The case that starts in JUMP also ends in JUMP, but in the NORMAL jump begun by
        // EnterState. The jump type is what tells a real launch from a jump that simply went on.
        if (name == "wallwalk" && c.expected == State::JUMP && c.from == State::WALK) {
            EXPECT_EQ(runner->jumpType, Character::JumpType::WALLWALK);
        }
    }
}

TEST_F(Level6Props, AWayInIsSpentByAnyColliderEvenWhenItIsNotTheRunner) {
    auto* fly = First<Heel::FlyTrigger>([](Heel::FlyTrigger& f) { return f.isTriggerIn; });
    ASSERT_TRUE(fly);
    Heel::Shockwave* wave = SpawnWave();
    ASSERT_TRUE(wave);
    // The wave's own collider stands in for something that is not the runner, and it spends the
    // trigger too.
    fly->OnTriggerEnter(*wave->colliderTransform->GetComponent<Engine::Collider>());
    EXPECT_FALSE(fly->isActive);
    // WALK is the one state from which this trigger would launch her, so staying in it shows that
    // the trigger is spent.
    runner->SetState(State::WALK);
    fly->OnTriggerEnter(RunnerCollider());
    EXPECT_EQ(runner->state, State::WALK);
}

TEST_F(Level6Props, TheWayOutOfAFlightLandsInWalking) {
    EnterState(State::WALK);
    auto* in = First<Heel::FlyTrigger>([](Heel::FlyTrigger& f) { return f.isTriggerIn; });
    auto* out = First<Heel::FlyTrigger>([](Heel::FlyTrigger& f) { return !f.isTriggerIn; });
    ASSERT_TRUE(in && out);
    in->OnTriggerEnter(RunnerCollider());
    ASSERT_EQ(runner->state, State::FLYING);
    // Half a second of flight, enough for her to be well off the ground before the way out is
    // used.
    Frames(30);
    EXPECT_GT(runner->GetTransform().GetPosition().y, 2.0f) << "the flight climbs";
    // The entry is reported by hand, so she lands wherever she is and need not reach the exit's
    // place on the course.
    out->OnTriggerEnter(RunnerCollider());
    EXPECT_EQ(runner->state, State::WALK);
}

// ---- Shockwaves and breakable walls ----

struct WaveCase {
    int maxHealth;
    int waves;
    int touchesPerWave; // colliders of the same wall the wave touches
    int health;
    bool broken;
};

// Damage counts waves, not touches. In {2, 1, 2, 1, false} one wave touches two colliders of the
// wall and takes 1 health; in {2, 2, 2, 0, true} two waves make four touches and take 2.
TEST_F(Level6Props, EachShockwaveHitsAWallOnceAndAStrongWallNeedsTwo) {
    const WaveCase cases[] = {
        {1, 1, 1, 0, true}, {2, 1, 1, 1, false}, {2, 1, 2, 1, false}, {2, 2, 1, 0, true}, {2, 2, 2, 0, true},
    };
    for (const WaveCase& c : cases) {
        Load();
        Heel::BreakableObstacle* wall = Wall(c.maxHealth);
        ASSERT_TRUE(wall) << c.maxHealth;
        EXPECT_EQ(wall->health, c.maxHealth);
        Engine::Collider* first = wall->GetSceneObject().GetComponent<Engine::Collider>();
        // Made a child of the wall, so its collider belongs to the same wall while being a
        // different collider from the first.
        Engine::SceneObject* part = runtime->CreateObject("Part", &wall->GetTransform());
        auto* second = part->AddComponent<Engine::BoxCollider>();
        second->SetTrigger(true);
        Engine::Collider* touched[2] = {first, second};
        // A broken wall is destroyed during this case, so its end is checked through a handle; a
        // raw pointer could not tell that the object is gone.
        Engine::Handle<Heel::BreakableObstacle> handle = wall;
        for (int w = 0; w < c.waves; ++w) {
            Heel::Shockwave* wave = SpawnWave();
            ASSERT_TRUE(wave);
            // The waves are spawned far from the course, so these reported touches are the only
            // hits the wall gets.
            for (int t = 0; t < c.touchesPerWave; ++t)
                wave->OnEntered(*touched[t]);
        }
        EXPECT_EQ(wall->health, c.health) << c.maxHealth << " hit by " << c.waves << " waves";
        // A standing wall is scenery; a broken one flies off as a body, pushed from behind.
        Engine::Rigidbody* body = wall->body.Get();
        EXPECT_EQ(body != nullptr, c.broken);
        // The body gets a few frames to start moving before its velocity is read.
        Frames(3);
        if (body) {
            EXPECT_FALSE(body->IsKinematic());
            EXPECT_GT(body->GetVelocity().z, 1.0f) << "blown away from the blast behind it";
            float z = wall->GetTransform().GetPosition().z;
            // By now 23 frames have passed since the hit, about 0.4 s, so the wall still exists
            // and can be read directly.
            Frames(20);
            EXPECT_GT(wall->GetTransform().GetPosition().z, z + 2.0f) << "and flies off ahead of the runner";
        }
        // Together with the 23 frames above this makes 93 frames, about 1.5 s, well past the 1 s a
        // broken wall lasts. A standing wall must still be there.
        Frames(70);
        EXPECT_EQ(handle.Get() == nullptr || handle->IsDeleted(), c.broken)
            << "a broken wall is gone after 1 s";
    }
}

TEST_F(Level6Props, AGrowingShockwaveReachesTheWallAheadOnItsOwn) {
    Heel::BreakableObstacle* wall = Wall(1);
    ASSERT_TRUE(wall);
    // The wave starts 5 units before the wall and slightly above its origin, so it has to grow to
    // reach it.
    Engine::Vector3 at = wall->GetTransform().GetPosition() + Engine::Vector3{0, 0.1f, -5};
    ASSERT_TRUE(level->SpawnItem<Heel::Shockwave>("Heel/Templates/Shockwave", at,
                                                  Engine::Quaternion::Identity(), nullptr));
    // No touch is reported by hand here; the physics of these frames has to find the wall. One
    // second is counted from the spawn and the wall breaks later than that, so its own 1 s has not
    // run out when it is read below.
    Frames(60);
    EXPECT_EQ(wall->health, 0);
    EXPECT_TRUE(wall->body.Get());
}

struct CutCase {
    int health;
    bool kills;
};

TEST_F(Level6Props, AWallThatStillStandsKillsLikeAnObstacleAndABrokenOneDoesNot) {
    const CutCase cases[] = {{2, true}, {1, true}, {0, false}};
    for (const CutCase& c : cases) {
        // She dies in the first two cases, so each case needs a new level with a living runner.
        Load();
        EnterState(State::WALK);
        Heel::BreakableObstacle* wall = Wall(2);
        ASSERT_TRUE(wall);
        // Health is set directly, without a wave, so the wall stays where it is with no body and
        // only the number decides whether it kills.
        wall->health = c.health;
        // The hitbox is used because it is her lethal volume.
        wall->OnTriggerEnter(Hitbox());
        EXPECT_EQ(runner->IsDead(), c.kills) << "health " << c.health;
    }
}

TEST_F(Level6Props, APadSendsOneShockwaveForTheRunnerAndNoneForOthers) {
    auto* pad = First<Heel::PowerUpPad>([](Heel::PowerUpPad&) { return true; });
    ASSERT_TRUE(pad);
    // Counted before the stray is spawned, so the final count includes it: one stray and one wave
    // from the pad make before + 2.
    size_t before = runtime->FindObjectsOfType<Heel::Shockwave>().size();
    Heel::Shockwave* stray = SpawnWave();
    pad->OnTriggerEnter(*stray->colliderTransform->GetComponent<Engine::Collider>());
    EXPECT_FALSE(pad->isHit);
    EnterState(State::WALK);
    pad->OnTriggerEnter(RunnerCollider());
    // A second collider of the same runner enters, as can happen on the course; the pad must not
    // send another wave for it.
    pad->OnTriggerEnter(Hitbox());
    EXPECT_TRUE(pad->isHit);
    EXPECT_EQ(runtime->FindObjectsOfType<Heel::Shockwave>().size(), before + 2) << "the stray and the pad's";
}

TEST_F(Level6Props, AShockwaveGrowsToItsRadiusAndIsGoneAfterItsLifetime) {
    Heel::Shockwave* wave = SpawnWave();
    ASSERT_TRUE(wave);
    Engine::Handle<Heel::Shockwave> handle = wave;
    // Half the lifetime in whole frames, with any fraction dropped.
    int frames = int(wave->lifetime / FRAME / 2);
    Frames(frames);
    float half = wave->colliderTransform->GetTransform().GetLocalScale().x;
    // Growth is linear in time, so at half the lifetime the scale is near half the radius. The
    // tolerance of 5% of the radius leaves room for a frame's delay.
    EXPECT_NEAR(half, wave->radius * frames * FRAME / wave->lifetime, wave->radius * 0.05f);
    // Dropping the fraction twice can lose almost two frames, so two more are added to get past
    // the end of the lifetime.
    Frames(frames + 2);
    EXPECT_TRUE(handle.Get() == nullptr || handle->IsDeleted());
}

TEST_F(Level6Props, AGemPaysOnceAndIsGone) {
    auto* gem = First<Heel::Collectable>([](Heel::Collectable&) { return true; });
    ASSERT_TRUE(gem);
    int cash = Heel::HeelGameData::GetCashAmount();
    gem->OnTriggerEnter(RunnerCollider());
    // Two of her colliders touch the same gem, yet the cash and the gem count each go up by one.
    gem->OnTriggerEnter(Hitbox());
    EXPECT_EQ(Heel::HeelGameData::GetCashAmount(), cash + 1);
    EXPECT_EQ(level->gemCount, 1);
    // Read without a frame in between: the gem is marked as deleted at once, at its first touch.
    EXPECT_TRUE(gem->IsDeleted());
}

// ---- Wall walking ----

TEST_F(Level6Props, AWallWalkRollsTheSceneryAndLandsTheRunnerOnTheWall) {
    auto* in = First<Heel::WallWalkTrigger>([](Heel::WallWalkTrigger& w) { return w.isTriggerIn; });
    ASSERT_TRUE(in);
    Engine::SceneObject* scenery = level->rotateEnvironment.Get();
    ASSERT_TRUE(scenery);
    EnterState(State::WALK);
    float z = in->GetTransform().GetPosition().z;
    // Puts her just before the trigger, so that the jump starts where the course would start it.
    runner->SetPosition({0, 0, z - 0.5f});
    Frames(2);
    in->OnTriggerEnter(RunnerCollider());
    ASSERT_EQ(runner->state, State::JUMP);
    // Stops as soon as she lands; the limit of 180 frames, 3 s, ends the loop if she never does.
    for (int i = 0; i < 180 && runner->state == State::JUMP; ++i)
        Frames(1);
    EXPECT_EQ(runner->state, State::WALK) << "landed on the rolled wall";
    // She lands at height 0 because the scenery turns and not the runner: after 90 degrees the
    // wall lies where the floor was.
    EXPECT_NEAR(runner->GetTransform().GetPosition().y, 0.0f, 0.1f);
    EXPECT_NEAR(scenery->GetTransform().GetLocalEulerAngles().z, 90.0f, 0.5f);
    // The runner keeps the roll as a number of her own, and it must agree with the angle of the
    // scenery.
    EXPECT_NEAR(runner->environmentRoll, 90.0f, 1e-3f);
}

TEST_F(Level6Props, DyingOnAWallTurnsGravitySidewaysUntilTheNextLevelBegins) {
    // Read before any death, as the value each new level must bring back.
    Engine::Vector3 base = Base::Level::GetBaseGravity();
    struct Case {
        Character::JumpType jump;
        bool sideways;
    };
    // The wall walk comes last, so the Load after the loop is the one that has to undo sideways
    // gravity.
    for (Case c : {Case{Character::JumpType::NORMAL, false}, Case{Character::JumpType::WALLWALK, true}}) {
        Load();
        EXPECT_EQ(Engine::Physics::GetGravity(), base) << "restored when the level begins";
        EnterState(State::WALK);
        if (c.jump == Character::JumpType::WALLWALK)
            runner->BeginWallWalk(c.jump, 6, 8);
        else
            runner->BeginJump(c.jump, 6, 8);
        runner->SetState(State::DEAD);
        EXPECT_EQ(Engine::Physics::GetGravity(), c.sideways ? Engine::Vector3(9.81f, 0, 0) : base);
    }
    Load();
    EXPECT_EQ(Engine::Physics::GetGravity(), base);
}

// ---- The ragdoll carries what she wears ----

TEST_F(Level6Props, TheRagdollCarriesTheOutfitShoesAndHair) {
    Heel::ShopCharacter* shop = runner->shopCharacter.Get();
    ASSERT_TRUE(shop);
    Frames(3); // dressed once the shop is ready
    Engine::SceneObject* ragdoll = shop->ragdollBoneRoot.Get();
    ASSERT_TRUE(ragdoll);
    struct Worn {
        const char* part;
        Engine::SceneObject* object;
        Engine::SceneObject* bone; // the animated bone it is worn on
        Engine::Vector3 offset;    // where it sits in that bone's space
        std::string boneName;
    };
    std::vector<Worn> worn;
    // An ASSERT in this lambda leaves only the lambda: a part that is not found fails the test but
    // is not added to the list.
    auto wear = [&](const char* name, Engine::SceneObject* object) {
        ASSERT_TRUE(object) << name;
        // The nearest bone above it that the ragdoll has too.
        Engine::SceneObject* bone = object->GetParent();
        // The animated skeleton and the ragdoll are matched by bone name. The climb passes over
        // objects the ragdoll does not have, until a name is found in both.
        while (bone && !Heel::FindDescendant(*ragdoll, bone->GetName()))
            bone = bone->GetParent();
        ASSERT_TRUE(bone) << name;
        // The offset is taken while she is still animated and in the bone's own space, so it stays
        // valid in whatever pose the ragdoll ends up.
        worn.push_back({name, object, bone,
                        bone->GetTransform().InverseTransformPoint(object->GetTransform().GetPosition()),
                        bone->GetName()});
    };
    wear("chest part", shop->currentOutfit[0].Get());
    wear("hips part", shop->currentOutfit[1].Get());
    wear("left shoe", shop->currentShoes[0].Get());
    wear("right shoe", shop->currentShoes[1].Get());
    wear("hair", Heel::FindDescendant(shop->GetSceneObject(), "HairBack"));
    // Taken before her death, to compare with the height after the fall.
    float headHeight = Heel::FindDescendant(*ragdoll, "Head")->GetTransform().GetPosition().y;
    EnterState(State::WALK);
    runner->SetState(State::DEAD);
    // Forty frames, about 0.7 s, for the body to fall.
    Frames(40);
    EXPECT_LT(Heel::FindDescendant(*ragdoll, "Head")->GetTransform().GetPosition().y, headHeight - 0.2f)
        << "she collapses";
    for (const Worn& w : worn) {
        Engine::SceneObject* ragBone = Heel::FindDescendant(*ragdoll, w.boneName);
        ASSERT_TRUE(ragBone) << w.part << " on " << w.boneName;
        // The stored offset is turned back into a world position with the ragdoll's bone of the
        // same name. A part left behind on the animated skeleton would be further away than the
        // 0.02 allowed.
        Engine::Vector3 expected = ragBone->GetTransform().TransformPoint(w.offset);
        Engine::Vector3 actual = w.object->GetTransform().GetPosition();
        EXPECT_LT((expected - actual).Magnitude(), 0.02f)
            << w.part << " stays on the ragdoll's " << w.boneName;
        EXPECT_TRUE(w.object->IsActiveInHierarchy()) << w.part << " is still shown";
    }
}

} // namespace
