/*
 * Decodes WAV and OGG Vorbis bytes held in memory into interleaved 16-bit samples with at most two
 * channels, at the file's own rate. Both decoders check the length against the clip limit before
 * they expand the samples, and return an empty string on success or a message on failure. WAV data
 * goes through an SDL audio stream; Vorbis is already decoded to 16-bit and needs that stream only
 * to mix down more than two channels. SDL and vorbisfile resources are freed on the failing paths
 * as well.
 */
#include "engine/audio/ClipDecoders.h"

#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace Engine::ClipDecoders {
namespace {

// Clips keep at most two channels: the device is stereo and more would only cost memory.
int32_t KeptChannels(int32_t channels) {
    return std::min<int32_t>(channels, 2);
}

bool TooLong(int64_t frames, int32_t sampleRate) {
    // The rate is tested first so the division cannot be by zero. Dividing as double keeps
    // fractions: 66150 frames at 44100 Hz are 1.5 seconds.
    return sampleRate <= 0 || double(frames) / sampleRate > AudioClip::MAX_SECONDS;
}

// Converts any SDL sample layout to interleaved 16-bit at the same rate.
std::string ConvertToS16(const SDL_AudioSpec& format, const uint8_t* data, uint32_t length, Pcm& out) {
    out.channels = KeptChannels(format.channels);
    out.sampleRate = format.freq;
    // The rate is the same on both sides, so only sample format and channel count change.
    SDL_AudioStream* stream = SDL_NewAudioStream(format.format, format.channels, format.freq, AUDIO_S16SYS,
                                                 uint8_t(out.channels), format.freq);
    if (!stream) return std::string("unsupported sample layout: ") + SDL_GetError();
    std::string error;
    // The flush makes the stream give out samples it holds back while waiting for more input;
    // without it the end of the clip could be missing.
    if (SDL_AudioStreamPut(stream, data, int(length)) != 0 || SDL_AudioStreamFlush(stream) != 0) {
        error = std::string("sample conversion failed: ") + SDL_GetError();
    } else {
        int available = SDL_AudioStreamAvailable(stream);
        // Available is in bytes: 4096 bytes make room for 2048 samples. The vector is cut
        // afterwards to what was really delivered.
        out.samples.resize(size_t(available) / sizeof(int16_t));
        int got = SDL_AudioStreamGet(stream, out.samples.data(), available);
        if (got < 0)
            error = std::string("sample conversion failed: ") + SDL_GetError();
        else
            out.samples.resize(size_t(got) / sizeof(int16_t));
    }
    SDL_FreeAudioStream(stream);
    return error;
}

// Reads an OGG stream straight from the bytes in memory.
struct MemoryReader {
    const std::vector<uint8_t>* bytes;
    size_t position = 0;
};

// Follows the fread contract and hands out whole items only: with size 4, count 10 and 10 bytes
// left it copies 2 items and moves 8 bytes on. Zero items tell vorbisfile that the data has ended.
size_t ReadMemory(void* target, size_t size, size_t count, void* source) {
    auto* reader = static_cast<MemoryReader*>(source);
    if (size == 0) return 0;
    size_t left = reader->bytes->size() - reader->position;
    size_t items = std::min(count, left / size);
    std::memcpy(target, reader->bytes->data() + reader->position, items * size);
    reader->position += items * size;
    return items;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* reader = static_cast<MemoryReader*>(source);
    int64_t base = whence == SEEK_SET   ? 0
                   : whence == SEEK_CUR ? int64_t(reader->position)
                                        : int64_t(reader->bytes->size());
    int64_t target = base + offset;
    // The end itself is a valid target, which vorbisfile uses to measure the stream. Keeping the
    // position within the data also keeps the subtraction in ReadMemory from wrapping.
    if (target < 0 || target > int64_t(reader->bytes->size())) return -1;
    reader->position = size_t(target);
    return 0;
}

long TellMemory(void* source) {
    return long(static_cast<MemoryReader*>(source)->position);
}

} // namespace

