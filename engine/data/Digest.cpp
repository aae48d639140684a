/*
 * Computes MD5 and SHA-256 through OpenSSL's EVP interface and reshapes the results as hex or as
 * two 64-bit halves. The hex and halves functions build on the raw digest functions, so a failure
 * reaches them as an all-zero digest.
 */
#include "engine/data/Digest.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <openssl/evp.h>

namespace Engine {
namespace {

// One-shot EVP digest; writes exactly size bytes into out or zeros on failure.
void Compute(const EVP_MD* algorithm, std::string_view bytes, uint8_t* out, size_t size) {
    // A null algorithm, a failed call and an unexpected digest length all end in the log message
    // and the zero fill below, so out is completely written either way.
    unsigned int written = 0;
    if (algorithm != nullptr &&
        EVP_Digest(bytes.data(), bytes.size(), out, &written, algorithm, nullptr) == 1 && written == size)
        return;
    Log::Error("[Digest] OpenSSL could not compute the digest");
    std::fill(out, out + size, 0);
}

uint64_t ReadLittleEndian64(const uint8_t* bytes) {
    uint64_t value = 0;
    // Starts at byte 7, so byte 0 is shifted in last and ends up least significant, whatever the
    // host's byte order.
    for (int i = 7; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

// Fetched once: an implicit fetch on every call costs more than hashing a short name.
const EVP_MD* Fetched(const char* name) {
    EVP_MD* algorithm = EVP_MD_fetch(nullptr, name, nullptr);
    if (!algorithm) Log::Error("[Digest] OpenSSL has no ", name);
    return algorithm;
}

} // namespace

Md5Digest Md5(std::string_view bytes) {
    // Initialised on the first call, safely across threads, and kept for the life of the process.
    // A failed fetch is kept too: later calls get the null pointer and return zeros.
    static const EVP_MD* const MD5 = Fetched("MD5");
    Md5Digest digest;
    Compute(MD5, bytes, digest.data(), digest.size());
    return digest;
}

Sha256Digest Sha256(std::string_view bytes) {
    static const EVP_MD* const SHA256 = Fetched("SHA256");
    Sha256Digest digest;
    Compute(SHA256, bytes, digest.data(), digest.size());
    return digest;
}

std::string Md5Hex(std::string_view bytes) {
    Md5Digest digest = Md5(bytes);
    return ToHex(digest.data(), digest.size());
}

std::string Sha256Hex(std::string_view bytes) {
    Sha256Digest digest = Sha256(bytes);
    return ToHex(digest.data(), digest.size());
}

Md5Halves SplitMd5(const Md5Digest& digest) {
    return Md5Halves{ReadLittleEndian64(digest.data()), ReadLittleEndian64(digest.data() + 8)};
}

Md5Halves Md5AsHalves(std::string_view bytes) {
    return SplitMd5(Md5(bytes));
}

std::string ToHex(const uint8_t* bytes, size_t count) {
    constexpr char DIGITS[] = "0123456789abcdef";
    std::string out;
    out.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        // High nibble first: 0xAF becomes "af".
        out += DIGITS[bytes[i] >> 4];
        out += DIGITS[bytes[i] & 15];
    }
    return out;
}

} // namespace Engine
