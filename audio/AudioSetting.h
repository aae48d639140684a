// The player's sound switches and volumes, kept as JSON in the stored settings under "audio_settings".
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct AudioSetting {
    float sfxVolume = 1;
    float musicVolume = 1;
    float ambVolume = 1;
    bool musicEnabled = true;
    bool sfxEnabled = true;
    bool ambEnabled = true;

    // {"sfxVolume":1.0,"musicVolume":1.0,"ambVolume":1.0,"musicEnabled":true,"sfxEnabled":true,"ambEnabled":true}
    std::string ToJson() const;
    // Nothing when the text is not a JSON object. Missing fields keep their defaults, and a field of the
    // wrong kind (or a volume that is not a finite number) makes the whole record unreadable.
    static std::optional<AudioSetting> FromJson(std::string_view text, std::string* error = nullptr);

    bool operator==(const AudioSetting&) const = default;
};
