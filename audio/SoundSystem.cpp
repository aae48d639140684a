/*
 * Picks a player for a sound id, gives it the clip path and starts it; music has one player, while
 * effects and ambience draw on pools that grow when no player is free. Switch and volume calls
 * change the shared `setting`, write it out and send a level to the mixer, whereas temporary
 * changes send a level only. OnCreate loads the clips and secures the music player, then OnStart
 * reads the stored settings and applies music and effects. A duplicate instance skips those steps
 * and does not save on pause or quit.
 */
#include "audio/SoundSystem.h"

#include "engine/audio/AudioSourceComponent.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/math/Random.h"

#include <algorithm>

using Engine::AudioSourceComponent;
using Engine::Handle;
using Engine::Log::Error;

namespace {
constexpr const char* TAG = "[SoundSystem] ";
// The short-list warning takes SFX_ROLL as the highest id, so an id added beyond it needs a change
// here too.
constexpr int CLIP_COUNT = int(SoundIDs::SFX_ROLL) + 1;
} // namespace

// ---- Playing ----

SoundSystem::Player* SoundSystem::Play(SoundType type, SoundIDs id, bool loop) {
    return Play(type, int(id), loop);
}

SoundSystem::Player* SoundSystem::Play(SoundType type, int id, bool loop) {
    // Ids outside the list are refused before a player is taken, so a bad id neither disturbs the
    // music nor grows a pool. With 10 clips, ids 0 to 9 pass.
    if (id < 0 || id >= int(clips.size())) return nullptr;
    Player* player = nullptr;
    switch (type) {
    case SoundType::MUSIC:
        // All music shares this player, so a new track takes over from the current one.
        player = MusicPlayer.Get();
        break;
    case SoundType::AMBIENCE:
        player = GetAmbAudioSource();
        break;
    default:
        player = GetSFXAudioSource();
        break;
    }
    if (!player) return nullptr;
    // Loop and clip are set on every use, because a pooled player may still carry those of its
    // last sound.
    player->SetLoop(loop);
    player->SetClipPath(clips[size_t(id)]);
    player->Play();
    return player;
}

SoundSystem::Player* SoundSystem::PlayBGM(int id) {
    SoundSystem* s = Instance();
    return s ? s->Play(SoundType::MUSIC, id, true) : nullptr;
}

SoundSystem::Player* SoundSystem::PlaySFX(int id) {
    SoundSystem* s = Instance();
    return s ? s->Play(SoundType::SFX, id, false) : nullptr;
}

SoundSystem::Player* SoundSystem::PlayAmbience(int id, bool loop) {
    SoundSystem* s = Instance();
    return s ? s->Play(SoundType::AMBIENCE, id, loop) : nullptr;
}

SoundSystem::Player* SoundSystem::PlayRandomSFX(int from, int to) {
    SoundSystem* s = Instance();
    if (!s) return nullptr;
    // The bounds may come in either order. The upper end handed to Range is one past the last id:
    // 7 and 4 become Range(4, 8), which draws 4 to 7.
    int lo = std::min(from, to), hi = std::max(from, to);
    return s->Play(SoundType::SFX, Engine::Random::Range(lo, hi + 1), false);
}

// ---- Switches and volumes ----

void SoundSystem::SetLevel(const char* parameter, float volume) {
    // Volume 1 becomes 0 dB, 0.75 becomes -20 dB and 0 becomes -80 dB.
    GetMixer().SetFloat(parameter, processMixerValue(volume));
}

// Off is sent as volume 0, while the stored volume stays untouched, so switching on again returns
// to it.
void SoundSystem::ApplySwitch(const char* parameter, bool enabled, float volume) {
    SetLevel(parameter, enabled ? volume : 0.0f);
}

void SoundSystem::OnEnableMusic(bool enable) {
    setting.musicEnabled = enable;
    ApplySwitch(MUSIC_VOLUME, setting.musicEnabled, setting.musicVolume);
    SaveSetting();
}

