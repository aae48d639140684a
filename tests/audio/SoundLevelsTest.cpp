// Mixer levels from switches and volumes, and the stored sound settings.
#include "audio/SoundTestContent.h"

#include "engine/core/Settings.h"

#include <fstream>
#include <sstream>

using SoundTest::SoundFixture;
using TestSupport::LogCapture;

namespace {

// Adds the audio system in SetUp but leaves loading the sound system to each test, so that a test
// can put stored settings in place first.
class SoundLevels : public SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        AddAudioSystem();
    }
    SoundSystem* Start(const std::string& stored = "") {
        // Has to come before loading, because the sound system picks up its stored settings while
        // it loads.
        if (!stored.empty()) rt().GetSettings().SetString(SoundSystem::AUDIO_SETTING, stored);
        sound = LoadSoundSystem();
        return sound;
    }
    std::string Stored() { return rt().GetSettings().GetString(SoundSystem::AUDIO_SETTING); }
    SoundSystem* sound = nullptr;
};

} // namespace

TEST(SoundMixerValue, IsAStraightLineFromMinus80To0AndNotClamped) {
    struct Case {
        // The expected values follow (volume - 1) * 80, so 0.75 gives -20. The last two cases lie
        // outside 0 to 1 and prove that the line simply continues.
        float volume, db;
    } cases[] = {{1, 0}, {0.5f, -40}, {0, -80}, {0.75f, -20}, {1.25f, 20}, {-0.5f, -120}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(SoundSystem::processMixerValue(c.volume), c.db) << c.volume;
}

TEST(AudioSettingJson, WritesTheSixFieldsInOrder) {
    AudioSetting s;
    s.musicEnabled = false;
    // Compares the exact text, which fixes the field order, the "1.0" form of whole volumes and
    // the defaults of full volume and switched on.
    EXPECT_EQ(s.ToJson(), R"({"sfxVolume":1.0,"musicVolume":1.0,"ambVolume":1.0,"musicEnabled":false,)"
                          R"("sfxEnabled":true,"ambEnabled":true})");
    s.sfxVolume = 0.25f;
    s.ambEnabled = false;
    EXPECT_EQ(AudioSetting::FromJson(s.ToJson()), s);
}

TEST(AudioSettingJson, DamagedTextYieldsNothing) {
    // Besides broken JSON, this covers valid JSON that is not an object and fields of the wrong
    // type: the number 1 is not accepted as a switch. One bad field rejects the whole record.
    for (const char* text : {"", "not json", "[1,2]", "\"text\"", R"({"sfxVolume":"loud"})",
                             R"({"musicEnabled":1})", R"({"sfxVolume":1.0,)"}) {
        std::string why;
        EXPECT_FALSE(AudioSetting::FromJson(text, &why)) << text;
        EXPECT_FALSE(why.empty()) << text;
    }
    // A missing field is not damage: it keeps its default.
    auto partial = AudioSetting::FromJson(R"({"musicVolume":0.5})");
    ASSERT_TRUE(partial);
    EXPECT_FLOAT_EQ(partial->musicVolume, 0.5f);
    EXPECT_TRUE(partial->sfxEnabled);
}

TEST_F(SoundLevels, SwitchingMusicOffSilencesItAndOnRestoresTheStoredVolume) {
    Start(R"({"musicVolume":0.5})");
    // A stored 0.5 maps to (0.5 - 1) * 80 = -40.
    EXPECT_FLOAT_EQ(Level(SoundSystem::MUSIC_VOLUME), -40);
    sound->OnEnableMusic(false);
    EXPECT_FLOAT_EQ(Level(SoundSystem::MUSIC_VOLUME), -80);
    EXPECT_FALSE(sound->IsMusicEnable());
    sound->OnEnableMusic(true);
    EXPECT_FLOAT_EQ(Level(SoundSystem::MUSIC_VOLUME), -40) << "the stored volume, not 0 dB";
}

TEST_F(SoundLevels, StatusChangesGoToTheirGroup) {
    Start();
    struct Case {
        SoundType type;
        const char* parameter;
    } cases[] = {{SoundType::MUSIC, SoundSystem::MUSIC_VOLUME},
                 {SoundType::SFX, SoundSystem::SFX_VOLUME},
                 {SoundType::AMBIENCE, SoundSystem::AMB_VOLUME},
                 {SoundType(7), SoundSystem::SFX_VOLUME}};
    for (const Case& c : cases) {
        sound->OnSoundStatusChanged(c.type, false);
        EXPECT_FLOAT_EQ(Level(c.parameter), -80) << int(c.type);
        // The group must be on again before the volume changes, since a change while off does not
        // reach the mixer.
        sound->OnSoundStatusChanged(c.type, true);
        sound->OnVolumeChanged(c.type, 0.5f);
        EXPECT_FLOAT_EQ(Level(c.parameter), -40) << int(c.type);
        // Takes a share of the current volume: half of 0.5 is 0.25, which is -60.
        sound->OnVolumeChangeByPercent(c.type, 0.5f, false);
        EXPECT_FLOAT_EQ(Level(c.parameter), -60) << int(c.type);
        sound->OnVolumeChanged(c.type, 1.0f);
    }
}

TEST_F(SoundLevels, AVolumeChangeWhileOffTouchesNeitherMixerNorSettings) {
    Start();
    sound->OnEnableMusic(false);
    std::string before = Stored();
    // The last argument says whether to store the value. With false, and music off, the call
    // leaves no trace at all.
    sound->OnMusicVolumeChange(0.5f, false);
    EXPECT_FLOAT_EQ(Level(SoundSystem::MUSIC_VOLUME), -80);
    EXPECT_FLOAT_EQ(sound->setting.musicVolume, 1.0f);
    EXPECT_EQ(Stored(), before);
    // Stored while off: the level follows once music is switched on.
    sound->OnMusicVolumeChange(0.25f, true);
    EXPECT_FLOAT_EQ(Level(SoundSystem::MUSIC_VOLUME), -80);
    sound->OnEnableMusic(true);
    // The stored 0.25 gives (0.25 - 1) * 80 = -60.
    EXPECT_FLOAT_EQ(Level(SoundSystem::MUSIC_VOLUME), -60);
}

TEST_F(SoundLevels, TemporaryLevelsLeaveTheStoredVolumesAlone) {
    Start(R"({"musicVolume":0.5,"ambVolume":0.5})");
    // Ambience stays at its authored level after loading until its switch is applied, so that is
    // done first.
    sound->OnEnableAmb(true);
    sound->LowerBGMVolume();
    // Lowering sets a fixed level of 0.75, whatever is stored, which here is louder than the
    // stored 0.5.
    EXPECT_FLOAT_EQ(Level(SoundSystem::MUSIC_VOLUME), -20);
    sound->ResumeBGMVolume();
    EXPECT_FLOAT_EQ(Level(SoundSystem::MUSIC_VOLUME), 0)
        << "back to full even though the stored volume is 0.5";
    sound->ReduceLoopTypeVolume();
    // The factor 0.4 is also absolute and gives -48, not 0.4 of the stored 0.5.
    EXPECT_FLOAT_EQ(Level(SoundSystem::MUSIC_VOLUME), SoundSystem::processMixerValue(0.4f));
    EXPECT_FLOAT_EQ(Level(SoundSystem::AMB_VOLUME), SoundSystem::processMixerValue(0.4f));
    sound->ResumeLoopTypeVolume();
    // This resume, unlike the one for background music, returns to the stored volumes.
    EXPECT_FLOAT_EQ(Level(SoundSystem::MUSIC_VOLUME), -40);
    EXPECT_FLOAT_EQ(Level(SoundSystem::AMB_VOLUME), -40);
    sound->OnMasterVolumeChange(0.5f);
    EXPECT_FLOAT_EQ(Level(SoundSystem::MASTER_VOLUME), -40);
    // The store and the record still agree after all the temporary changes, and the music volume
    // is the one loaded at the start.
    EXPECT_EQ(AudioSetting::FromJson(Stored()), sound->setting);
    EXPECT_FLOAT_EQ(sound->setting.musicVolume, 0.5f);
}

TEST_F(SoundLevels, LoweringMusicNeverBringsBackMusicThatIsOff) {
    Start();
    sound->OnEnableMusic(false);
    // Each of these three calls would set an audible level if it ignored the switch.
    sound->LowerBGMVolume();
    sound->ResumeBGMVolume();
    sound->ResumeLoopTypeVolume();
    EXPECT_FLOAT_EQ(Level(SoundSystem::MUSIC_VOLUME), -80);
}

TEST_F(SoundLevels, AfterARestartWithEffectsOffEffectsAreSilentAndAmbienceWaitsForItsSwitch) {
    Start(R"({"sfxEnabled":false,"ambEnabled":false})");
    // The effects switch is applied during loading, while ambience needs the explicit call below.
    EXPECT_FLOAT_EQ(Level(SoundSystem::SFX_VOLUME), -80);
    EXPECT_FLOAT_EQ(Level(SoundSystem::AMB_VOLUME), -6)
        << "the authored ambience level until its switch is applied";
    sound->OnEnableAmb(sound->IsAmbEnable());
    EXPECT_FLOAT_EQ(Level(SoundSystem::AMB_VOLUME), -80);
}

TEST_F(SoundLevels, DamagedStoredSettingsFallBackToTheDefaults) {
    // In turn: malformed text, valid JSON that is not an object, and a switch holding a string.
    for (const char* stored : {"{oops", "[]", R"({"musicEnabled":"no"})"}) {
        rt().GetSettings().SetString(SoundSystem::AUDIO_SETTING, stored);
        LogCapture log;
        SoundSystem* s = LoadSoundSystem();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->setting, AudioSetting()) << stored;
        EXPECT_FLOAT_EQ(Level(SoundSystem::MUSIC_VOLUME), 0) << stored;
        EXPECT_TRUE(log.Contains("unreadable")) << stored;
        // The loop loads a new sound system each time, so the old one is destroyed and a frame is
        // run before the next round.
        rt().Destroy(&s->GetSceneObject());
        Step();
    }
}

