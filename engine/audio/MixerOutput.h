// The audible output: SDL_mixer channels fed with clips converted to the device's format (and
// resampled for pitch). SDL_mixer is one per process, so at most one MixerOutput exists at a time.
#pragma once

#include "engine/audio/AudioOutput.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

struct Mix_Chunk;

namespace Engine {

struct AudioDeviceSettings;

class MixerOutput final : public AudioOutput {
public:
    // Opens SDL audio and SDL_mixer; nothing (with the reason in whySilent) when there is no device,
    // when the dummy driver is all there is and dummyIsSilent is set, or when another output holds the mixer.
    static std::unique_ptr<AudioOutput> Open(const AudioDeviceSettings& settings, bool dummyIsSilent,
                                             std::string& whySilent);
    ~MixerOutput() override;

    bool IsSilent() const override { return false; }
    bool Start(int32_t channel, const std::shared_ptr<const AudioClip>& clip, float pitch, bool loop,
               float gain) override;
    void Halt(int32_t channel) override;
    void SetPaused(int32_t channel, bool paused) override;
    void SetGain(int32_t channel, float gain) override;
    bool IsSounding(int32_t channel) const override;
    void Update() override;

private:
    // A clip in the device's format; owns the bytes SDL_mixer reads from.
    struct DeviceChunk {
        std::vector<uint8_t> bytes;
        Mix_Chunk* chunk = nullptr;
        ~DeviceChunk();
    };
    struct CacheEntry {
        std::weak_ptr<const AudioClip> clip;
        std::shared_ptr<DeviceChunk> chunk;
    };
    struct Channel {
        std::shared_ptr<DeviceChunk> chunk; // kept until the channel has stopped reading it
        int32_t volume = -1;
    };

    MixerOutput(int32_t channels, int32_t frequency, uint16_t format, int32_t deviceChannels);
    std::shared_ptr<DeviceChunk> Convert(const std::shared_ptr<const AudioClip>& clip, float pitch);

    int32_t frequency;
    uint16_t format;
    int32_t deviceChannels;
    std::vector<Channel> channels;
    // Converted clips by (clip id, source rate after pitch); dropped once the clip itself is gone.
    std::map<std::pair<uint64_t, int32_t>, CacheEntry> cache;
};

} // namespace Engine