void SoundSystem::OnEnableSFX(bool enable) {
    setting.sfxEnabled = enable;
    ApplySwitch(SFX_VOLUME, setting.sfxEnabled, setting.sfxVolume);
    SaveSetting();
}

void SoundSystem::OnEnableAmb(bool enable) {
    setting.ambEnabled = enable;
    ApplySwitch(AMB_VOLUME, setting.ambEnabled, setting.ambVolume);
    SaveSetting();
}

// Any type other than music and ambience counts as effects, the same fallback as in Play.
void SoundSystem::OnSoundStatusChanged(SoundType type, bool enable) {
    switch (type) {
    case SoundType::MUSIC:
        OnEnableMusic(enable);
        break;
    case SoundType::AMBIENCE:
        OnEnableAmb(enable);
        break;
    default:
        OnEnableSFX(enable);
        break;
    }
}

void SoundSystem::OnMusicVolumeChange(float value, bool settingChange) {
    // A volume chosen while music is off is still stored, but the mixer gets it only once the
    // switch is turned on and ApplySwitch sends it. The effects and ambience versions below work
    // the same way.
    if (settingChange) {
        setting.musicVolume = value;
        SaveSetting();
    }
    if (setting.musicEnabled) SetLevel(MUSIC_VOLUME, value);
}

void SoundSystem::OnSFXVolumeChange(float value, bool settingChange) {
    if (settingChange) {
        setting.sfxVolume = value;
        SaveSetting();
    }
    if (setting.sfxEnabled) SetLevel(SFX_VOLUME, value);
}

void SoundSystem::OnAmbVolumeChange(float value, bool settingChange) {
    if (settingChange) {
        setting.ambVolume = value;
        SaveSetting();
    }
    if (setting.ambEnabled) SetLevel(AMB_VOLUME, value);
}

void SoundSystem::OnVolumeChanged(SoundType type, float volume) {
    switch (type) {
    case SoundType::MUSIC:
        OnMusicVolumeChange(volume, true);
        break;
    case SoundType::AMBIENCE:
        OnAmbVolumeChange(volume, true);
        break;
    default:
        OnSFXVolumeChange(volume, true);
        break;
    }
}

// The percent applies to the stored volume, not to the current level, so repeated calls without
// storing don't add up: a stored 0.5 at 0.8 gives 0.4, or -48 dB, each time. With
// forceSettingChange the product becomes the stored volume, and the next call starts from that.
void SoundSystem::OnVolumeChangeByPercent(SoundType type, float percent, bool forceSettingChange) {
    switch (type) {
    case SoundType::AMBIENCE:
        OnAmbVolumeChange(setting.ambVolume * percent, forceSettingChange);
        break;
    case SoundType::MUSIC:
        OnMusicVolumeChange(setting.musicVolume * percent, forceSettingChange);
        break;
    default:
        OnSFXVolumeChange(setting.sfxVolume * percent, forceSettingChange);
        break;
    }
}

void SoundSystem::ReduceLoopTypeVolume() {
    OnVolumeChangeByPercent(SoundType::AMBIENCE, 0.8f, false);
    OnVolumeChangeByPercent(SoundType::MUSIC, 0.8f, false);
}

// Sends the stored volumes again, so the reduction has nothing to remember. A group that is
// switched off is left alone.
void SoundSystem::ResumeLoopTypeVolume() {
    OnAmbVolumeChange(setting.ambVolume, false);
    OnMusicVolumeChange(setting.musicVolume, false);
}

// Through the music switch, so lowering or restoring never brings back music the player turned off.
void SoundSystem::LowerBGMVolume() {
    OnMusicVolumeChange(0.75f, false);
}

void SoundSystem::ResumeBGMVolume() {
    OnMusicVolumeChange(1.0f, false);
}

void SoundSystem::OnMasterVolumeChange(float value) {
    SetLevel(MASTER_VOLUME, value);
}

