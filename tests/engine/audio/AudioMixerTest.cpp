/*
 * Checks the arithmetic that turns decibel levels on a tree of groups into the linear gain of a
 * voice. Several tests start from a mixer whose named parameters are bound to groups, set levels
 * by name and read back the gain multiplied along the path to the master. Two more build the tree
 * from JSON text, where a load yields either a mixer or an error message. The last one reads a
 * content directory named by an environment variable and is skipped when that is not set.
 */
#include "engine/audio/AudioMixer.h"
#include "engine/audio/Voice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace Engine;

namespace {

// The routing the game uses: three groups under the master, each with its exposed level.
AudioMixer GameLikeMixer() {
    AudioMixer mixer;
    mixer.ExposeParameter("MasterVolume", MASTER_GROUP);
    // AddGroup returns the new group's id, which is bound to the parameter at once. With no parent
    // argument the group hangs under the master, so the master level scales it too.
    mixer.ExposeParameter("MusicVolume", mixer.AddGroup("Music"));
    mixer.ExposeParameter("SFXVolume", mixer.AddGroup("SFX"));
    mixer.ExposeParameter("AmbienceVolume", mixer.AddGroup("Ambience"));
    return mixer;
}

} // namespace

TEST(AudioMixer, DecibelsToGain) {
    // The gain is 10^(dB/20): -20 dB gives 10^-1 = 0.1, and -79.9 dB still gives about 1e-4. At
    // -80 dB the gain drops to exactly 0 instead of continuing the curve, and minus infinity and
    // NaN also end as silence.
    struct Case {
        float db, gain;
    } cases[] = {{0.0f, 1.0f},   {-6.0206f, 0.5f}, {-20.0f, 0.1f},  {-40.0f, 0.01f},   {-79.9f, 1.0116e-4f},
                 {-80.0f, 0.0f}, {-200.0f, 0.0f},  {6.0206f, 2.0f}, {-INFINITY, 0.0f}, {NAN, 0.0f}};
    // The tolerance is 0.1% of the expected gain plus a tiny constant. Where silence is expected
    // only 1e-9 remains, so a leftover gain of 1e-4 at -80 dB would fail.
    for (const Case& c : cases)
        EXPECT_NEAR(AudioMixer::DbToGain(c.db), c.gain, c.gain * 1e-3f + 1e-9f) << c.db;
    for (float gain : {1.0f, 0.5f, 0.01f, 2.0f})
        EXPECT_NEAR(AudioMixer::DbToGain(AudioMixer::GainToDb(gain)), gain, 1e-5f);
    // The logarithm of 0 is minus infinity and a gain of 1e-9 would be -180 dB, so both must stop
    // at the floor.
    EXPECT_EQ(AudioMixer::GainToDb(0.0f), AudioMixer::SILENCE_DB);
    EXPECT_EQ(AudioMixer::GainToDb(1e-9f), AudioMixer::SILENCE_DB);
}

TEST(AudioMixer, ParametersAreSetAndReadByName) {
    AudioMixer mixer = GameLikeMixer();
    EXPECT_TRUE(mixer.SetFloat("MusicVolume", -40.0f));
    EXPECT_EQ(mixer.GetFloat("MusicVolume"), -40.0f);
    // The value lives on the group the parameter is bound to, so reading by name and reading by
    // group id agree.
    EXPECT_EQ(mixer.GroupVolumeDb(mixer.FindGroup("Music")), -40.0f);
    EXPECT_EQ(mixer.GetFloat("SFXVolume"), 0.0f) << "other groups are untouched";
    // Values are kept as given, even past the silence floor or above 0 dB.
    EXPECT_TRUE(mixer.SetFloat("SFXVolume", -120.0f));
    EXPECT_EQ(mixer.GetFloat("SFXVolume"), -120.0f);

    EXPECT_FALSE(mixer.SetFloat("musicvolume", 0.0f)) << "names are exact";
    EXPECT_FALSE(mixer.GetFloat("Nope").has_value());
    // A refused value must leave the old level alone, which the next line confirms: still -40 dB,
    // not NaN.
    EXPECT_FALSE(mixer.SetFloat("MusicVolume", NAN));
    EXPECT_EQ(mixer.GetFloat("MusicVolume"), -40.0f);
    EXPECT_FALSE(mixer.ExposeParameter("MusicVolume", MASTER_GROUP)) << "a name binds once";
    // The mixer has four groups, so 42 is no valid id and nothing is bound.
    EXPECT_FALSE(mixer.ExposeParameter("Other", 42));
}

