/*
 * Exercises the playback clock of audio sources on a silent device, where time moves only when the
 * device is updated. A typical test gives the source a clip, calls Play, feeds frames through Run
 * and then asks what is still playing and at what time. The main clip and each one-shot take one
 * voice of the device, so the count of active voices shows which sounds have ended. Settings such
 * as loop and pitch go in before Play, because a voice takes them when it starts.
 */
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Engine;

namespace {

constexpr int32_t RATE = 22050;

// Makes a mono sine whose length in samples sets how long it plays: 0.5 s is 11025 samples.
// Rounding keeps a product that lands just under a whole number from losing a sample, and the peak
// of 8000 fits well within 16 bits.
std::shared_ptr<const AudioClip> Tone(double seconds, const char* name = "tone") {
    std::vector<int16_t> samples(size_t(std::lround(seconds * RATE)));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(8000.0 * std::sin(double(i) * 0.1));
    return AudioClip::FromSamples(std::move(samples), 1, RATE, name);
}

// A silent device driven frame by frame, as the main loop drives it headless.
class SilentPlayback : public ::testing::Test {
protected:
    void Run(double seconds, float dt = 1.0f / 60.0f) {
        // Time is rounded to whole frames. 0.1f is slightly more than 0.1, so 0.5 / 0.1f is just
        // under 5 and truncation would run four frames instead of five.
        for (int frames = int(std::lround(seconds / dt)); frames > 0; --frames)
            device.Update(dt);
    }

    // The order matters: members are destroyed in reverse, so the source goes first and can still
    // free its voices on a living device.
    AudioDevice device{AudioDeviceSettings{AudioOutputMode::SILENT, 8, 44100, 1024}};
    AudioSource source{device};
};

} // namespace

TEST_F(SilentPlayback, ClipEndsWhenItsLengthHasPassed) {
    // The clip lasts exactly 30, 15, 5 or 2 of these frames, so rounding in the clock must not
    // cost an extra one. The same source is used again after each ending.
    for (float dt : {1.0f / 60.0f, 1.0f / 30.0f, 0.1f, 0.25f}) {
        source.SetClip(Tone(0.5));
        ASSERT_TRUE(source.Play());
        EXPECT_TRUE(source.IsPlaying());
        Run(0.5 - dt, dt);
        EXPECT_TRUE(source.IsPlaying()) << "dt " << dt;
        EXPECT_NEAR(source.Time(), 0.5 - dt, 1e-4) << "dt " << dt;
        device.Update(dt);
        EXPECT_FALSE(source.IsPlaying()) << "dt " << dt;
        // After the end the time reads 0, not the clip's length.
        EXPECT_EQ(source.Time(), 0.0f);
        EXPECT_EQ(device.ActiveVoiceCount(), 0);
    }
}

TEST_F(SilentPlayback, LoopKeepsPlayingAndTimeWraps) {
    source.SetClip(Tone(0.5));
    source.SetLoop(true);
    ASSERT_TRUE(source.Play());
    // 2.2 s is four full passes of 0.5 s plus 0.2 s, which is the time expected below.
    Run(2.2, 0.1f);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 0.2, 1e-3);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(device.ActiveVoiceCount(), 0);
}

