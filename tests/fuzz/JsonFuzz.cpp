// Feeds arbitrary text to the safe JSON parse: it must never throw or crash, and an accepted document
// must dump to text that parses back to the same dump.
#include "engine/data/Json.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Engine::Result<Engine::Json> parsed = Engine::ParseJson(text);
    if (!parsed) {
        if (parsed.Error().empty()) std::abort();
        return 0;
    }
    std::string dumped = Engine::DumpJson(parsed.Value());
    Engine::Result<Engine::Json> again = Engine::ParseJson(dumped);
    if (!again || Engine::DumpJson(again.Value()) != dumped) std::abort();
    // Typed reads of whatever came in must fall back, never throw.
    (void)Engine::JsonValueOr<int32_t>(parsed.Value(), "a", 0);
    (void)Engine::JsonValueOr<std::string>(parsed.Value(), "a", "");
    return 0;
}
