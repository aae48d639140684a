/*
 * Builds complete WAV, OGG or text files in memory and puts them on disk through WriteBytes.
 * WriteWav and ReadWav agree on a fixed 44-byte header and have to change together. WriteOgg
 * follows the order libvorbis needs: set-up, three header packets, audio in chunks, an end mark,
 * then clean-up.
 */
#include "tools/soundgen/WavFile.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace SoundGen {
namespace {

// Low byte first whatever the machine's own order, as WAV needs: 44100, or 0xAC44, is stored as 44
// AC 00 00.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
uint32_t Get32(const uint8_t* p) {
    // Widening before the shift matters: a plain int could overflow at << 24.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Get16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    namespace fs = std::filesystem;
    fs::path target(path);
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    fs::path temp = target;
    temp += ".tmp" + std::to_string(std::random_device{}());
    {
        // The inner scope closes the file before the rename, which Windows can refuse for an open
        // file.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Flushing pushes buffered bytes out, so a full disk shows in the check below, before the
        // old file is replaced.
        out.flush();
        if (!out) {
            error = "cannot write " + temp.string();
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        error = "cannot replace " + path + ": " + ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

} // namespace

std::vector<int16_t> ToPcm16(const std::vector<float>& samples) {
    std::vector<int16_t> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        float v = std::fmax(-1.0f, std::fmin(1.0f, samples[i]));
        // Full scale maps to 32767 both ways, so -1 gives -32767 and -32768 never appears.
        out[i] = int16_t(std::lround(v * 32767.0f));
    }
    return out;
}

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int32_t sampleRate,
              std::string& error) {
    uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::vector<uint8_t> bytes;
    bytes.reserve(44 + dataBytes);
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out the file's first 8 bytes: 44 + data - 8. One second at 22050 Hz has
    // 44100 data bytes, so this is 44136.
    Put32(bytes, 36 + dataBytes);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(bytes, 16);
    Put16(bytes, 1); // PCM
    Put16(bytes, 1); // mono
    Put32(bytes, uint32_t(sampleRate));
    Put32(bytes, uint32_t(sampleRate) * 2);
    Put16(bytes, 2);
    Put16(bytes, 16);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    Put32(bytes, dataBytes);
    for (int16_t s : samples)
        Put16(bytes, uint16_t(s));
    return WriteBytes(path, bytes, error);
}

bool ReadWav(const std::string& path, std::vector<int16_t>& samples, int32_t& sampleRate) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The size test comes first because the later ones read up to byte 39. A file that cannot be
    // opened reads as empty and fails here too.
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0 || Get16(&bytes[20]) != 1 || Get16(&bytes[22]) != 1 ||
        Get16(&bytes[34]) != 16 || std::memcmp(bytes.data() + 36, "data", 4) != 0)
        return false;
    uint32_t dataBytes = Get32(&bytes[40]);
    // Subtracting from the size, known to be at least 44, cannot wrap; adding 44 to dataBytes
    // could.
    if (dataBytes > bytes.size() - 44) return false;
    sampleRate = int32_t(Get32(&bytes[24]));
    samples.resize(dataBytes / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(Get16(&bytes[44 + 2 * i]));
    return true;
}

bool WriteOgg(const std::string& path, const std::vector<float>& samples, int32_t sampleRate,
              std::string& error) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, sampleRate, 0.4f) != 0) {
        vorbis_info_clear(&info);
        error = "the Vorbis encoder refuses these settings";
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1); // a fixed serial keeps the output reproducible

    std::vector<uint8_t> bytes;
    ogg_page page;
    auto takePage = [&]() {
        bytes.insert(bytes.end(), page.header, page.header + page.header_len);
        bytes.insert(bytes.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    // Flushing ends the header pages here, since Vorbis in Ogg needs the audio to start on a fresh
    // page.
    while (ogg_stream_flush(&stream, &page) != 0)
        takePage();

    constexpr size_t CHUNK = 1024;
    for (size_t at = 0;; at += CHUNK) {
        // 2500 samples go in as 1024, 1024 and 452, then a count of 0 ends the stream. Empty input
        // goes straight to the end mark.
        size_t count = at < samples.size() ? std::min(CHUNK, samples.size() - at) : 0;
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, int(count));
            std::memcpy(buffer[0], samples.data() + at, count * sizeof(float));
        }
        vorbis_analysis_wrote(&dsp, int(count)); // zero marks the end of the stream
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                    takePage();
            }
        }
        // Leaving only after the drain matters, because the end mark releases the last blocks.
        if (count == 0) break;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        takePage();
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    // The info goes last because dsp still refers to it.
    vorbis_info_clear(&info);
    return WriteBytes(path, bytes, error);
}

bool WriteText(const std::string& path, const std::string& text, std::string& error) {
    return WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()), error);
}

} // namespace SoundGen
