/*
 * Plays clips on SDL_mixer channels, of which one instance at a time holds the process-wide state.
 * Start sends a clip through Convert, which turns it into a chunk in the device's format or finds
 * an earlier one in the cache, and puts that chunk on a channel. The cache and the slots of the
 * channels playing a chunk share its ownership, so its bytes last until both let go. Update does
 * that letting go for finished channels and expired clips, so it has to run regularly. Channel
 * indices must lie below the count allocated in Open.
 */
#include "engine/audio/MixerOutput.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstring>

namespace Engine {
namespace {

// SDL_mixer keeps its channels in process-wide state; two outputs would fight over them.
bool mixerTaken = false;

// SDL's "dummy" driver discards sound and "disk" writes it to a file, so neither can be heard;
// null means no driver is running.
bool IsDummyDriver(const char* driver) {
    return driver == nullptr || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0;
}

} // namespace

MixerOutput::DeviceChunk::~DeviceChunk() {
    // Freeing a chunk halts any channel still reading it, so the bytes are never read after this.
    if (chunk) Mix_FreeChunk(chunk);
}

std::unique_ptr<AudioOutput> MixerOutput::Open(const AudioDeviceSettings& settings, bool dummyIsSilent,
                                               std::string& whySilent) {
    // Tested before any SDL call, so a refused second Open leaves the running mixer untouched.
    if (mixerTaken) {
        whySilent = "another audio device already holds the mixer";
        return nullptr;
    }
    // SDL counts subsystem starts, so each failure below pairs this one with a quit; after success
    // the destructor does it.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        whySilent = std::string("no audio subsystem: ") + SDL_GetError();
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    if (dummyIsSilent && IsDummyDriver(driver)) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        whySilent = "no sound device (audio driver '" + std::string(driver ? driver : "none") + "')";
        return nullptr;
    }
    if (Mix_OpenAudio(settings.frequency, AUDIO_S16SYS, 2, settings.bufferFrames) != 0) {
        // The error text is copied before the quit, which could replace it.
        whySilent = std::string("the sound device does not open: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The device may settle on another rate or channel count than asked for, so Convert targets
    // what is reported here.
    int frequency = 0;
    uint16_t format = 0;
    int deviceChannels = 0;
    Mix_QuerySpec(&frequency, &format, &deviceChannels);
    // At least one channel is allocated, even for a count of 0 or less; the slot vector gets the
    // same size.
    int32_t count = settings.channels > 0 ? settings.channels : 1;
    Mix_AllocateChannels(count);
    mixerTaken = true;
    Log::Info("Audio: opened '", driver ? driver : "?", "' at ", frequency, " Hz, ", deviceChannels,
              " channels");
    return std::unique_ptr<AudioOutput>(new MixerOutput(count, frequency, format, deviceChannels));
}

MixerOutput::MixerOutput(int32_t channelCount, int32_t frequency, uint16_t format, int32_t deviceChannels)
    : frequency(frequency), format(format), deviceChannels(deviceChannels), channels(size_t(channelCount)) {}

// Playback stops first, then the chunks are freed while the mixer is still open. The flag is
// cleared last, when the mixer is free for another Open.
MixerOutput::~MixerOutput() {
    Mix_HaltChannel(-1);
    channels.clear();
    cache.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mixerTaken = false;
}

// Returns null on failure, which is logged but not cached, so the next Start with this clip tries
// again.
std::shared_ptr<MixerOutput::DeviceChunk> MixerOutput::Convert(const std::shared_ptr<const AudioClip>& clip,
                                                               float pitch) {
    // Pitch as a playback-rate change: declaring the source faster than it is makes the resampler
    // squeeze it into fewer device frames.
    int32_t sourceRate = int32_t(std::lround(double(clip->SampleRate()) * pitch));
    // A pitch of 2 declares a 44100 Hz clip as 88200 Hz, so on a 44100 Hz device one second
    // becomes half a second. Zero and negative pitches end up at 1 Hz.
    if (sourceRate < 1) sourceRate = 1;
    // Pitches that round to the same rate share a chunk: 1.00001 at 44100 Hz gives 44100.44, the
    // same key as 1.0.
    std::pair<uint64_t, int32_t> key{clip->Id(), sourceRate};
    auto found = cache.find(key);
    if (found != cache.end()) return found->second.chunk;

    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, uint8_t(clip->Channels()), sourceRate, format,
                                                 uint8_t(deviceChannels), frequency);
    if (!stream) {
        Log::Warning("Audio: cannot convert '", clip->Name(), "': ", SDL_GetError());
        return nullptr;
    }
    const std::vector<int16_t>& samples = clip->Samples();
    auto converted = std::make_shared<DeviceChunk>();
    // The flush makes the stream give up samples the resampler holds back for more input; without
    // it the end of the clip would be missing from the available count.
    bool ok = SDL_AudioStreamPut(stream, samples.data(), int(samples.size() * sizeof(int16_t))) == 0 &&
              SDL_AudioStreamFlush(stream) == 0;
    if (ok) {
        converted->bytes.resize(size_t(SDL_AudioStreamAvailable(stream)));
        int got = SDL_AudioStreamGet(stream, converted->bytes.data(), int(converted->bytes.size()));
        ok = got >= 0;
        if (ok) converted->bytes.resize(size_t(got));
    }
    SDL_FreeAudioStream(stream);
    // The chunk points into bytes without copying them, so the vector gets its final size before
    // this and must not be resized afterwards. Empty output leaves the chunk null and counts as a
    // failure.
    if (ok && !converted->bytes.empty())
        converted->chunk = Mix_QuickLoad_RAW(converted->bytes.data(), uint32_t(converted->bytes.size()));
    if (!converted->chunk) {
        Log::Warning("Audio: cannot convert '", clip->Name(), "': ", ok ? Mix_GetError() : SDL_GetError());
        return nullptr;
    }
    // The clip is held weakly, so the cache does not keep it alive.
    cache[key] = CacheEntry{clip, converted};
    return converted;
}

bool MixerOutput::Start(int32_t channel, const std::shared_ptr<const AudioClip>& clip, float pitch, bool loop,
                        float gain) {
    std::shared_ptr<DeviceChunk> chunk = Convert(clip, pitch);
    if (!chunk) return false;
    Channel& slot = channels[size_t(channel)];
    // Set before playback starts, so the first samples are already mixed at the right volume.
    SetGain(channel, gain);
    if (Mix_PlayChannel(channel, chunk->chunk, loop ? -1 : 0) < 0) {
        Log::Warning("Audio: cannot play '", clip->Name(), "': ", Mix_GetError());
        return false;
    }
    // Replaced only now: the channel has switched to the new chunk and no longer reads the old one.
    slot.chunk = std::move(chunk);
    return true;
}

// The channel stops before the slot lets go, as the slot may hold the last reference to the bytes.
void MixerOutput::Halt(int32_t channel) {
    Mix_HaltChannel(channel);
    channels[size_t(channel)].chunk.reset();
}

void MixerOutput::SetPaused(int32_t channel, bool paused) {
    if (paused)
        Mix_Pause(channel);
    else
        Mix_Resume(channel);
}

void MixerOutput::SetGain(int32_t channel, float gain) {
    // Gain should be in [0, 1], as VoiceGain returns it: Mix_Volume takes a negative volume as a
    // query and changes nothing.
    int32_t volume = int32_t(std::lround(double(gain) * MIX_MAX_VOLUME));
    Channel& slot = channels[size_t(channel)];
    // A slot starts at -1, so its first real volume gets through to the mixer.
    if (volume == slot.volume) return;
    slot.volume = volume;
    Mix_Volume(channel, volume);
}

// A paused channel still counts as sounding, since Mix_Playing ignores pausing.
bool MixerOutput::IsSounding(int32_t channel) const {
    return Mix_Playing(channel) != 0;
}

void MixerOutput::Update() {
    for (size_t channel = 0; channel < channels.size(); ++channel)
        if (channels[channel].chunk && !Mix_Playing(int(channel))) channels[channel].chunk.reset();
    // A channel still playing an expired clip keeps the chunk through its own slot.
    for (auto it = cache.begin(); it != cache.end();)
        it = it->second.clip.expired() ? cache.erase(it) : std::next(it);
}

} // namespace Engine
