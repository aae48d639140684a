/*
 * Turns the sound settings into one JSON text and back. Reading starts from a record of defaults
 * and fills it field by field through two helpers that return false only for a value of the wrong
 * kind. The first failure ends the chain, so its reason is the one reported and no half-filled
 * record gets out.
 */
#include "audio/AudioSetting.h"

#include <nlohmann/json.hpp>

#include <cmath>

using Json = nlohmann::ordered_json;

std::string AudioSetting::ToJson() const {
    Json j = Json::object();
    j["sfxVolume"] = sfxVolume;
    j["musicVolume"] = musicVolume;
    j["ambVolume"] = ambVolume;
    j["musicEnabled"] = musicEnabled;
    j["sfxEnabled"] = sfxEnabled;
    j["ambEnabled"] = ambEnabled;
    return j.dump();
}

namespace {

bool ReadVolume(const Json& j, const char* key, float& out, std::string& error) {
    if (!j.contains(key)) return true;
    const Json& v = j[key];
    if (!v.is_number() || !std::isfinite(v.get<double>())) {
        error = std::string("'") + key + "' is not a number: " + v.dump();
        return false;
    }
    out = v.get<float>();
    return true;
}

bool ReadSwitch(const Json& j, const char* key, bool& out, std::string& error) {
    if (!j.contains(key)) return true;
    if (!j[key].is_boolean()) {
        error = std::string("'") + key + "' is not true or false: " + j[key].dump();
        return false;
    }
    out = j[key].get<bool>();
    return true;
}

} // namespace

std::optional<AudioSetting> AudioSetting::FromJson(std::string_view text, std::string* error) {
    std::string why;
    Json j = Json::parse(text, nullptr, false);
    AudioSetting s;
    // Parsing without exceptions marks bad text as discarded. A discarded value is not an object
    // either, so this test has to come first for the reason to be the right one.
    if (j.is_discarded())
        why = "not JSON";
    else if (!j.is_object())
        why = "not a JSON object";
    else if (ReadVolume(j, "sfxVolume", s.sfxVolume, why) &&
             ReadVolume(j, "musicVolume", s.musicVolume, why) &&
             ReadVolume(j, "ambVolume", s.ambVolume, why) &&
             ReadSwitch(j, "musicEnabled", s.musicEnabled, why) &&
             ReadSwitch(j, "sfxEnabled", s.sfxEnabled, why) && ReadSwitch(j, "ambEnabled", s.ambEnabled, why))
        return s;
    if (error) *error = why;
    return std::nullopt;
}
