// The sound system: choosing players, the pools, mixer levels from switches and volumes, stored settings.
#include "audio/SoundTestContent.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/Settings.h"
#include "engine/math/Random.h"

#include <set>

using Engine::AudioSourceComponent;
using SoundTest::SoundFixture;
using TestSupport::LogCapture;

namespace {

// Plays sounds through a loaded scene and checks which player answers, what it plays and how far
// the pools grow. SoundSystemPlay adds an audio system and the scene on top of the shared fixture,
// so its tests start with a working `sound`; the tests on plain SoundFixture set up less, to see
// what happens without a usable template, an audio system or an instance. Clips run out as Step
// advances frames, and a player whose clip is over may be handed out again, so the step counts
// decide whether a call meets a busy or a free player.
class SoundSystemPlay : public SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        // Without this system players are still handed out but IsPlaying stays false, so nothing
        // here could tell a busy player from a free one.
        AddAudioSystem();
        sound = LoadSoundSystem();
        // A fatal failure in SetUp keeps the test body from running, so the tests use `sound`
        // without checking it again.
        ASSERT_NE(sound, nullptr);
    }
    SoundSystem* sound = nullptr;
};

} // namespace

TEST_F(SoundSystemPlay, IdsOutsideTheClipListPlayNothing) {
    // The fixture lists clips for ids 0 to SFX_ROLL, which makes SFX_ROLL + 1 the first id past
    // the end.
    for (int id : {int(SoundIDs::EMPTY), -7, int(SoundIDs::SFX_ROLL) + 1, 1000})
        for (SoundType type : {SoundType::MUSIC, SoundType::SFX, SoundType::AMBIENCE})
            EXPECT_EQ(sound->Play(type, id, false), nullptr) << "id " << id << " type " << int(type);
    EXPECT_TRUE(sound->sfxPool.empty()) << "a silent id must not make a player";
}

TEST_F(SoundSystemPlay, EachTypePlaysOnItsOwnPlayerWithTheAskedLoop) {
    struct Case {
        SoundType type;
        bool loop;
        const char* group;
    } cases[] = {{SoundType::MUSIC, true, "Music"},
                 {SoundType::SFX, false, "SFX"},
                 {SoundType::AMBIENCE, true, "Ambience"}};
    // All three types play the same clip, so a difference in group or loop can come only from the
    // type and the arguments.
    for (const Case& c : cases) {
        AudioSourceComponent* player = sound->Play(c.type, SoundIDs::SFX_ROLL, c.loop);
        ASSERT_NE(player, nullptr) << int(c.type);
        EXPECT_TRUE(player->IsPlaying()) << int(c.type);
        EXPECT_EQ(player->GetLoop(), c.loop) << int(c.type);
        EXPECT_EQ(player->GetOutputGroup(), c.group);
        EXPECT_EQ(player->GetClip()->Name(), "Sounds/short.wav");
        EXPECT_EQ(&player->GetTransform().GetParent()->GetSceneObject(), &sound->GetSceneObject());
    }
    // Id 0 is a valid index and must not be taken for silence. Music has a single player, handed
    // out again although it is still looping from above.
    EXPECT_EQ(sound->Play(SoundType::MUSIC, 0, false), sound->MusicPlayer.Get());
}

TEST_F(SoundSystemPlay, MusicReplacesAndRestartsTheTrack) {
    AudioSourceComponent* music = SoundSystem::PlayBGM(SoundIDs::BGM);
    ASSERT_EQ(music, sound->MusicPlayer.Get());
    Step(30);
    // The track lasts 2 s, so it is well under way here and the zero below can only come from a
    // restart.
    EXPECT_GT(music->GetSource()->Time(), 0.4f);
    EXPECT_EQ(SoundSystem::PlayBGM(SoundIDs::BGM), music);
    EXPECT_EQ(music->GetSource()->Time(), 0.0f) << "asking for the music again starts it from the top";
    EXPECT_TRUE(music->GetLoop());
    // At more than 0.4 s per 30 frames, 600 frames are over 8 s, several times the clip's length;
    // only a looping player is still going.
    Step(600);
    EXPECT_TRUE(music->IsPlaying());
}