TEST(AudioMixer, GroupGainIsTheProductUpToTheMaster) {
    AudioMixer mixer = GameLikeMixer();
    MixerGroupId music = mixer.FindGroup("Music");
    MixerGroupId sfx = mixer.FindGroup("SFX");
    // Voices sits two levels below the master, so its gain needs three factors.
    MixerGroupId voices = mixer.AddGroup("Voices", sfx);
    mixer.SetFloat("MasterVolume", -6.0206f);
    mixer.SetFloat("SFXVolume", -20.0f);
    mixer.SetGroupVolumeDb(voices, -6.0206f);
    // Music itself is at 0 dB, so only the master's factor of 0.5 is left. For SFX it is 0.5 * 0.1
    // = 0.05, and for Voices 0.5 * 0.1 * 0.5 = 0.025.
    EXPECT_NEAR(mixer.EffectiveGain(music), 0.5f, 1e-4f);
    EXPECT_NEAR(mixer.EffectiveGain(sfx), 0.05f, 1e-5f);
    EXPECT_NEAR(mixer.EffectiveGain(voices), 0.025f, 1e-5f);
    EXPECT_NEAR(mixer.EffectiveGain(NO_GROUP), 0.5f, 1e-4f) << "unknown groups play through the master";

    // Muting a group the game's way: its parameter at the floor silences it and nothing else.
    mixer.SetFloat("MusicVolume", AudioMixer::SILENCE_DB);
    EXPECT_EQ(mixer.EffectiveGain(music), 0.0f);
    EXPECT_GT(mixer.EffectiveGain(sfx), 0.0f);
    mixer.SetFloat("MasterVolume", AudioMixer::SILENCE_DB);
    // One zero factor at the top is enough to silence a group two levels down.
    EXPECT_EQ(mixer.EffectiveGain(voices), 0.0f);
}

TEST(AudioMixer, GroupNamesAreUniqueAndParentsMustExist) {
    AudioMixer mixer;
    // A fresh mixer already holds its master, which is why adding that name again is refused
    // below.
    EXPECT_EQ(mixer.GroupName(MASTER_GROUP), "Master");
    EXPECT_EQ(mixer.AddGroup("Master"), NO_GROUP);
    EXPECT_EQ(mixer.AddGroup("Orphan", 7), NO_GROUP);
    EXPECT_EQ(mixer.AddGroup(""), NO_GROUP);
    // Refused additions leave nothing behind: the count is still the master alone.
    EXPECT_EQ(mixer.GroupCount(), 1);
}

TEST(AudioMixer, VoiceGainCombinesSourceAndGroups) {
    AudioMixer mixer = GameLikeMixer();
    mixer.SetFloat("MasterVolume", -6.0206f);
    mixer.SetFloat("SFXVolume", -6.0206f);
    Voice voice;
    // The three factors are the source's volume 0.8, the voice's own scale 0.5 and the group gain
    // 0.5 * 0.5 = 0.25, so 0.1 in all.
    voice.mix = SourceMix{0.8f, false, mixer.FindGroup("SFX")};
    voice.volumeScale = 0.5f;
    EXPECT_NEAR(VoiceGain(voice, mixer), 0.8f * 0.5f * 0.25f, 1e-5f);
    voice.mix.mute = true;
    EXPECT_EQ(VoiceGain(voice, mixer), 0.0f);
    voice.mix = SourceMix{1.0f, false, MASTER_GROUP};
    voice.volumeScale = 1.0f;
    // 12 dB is a gain of about 4, which must be cut to 1.
    mixer.SetFloat("MasterVolume", 12.0f);
    EXPECT_EQ(VoiceGain(voice, mixer), 1.0f) << "boosts saturate at full channel volume";
}

