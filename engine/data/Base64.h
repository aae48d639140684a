// Base64 of RFC 4648 (standard alphabet, "=" padding), for settings and request fields stored as text.
#pragma once

#include "engine/data/Result.h"

#include <string>
#include <string_view>

namespace Engine {

// Encodes any bytes; the output length is always a multiple of 4.
std::string Base64Encode(std::string_view bytes);

// Decodes canonical Base64 only: length a multiple of 4, no whitespace, padding only at the end and
// unused low bits zero, so that decoding and encoding again gives back the same text. Anything else
// fails with the offending position.
Result<std::string> Base64Decode(std::string_view text);

} // namespace Engine
