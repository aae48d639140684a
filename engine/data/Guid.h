// Random version-4 GUIDs, such as the per-installation device id sent with backend requests.
#pragma once

#include <string>
#include <string_view>

namespace Engine {

// A new lowercase GUID "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx" (y is 8, 9, a or b) from the system's
// cryptographic random source, so ids of different installations do not collide by seeding accidents.
std::string NewGuid();

// True for text in exactly the canonical form NewGuid() produces (any version digit, lowercase hex).
bool IsGuid(std::string_view text);

} // namespace Engine
