/*
 * Recomputes the HMAC over everything before a token's last dot, compares it with what follows the
 * dot, and only then reads the claims into an AccountCaller. That order matters: no claim is
 * parsed until the signature has matched. Each refusal gives the same empty result, without saying
 * which check failed.
 */
#include "backend/AccountToken.h"

#include <nlohmann/json.hpp>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace BackendServer {

std::string HmacSha256Hex(std::string_view key, std::string_view message) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac, &length);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[mac[i] >> 4];
        out += hex[mac[i] & 15];
    }
    return out;
}

std::optional<AccountCaller> VerifyAccountToken(std::string_view token, std::string_view key) {
    if (key.empty()) return std::nullopt;
    // The last dot separates the two parts because the claims may hold dots of their own, while a
    // hex signature has none.
    size_t dot = token.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    std::string_view claims = token.substr(0, dot), given = token.substr(dot + 1);
    std::string expected = HmacSha256Hex(key, claims);
    // Compared in constant time: how long it takes says nothing about how much of a forgery was right.
    if (given.size() != expected.size() || CRYPTO_memcmp(given.data(), expected.data(), given.size()) != 0)
        return std::nullopt;
    if (claims.substr(0, 4) != "uid|") return std::nullopt;
    AccountCaller caller;
    size_t bar = claims.find('|', 4);
    // For "uid|abc|{}" the second bar is at 7, so 7 - 4 = 3 characters, "abc", are taken; without
    // a second bar the uid runs to the end.
    caller.uid = std::string(claims.substr(4, bar == std::string_view::npos ? bar : bar - 4));
    if (caller.uid.empty()) return std::nullopt;
    if (bar != std::string_view::npos) {
        nlohmann::json ids = nlohmann::json::parse(claims.substr(bar + 1), nullptr, false);
        if (!ids.is_object()) return std::nullopt;
        // A subject that is not a string is skipped; the token still counts.
        for (auto& [provider, subject] : ids.items())
            if (subject.is_string()) caller.identities[provider] = subject.get<std::string>();
    }
    return caller;
}

} // namespace BackendServer
