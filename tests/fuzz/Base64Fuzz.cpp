// Base64 both ways: any bytes encode and decode back; any text either fails to decode or is the
// canonical encoding of what it decodes to.
#include "engine/data/Base64.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Engine::Result<std::string> back = Engine::Base64Decode(Engine::Base64Encode(bytes));
    if (!back || back.Value() != bytes) std::abort();
    Engine::Result<std::string> decoded = Engine::Base64Decode(bytes);
    if (decoded && Engine::Base64Encode(decoded.Value()) != bytes) std::abort();
    return 0;
}
