// A decoded sound held in memory as 16-bit samples; loaded once from a WAV or OGG file and
// shared by every source that plays it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AudioClip;

// The outcome of loading a clip: a clip, or a message saying why there is none.
struct ClipLoadResult {
    std::shared_ptr<const AudioClip> clip;
    std::string error;

    explicit operator bool() const { return clip != nullptr; }
};

class AudioClip {
public:
    // Longest clip we accept; a header claiming more is treated as damaged.
    static constexpr double MAX_SECONDS = 30.0 * 60.0;

    // Decodes a WAV (any format SDL reads) or an OGG Vorbis file; the format is told by its content.
    static ClipLoadResult Load(const std::string& path);
    // Decodes a whole file already in memory; name is used in messages only.
    static ClipLoadResult Decode(const std::vector<uint8_t>& bytes, const std::string& name);
    // Wraps samples made in code (tests, generated sounds). Interleaved when channels is 2.
    static std::shared_ptr<const AudioClip> FromSamples(std::vector<int16_t> samples, int32_t channels,
                                                        int32_t sampleRate, std::string name);

    // Interleaved 16-bit samples.
    const std::vector<int16_t>& Samples() const { return samples; }
    int32_t Channels() const { return channels; }
    int32_t SampleRate() const { return sampleRate; }
    int64_t FrameCount() const { return channels > 0 ? int64_t(samples.size()) / channels : 0; }
    // Length in seconds at pitch 1.
    double Length() const { return sampleRate > 0 ? double(FrameCount()) / sampleRate : 0.0; }
    const std::string& Name() const { return name; }
    // Unique for the life of the process; device caches key on it instead of on addresses.
    uint64_t Id() const { return id; }

    AudioClip(std::vector<int16_t> samples, int32_t channels, int32_t sampleRate, std::string name);

private:
    std::vector<int16_t> samples;
    int32_t channels;
    int32_t sampleRate;
    std::string name;
    uint64_t id;
};

} // namespace Engine