Engine::AudioMixer& SoundSystem::GetMixer() {
    // Asked on each call rather than kept, so levels go to the AudioSystem whenever there is one.
    if (Engine::AudioSystem* system = Engine::AudioSystem::Current()) return system->GetMixer();
    // Built on first use and then kept, so levels set earlier are not lost between calls. Without
    // a runtime there is no description to load, and a default mixer takes its place.
    if (!standInMixer) {
        Engine::Runtime* rt = Engine::Runtime::Current();
        standInMixer = rt ? Engine::LoadAudioMixer(*rt, mixer) : Engine::AudioMixer();
    }
    return *standInMixer;
}

// ---- Players ----

SoundSystem::Player* SoundSystem::GetSFXAudioSource() {
    return TakeFreePlayer(sfxPool, SFXPlayerPreb, "SFXPlayerPreb");
}

SoundSystem::Player* SoundSystem::GetAmbAudioSource() {
    return TakeFreePlayer(ambPool, AmbPlayerPreb, "AmbPlayerPreb");
}

SoundSystem::Player* SoundSystem::TakeFreePlayer(std::vector<Handle<Player>>& pool,
                                                 const std::shared_ptr<const Engine::TemplateResource>& tmpl,
                                                 const char* templateName) {
    // A player destroyed by someone else is passed over, in both pools.
    for (const Handle<Player>& h : pool) {
        Player* p = h.Get();
        // A paused player counts as busy: its sound can still be resumed, and reuse would replace
        // its clip.
        if (!p || p->IsPlaying() || p->IsPaused()) continue;
        // A borrower may have hung the node somewhere else, so it comes back under this transform
        // before its next sound.
        ReturnAudioSource(p->GetSceneObject());
        return p;
    }
    Engine::Runtime* rt = Engine::Runtime::Current();
    // Reached when no pooled player is free. A missing template, a missing runtime and a copy
    // without the component all end in the same error and a null result.
    Engine::SceneObject* copy = tmpl && rt ? rt->Instantiate(*tmpl, &GetTransform()) : nullptr;
    Player* player = copy ? copy->GetComponent<Player>() : nullptr;
    if (!player) {
        Error(TAG, templateName, " had issue");
        // A copy without a player is no use to anyone; don't let it pile up under the sound system.
        if (copy) rt->Destroy(copy);
        return nullptr;
    }
    ReturnAudioSource(*copy);
    // Added only once the component is known to exist, so a failed copy never enters the pool.
    pool.emplace_back(player);
    return player;
}

void SoundSystem::ReturnAudioSource(Engine::SceneObject& node) {
    node.GetTransform().SetParent(&GetTransform(), false);
}

// ---- Settings and lifecycle ----

void SoundSystem::SaveSetting() {
    // Without a runtime the change lives on in `setting` alone.
    if (Engine::Runtime* rt = Engine::Runtime::Current())
        rt->GetSettings().SetString(AUDIO_SETTING, setting.ToJson());
}

void SoundSystem::LoadSetting() {
    // Reset first, so a missing key or an unreadable text leaves the defaults and not values from
    // before.
    setting = AudioSetting();
    Engine::Runtime* rt = Engine::Runtime::Current();
    if (!rt || !rt->GetSettings().HasKey(AUDIO_SETTING)) return;
    std::string why;
    if (auto stored = AudioSetting::FromJson(rt->GetSettings().GetString(AUDIO_SETTING), &why))
        setting = *stored;
    else
        Error(TAG, "Stored sound settings are unreadable (", why, "); using the defaults");
}

void SoundSystem::LoadClipList() {
    Engine::Runtime* rt = Engine::Runtime::Current();
    // Clips already set in the scene data win over the list file, and a second call changes
    // nothing once clips are loaded.
    if (!clips.empty() || clipList.empty() || !rt) return;
    Engine::Json list;
    std::string error;
    if (!rt->GetResources().ReadJson(clipList, ".json", list, error)) {
        Error(TAG, "Clip list: ", error, "; no sound will play");
        return;
    }
    if (!list.is_object() || !list.contains("clips") || !list["clips"].is_array()) {
        Error(TAG, "Clip list '", clipList, "' needs a \"clips\" array; no sound will play");
        return;
    }
    // Each pass adds exactly one slot, so clips.size() is the index of the entry at hand and can
    // be used in the message. With a bad second entry out of three, ids 0 and 2 still get their
    // own paths.
    for (const auto& entry : list["clips"]) {
        // A bad entry keeps its slot, so the ids after it still find their clips.
        if (!entry.is_string())
            Error(TAG, "Clip list '", clipList, "' entry ", clips.size(), " is not a path");
        clips.push_back(entry.is_string() ? entry.get<std::string>() : std::string());
    }
    if (int(clips.size()) < CLIP_COUNT)
        Engine::Log::Warning(TAG, "Clip list '", clipList, "' has ", clips.size(), " clips for ", CLIP_COUNT,
                             " sound ids; the later ids play nothing");
}

