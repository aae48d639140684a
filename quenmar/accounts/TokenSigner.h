// Signs and checks the tokens of the local authentication stand-in (HMAC-SHA256 over the claims). The key
// is the stored setting "accounts_signer_key"; an installation without one gets a random key saved there.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Quenmar {

class TokenSigner {
public:
    static constexpr const char* KEY_SETTING = "accounts_signer_key";

    explicit TokenSigner(std::string key) : key(std::move(key)) {}
    // The signer over this run's key when one was given, else the stored key, creating and storing a
    // random one when the setting is empty.
    static TokenSigner FromSettings();
    // This run's key (from a file the player names, shared with the backend that checks the tokens);
    // "" goes back to the stored one. Never logged nor stored.
    static void SetRunKey(std::string runKey) { TokenSigner::runKey = std::move(runKey); }

    // "claims.signature", the signature in lower-case hex.
    std::string Sign(std::string_view claims) const;
    // The claims of a token signed with this key, or none for a forged or damaged one.
    std::optional<std::string> Verify(std::string_view token) const;

    // HMAC-SHA256 of message under key, lower-case hex.
    static std::string HmacSha256Hex(std::string_view key, std::string_view message);

private:
    static inline std::string runKey;
    std::string key;
};

} // namespace Quenmar