TEST_F(SoundSystemPlay, OverlappingEffectsTakeTwoPlayersAndAFinishedOneIsReused) {
    AudioSourceComponent* first = SoundSystem::PlaySFX(SoundIDs::UI_ACCEPT);
    AudioSourceComponent* second = SoundSystem::PlaySFX(SoundIDs::UI_BACK);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    Step(20); // both 0.25 s clips are over
    // With both players free, the one made first is taken.
    EXPECT_EQ(SoundSystem::PlaySFX(SoundIDs::SFX_COIN), first);
    EXPECT_EQ(sound->sfxPool.size(), 2u);
    // A steady trickle of effects never needs more players than overlap.
    for (int i = 0; i < 10; ++i) {
        SoundSystem::PlaySFX(SoundIDs::SFX_COIN);
        Step(20);
    }
    EXPECT_EQ(sound->sfxPool.size(), 2u);
}

TEST_F(SoundSystemPlay, ALoopingAmbienceStaysBusyUntilItsUserStopsIt) {
    AudioSourceComponent* roll = SoundSystem::PlayAmbience(SoundIDs::SFX_ROLL, true);
    ASSERT_NE(roll, nullptr);
    // Far longer than the 0.25 s clip: a player that did not loop would be free by now.
    Step(60);
    AudioSourceComponent* grind = SoundSystem::PlayAmbience(SoundIDs::SFX_GRIND, true);
    EXPECT_NE(grind, roll);
    // Stop is all it takes to give the player back; `grind` still loops, so `roll` is the only
    // free one.
    roll->Stop();
    EXPECT_EQ(SoundSystem::PlayAmbience(SoundIDs::SFX_ROLL, true), roll);
}

TEST_F(SoundSystemPlay, PlayersDestroyedElsewhereArePassedOverInBothPools) {
    AudioSourceComponent* sfx = SoundSystem::PlaySFX(SoundIDs::UI_ACCEPT);
    AudioSourceComponent* amb = SoundSystem::PlayAmbience(SoundIDs::SFX_ROLL, false);
    rt().Destroy(&sfx->GetSceneObject());
    rt().Destroy(&amb->GetSceneObject());
    // After this frame the player objects are gone, while the pools were never told.
    Step();
    EXPECT_NE(SoundSystem::PlaySFX(SoundIDs::UI_ACCEPT), nullptr);
    EXPECT_NE(SoundSystem::PlayAmbience(SoundIDs::SFX_ROLL, false), nullptr);
}

TEST_F(SoundSystemPlay, ABorrowedPlayerComesBackUnderTheSoundSystem) {
    AudioSourceComponent* sfx = SoundSystem::PlaySFX(SoundIDs::UI_ACCEPT);
    Engine::SceneObject* elsewhere = rt().CreateObject("Surfer");
    sfx->GetTransform().SetParent(&elsewhere->GetTransform(), false);
    sfx->GetTransform().SetLocalPosition({1, 2, 3});
    Step(20);
    ASSERT_EQ(SoundSystem::PlaySFX(SoundIDs::UI_ACCEPT), sfx);
    // Reuse resets the parent but leaves the local position of the last user, so a caller who
    // needs a certain place has to set it after every Play.
    EXPECT_EQ(sfx->GetTransform().GetParent(), &sound->GetTransform());
    EXPECT_EQ(sfx->GetTransform().GetLocalPosition(), (Engine::Vector3{1, 2, 3}));
}

