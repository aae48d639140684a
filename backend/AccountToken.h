// The account id tokens the game's authentication service signs (HMAC-SHA256 under a key both share),
// checked here so that the account database knows who is calling. A token is "claims.signature": the
// claims "uid|" + account id + "|" + the account's provider identities as a JSON object, the signature
// the lower-case hex HMAC of the claims.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace BackendServer {

struct AccountCaller {
    std::string uid;
    std::map<std::string, std::string> identities; // provider id -> the provider's subject

    bool Holds(const std::string& providerId, const std::string& subject) const {
        auto found = identities.find(providerId);
        return found != identities.end() && found->second == subject;
    }
};

// HMAC-SHA256 of message under key, lower-case hex.
std::string HmacSha256Hex(std::string_view key, std::string_view message);

// The caller a token names, or none when it was not signed with key, is damaged or names nobody.
// An empty key accepts nothing.
std::optional<AccountCaller> VerifyAccountToken(std::string_view token, std::string_view key);

} // namespace BackendServer
