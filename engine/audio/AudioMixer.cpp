/*
 * Keeps a tree of volume groups and works out how loud a sound in a group should be. A group's id
 * is its index in groups, and its parent must already exist when it is added, so parents have
 * lower indices. Exposed parameters are names for a group's volume and keep no value of their own,
 * so SetFloat and SetGroupVolumeDb write the same field. FromJson builds a whole mixer through
 * these same calls, so a description obeys the same rules.
 */
#include "engine/audio/AudioMixer.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace Engine {

// The root exists from the start, giving other groups a parent to attach to.
AudioMixer::AudioMixer() {
    groups.push_back(Group{"Master", NO_GROUP, 0.0f});
}

float AudioMixer::DbToGain(float db) {
    // Written negated so that NaN gives silence too. At or below SILENCE_DB the gain is exactly 0;
    // above it, 0 dB gives 1 and 20 dB gives 10.
    if (!(db > SILENCE_DB)) return 0.0f;
    return std::pow(10.0f, db / 20.0f);
}

float AudioMixer::GainToDb(float gain) {
    // Keeps zero, negative and NaN gains away from log10. The max below stops tiny gains from
    // falling under the floor.
    if (!(gain > 0.0f)) return SILENCE_DB;
    return std::max(SILENCE_DB, 20.0f * std::log10(gain));
}

MixerGroupId AudioMixer::AddGroup(std::string name, MixerGroupId parent) {
    // Names must be unique because FindGroup returns the first match, so a second group of that
    // name could not be found.
    if (!Valid(parent) || name.empty() || FindGroup(name) != NO_GROUP) return NO_GROUP;
    groups.push_back(Group{std::move(name), parent, 0.0f});
    return MixerGroupId(groups.size() - 1);
}

MixerGroupId AudioMixer::FindGroup(std::string_view name) const {
    for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i].name == name) return MixerGroupId(i);
    return NO_GROUP;
}

const std::string& AudioMixer::GroupName(MixerGroupId group) const {
    // The function returns a reference, so an unknown id needs an empty string that outlives the
    // call.
    static const std::string none;
    return Valid(group) ? groups[size_t(group)].name : none;
}

float AudioMixer::GroupVolumeDb(MixerGroupId group) const {
    // An unknown group reads as 0 dB, the same as a group left at its starting volume.
    return Valid(group) ? groups[size_t(group)].volumeDb : 0.0f;
}

void AudioMixer::SetGroupVolumeDb(MixerGroupId group, float db) {
    if (Valid(group) && !std::isnan(db)) groups[size_t(group)].volumeDb = db;
}

float AudioMixer::EffectiveGain(MixerGroupId group) const {
    // A sound with an unknown group still follows the root's volume instead of playing at full
    // gain.
    if (!Valid(group)) group = MASTER_GROUP;
    // Gains multiply where decibels add: a group at 20 dB under a root at -20 dB gives 10 * 0.1 =
    // 1. One silent group on the way makes the result 0.
    float gain = 1.0f;
    // Parents always precede their children, so this walk ends at the root.
    for (MixerGroupId at = group; at != NO_GROUP; at = groups[size_t(at)].parent)
        gain *= DbToGain(groups[size_t(at)].volumeDb);
    return gain;
}

bool AudioMixer::ExposeParameter(std::string name, MixerGroupId group) {
    // Only the parameter name must be unique: two parameters may control the same group.
    if (!Valid(group) || name.empty() || FindParameter(name)) return false;
    parameters.push_back(Parameter{std::move(name), group});
    return true;
}

const AudioMixer::Parameter* AudioMixer::FindParameter(std::string_view name) const {
    // The result points into parameters, so adding another parameter can leave it dangling; the
    // callers here use it at once.
    for (const Parameter& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view name, float db) {
    const Parameter* p = FindParameter(name);
    if (!p || std::isnan(db)) return false;
    // Needs no range check, since ExposeParameter accepted only a valid group and groups are not
    // removed here.
    groups[size_t(p->group)].volumeDb = db;
    return true;
}

std::optional<float> AudioMixer::GetFloat(std::string_view name) const {
    const Parameter* p = FindParameter(name);
    if (!p) return std::nullopt;
    return groups[size_t(p->group)].volumeDb;
}

MixerLoadResult AudioMixer::FromJson(std::string_view text) {
    auto fail = [](const std::string& why) {
        return MixerLoadResult{std::nullopt, "mixer description: " + why};
    };
    // The last argument turns exceptions off: bad JSON comes back as a discarded value, tested
    // next.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return fail("not valid JSON");
    if (!doc.is_object() || !doc.contains("groups") || !doc["groups"].is_array() || doc["groups"].empty())
        return fail("needs a non-empty \"groups\" array");

    // Filled locally and returned only at the end, so an error in a late entry yields no
    // half-built mixer.
    AudioMixer mixer;
    const nlohmann::json& list = doc["groups"];
    for (size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& entry = list[i];
        std::string where = "group " + std::to_string(i);
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string())
            return fail(where + " needs a \"name\" string");
        std::string name = entry["name"].get<std::string>();
        MixerGroupId id = MASTER_GROUP;
        if (i == 0) {
            if (entry.contains("parent")) return fail("the first group is the root and has no parent");
            // The first entry renames the root made by the constructor; adding it as a group would
            // leave two top levels.
            mixer.groups[0].name = name;
        } else {
            if (!entry.contains("parent") || !entry["parent"].is_string())
                return fail(where + " ('" + name + "') needs a \"parent\" string");
            // Only groups already read can be found, so a parent listed later, or a group naming
            // itself, is an error. This also rules out cycles, which would keep EffectiveGain from
            // ending.
            MixerGroupId parent = mixer.FindGroup(entry["parent"].get<std::string>());
            if (parent == NO_GROUP) return fail("parent of '" + name + "' is not an earlier group");
            id = mixer.AddGroup(name, parent);
            if (id == NO_GROUP) return fail("group name '" + name + "' is used twice or empty");
        }
        if (entry.contains("volumeDb")) {
            if (!entry["volumeDb"].is_number()) return fail("\"volumeDb\" of '" + name + "' is not a number");
            mixer.SetGroupVolumeDb(id, entry["volumeDb"].get<float>());
        }
        if (entry.contains("parameter")) {
            // An empty parameter name ends in this error too, as ExposeParameter refuses it.
            if (!entry["parameter"].is_string() ||
                !mixer.ExposeParameter(entry["parameter"].get<std::string>(), id))
                return fail("parameter of '" + name + "' is not a string or is used twice");
        }
    }
    return MixerLoadResult{std::move(mixer), {}};
}

} // namespace Engine
