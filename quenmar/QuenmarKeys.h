// The packaged keys file "quenmar-keys" (one JSON object of app keys and tokens) with its fallback values
// in "quenmar-key-defaults". Values are held in memory only and are never written to a log: only the
// names of missing keys are.
#pragma once

#include "engine/data/Json.h"

#include <string>

namespace Engine {
class Resources;
}

namespace Quenmar {

class QuenmarKeys {
public:
    static constexpr const char* KEYS_FILE = "quenmar-keys.json";
    static constexpr const char* DEFAULTS_FILE = "quenmar-key-defaults.json";

    // Reads both files; a missing or broken keys file leaves an empty map (logged).
    void Load(Engine::Resources& resources);
    // The string value of a key, else its fallback ("" when it has none). A missing key is logged by name.
    std::string Get(const std::string& name) const;
    // The value as the ad SDK takes it: a string as is, anything else as its compact JSON; "" when absent.
    std::string GetRaw(const std::string& name) const;
    bool Has(const std::string& name) const { return keys.is_object() && keys.contains(name); }

private:
    Engine::Json keys = Engine::Json::object();
    Engine::Json defaults = Engine::Json::object();
};

} // namespace Quenmar
