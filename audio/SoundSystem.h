// Plays every sound of the screens and of the cube-surf mode by id: one music track, one-shot effects on
// pooled players, and looping ambience. Loudness goes through four exposed mixer levels; the player's
// switches and volumes are kept in an AudioSetting stored under "audio_settings". A scene singleton of
// the gameplay scene. Main thread only.
#pragma once

#include "audio/AudioSetting.h"
#include "audio/SoundIDs.h"
#include "audio/SoundType.h"
#include "engine/audio/AudioMixer.h"
#include "quenmar/utilities/Singleton.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {
class AudioSourceComponent;
class SceneObject;
class TemplateResource;
} // namespace Engine

class SoundSystem : public Quenmar::Utilities::SingletonComponent<SoundSystem> {
public:
    using Player = Engine::AudioSourceComponent;

    static constexpr const char* MASTER_VOLUME = "MasterVolume";
    static constexpr const char* MUSIC_VOLUME = "MusicVolume";
    static constexpr const char* SFX_VOLUME = "SFXVolume";
    static constexpr const char* AMB_VOLUME = "AmbienceVolume";
    static constexpr const char* AUDIO_SETTING = "audio_settings";
    static constexpr float MIN_MIXER_VALUE = -80.0f;

    // Scene content
    // The single music player, routed to the music group.
    Engine::Handle<Player> MusicPlayer;
    // Copied to make an effects player / an ambience player (a node with an Engine.AudioSource).
    std::shared_ptr<const Engine::TemplateResource> SFXPlayerPreb;
    std::shared_ptr<const Engine::TemplateResource> AmbPlayerPreb;
    // Content list of clip paths ({"clips": [...]}) in the order of SoundIDs, read when `clips` is empty.
    std::string clipList = "Sounds/clips";
    // Clip content paths indexed by SoundIDs.
    std::vector<std::string> clips;
    // Mixer description used only when the runtime has no AudioSystem (levels are kept, nothing is heard).
    std::string mixer = "Sounds/mixer";

    // Players made so far; they only grow.
    std::vector<Engine::Handle<Player>> sfxPool;
    std::vector<Engine::Handle<Player>> ambPool;
    AudioSetting setting;

    // Playing; each returns the player used, or null when nothing was played.
    Player* Play(SoundType type, SoundIDs id, bool loop);
    Player* Play(SoundType type, int id, bool loop);
    // Shortcuts on the live instance; null while there is none.
    static Player* PlayBGM(SoundIDs id) { return PlayBGM(int(id)); }
    static Player* PlayBGM(int id);
    static Player* PlaySFX(SoundIDs id) { return PlaySFX(int(id)); }
    static Player* PlaySFX(int id);
    static Player* PlayAmbience(SoundIDs id, bool loop) { return PlayAmbience(int(id), loop); }
    static Player* PlayAmbience(int id, bool loop);
    // An effect drawn uniformly from `from` to `to`, both included.
    static Player* PlayRandomSFX(SoundIDs from, SoundIDs to) { return PlayRandomSFX(int(from), int(to)); }
    static Player* PlayRandomSFX(int from, int to);

    // Switches: stored in the settings; the group's level follows its stored volume, or -80 dB when off.
    bool IsMusicEnable() const { return setting.musicEnabled; }
    bool IsSFXEnable() const { return setting.sfxEnabled; }
    bool IsAmbEnable() const { return setting.ambEnabled; }
    void OnEnableMusic(bool enable);
    void OnEnableSFX(bool enable);
    void OnEnableAmb(bool enable);
    void OnSoundStatusChanged(SoundType type, bool enable);

    // Volumes in 0..1. With settingChange the value is stored; the level changes only while the group is on.
    void OnMusicVolumeChange(float value, bool settingChange);
    void OnSFXVolumeChange(float value, bool settingChange);
    void OnAmbVolumeChange(float value, bool settingChange);
    void OnVolumeChanged(SoundType type, float volume);
    // The group at its stored volume × percent.
    void OnVolumeChangeByPercent(SoundType type, float percent, bool forceSettingChange);
    // Ambience and music down to 80 % of their stored volumes, and back, without storing.
    void ReduceLoopTypeVolume();
    void ResumeLoopTypeVolume();
    // Music at volume 0.75, and back at 1.0, without storing.
    void LowerBGMVolume();
    void ResumeBGMVolume();
    // Master level; not stored.
    void OnMasterVolumeChange(float value);
    // Decibels for a volume: value × 80 − 80, unclamped.
    static float processMixerValue(float value) { return value * 80.0f - 80.0f; }

    // Players
    // A free player of the group (made from its template when all are busy), or null when the template is
    // bad.
    Player* GetSFXAudioSource();
    Player* GetAmbAudioSource();
    // Puts a borrowed player's node back under the sound system, keeping its local placement.
    void ReturnAudioSource(Engine::SceneObject& node);

    // The mixer the levels go to: the AudioSystem's, or this system's silent stand-in.
    Engine::AudioMixer& GetMixer();
    // True once the live sound system was destroyed.
    static bool IsDestroy() { return isDestroy; }

    // Writes the settings to the stored settings (they are saved at the frame's end).
    void SaveSetting();

    void OnCreate() override;
    void OnStart() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    static void Bind(Engine::ClassBuilder<SoundSystem>& b);

private:
    Player* TakeFreePlayer(std::vector<Engine::Handle<Player>>& pool,
                           const std::shared_ptr<const Engine::TemplateResource>& tmpl,
                           const char* templateName);
    void LoadSetting();
    void LoadClipList();
    void EnsureMusicPlayer();
    void SetLevel(const char* parameter, float volume);
    // The group's level from its switch and stored volume, without storing anything.
    void ApplySwitch(const char* parameter, bool enabled, float volume);
    // Data-facing forms for event lists.
    void PlaySFXFromData(int id) { PlaySFX(id); }

    std::optional<Engine::AudioMixer> standInMixer;
    static inline bool isDestroy = false;
};
