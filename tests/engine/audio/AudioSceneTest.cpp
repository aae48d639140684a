// The audio system in the frame loop and the scene's audio source component, on the silent output.
#include "support/engine/RuntimeFixture.h"

#include "support/audio/SilentWav.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"

#include <cstring>
#include <fstream>

using namespace Engine;
using TestSupport::LogCapture;
using TestSupport::RuntimeFixture;
using TestSupport::WavBytes;

namespace {

// One frame at 60 per second, used to turn clip lengths into numbers of steps.
constexpr float FRAME = 1.0f / 60.0f;


// A runtime with a three-group mixer description and a half-second clip among its content. Tests
// add the audio system themselves, so one can run without it and another can replace the mixer
// description first.
class AudioScene : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        // Scene files name the component by its type string, so the type must be registered before
        // LoadSource loads one.
        RegisterAudioComponents(rt().GetRegistry());
        WriteContent("Sounds/mixer.json", R"({"groups": [{"name": "Master", "parameter": "MasterVolume"},
            {"name": "Music", "parent": "Master", "parameter": "MusicVolume"},
            {"name": "SFX", "parent": "Master", "parameter": "SFXVolume"}]})");
        WriteContent("Sounds/half.wav", WavBytes(0.5));
    }
    // The mixer description has been read by the time this returns, so a test that wants a
    // different one must write it beforehand.
    AudioSystem& AddAudioSystem() { return *rt().AddSystem(std::make_unique<AudioSystem>(rt())); }
    // Builds a scene with a single speaker and returns its component. The fields are pasted after
    // a comma into the component's JSON object, so they must be at least one member, without the
    // enclosing braces.
    AudioSourceComponent* LoadSource(const std::string& fields) {
        WriteContent("Scenes/Speaker.json", R"({"objects": [{"name": "Speaker", "components": [
            {"type": "Engine.AudioSource", )" + fields +
                                                "}]}]}");
        rt().LoadSceneNow("Speaker");
        return rt().FindObjectOfType<AudioSourceComponent>();
    }
};

} // namespace

TEST_F(AudioScene, WithoutAnAudioSystemASourceKeepsItsSettingsAndPlaysNothing) {
    AudioSourceComponent* speaker =
        LoadSource(R"("clip": "Sounds/half.wav", "playOnStart": true, "volume": 0.25)");
    ASSERT_NE(speaker, nullptr);
    Step();
    // The component keeps its own settings and only has an AudioSource behind it when an audio
    // system exists. Here Play reports failure, while the volume from the scene file can still be
    // read.
    EXPECT_FALSE(speaker->Play());
    EXPECT_FALSE(speaker->IsPlaying());
    EXPECT_EQ(speaker->GetSource(), nullptr);
    EXPECT_FLOAT_EQ(speaker->GetVolume(), 0.25f);
    // With no source to act on, these calls must simply return.
    speaker->Stop();
    speaker->Pause();
}

TEST_F(AudioScene, PlayOnStartPlaysForTheClipsLengthInRealTime) {
    AudioSystem& audio = AddAudioSystem();
    AudioSourceComponent* speaker = LoadSource(R"("clip": "Sounds/half.wav", "playOnStart": true)");
    EXPECT_TRUE(audio.GetDevice().IsSilent());
    Step();
    ASSERT_TRUE(speaker->IsPlaying());
    // The game's time scale does not slow sound down.
    Time::SetTimeScale(0);
    // Half a second is about 30 frames. Stopping two frames early leaves room for the rounding in
    // the division and the conversion to int, and the three further steps below then pass the end
    // for certain.
    Step(int(0.5f / FRAME) - 2);
    EXPECT_TRUE(speaker->IsPlaying());
    Step(3);
    EXPECT_FALSE(speaker->IsPlaying());
    // The time scale is static state, so it is put back for whatever runs next.
    Time::SetTimeScale(1);
}

TEST_F(AudioScene, DataSettingsReachTheSource) {
    AudioSystem& audio = AddAudioSystem();
    // The clip path has no extension here and must still find the wav file.
    AudioSourceComponent* speaker =
        LoadSource(R"("clip": "Sounds/half", "loop": true, "volume": 0.5, "pitch": 2, "output": "Music")");
    ASSERT_TRUE(speaker->Play());
    AudioSource* source = speaker->GetSource();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->Loop());
    EXPECT_FLOAT_EQ(source->Volume(), 0.5f);
    EXPECT_FLOAT_EQ(source->Pitch(), 2.0f);
    EXPECT_EQ(source->OutputGroup(), audio.GetMixer().FindGroup("Music"));
    // An unknown name falls back to the master, and the change reaches the existing source without
    // another Play.
    speaker->SetOutputGroup("NoSuchGroup");
    EXPECT_EQ(source->OutputGroup(), MASTER_GROUP);
}

