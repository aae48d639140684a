// Output groups of the audio device and the named decibel parameters that drive them. A source
// plays into one group; its loudness is the product of the gains from that group up to the root.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Index of a group in its mixer; the root group is always MASTER_GROUP.
using MixerGroupId = int32_t;
inline constexpr MixerGroupId MASTER_GROUP = 0;
inline constexpr MixerGroupId NO_GROUP = -1;

struct MixerLoadResult;

class AudioMixer {
public:
    // At or below this level a group is silent.
    static constexpr float SILENCE_DB = -80.0f;

    // A mixer holding only the root group, named "Master", at 0 dB.
    AudioMixer();

    // Level conversions: gain = 10^(dB/20), with SILENCE_DB and below mapping to exactly 0.
    static float DbToGain(float db);
    static float GainToDb(float gain);

    // Groups
    // Adds a group under parent; NO_GROUP when the name is taken or the parent unknown.
    MixerGroupId AddGroup(std::string name, MixerGroupId parent = MASTER_GROUP);
    // NO_GROUP when there is no group of that name.
    MixerGroupId FindGroup(std::string_view name) const;
    int32_t GroupCount() const { return int32_t(groups.size()); }
    const std::string& GroupName(MixerGroupId group) const;
    // The group's own level; unknown groups read as 0 dB and ignore writes.
    float GroupVolumeDb(MixerGroupId group) const;
    void SetGroupVolumeDb(MixerGroupId group, float db);
    // Product of the gains of the group and all its ancestors; an unknown group counts as the root.
    float EffectiveGain(MixerGroupId group) const;

    // Exposed parameters
    // Binds a parameter name to a group's level; false when the name is taken or the group unknown.
    bool ExposeParameter(std::string name, MixerGroupId group);
    // Sets the bound group's level in dB, unclamped (the gain saturates at the device).
    // False for an unknown name or a value that is not a number.
    bool SetFloat(std::string_view name, float db);
    // The bound group's level in dB, or nothing for an unknown name.
    std::optional<float> GetFloat(std::string_view name) const;

    // Reads a mixer from JSON: {"groups": [{"name": "Master", "volumeDb": 0, "parameter": "MasterVolume"},
    // {"name": "Music", "parent": "Master", "parameter": "MusicVolume"}, ...]}. The first group is the
    // root; parents must come before their children.
    static MixerLoadResult FromJson(std::string_view text);

private:
    struct Group {
        std::string name;
        MixerGroupId parent;
        float volumeDb;
    };
    struct Parameter {
        std::string name;
        MixerGroupId group;
    };

    bool Valid(MixerGroupId group) const { return group >= 0 && group < int32_t(groups.size()); }
    const Parameter* FindParameter(std::string_view name) const;

    std::vector<Group> groups;
    std::vector<Parameter> parameters;
};

// A mixer read from a description, or the message saying why it could not be read.
struct MixerLoadResult {
    std::optional<AudioMixer> mixer;
    std::string error;
};

} // namespace Engine
