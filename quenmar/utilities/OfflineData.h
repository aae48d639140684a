// The framework's typed key-value store over the engine's stored settings, with guards against empty keys.
// Booleans are stored as the integers 1 and 0.
#pragma once

#include <string>

namespace Quenmar {

class OfflineData {
public:
    // True when the key is stored.
    static bool ContainsKey(const std::string& key);
    // Deletes the key.
    static void ClearKey(const std::string& key);

    // Readers give the default for an empty key, a missing key or no running runtime.
    static float GetFloat(const std::string& key, float defaultValue = 0);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    // True exactly when the stored integer is 1.
    static bool GetBool(const std::string& key, bool defaultValue = false);

    // Writers log an error and store nothing for an empty key.
    static void SetFloat(const std::string& key, float value = 0);
    static void SetInt(const std::string& key, int value = 0);
    static void SetString(const std::string& key, const std::string& value = "");
    static void SetBool(const std::string& key, bool value = false);
};

} // namespace Quenmar