TEST(AudioMixer, ReadsItsDescriptionFromJson) {
    MixerLoadResult loaded = AudioMixer::FromJson(R"({"groups": [
        {"name": "Master", "parameter": "MasterVolume"},
        {"name": "Music", "parent": "Master", "volumeDb": -3, "parameter": "MusicVolume"},
        {"name": "Stingers", "parent": "Music"}]})");
    ASSERT_TRUE(loaded.mixer) << loaded.error;
    const AudioMixer& mixer = *loaded.mixer;
    EXPECT_EQ(mixer.GroupCount(), 3);
    EXPECT_EQ(mixer.GetFloat("MusicVolume"), -3.0f);
    // Stingers gives no level of its own and counts as 0 dB, so its gain is just that of its
    // parent, about 0.708.
    EXPECT_NEAR(mixer.EffectiveGain(mixer.FindGroup("Stingers")), AudioMixer::DbToGain(-3.0f), 1e-6f);
}

TEST(AudioMixer, DamagedDescriptionsAreRefusedWithAReason) {
    // A description needs a non-empty list of named groups that starts with a parentless master.
    // Later groups must name a parent already listed; unlike AddGroup, leaving it out does not
    // mean the master. Repeated names or parameters and values of the wrong type are refused as
    // well.
    const char* cases[] = {
        "",
        "{not json",
        "[]",
        R"({"groups": []})",
        R"({"groups": "Master"})",
        R"({"groups": [{"parameter": "X"}]})",
        R"({"groups": [{"name": "Master", "parent": "Master"}]})",
        R"({"groups": [{"name": "Master"}, {"name": "Music"}]})",
        R"({"groups": [{"name": "Master"}, {"name": "Music", "parent": "Later"}, {"name": "Later", "parent": "Master"}]})",
        R"({"groups": [{"name": "Master"}, {"name": "Master", "parent": "Master"}]})",
        R"({"groups": [{"name": "Master", "volumeDb": "loud"}]})",
        R"({"groups": [{"name": "Master", "parameter": "V"}, {"name": "A", "parent": "Master", "parameter": "V"}]})",
        R"({"groups": [{"name": "Master", "parameter": 3}]})",
    };
    for (const char* text : cases) {
        MixerLoadResult loaded = AudioMixer::FromJson(text);
        EXPECT_FALSE(loaded.mixer) << text;
        EXPECT_FALSE(loaded.error.empty()) << text;
    }
}

TEST(AudioMixer, ContentMixerExposesTheFourLevels) {
    const char* dir = std::getenv("TALL_CONTENT_DIR");
    if (!dir) GTEST_SKIP() << "TALL_CONTENT_DIR is not set";
    std::ifstream file(std::string(dir) + "/Sounds/mixer.json");
    ASSERT_TRUE(file);
    std::stringstream text;
    text << file.rdbuf();
    MixerLoadResult loaded = AudioMixer::FromJson(text.str());
    ASSERT_TRUE(loaded.mixer) << loaded.error;
    for (const char* name : {"MasterVolume", "MusicVolume", "SFXVolume", "AmbienceVolume"}) {
        // GetFloat returns an empty optional for a name that is not exposed, so this must hold
        // before the value is dereferenced.
        ASSERT_TRUE(loaded.mixer->GetFloat(name).has_value()) << name;
        EXPECT_EQ(*loaded.mixer->GetFloat(name), 0.0f) << name;
    }
    // Each level drives its own group: silencing one leaves the others audible.
    loaded.mixer->SetFloat("MusicVolume", AudioMixer::SILENCE_DB);
    EXPECT_EQ(loaded.mixer->EffectiveGain(loaded.mixer->FindGroup("Music")), 0.0f);
    // Exact comparison works because the levels were just found to be 0 dB, and the product of
    // unit gains is exactly 1.
    EXPECT_EQ(loaded.mixer->EffectiveGain(loaded.mixer->FindGroup("SFX")), 1.0f);
    EXPECT_EQ(loaded.mixer->EffectiveGain(loaded.mixer->FindGroup("Ambience")), 1.0f);
}
