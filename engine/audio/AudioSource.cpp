/*
 * Forwards a source's settings and commands to its device, which keeps the voices and tells
 * sources apart by the id handed out at registration. Volume, mute and group share one mix, sent
 * again in full on each change so that sounding voices follow. Clip, loop and pitch reach the
 * device only with the next start.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/math/Mathf.h"

#include <cmath>

namespace Engine {

AudioSource::AudioSource(AudioDevice& device) : device(device), id(device.RegisterSource()) {}

AudioSource::~AudioSource() {
    device.StopVoices(id);
}

void AudioSource::SetPitch(float value) {
    // NaN leaves the old pitch in place; 10 becomes 4 and 0 becomes 0.1.
    if (!std::isnan(value)) pitch = Mathf::Clamp(value, MIN_PITCH, MAX_PITCH);
}

void AudioSource::SetVolume(float value) {
    if (std::isnan(value)) return;
    mix.volume = Mathf::Clamp01(value);
    device.SetVoicesMix(id, mix);
}

void AudioSource::SetMute(bool value) {
    mix.mute = value;
    device.SetVoicesMix(id, mix);
}

void AudioSource::SetOutputGroup(MixerGroupId group) {
    mix.group = group;
    device.SetVoicesMix(id, mix);
}

bool AudioSource::Play() {
    // The main clip has no scale of its own, so 1.0 leaves the mix volume as it is.
    return device.StartVoice(id, false, clip, loop, pitch, 1.0f, mix);
}

bool AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    if (std::isnan(volumeScale)) return false;
    return device.StartVoice(id, true, std::move(oneShot), false, pitch, volumeScale, mix);
}

void AudioSource::Pause() {
    device.SetVoicesPaused(id, true);
}

void AudioSource::UnPause() {
    device.SetVoicesPaused(id, false);
}

void AudioSource::Stop() {
    device.StopVoices(id);
}

bool AudioSource::IsPlaying() const {
    return device.AnyVoicePlaying(id);
}

bool AudioSource::IsPaused() const {
    return device.AnyVoicePaused(id);
}

float AudioSource::Time() const {
    const Voice* voice = device.MainVoice(id);
    return voice ? float(voice->position) : 0.0f;
}

} // namespace Engine
