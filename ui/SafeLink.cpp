/*
 * Decides whether a link may be opened by reducing it to its host and comparing that with a list.
 * HttpsHost does the strict parsing and answers with an empty string for whatever it rejects,
 * which IsAllowed takes as a refusal. Both sides are lower-cased before they are compared.
 */
#include "ui/SafeLink.h"

#include <algorithm>
#include <cctype>

namespace SafeLink {

namespace {
std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values, which a plain char can hold, hence the cast.
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
} // namespace

std::string HttpsHost(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size() || Lower(url.substr(0, scheme.size())) != scheme) return {};
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F || c == '\\') return {};
    }
    std::string_view rest = url.substr(scheme.size());
    // With no path, query or fragment this is npos, and substr takes the whole rest.
    size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    // "https://allowed.host@elsewhere" opens elsewhere: no credentials at all.
    if (authority.find('@') != std::string_view::npos) return {};
    std::string_view host = authority;
    // A colon must be followed by digits only; the port is then dropped, so it plays no part in
    // the match.
    if (size_t colon = host.find(':'); colon != std::string_view::npos) {
        std::string_view port = host.substr(colon + 1);
        if (port.empty() ||
            !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return {};
        host = host.substr(0, colon);
    }
    if (host.empty() || host.front() == '.' || host.back() == '.') return {};
    for (char c : host)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.')) return {};
    return Lower(host);
}

bool IsAllowed(std::string_view url, const std::vector<std::string>& allowedHosts) {
    std::string host = HttpsHost(url);
    if (host.empty()) return false;
    for (const std::string& allowed : allowedHosts) {
        std::string a = Lower(allowed);
        if (a.empty()) continue;
        if (host == a) return true;
        // The character before the suffix must be a dot: with "discord.com" allowed,
        // "cdn.discord.com" passes and "notdiscord.com" does not.
        if (host.size() > a.size() + 1 && host.compare(host.size() - a.size(), a.size(), a) == 0 &&
            host[host.size() - a.size() - 1] == '.')
            return true;
    }
    return false;
}

} // namespace SafeLink