void SoundSystem::EnsureMusicPlayer() {
    if (MusicPlayer) return;
    Engine::Log::Warning(TAG, "No music player set on '", GetName(), "'; making one");
    Engine::Runtime* rt = Engine::Runtime::Current();
    if (!rt) return;
    Engine::SceneObject* node = rt->CreateObject("MusicPlayer", &GetTransform());
    Player* player = node->AddComponent<Player>();
    // Without the group, the music level and switch would not act on this player.
    player->SetOutputGroup("Music");
    MusicPlayer = player;
}

void SoundSystem::OnCreate() {
    SingletonComponent::OnCreate();
    if (IsDuplicate()) return;
    // The flag is static and outlives each instance, so a new live sound system has to clear what
    // the last one left.
    isDestroy = false;
    LoadClipList();
    EnsureMusicPlayer();
}

void SoundSystem::OnStart() {
    if (IsDuplicate()) return;
    // Has to come before the switches are applied, or the levels would follow the defaults instead
    // of the player's choices.
    LoadSetting();
    ApplySwitch(MUSIC_VOLUME, setting.musicEnabled, setting.musicVolume);
    ApplySwitch(SFX_VOLUME, setting.sfxEnabled, setting.sfxVolume);
    // The ambience switch waits for its own call: until then the ambience level stays as authored.
}

void SoundSystem::OnApplicationPause(bool paused) {
    // Saves when the pause begins, not when it ends. A duplicate never loaded the stored settings,
    // so saving from it would replace them with its own values.
    if (paused && !IsDuplicate()) SaveSetting();
}

void SoundSystem::OnApplicationQuit() {
    if (!IsDuplicate()) SaveSetting();
}

void SoundSystem::OnDestroy() {
    // Destroying a duplicate must not report the sound system as gone, so only the live instance
    // sets the flag.
    if (Instance() == this) isDestroy = true;
}

void SoundSystem::Bind(Engine::ClassBuilder<SoundSystem>& b) {
    // Data refers to members by these strings, so renaming a member must leave its string as it
    // is. PlaySFX is bound through a wrapper, since the overloaded static function is no member
    // function to point to.
    b.Field("MusicPlayer", &SoundSystem::MusicPlayer)
        .Field("SFXPlayerPreb", &SoundSystem::SFXPlayerPreb)
        .Field("AmbPlayerPreb", &SoundSystem::AmbPlayerPreb)
        .Field("clipList", &SoundSystem::clipList)
        .Field("clips", &SoundSystem::clips)
        .Field("mixer", &SoundSystem::mixer)
        .Method("PlaySFX", &SoundSystem::PlaySFXFromData)
        .Method("OnEnableMusic", &SoundSystem::OnEnableMusic)
        .Method("OnEnableSFX", &SoundSystem::OnEnableSFX)
        .Method("OnEnableAmb", &SoundSystem::OnEnableAmb)
        .Method("ReduceLoopTypeVolume", &SoundSystem::ReduceLoopTypeVolume)
        .Method("ResumeLoopTypeVolume", &SoundSystem::ResumeLoopTypeVolume)
        .Method("LowerBGMVolume", &SoundSystem::LowerBGMVolume)
        .Method("ResumeBGMVolume", &SoundSystem::ResumeBGMVolume)
        .Method("OnMasterVolumeChange", &SoundSystem::OnMasterVolumeChange);
}
