/*
 * Reads and writes typed values in the settings of the running engine. Every call fetches the
 * store afresh through Store, so no pointer to it is kept after its runtime has gone. Readers fall
 * back to the caller's default without a word, while the setters go through StoreForWrite, which
 * logs why nothing was stored.
 */
#include "quenmar/utilities/OfflineData.h"

#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "quenmar/utilities/Logger.h"

namespace Quenmar {

namespace {

// Null while no runtime is current, so each caller has to test the result before using it.
Engine::Settings* Store() {
    Engine::Runtime* rt = Engine::Runtime::Current();
    return rt ? &rt->GetSettings() : nullptr;
}

// The store for a write, or null (with the error logged) when the key is empty or nothing is running.
Engine::Settings* StoreForWrite(const std::string& key, const char* operation) {
    // Tested before the store is fetched, so an empty key is reported as such even when nothing is
    // running.
    if (key.empty()) {
        Logger::Error(std::string("QuenmarOfflineData - ") + operation + ": Key can't null");
        return nullptr;
    }
    Engine::Settings* store = Store();
    if (!store) Logger::Error(std::string("QuenmarOfflineData - ") + operation + ": no stored settings");
    return store;
}

} // namespace

bool OfflineData::ContainsKey(const std::string& key) {
    Engine::Settings* store = Store();
    return store && store->HasKey(key);
}

void OfflineData::ClearKey(const std::string& key) {
    // Without a runtime this does nothing and, unlike the setters, logs nothing.
    if (Engine::Settings* store = Store()) store->DeleteKey(key);
}

float OfflineData::GetFloat(const std::string& key, float defaultValue) {
    Engine::Settings* store = Store();
    return key.empty() || !store ? defaultValue : store->GetFloat(key, defaultValue);
}

int OfflineData::GetInt(const std::string& key, int defaultValue) {
    Engine::Settings* store = Store();
    return key.empty() || !store ? defaultValue : store->GetInt(key, defaultValue);
}

std::string OfflineData::GetString(const std::string& key, const std::string& defaultValue) {
    Engine::Settings* store = Store();
    return key.empty() || !store ? defaultValue : store->GetString(key, defaultValue);
}

bool OfflineData::GetBool(const std::string& key, bool defaultValue) {
    if (key.empty()) return defaultValue;
    // The default travels as 1 or 0, so a missing key with default true reads 1 and gives true. A
    // stored 2 gives false, whatever the default.
    return GetInt(key, defaultValue ? 1 : 0) == 1;
}

void OfflineData::SetFloat(const std::string& key, float value) {
    if (Engine::Settings* store = StoreForWrite(key, "SetFloat")) store->SetFloat(key, value);
}

void OfflineData::SetInt(const std::string& key, int value) {
    if (Engine::Settings* store = StoreForWrite(key, "SetInt")) store->SetInt(key, value);
}

void OfflineData::SetString(const std::string& key, const std::string& value) {
    if (Engine::Settings* store = StoreForWrite(key, "SetString")) store->SetString(key, value);
}

void OfflineData::SetBool(const std::string& key, bool value) {
    // Writes to the store directly and not through SetInt, so a logged error names SetBool as the
    // operation.
    if (Engine::Settings* store = StoreForWrite(key, "SetBool")) store->SetInt(key, value ? 1 : 0);
}

} // namespace Quenmar