TEST_F(SoundSystemPlay, RandomEffectsDrawEveryIdOfTheRangeAndNoOther) {
    // Files exist for one id on either side of the drawn range, so a bound that is off by one
    // shows up as an extra name.
    for (int id = 26; id <= 29; ++id) {
        sound->clips[size_t(id)] = "Sounds/clip" + std::to_string(id) + ".wav";
        WriteContent(sound->clips[size_t(id)], SoundTest::WavBytes(0.05));
    }
    // The fixed seed makes the draws, and so the counts below, the same on every run.
    Engine::Random::InitState(1234);
    std::map<std::string, int> drawn;
    for (int i = 0; i < 400; ++i) {
        AudioSourceComponent* player =
            SoundSystem::PlayRandomSFX(SoundIDs::SFX_JUMP_LAND_1, SoundIDs::SFX_JUMP_LAND_2);
        ASSERT_NE(player, nullptr);
        ++drawn[player->GetClip()->Name()];
        Step(4);
    }
    // Checked before the lookups below, since drawn[...] would add a missing name with a count of
    // 0. An even draw gives each clip about 200 of 400.
    EXPECT_EQ(drawn.size(), 2u);
    EXPECT_GT(drawn["Sounds/clip27.wav"], 150);
    EXPECT_GT(drawn["Sounds/clip28.wav"], 150);
    // Equal bounds are a range of one id, which shows that the upper bound is included.
    sound->clips[6] = "Sounds/clip26.wav";
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(SoundSystem::PlayRandomSFX(6, 6)->GetClip()->Name(), "Sounds/clip26.wav");
}

TEST_F(SoundFixture, ATemplateWithoutAPlayerIsLoggedAndLeavesNothingBehind) {
    AddAudioSystem();
    // These fields repeat keys the fixture has already written into the component, so the test
    // needs the later of two equal keys to win.
    SoundSystem* sound = LoadSoundSystem(R"(, "SFXPlayerPreb": "Sounds/Empty", "AmbPlayerPreb": null)");
    ASSERT_NE(sound, nullptr);
    LogCapture log;
    EXPECT_EQ(SoundSystem::PlaySFX(SoundIDs::UI_ACCEPT), nullptr);
    EXPECT_EQ(SoundSystem::PlayAmbience(SoundIDs::SFX_ROLL, true), nullptr);
    EXPECT_TRUE(log.Contains("[SoundSystem] SFXPlayerPreb had issue"));
    EXPECT_TRUE(log.Contains("[SoundSystem] AmbPlayerPreb had issue"));
    Step();
    int children = sound->GetTransform().GetChildCount();
    EXPECT_EQ(children, 1) << "only the music player";
}

TEST_F(SoundFixture, WithoutAnAudioSystemEverythingRunsSilently) {
    SoundSystem* sound = LoadSoundSystem();
    ASSERT_NE(sound, nullptr);
    AudioSourceComponent* first = SoundSystem::PlaySFX(SoundIDs::UI_ACCEPT);
    EXPECT_NE(first, nullptr);
    EXPECT_FALSE(first->IsPlaying());
    // A player that never starts always counts as free, so the second effect gets the first one's
    // player.
    EXPECT_EQ(SoundSystem::PlaySFX(SoundIDs::UI_BACK), first);
    sound->OnEnableMusic(false);
    // Level gives 999 for a parameter the mixer does not know, so -80 also proves that the
    // parameter exists.
    EXPECT_FLOAT_EQ(Level(SoundSystem::MUSIC_VOLUME), -80.0f) << "levels still land on a stand-in mixer";
}

TEST_F(SoundFixture, WithoutAnInstanceTheShortcutsPlayNothing) {
    EXPECT_EQ(SoundSystem::PlaySFX(SoundIDs::UI_ACCEPT), nullptr);
    EXPECT_EQ(SoundSystem::PlayBGM(SoundIDs::BGM), nullptr);
    EXPECT_EQ(SoundSystem::PlayRandomSFX(27, 28), nullptr);
}

TEST_F(SoundFixture, ASecondSoundSystemGoesAwayAndTheFirstStays) {
    SoundSystem* first = LoadSoundSystem();
    rt().CreateObject("Another")->AddComponent<SoundSystem>();
    Step();
    EXPECT_EQ(SoundSystem::Instance(), first);
    // The duplicate's end must not mark the sound system as gone; only the end of the first one
    // does, below.
    EXPECT_FALSE(SoundSystem::IsDestroy());
    rt().Destroy(&first->GetSceneObject());
    Step();
    EXPECT_TRUE(SoundSystem::IsDestroy());
}
