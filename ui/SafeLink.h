// The check a link from outside (the remote configuration) passes before the platform opens it: an https
// address whose host is one of the allowed hosts or below one of them, with nothing that could make the
// opener read it differently (credentials before the host, spaces, control characters, backslashes).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace SafeLink {

// The host of an https address, lower-cased; "" when the address is not a plain https address.
std::string HttpsHost(std::string_view url);
// True when `url` is https and its host equals an allowed host or ends with "." + one.
bool IsAllowed(std::string_view url, const std::vector<std::string>& allowedHosts);

} // namespace SafeLink
