/*
 * Signs a text of claims with HMAC-SHA256 and checks such tokens, which are the claims, a dot and
 * the signature in hex. Verify accepts only what was signed with the same key, so FromSettings
 * takes the run's key if there is one, else the stored one, else makes and stores a new one.
 */
#include "quenmar/accounts/TokenSigner.h"

#include "engine/data/Digest.h"
#include "quenmar/utilities/OfflineData.h"

#include <array>
#include <sys/random.h>

namespace Quenmar {

std::string TokenSigner::HmacSha256Hex(std::string_view key, std::string_view message) {
    constexpr size_t BLOCK = 64;
    std::string k(key);
    // A key longer than a block is replaced by its 32-byte digest, then padded with zeros to 64. A
    // generated key is 64 hex characters, exactly one block, and is used as it is.
    if (k.size() > BLOCK) {
        Engine::Sha256Digest d = Engine::Sha256(k);
        k.assign(reinterpret_cast<const char*>(d.data()), d.size());
    }
    k.resize(BLOCK, '\0');
    std::string inner(BLOCK, '\0'), outer(BLOCK, '\0');
    for (size_t i = 0; i < BLOCK; ++i) {
        inner[i] = static_cast<char>(k[i] ^ 0x36);
        outer[i] = static_cast<char>(k[i] ^ 0x5c);
    }
    Engine::Sha256Digest innerDigest = Engine::Sha256(inner + std::string(message));
    outer.append(reinterpret_cast<const char*>(innerDigest.data()), innerDigest.size());
    Engine::Sha256Digest mac = Engine::Sha256(outer);
    return Engine::ToHex(mac.data(), mac.size());
}

TokenSigner TokenSigner::FromSettings() {
    if (!runKey.empty()) return TokenSigner(runKey);
    std::string key = OfflineData::GetString(KEY_SETTING, "");
    if (key.empty()) {
        std::array<uint8_t, 32> bytes{};
        size_t got = 0;
        while (got < bytes.size()) {
            // getrandom may fill only part of the buffer or be interrupted, so the loop asks again
            // for the rest.
            ssize_t n = getrandom(bytes.data() + got, bytes.size() - got, 0);
            if (n > 0) got += static_cast<size_t>(n);
        }
        key = Engine::ToHex(bytes.data(), bytes.size());
        // Stored so that tokens signed now still verify in later runs.
        OfflineData::SetString(KEY_SETTING, key);
    }
    return TokenSigner(key);
}

std::string TokenSigner::Sign(std::string_view claims) const {
    return std::string(claims) + "." + HmacSha256Hex(key, claims);
}

std::optional<std::string> TokenSigner::Verify(std::string_view token) const {
    // The last dot is the separator, as hex has none: claims "a.b" may contain dots themselves.
    size_t dot = token.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    std::string_view claims = token.substr(0, dot);
    std::string expected = HmacSha256Hex(key, claims);
    std::string_view given = token.substr(dot + 1);
    // Equal lengths are needed before the loop below indexes both texts.
    if (given.size() != expected.size()) return std::nullopt;
    // Constant-time comparison: the time taken says nothing about how much of a forgery was right.
    unsigned char diff = 0;
    for (size_t i = 0; i < given.size(); ++i)
        diff |= static_cast<unsigned char>(given[i] ^ expected[i]);
    if (diff != 0) return std::nullopt;
    return std::string(claims);
}

} // namespace Quenmar
