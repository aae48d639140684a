// Content for sound tests: a runtime with the sound system's types, a mixer, silent clips and player
// templates.
#pragma once

#include "support/audio/SilentWav.h"

#include "support/engine/RuntimeFixture.h"

#include "audio/AudioTypes.h"
#include "audio/SoundSystem.h"
#include "engine/audio/AudioSystem.h"

#include <cstdint>
#include <string>

namespace SoundTest {

using TestSupport::WavBytes;


inline constexpr const char* MIXER = R"({"groups": [
    {"name": "Master", "parameter": "MasterVolume"},
    {"name": "Music", "parent": "Master", "parameter": "MusicVolume"},
    {"name": "SFX", "parent": "Master", "parameter": "SFXVolume"},
    {"name": "Ambience", "parent": "Master", "volumeDb": -6, "parameter": "AmbienceVolume"}]})";

// Every id has a clip of 0.25 s, except the music, which lasts 2 s.
class SoundFixture : public TestSupport::RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        RegisterAudioTypes(rt().GetRegistry());
        WriteContent("Sounds/mixer.json", MIXER);
        WriteContent("Sounds/short.wav", WavBytes(0.25));
        WriteContent("Sounds/long.wav", WavBytes(2.0));
        std::string list = R"({"clips": [)";
        for (int id = 0; id <= int(SoundIDs::SFX_ROLL); ++id)
            list += std::string(id ? "," : "") +
                    (id == int(SoundIDs::BGM) ? R"("Sounds/long.wav")" : R"("Sounds/short.wav")");
        WriteContent("Sounds/clips.json", list + "]}");
        WriteContent(
            "Sounds/SFXPlayer.json",
            R"({"name": "SFXPlayer", "components": [{"type": "Engine.AudioSource", "output": "SFX"}]})");
        WriteContent(
            "Sounds/AmbPlayer.json",
            R"({"name": "AmbPlayer", "components": [{"type": "Engine.AudioSource", "output": "Ambience"}]})");
        WriteContent("Sounds/Empty.json", R"({"name": "NotAPlayer"})");
    }

    void AddAudioSystem() { rt().AddSystem(std::make_unique<Engine::AudioSystem>(rt())); }

    // Loads a scene holding the sound system (extra fields go into its component) and runs its first frame.
    SoundSystem* LoadSoundSystem(const std::string& extraFields = "") {
        WriteContent("Scenes/Sound.json",
                     R"({"objects": [{"name": "Sound", "components": [{"type": "SoundSystem",
            "MusicPlayer": "#music", "SFXPlayerPreb": "Sounds/SFXPlayer", "AmbPlayerPreb": "Sounds/AmbPlayer")" +
                         extraFields + R"(}],
            "children": [{"name": "Music", "id": "music", "components": [{"type": "Engine.AudioSource", "output": "Music"}]}]}]})");
        rt().LoadSceneNow("Sound");
        Step();
        return SoundSystem::Instance();
    }

    float Level(const char* parameter) {
        return SoundSystem::Instance()->GetMixer().GetFloat(parameter).value_or(999);
    }
};

} // namespace SoundTest
