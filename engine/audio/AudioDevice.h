// The application's sound output: a fixed set of channels, the mixer that sets their loudness, and
// the per-frame clock of everything playing. Owned by the application; every AudioSource must be
// destroyed before its device. Main thread only.
#pragma once

#include "engine/audio/AudioMixer.h"
#include "engine/audio/Voice.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

class AudioOutput;

enum class AudioOutputMode : int32_t {
    AUTO = 0,   // a real device when there is one; SDL's dummy driver counts as none
    SILENT = 1, // never open a device (headless runs)
    DEVICE = 2, // open SDL_mixer even on the dummy driver; silent only when that fails
};

struct AudioDeviceSettings {
    AudioOutputMode mode = AudioOutputMode::AUTO;
    int32_t channels = 32; // sounds that can play at once, music and ambience included
    int32_t frequency = 44100;
    int32_t bufferFrames = 1024;
};

class AudioDevice {
public:
    // Opens the output (falling back to silence, with a warning, when no device opens).
    explicit AudioDevice(const AudioDeviceSettings& settings = {}, AudioMixer mixer = AudioMixer());
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // True when nothing is heard: the clock still runs, so sounds end as they would aloud.
    bool IsSilent() const;
    AudioMixer& Mixer() { return mixer; }
    const AudioMixer& Mixer() const { return mixer; }

    // Called once a frame by the main loop: moves every playing sound on by dt seconds, frees the
    // channels of sounds that ended, and applies mixer and source volume changes.
    void Update(float dt);

    // Holds or releases every sound at once, e.g. while the application is in the background.
    void SetAllPaused(bool paused);
    bool AllPaused() const { return allPaused; }

    int32_t ChannelCount() const { return int32_t(voices.size()); }
    // Channels that hold a sound now, paused ones included.
    int32_t ActiveVoiceCount() const;

private:
    friend class AudioSource;

    // The source side: voices are found by the id of the source that started them.
    uint32_t RegisterSource() { return nextOwner++; }
    void StopVoices(uint32_t owner);
    bool StartVoice(uint32_t owner, bool oneShot, std::shared_ptr<const AudioClip> clip, bool loop,
                    float pitch, float volumeScale, const SourceMix& mix);
    void SetVoicesPaused(uint32_t owner, bool paused);
    void SetVoicesMix(uint32_t owner, const SourceMix& mix);
    bool AnyVoicePlaying(uint32_t owner) const;
    bool AnyVoicePaused(uint32_t owner) const;
    const Voice* MainVoice(uint32_t owner) const;

    int32_t FreeChannel() const;
    void Free(int32_t channel);

    AudioMixer mixer;
    std::unique_ptr<AudioOutput> output;
    std::vector<Voice> voices; // one per channel
    uint32_t nextOwner = 1;
    bool allPaused = false;
};

} // namespace Engine
