/*
 * Advances a voice's position by real time scaled by pitch, and reduces its mix settings to one
 * channel gain.
 */
#include "engine/audio/Voice.h"

#include "engine/audio/AudioClip.h"

#include <cmath>

namespace Engine {

bool AdvanceVoice(Voice& voice, double dt) {
    if (!voice.Active()) return false;
    if (voice.paused || !(dt > 0.0)) return false;
    double length = voice.clip->Length();
    voice.position += dt * double(voice.pitch);
    if (voice.position < length) return false;
    // The remainder keeps any overshoot: position 2.5 in a 1 second clip becomes 0.5. A looping
    // clip of zero length ends instead.
    if (voice.loop && length > 0.0) {
        voice.position = std::fmod(voice.position, length);
        return false;
    }
    return true;
}

float VoiceGain(const Voice& voice, const AudioMixer& mixer) {
    if (voice.mix.mute) return 0.0f;
    float gain = voice.mix.volume * voice.volumeScale * mixer.EffectiveGain(voice.mix.group);
    // Written as a negated test so that NaN also gives silence.
    if (!(gain > 0.0f)) return 0.0f;
    return gain < 1.0f ? gain : 1.0f;
}

} // namespace Engine