TEST_F(AudioScene, ApplicationPauseHoldsEverySoundUntilResumed) {
    AudioSystem& audio = AddAudioSystem();
    AudioSourceComponent* speaker = LoadSource(R"("clip": "Sounds/half.wav")");
    Step();
    ASSERT_TRUE(speaker->Play());
    // Six frames use up about 0.1 s of the half-second clip.
    Step(6);
    float heldAt = speaker->GetSource()->Time();
    rt().SetApplicationPaused(true);
    EXPECT_TRUE(audio.GetDevice().AllPaused());
    // Sixty frames are a full second, twice the clip's length, so a clock that kept running would
    // have ended the sound.
    Step(60);
    EXPECT_FLOAT_EQ(speaker->GetSource()->Time(), heldAt);
    rt().SetApplicationPaused(false);
    EXPECT_FALSE(audio.GetDevice().AllPaused());
    EXPECT_TRUE(speaker->IsPlaying())
        << "most of the clip must still be left after a second in the background";
}

TEST_F(AudioScene, SwitchingASourceOffStopsIt) {
    AddAudioSystem();
    // The clip loops and would not end by itself, so only the switch-off can make it stop.
    AudioSourceComponent* speaker = LoadSource(R"("clip": "Sounds/half.wav", "loop": true)");
    ASSERT_TRUE(speaker->Play());
    speaker->SetEnabled(false);
    EXPECT_FALSE(speaker->IsPlaying());
}

TEST_F(AudioScene, BadClipsAreLoggedOnceAndPlayNothing) {
    AddAudioSystem();
    WriteContent("Sounds/broken.wav", "RIFF but not really");
    // One file does not exist, one cannot be decoded and one path leads out of the content
    // directory.
    for (const char* path : {"Sounds/missing.wav", "Sounds/broken.wav", "../outside.wav"}) {
        LogCapture log;
        EXPECT_EQ(LoadAudioClip(path), nullptr) << path;
        // The second request for the same path must fail too, but without reporting again. The
        // capture spans both calls, and its limit of two leaves room for a single failure that
        // logs two lines.
        EXPECT_EQ(LoadAudioClip(path), nullptr) << path;
        EXPECT_FALSE(log.errors.empty()) << path;
        EXPECT_LE(log.errors.size(), 2u) << path << ": a bad clip is reported once, not on every play";
    }
}

TEST_F(AudioScene, ClipsLoadOnceAndAreNamedByContentPath) {
    AddAudioSystem();
    auto first = LoadAudioClip("Sounds/half.wav");
    ASSERT_NE(first, nullptr);
    // The pointers are compared, not the samples: the second request must return the very same
    // clip.
    EXPECT_EQ(first, LoadAudioClip("Sounds/half.wav"));
    EXPECT_EQ(first->Name(), "Sounds/half.wav");
    EXPECT_NEAR(first->Length(), 0.5, 1e-3);
}

TEST_F(AudioScene, ADamagedMixerDescriptionLeavesTheMasterGroup) {
    WriteContent("Sounds/mixer.json", "{ not json");
    // The capture has to exist before the system is added, because the error is logged while the
    // system is set up.
    LogCapture log;
    AudioSystem& audio = AddAudioSystem();
    EXPECT_EQ(audio.GetMixer().GroupCount(), 1);
    EXPECT_TRUE(log.Contains("Sounds/mixer"));
}

TEST_F(AudioScene, SourcesOutlivingTheirSystemDoNotTouchTheDevice) {
    // A separate runtime is needed because the test destroys it while a sound is playing. It
    // shares the fixture's content directory, so the half-second clip is found there.
    auto standalone = std::make_unique<Runtime>(RuntimeConfig{root.string() + "/content", "", true});
    standalone->GetRegistry().RegisterComponent<AudioSourceComponent>("Engine.AudioSource");
    standalone->AddSystem(std::make_unique<AudioSystem>(*standalone));
    SceneObject* obj = standalone->CreateObject("Speaker");
    auto* speaker = obj->AddComponent<AudioSourceComponent>();
    speaker->SetClipPath("Sounds/half.wav");
    ASSERT_TRUE(speaker->Play());
    standalone.reset(); // sanitizers catch a source stopping voices on a freed device
}
