// One sound playing on one device channel, and the clock that says where in its clip it is.
// Both outputs (silent and SDL_mixer) run on this same bookkeeping, so they end sounds alike.
#pragma once

#include "engine/audio/AudioMixer.h"

#include <cstdint>
#include <memory>

namespace Engine {

class AudioClip;

// What a source contributes to the loudness of its voices; changes apply to voices in play.
struct SourceMix {
    float volume = 1.0f;
    bool mute = false;
    MixerGroupId group = MASTER_GROUP;
};

struct Voice {
    std::shared_ptr<const AudioClip> clip; // empty when the channel is free
    uint32_t owner = 0;
    bool oneShot = false;
    bool loop = false;
    bool paused = false;
    float pitch = 1.0f;
    float volumeScale = 1.0f; // a one-shot's own scale on top of the source volume
    double position = 0.0;    // seconds into the clip, in clip time (pitch 2 moves twice as fast)
    SourceMix mix;

    bool Active() const { return clip != nullptr; }
};

// Moves an unpaused voice on by dt seconds of real time; loops wrap, others stop at the clip's end.
// Returns true when the voice has ended (the caller then frees the channel).
bool AdvanceVoice(Voice& voice, double dt);

// Channel gain in [0, 1]: the source's volume and one-shot scale times the gain of its mixer group chain.
float VoiceGain(const Voice& voice, const AudioMixer& mixer);

} // namespace Engine
