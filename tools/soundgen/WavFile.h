// Reading and writing the generator's output: 16-bit PCM mono WAV, and OGG Vorbis for test data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace SoundGen {

// Float samples in [-1, 1] to 16-bit, rounded and clamped.
std::vector<int16_t> ToPcm16(const std::vector<float>& samples);

// Each writes to a temporary file beside the target and renames it into place; false with a
// message on failure, leaving any earlier file untouched.
bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int32_t sampleRate,
              std::string& error);
bool WriteOgg(const std::string& path, const std::vector<float>& samples, int32_t sampleRate,
              std::string& error);
bool WriteText(const std::string& path, const std::string& text, std::string& error);

// Reads back a file in the exact layout WriteWav makes; false for anything else.
bool ReadWav(const std::string& path, std::vector<int16_t>& samples, int32_t& sampleRate);

} // namespace SoundGen
