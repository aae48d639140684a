// File-format decoders behind AudioClip::Decode; internal to the audio unit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Engine::ClipDecoders {

// Decoded sound in the clip's own layout.
struct Pcm {
    std::vector<int16_t> samples;
    int32_t channels = 0;
    int32_t sampleRate = 0;
};

// Each returns an empty string on success, else what is wrong with the data.
std::string DecodeWav(const std::vector<uint8_t>& bytes, Pcm& out);
std::string DecodeOgg(const std::vector<uint8_t>& bytes, Pcm& out);

} // namespace Engine::ClipDecoders
