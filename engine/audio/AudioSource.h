// A player of clips on an AudioDevice: one main clip (with loop and pitch) plus any number of
// one-shots layered on top, all routed to one mixer group. A plain object; a scene component
// owns one. The clip, loop and pitch are taken when Play starts; volume, mute and group apply live.
#pragma once

#include "engine/audio/Voice.h"

#include <cstdint>
#include <memory>

namespace Engine {

class AudioClip;
class AudioDevice;

class AudioSource {
public:
    // Pitch outside this range is clamped; pitch resamples, so it changes speed and length too.
    static constexpr float MIN_PITCH = 0.1f;
    static constexpr float MAX_PITCH = 4.0f;

    // The device must outlive the source.
    explicit AudioSource(AudioDevice& device);
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    // What Play starts
    void SetClip(std::shared_ptr<const AudioClip> value) { clip = std::move(value); }
    const std::shared_ptr<const AudioClip>& Clip() const { return clip; }
    void SetLoop(bool value) { loop = value; }
    bool Loop() const { return loop; }
    void SetPitch(float value);
    float Pitch() const { return pitch; }

    // Loudness and routing, applied to every sound of this source at once
    // Volume in [0, 1], clamped.
    void SetVolume(float value);
    float Volume() const { return mix.volume; }
    void SetMute(bool value);
    bool Mute() const { return mix.mute; }
    void SetOutputGroup(MixerGroupId group);
    MixerGroupId OutputGroup() const { return mix.group; }

    // Playback
    // Starts the clip from its beginning, replacing the main clip in play (one-shots go on).
    // False when there is no clip or every channel is taken.
    bool Play();
    // Plays a clip once on top of whatever plays, at volume × volumeScale; does not change Clip().
    bool PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.0f);
    // Holds every sound of this source where it is; UnPause carries on from there.
    void Pause();
    void UnPause();
    // Ends every sound of this source.
    void Stop();
    // True while any sound of this source plays and is not paused.
    bool IsPlaying() const;
    bool IsPaused() const;
    // Seconds into the main clip (wrapping for loops); 0 when it is not in play.
    float Time() const;

private:
    AudioDevice& device;
    uint32_t id;
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    float pitch = 1.0f;
    SourceMix mix;
};

} // namespace Engine