TEST_F(SilentPlayback, LoopIsTakenAtPlay) {
    source.SetClip(Tone(0.5));
    ASSERT_TRUE(source.Play());
    // The voice is already running as a single play, so this only affects a later Play.
    source.SetLoop(true);
    Run(0.6, 0.1f);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(SilentPlayback, PauseFreezesTimeUntilUnpaused) {
    source.SetClip(Tone(0.5));
    ASSERT_TRUE(source.Play());
    Run(0.2, 0.1f);
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(source.IsPaused());
    Run(5.0, 0.1f);
    EXPECT_NEAR(source.Time(), 0.2, 1e-4);
    source.UnPause();
    EXPECT_TRUE(source.IsPlaying());
    // This brings the clip to 0.4 s, so the time spent paused was not counted. The last 0.1 s then
    // ends it.
    Run(0.2, 0.1f);
    EXPECT_TRUE(source.IsPlaying());
    Run(0.1, 0.1f);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(SilentPlayback, DevicePauseHoldsEverySource) {
    AudioSource other(device);
    source.SetClip(Tone(0.5));
    other.SetClip(Tone(0.3));
    ASSERT_TRUE(source.Play());
    ASSERT_TRUE(other.Play());
    device.SetAllPaused(true);
    Run(1.0, 0.1f);
    EXPECT_EQ(source.Time(), 0.0f);
    device.SetAllPaused(false);
    // Counted from the release of the pause, the 0.3 s clip is over and the 0.5 s clip has 0.1 s
    // left.
    Run(0.4, 0.1f);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_FALSE(other.IsPlaying());
}

TEST_F(SilentPlayback, OneShotsOverlapEachOtherAndTheMainClip) {
    source.SetClip(Tone(1.0, "main"));
    ASSERT_TRUE(source.Play());
    ASSERT_TRUE(source.PlayOneShot(Tone(0.3, "a")));
    Run(0.1, 0.1f);
    ASSERT_TRUE(source.PlayOneShot(Tone(0.3, "b")));
    EXPECT_EQ(device.ActiveVoiceCount(), 3);
    EXPECT_NEAR(source.Time(), 0.1, 1e-4) << "time follows the main clip, not the one-shots";
    // At 0.3 s the first one-shot is over. The second began at 0.1 s and lasts until 0.4 s, after
    // which only the main clip remains.
    Run(0.2, 0.1f);
    EXPECT_EQ(device.ActiveVoiceCount(), 2);
    Run(0.1, 0.1f);
    EXPECT_EQ(device.ActiveVoiceCount(), 1);
    EXPECT_EQ(source.Clip()->Name(), "main");
}

TEST_F(SilentPlayback, OneShotAloneCountsAsPlaying) {
    ASSERT_TRUE(source.PlayOneShot(Tone(0.3)));
    EXPECT_TRUE(source.IsPlaying());
    // A one-shot makes the source count as playing, but the time belongs to the main clip, and
    // none is running.
    EXPECT_EQ(source.Time(), 0.0f);
    Run(0.3, 0.1f);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(SilentPlayback, PlayRestartsTheMainClipButLeavesOneShots) {
    source.SetClip(Tone(1.0));
    ASSERT_TRUE(source.Play());
    ASSERT_TRUE(source.PlayOneShot(Tone(1.0)));
    Run(0.5, 0.1f);
    // The running main voice is replaced, not joined by another, so the count stays at two. After
    // 0.5 s more the one-shot reaches its full second while the restarted clip is only halfway.
    ASSERT_TRUE(source.Play());
    EXPECT_EQ(source.Time(), 0.0f);
    EXPECT_EQ(device.ActiveVoiceCount(), 2);
    Run(0.5, 0.1f);
    EXPECT_EQ(device.ActiveVoiceCount(), 1);
}

TEST_F(SilentPlayback, PitchScalesHowFastTheClipRuns) {
    struct Case {
        float pitch;
        // A one-second clip is heard for 1 / pitch seconds. The pitch of 100 is beyond the limit
        // and must run at MAX_PITCH.
        double heardSeconds;
    } cases[] = {{2.0f, 0.5}, {0.5f, 2.0}, {100.0f, 1.0 / AudioSource::MAX_PITCH}};
    for (const Case& c : cases) {
        source.SetClip(Tone(1.0));
        source.SetPitch(c.pitch);
        ASSERT_TRUE(source.Play());
        Run(c.heardSeconds - 0.05, 0.05f);
        EXPECT_TRUE(source.IsPlaying()) << "pitch " << c.pitch;
        Run(0.05, 0.05f);
        EXPECT_FALSE(source.IsPlaying()) << "pitch " << c.pitch;
    }
}

TEST_F(SilentPlayback, NothingToPlayOrNoChannelLeftFails) {
    EXPECT_FALSE(source.Play());
    EXPECT_FALSE(source.PlayOneShot(nullptr));
    source.SetClip(Tone(1.0));
    // One-shots take every channel, so Play has none left even though a clip is set. The failed
    // Play must not leave the source looking paused.
    for (int i = 0; i < device.ChannelCount(); ++i)
        ASSERT_TRUE(source.PlayOneShot(source.Clip()));
    EXPECT_FALSE(source.Play());
    EXPECT_FALSE(source.IsPaused());
    Run(1.0, 0.1f);
    EXPECT_TRUE(source.Play()) << "channels come back once their sounds end";
}

TEST_F(SilentPlayback, DestroyedSourceFreesItsChannels) {
    {
        AudioSource shortLived(device);
        shortLived.SetClip(Tone(1.0));
        // A looping voice would not end by itself, so the zero count after the block can only come
        // from the source's destructor.
        shortLived.SetLoop(true);
        ASSERT_TRUE(shortLived.Play());
        ASSERT_TRUE(shortLived.PlayOneShot(Tone(1.0)));
        EXPECT_EQ(device.ActiveVoiceCount(), 2);
    }
    EXPECT_EQ(device.ActiveVoiceCount(), 0);
}

TEST_F(SilentPlayback, BadFrameTimesDoNotMoveTheClock) {
    source.SetClip(Tone(0.5));
    ASSERT_TRUE(source.Play());
    // NaN needs its own case: it compares false with every number, so a plain test for negative
    // times would let it through and spoil the clock.
    for (float dt : {-1.0f, NAN, 0.0f})
        device.Update(dt);
    EXPECT_EQ(source.Time(), 0.0f);
    EXPECT_TRUE(source.IsPlaying());
}

TEST_F(SilentPlayback, SilentModeIsSilent) {
    EXPECT_TRUE(device.IsSilent());
}
