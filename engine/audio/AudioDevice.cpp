/*
 * Plays sounds on a fixed number of channels, where voices[i] is the bookkeeping for channel i of
 * the output. StartVoice picks a channel, starts the output on it and fills the voice; Update
 * moves the voices on by the frame time and empties those that ended. Sources own no channels: the
 * other calls find their voices by owner id. The voices, not the output, decide what counts as
 * playing, so silent and audible runs keep the same time.
 */
#include "engine/audio/AudioDevice.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/MixerOutput.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace Engine {
namespace {

// Never returns null: when opening fails, a SilentOutput takes the device's place, so the rest of
// the class uses output unchecked.
std::unique_ptr<AudioOutput> OpenOutput(const AudioDeviceSettings& settings) {
    if (settings.mode == AudioOutputMode::SILENT) return std::make_unique<SilentOutput>();
    std::string whySilent;
    std::unique_ptr<AudioOutput> output =
        MixerOutput::Open(settings, settings.mode == AudioOutputMode::AUTO, whySilent);
    if (output) return output;
    // Headless machines have no sound card by design; only a device that was asked for is worth a warning.
    if (settings.mode == AudioOutputMode::DEVICE)
        Log::Warning("Audio: playing silently: ", whySilent);
    else
        Log::Info("Audio: playing silently: ", whySilent);
    return std::make_unique<SilentOutput>();
}

} // namespace

// A channel setting of 0 or less still gives one voice.
AudioDevice::AudioDevice(const AudioDeviceSettings& settings, AudioMixer mixer)
    : mixer(std::move(mixer)), output(OpenOutput(settings)), voices(size_t(std::max(1, settings.channels))) {}

// Members are destroyed in reverse order of declaration, so without this explicit reset the voices
// would go before the output.
AudioDevice::~AudioDevice() {
    // The output halts its channels before the clips the voices hold go away.
    output.reset();
}

bool AudioDevice::IsSilent() const {
    return output->IsSilent();
}

void AudioDevice::Update(float dt) {
    // The negated test also catches a NaN dt. With a step of 0 the loop still runs, so volume
    // changes get through while everything is paused.
    double step = allPaused || !(dt > 0.0f) ? 0.0 : double(dt);
    for (size_t channel = 0; channel < voices.size(); ++channel) {
        Voice& voice = voices[channel];
        if (!voice.Active()) continue;
        // A clip that ended is left to finish its last buffer on the output; only the bookkeeping frees it.
        if (AdvanceVoice(voice, step))
            voice = Voice{};
        else
            output->SetGain(int32_t(channel), VoiceGain(voice, mixer));
    }
    output->Update();
}

void AudioDevice::SetAllPaused(bool paused) {
    if (paused == allPaused) return;
    allPaused = paused;
    // A voice its source had paused stays paused when the global pause is lifted.
    for (size_t channel = 0; channel < voices.size(); ++channel)
        if (voices[channel].Active())
            output->SetPaused(int32_t(channel), allPaused || voices[channel].paused);
}

int32_t AudioDevice::ActiveVoiceCount() const {
    return int32_t(std::count_if(voices.begin(), voices.end(), [](const Voice& v) { return v.Active(); }));
}

// If channel 0 is active, 1 is ended but still sounding and 2 is quiet, this returns 2; with 2
// active as well it returns 1. When all are active it returns -1.
int32_t AudioDevice::FreeChannel() const {
    // Prefer a channel whose last sound has fully drained, so no tail is cut short.
    int32_t fallback = -1;
    for (size_t channel = 0; channel < voices.size(); ++channel) {
        if (voices[channel].Active()) continue;
        if (!output->IsSounding(int32_t(channel))) return int32_t(channel);
        if (fallback < 0) fallback = int32_t(channel);
    }
    return fallback;
}

void AudioDevice::Free(int32_t channel) {
    // Halt comes first, because clearing the voice drops its hold on the clip that the output may
    // still be reading.
    output->Halt(channel);
    voices[size_t(channel)] = Voice{};
}

void AudioDevice::StopVoices(uint32_t owner) {
    for (size_t channel = 0; channel < voices.size(); ++channel)
        if (voices[channel].Active() && voices[channel].owner == owner) Free(int32_t(channel));
}

bool AudioDevice::StartVoice(uint32_t owner, bool oneShot, std::shared_ptr<const AudioClip> clip, bool loop,
                             float pitch, float volumeScale, const SourceMix& mix) {
    if (!clip) return false;
    if (!oneShot) {
        // A source has one main clip; starting it again restarts it.
        for (size_t channel = 0; channel < voices.size(); ++channel) {
            const Voice& v = voices[channel];
            if (v.Active() && v.owner == owner && !v.oneShot) Free(int32_t(channel));
        }
    }
    // Looked up after the old main clip was freed, so a restart works even with all channels busy.
    // If no channel is found or the start fails, that old clip stays stopped.
    int32_t channel = FreeChannel();
    if (channel < 0) {
        Log::Warning("Audio: all ", voices.size(), " channels are busy; '", clip->Name(), "' is not played");
        return false;
    }
    Voice voice;
    voice.clip = std::move(clip);
    voice.owner = owner;
    voice.oneShot = oneShot;
    // One-shots never loop, whatever the caller asked: restarting the main clip would not stop
    // them.
    voice.loop = loop && !oneShot;
    voice.pitch = pitch;
    voice.volumeScale = std::max(0.0f, volumeScale);
    voice.mix = mix;
    // The voice is stored only once the output has started, so a failed start leaves the channel
    // free.
    if (!output->Start(channel, voice.clip, voice.pitch, voice.loop, VoiceGain(voice, mixer))) return false;
    // The voice's own paused flag stays false, so this sound begins when the global pause ends.
    if (allPaused) output->SetPaused(channel, true);
    voices[size_t(channel)] = std::move(voice);
    return true;
}

void AudioDevice::SetVoicesPaused(uint32_t owner, bool paused) {
    for (size_t channel = 0; channel < voices.size(); ++channel) {
        Voice& v = voices[channel];
        if (!v.Active() || v.owner != owner || v.paused == paused) continue;
        v.paused = paused;
        // Resuming a source during a global pause only records the wish; SetAllPaused(false) lets
        // it sound later.
        output->SetPaused(int32_t(channel), paused || allPaused);
    }
}

void AudioDevice::SetVoicesMix(uint32_t owner, const SourceMix& mix) {
    for (size_t channel = 0; channel < voices.size(); ++channel) {
        Voice& v = voices[channel];
        if (!v.Active() || v.owner != owner) continue;
        v.mix = mix;
        // Sent at once, so the new mix is heard without waiting for the next Update.
        output->SetGain(int32_t(channel), VoiceGain(v, mixer));
    }
}

bool AudioDevice::AnyVoicePlaying(uint32_t owner) const {
    // Looks at the voice's own flag only: during a global pause such a voice still counts as
    // playing.
    return std::any_of(voices.begin(), voices.end(),
                       [owner](const Voice& v) { return v.Active() && v.owner == owner && !v.paused; });
}

bool AudioDevice::AnyVoicePaused(uint32_t owner) const {
    return std::any_of(voices.begin(), voices.end(),
                       [owner](const Voice& v) { return v.Active() && v.owner == owner && v.paused; });
}

// At most one voice can match, since StartVoice frees the old main voice first. The pointer leads
// into voices, and its contents change once the channel is freed or reused.
const Voice* AudioDevice::MainVoice(uint32_t owner) const {
    for (const Voice& v : voices)
        if (v.Active() && v.owner == owner && !v.oneShot) return &v;
    return nullptr;
}

} // namespace Engine
