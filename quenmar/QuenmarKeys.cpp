/*
 * Loads two JSON objects and answers lookups by key name. Before Load, and after a failed read,
 * the member concerned is an empty object, so the lookups can call find without checking for null
 * first. Get turns to the defaults file when the keys file has no usable string; GetRaw looks at
 * the keys file alone.
 */
#include "quenmar/QuenmarKeys.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "quenmar/utilities/Logger.h"

namespace Quenmar {

namespace {

// An object from a content file, or an empty object; read errors never quote the file's contents.
Engine::Json ReadObject(Engine::Resources& resources, const char* file, bool required) {
    if (!resources.Exists(file, "")) {
        if (required) Engine::Log::Error("quenmar-keys FILE IS MISSING");
        return Engine::Json::object();
    }
    std::shared_ptr<const Engine::TextResource> text = resources.LoadText(file);
    Engine::Result<Engine::Json> parsed = Engine::ParseJson(text ? text->GetText() : "");
    if (!parsed || !parsed.Value().is_object()) {
        Logger::Error(std::string(file) + " is not a JSON object; its keys are not used");
        return Engine::Json::object();
    }
    return std::move(parsed).Value();
}

} // namespace

void QuenmarKeys::Load(Engine::Resources& resources) {
    keys = ReadObject(resources, KEYS_FILE, true);
    defaults = ReadObject(resources, DEFAULTS_FILE, false);
}

// A key present with a non-string value, null included, is logged as an error and then treated
// like a missing one. For a key holding [1,2], Get gives the fallback while GetRaw gives the text
// [1,2].
std::string QuenmarKeys::Get(const std::string& name) const {
    auto it = keys.find(name);
    if (it != keys.end()) {
        if (it->is_string()) return it->get<std::string>();
        Logger::Error("KEY " + name + " IS NOT A STRING");
    } else {
        Engine::Log::Info("KEY ", name, " IS MISSING!");
    }
    auto fallback = defaults.find(name);
    return fallback != defaults.end() && fallback->is_string() ? fallback->get<std::string>() : "";
}

std::string QuenmarKeys::GetRaw(const std::string& name) const {
    auto it = keys.find(name);
    if (it == keys.end() || it->is_null()) return "";
    return it->is_string() ? it->get<std::string>() : Engine::DumpJson(*it);
}

} // namespace Quenmar
