#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace Engine;

namespace {

// These tests must never reach a real sound card, whatever the environment says.
void UseDummyAudioDriver() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

std::shared_ptr<const AudioClip> Tone(double seconds) {
    std::vector<int16_t> samples(size_t(std::lround(seconds * 22050)));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(8000.0 * std::sin(double(i) * 0.1));
    return AudioClip::FromSamples(std::move(samples), 1, 22050, "tone");
}

// A real SDL_mixer device on SDL's dummy driver (ctest sets SDL_AUDIODRIVER=dummy): the same
// bookkeeping as the silent output, now also driving mixer channels.
class RealDevice : public ::testing::Test {
protected:
    void SetUp() override {
        UseDummyAudioDriver();
        mixer.ExposeParameter("SFXVolume", mixer.AddGroup("SFX"));
        device =
            std::make_unique<AudioDevice>(AudioDeviceSettings{AudioOutputMode::DEVICE, 4, 44100, 512}, mixer);
        if (device->IsSilent()) GTEST_SKIP() << "SDL_mixer does not open here";
        // SDL_mixer marks a paused channel with the tick of the pause, so a pause in SDL's first
        // millisecond reads as "not paused". A program never pauses that early; a test can.
        while (SDL_GetTicks() == 0)
            SDL_Delay(1);
    }

    AudioMixer mixer;
    std::unique_ptr<AudioDevice> device;
};

} // namespace

TEST(AudioDevice, AutoModeTreatsTheDummyDriverAsNoDevice) {
    UseDummyAudioDriver();
    AudioDevice device;
    EXPECT_TRUE(device.IsSilent());
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO)) << "the probe leaves SDL audio as it found it";
}

TEST_F(RealDevice, PlaysOnMixerChannelsWithTheSameClock) {
    AudioSource source(*device);
    source.SetClip(Tone(0.3));
    ASSERT_TRUE(source.Play());
    EXPECT_EQ(Mix_Playing(-1), 1);
    for (int i = 0; i < 2; ++i)
        device->Update(0.1f);
    EXPECT_TRUE(source.IsPlaying());
    device->Update(0.1f);
    EXPECT_FALSE(source.IsPlaying()) << "the bookkeeping, not the device's buffer, decides";
}

TEST_F(RealDevice, PauseAndStopReachTheChannel) {
    AudioSource source(*device);
    source.SetClip(Tone(0.3));
    source.SetLoop(true);
    ASSERT_TRUE(source.Play());
    source.Pause();
    EXPECT_EQ(Mix_Paused(-1), 1);
    source.UnPause();
    EXPECT_EQ(Mix_Paused(-1), 0);
    source.Stop();
    EXPECT_EQ(Mix_Playing(-1), 0) << "Stop halts the channel at once";
}

TEST_F(RealDevice, ChannelVolumeFollowsSourceAndMixer) {
    AudioSource source(*device);
    source.SetClip(Tone(5.0));
    source.SetOutputGroup(device->Mixer().FindGroup("SFX"));
    source.SetVolume(0.5f);
    ASSERT_TRUE(source.Play());
    int channel = -1;
    for (int c = 0; c < device->ChannelCount(); ++c)
        if (Mix_Playing(c)) channel = c;
    ASSERT_GE(channel, 0);
    EXPECT_EQ(Mix_Volume(channel, -1), 64);

    device->Mixer().SetFloat("SFXVolume", -6.0206f);
    device->Update(0.01f);
    EXPECT_EQ(Mix_Volume(channel, -1), 32);
    device->Mixer().SetFloat("SFXVolume", AudioMixer::SILENCE_DB);
    device->Update(0.01f);
    EXPECT_EQ(Mix_Volume(channel, -1), 0);
    source.SetMute(true);
    device->Mixer().SetFloat("SFXVolume", 0.0f);
    device->Update(0.01f);
    EXPECT_EQ(Mix_Volume(channel, -1), 0);
    source.SetMute(false);
    EXPECT_EQ(Mix_Volume(channel, -1), 64) << "source changes apply at once";
}

TEST_F(RealDevice, PitchedAndOneShotPlaysShareTheChannels) {
    AudioSource source(*device);
    source.SetClip(Tone(0.4));
    source.SetPitch(2.0f);
    ASSERT_TRUE(source.Play());
    source.SetPitch(1.0f); // pitch is taken at play: the main clip keeps running at 2
    ASSERT_TRUE(source.PlayOneShot(Tone(0.4)));
    EXPECT_EQ(Mix_Playing(-1), 2);
    device->Update(0.21f);
    EXPECT_EQ(device->ActiveVoiceCount(), 1) << "the pitched clip ran twice as fast";
    device->Update(0.2f);
    EXPECT_EQ(device->ActiveVoiceCount(), 0);
}

TEST_F(RealDevice, OnlyOneDeviceHoldsTheMixer) {
    AudioDevice second(AudioDeviceSettings{AudioOutputMode::DEVICE, 4, 44100, 512});
    EXPECT_TRUE(second.IsSilent());
    AudioSource source(second);
    source.SetClip(Tone(0.2));
    EXPECT_TRUE(source.Play());
    EXPECT_EQ(Mix_Playing(-1), 0);
}
