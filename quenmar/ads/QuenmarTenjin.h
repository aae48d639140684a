// Attribution. Stand-in until the attribution SDK arrives: it keeps the API key from the keys file (in
// memory, never logged) and whether it was initialised.
#pragma once

#include <string>

namespace Quenmar {

class QuenmarTenjin {
public:
    static void SetApiKey(const std::string& key) { apiKey = key; }
    static bool HasApiKey() { return !apiKey.empty(); }
    // Connects when a key is set; again when the connection comes back.
    static void Initialize() { ++initializeCount; }
    static int InitializeCount() { return initializeCount; }
    static void Reset() {
        apiKey.clear();
        initializeCount = 0;
    }

private:
    static inline std::string apiKey;
    static inline int initializeCount = 0;
};

} // namespace Quenmar
