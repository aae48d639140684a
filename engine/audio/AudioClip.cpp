/*
 * Turns WAV or OGG bytes, or samples made in code, into immutable clips that many players can
 * share. Load reads the whole file and passes it to Decode, which picks a decoder by the leading
 * bytes and finishes through FromSamples. A failure on that path comes back as a null clip with a
 * message naming the sound.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/ClipDecoders.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>

namespace Engine {
namespace {

// Atomic, so clips created on different threads still get different ids.
std::atomic<uint64_t> nextClipId{1};

// The size is checked first, so a file shorter than the magic is not read past its end.
bool StartsWith(const std::vector<uint8_t>& bytes, const char* magic) {
    size_t length = std::strlen(magic);
    return bytes.size() >= length && std::memcmp(bytes.data(), magic, length) == 0;
}

ClipLoadResult Failure(const std::string& name, const std::string& why) {
    return ClipLoadResult{nullptr, "cannot load sound '" + name + "': " + why};
}

} // namespace

AudioClip::AudioClip(std::vector<int16_t> samples, int32_t channels, int32_t sampleRate, std::string name)
    : samples(std::move(samples)), channels(channels), sampleRate(sampleRate), name(std::move(name)),
      id(nextClipId.fetch_add(1)) {}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::vector<int16_t> samples, int32_t channels,
                                                        int32_t sampleRate, std::string name) {
    if (channels < 1 || channels > 2 || sampleRate <= 0) return nullptr;
    // Drops an incomplete last frame: 7 stereo samples become 6, which is 3 frames. The channel
    // check above also keeps this from dividing by zero.
    samples.resize(samples.size() - samples.size() % size_t(channels));
    return std::make_shared<const AudioClip>(std::move(samples), channels, sampleRate, std::move(name));
}

ClipLoadResult AudioClip::Load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return Failure(path, "the file cannot be opened");
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Reaching the end of the file does not set bad(); only a real read error does.
    if (file.bad()) return Failure(path, "the file cannot be read");
    return Decode(bytes, path);
}

ClipLoadResult AudioClip::Decode(const std::vector<uint8_t>& bytes, const std::string& name) {
    ClipDecoders::Pcm pcm;
    std::string error;
    if (StartsWith(bytes, "RIFF") || StartsWith(bytes, "RIFX"))
        error = ClipDecoders::DecodeWav(bytes, pcm);
    else if (StartsWith(bytes, "OggS"))
        error = ClipDecoders::DecodeOgg(bytes, pcm);
    else
        error = bytes.empty() ? "the file is empty" : "neither a WAV nor an OGG file";
    if (!error.empty()) return Failure(name, error);
    // Checked here because FromSamples accepts an empty list and would return a clip of no length.
    if (pcm.samples.empty()) return Failure(name, "it holds no samples");
    auto clip = FromSamples(std::move(pcm.samples), pcm.channels, pcm.sampleRate, name);
    if (!clip) return Failure(name, "unsupported channel layout");
    return ClipLoadResult{std::move(clip), {}};
}

} // namespace Engine