std::string DecodeWav(const std::vector<uint8_t>& bytes, Pcm& out) {
    // The reader only points at the bytes, so they must stay alive until the WAV is loaded.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return std::string("cannot read the data: ") + SDL_GetError();
    SDL_AudioSpec format;
    uint8_t* data = nullptr;
    uint32_t length = 0;
    // The 1 makes SDL close the reader, on failure too. On success the samples belong to SDL until
    // SDL_FreeWAV.
    if (!SDL_LoadWAV_RW(rw, 1, &format, &data, &length))
        return std::string("not a readable WAV: ") + SDL_GetError();
    // Bytes per frame, for 16-bit stereo 2 * 2 = 4, so 176400 bytes are 44100 frames. Zero must be
    // ruled out before the length is divided by it.
    int32_t frameBytes = int32_t(SDL_AUDIO_BITSIZE(format.format) / 8) * format.channels;
    std::string error;
    if (format.channels == 0 || frameBytes == 0)
        error = "WAV has no channels";
    else if (TooLong(length / frameBytes, format.freq))
        error = "WAV is longer than clips may be";
    else
        error = ConvertToS16(format, data, length, out);
    SDL_FreeWAV(data);
    return error;
}

std::string DecodeOgg(const std::vector<uint8_t>& bytes, Pcm& out) {
    MemoryReader reader{&bytes};
    // There is no close callback because the bytes belong to the caller; ov_clear then frees only
    // the decoder's own state.
    ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
    OggVorbis_File file;
    if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0)
        return "not a readable OGG Vorbis stream";
    std::string error;
    vorbis_info* info = ov_info(&file, -1);
    // The -1 asks for the whole stream; a negative result means the length cannot be told.
    int64_t frames = ov_pcm_total(&file, -1);
    if (!info || info->channels <= 0) {
        error = "OGG stream has no channels";
    } else if (frames < 0 || TooLong(frames, int32_t(info->rate))) {
        error = "OGG stream is longer than clips may be, or its length is unknown";
    } else {
        int32_t channels = info->channels;
        std::vector<int16_t> decoded;
        // Reserving comes after the length check, so a header announcing an overlong clip is
        // refused before memory is set aside for it.
        decoded.reserve(size_t(frames) * size_t(channels));
        char buffer[8192];
        int section = 0;
        for (;;) {
            // Asks for signed 16-bit samples in the machine's byte order. The result is a byte
            // count, often less than the buffer holds, with 0 at the end and a negative value on
            // an error.
            long got = ov_read(&file, buffer, sizeof buffer, SDL_BYTEORDER == SDL_BIG_ENDIAN, 2, 1, &section);
            if (got == 0) break;
            if (got < 0) {
                error = "OGG stream is damaged";
                break;
            }
            size_t count = size_t(got) / sizeof(int16_t);
            size_t at = decoded.size();
            decoded.resize(at + count);
            std::memcpy(decoded.data() + at, buffer, count * sizeof(int16_t));
            // One second beyond the announced length is tolerated: a mono stream of 44100 frames
            // at 44100 Hz is rejected once it passes 88200 samples. This bounds memory when the
            // header understates the length.
            if (decoded.size() > size_t(frames + info->rate) * size_t(channels)) {
                error = "OGG stream holds more samples than its header says";
                break;
            }
        }
        if (error.empty() && channels > 2) {
            // Down-mix through SDL so speaker layouts are handled the way the device would.
            SDL_AudioSpec format{};
            format.freq = int(info->rate);
            format.format = AUDIO_S16SYS;
            format.channels = uint8_t(channels);
            error = ConvertToS16(format, reinterpret_cast<const uint8_t*>(decoded.data()),
                                 uint32_t(decoded.size() * sizeof(int16_t)), out);
        } else if (error.empty()) {
            // One or two channels already have the wanted layout, so the buffer is moved out
            // without a conversion or a copy.
            out.samples = std::move(decoded);
            out.channels = channels;
            out.sampleRate = int32_t(info->rate);
        }
    }
    ov_clear(&file);
    return error;
}

} // namespace Engine::ClipDecoders