TEST_F(SoundLevels, SettingsAreStoredOnChangeOnPauseAndOnQuit) {
    Start();
    EXPECT_FALSE(rt().GetSettings().HasKey(SoundSystem::AUDIO_SETTING)) << "starting up is not a change";
    sound->OnEnableSFX(false);
    EXPECT_EQ(AudioSetting::FromJson(Stored())->sfxEnabled, false);
    // The file on disk follows at the frame's end, so a crash loses nothing the player switched.
    Step();
    std::ifstream file(rt().GetSettings().GetFilePath());
    std::stringstream text;
    text << file.rdbuf();
    // The record is a JSON string inside the settings file, which is why its quotes appear escaped
    // there.
    EXPECT_NE(text.str().find(R"(\"sfxEnabled\":false)"), std::string::npos) << text.str();

    // A change made straight to the record (the way old callers did) still reaches the store.
    sound->setting.musicVolume = 0.3f;
    // Pausing and quitting are checked with different fields, so the save on quit cannot pass on
    // the strength of the one made on pause.
    rt().SetApplicationPaused(true);
    EXPECT_FLOAT_EQ(AudioSetting::FromJson(Stored())->musicVolume, 0.3f);
    sound->setting.ambVolume = 0.7f;
    rt().NotifyQuit();
    EXPECT_FLOAT_EQ(AudioSetting::FromJson(Stored())->ambVolume, 0.7f);
}

TEST_F(SoundLevels, StoredSettingsComeBackInANewSession) {
    Start();
    sound->OnEnableMusic(false);
    sound->OnSFXVolumeChange(0.5f, true);
    // Runs one frame so that the settings reach the file before the runtime goes away.
    Step();
    std::string saved = Stored();
    // The old runtime is gone before the new one opens the same data folder. From here on the
    // sound pointer is stale, so the checks use the newly loaded system.
    runtime.reset();
    Engine::RuntimeConfig config{(root / "content").string(), (root / "data").string(), true};
    runtime = std::make_unique<Engine::Runtime>(config);
    // The new runtime has its own registry, so the audio types are registered again before
    // loading.
    RegisterAudioTypes(rt().GetRegistry());
    AddAudioSystem();
    SoundSystem* again = LoadSoundSystem();
    // Comparing the text covers all six fields, and the two levels below show that they were also
    // applied to the mixer.
    EXPECT_EQ(again->setting.ToJson(), saved);
    EXPECT_FLOAT_EQ(Level(SoundSystem::MUSIC_VOLUME), -80);
    EXPECT_FLOAT_EQ(Level(SoundSystem::SFX_VOLUME), -40);
}
