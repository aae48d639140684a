// Where the device's voices become sound: SDL_mixer channels, or nothing at all (the silent output
// used headless, with no sound card, and by tests). The device keeps the bookkeeping; outputs only obey.
#pragma once

#include <cstdint>
#include <memory>

namespace Engine {

class AudioClip;

class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // False when samples actually reach a sound device.
    virtual bool IsSilent() const = 0;
    // Starts the clip from its beginning on the channel, replacing whatever the channel played.
    virtual bool Start(int32_t channel, const std::shared_ptr<const AudioClip>& clip, float pitch, bool loop,
                       float gain) = 0;
    // Cuts the channel off at once.
    virtual void Halt(int32_t channel) = 0;
    virtual void SetPaused(int32_t channel, bool paused) = 0;
    virtual void SetGain(int32_t channel, float gain) = 0;
    // Whether the channel still makes sound; a finished clip's last buffer may trail the bookkeeping.
    virtual bool IsSounding(int32_t channel) const = 0;
    // Once per frame, after the voices have advanced; lets an output free what no channel uses.
    virtual void Update() {}
};

// Plays nothing; the device's bookkeeping alone carries time forward.
class SilentOutput final : public AudioOutput {
public:
    bool IsSilent() const override { return true; }
    bool Start(int32_t, const std::shared_ptr<const AudioClip>&, float, bool, float) override { return true; }
    void Halt(int32_t) override {}
    void SetPaused(int32_t, bool) override {}
    void SetGain(int32_t, float) override {}
    bool IsSounding(int32_t) const override { return false; }
};

} // namespace Engine
