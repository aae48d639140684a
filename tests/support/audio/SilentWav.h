// Silent WAV files made in memory, for audio tests that need real clips without content files.
#pragma once

#include <cstdint>
#include <string>

namespace TestSupport {

// A mono 16-bit WAV file of silence lasting `seconds` at 8 kHz.
inline std::string WavBytes(double seconds) {
    constexpr uint32_t RATE = 8000;
    auto frames = uint32_t(seconds * RATE);
    uint32_t data = frames * 2;
    std::string out = "RIFF";
    auto u32 = [&](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.append(reinterpret_cast<const char*>(&v), 2); };
    u32(36 + data);
    out += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(RATE);
    u32(RATE * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(data);
    out.append(data, '\0');
    return out;
}

} // namespace TestSupport
