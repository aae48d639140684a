/*
 * Connects the runtime to one audio device: content files become clips and a mixer, frame time
 * moves the voices, and background pauses hold them. Clip requests go through LoadAudioClip to the
 * current system's cache, or straight to the decoder when there is no system. Components holding a
 * source are tracked by weak handles, because their sources refer to the device and must be
 * released before it is destroyed. A relay component, made once a scene is active, brings in pause
 * notifications.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/data/File.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Settings.h"

#include <fstream>
#include <iterator>

namespace Engine {
namespace {

// The runtime tells components, not systems, about the background; this one passes it on.
class AudioPauseRelay final : public Component {
public:
    explicit AudioPauseRelay(AudioSystem& system) : system(system) {}
    void OnApplicationPause(bool paused) override { system.SetApplicationPaused(paused); }

private:
    AudioSystem& system;
};

AudioDeviceSettings EffectiveDeviceSettings(const Runtime& runtime, AudioDeviceSettings settings) {
    // Headless overrides the requested mode, so such a run does not open a sound device even if
    // the settings ask for one.
    if (runtime.GetConfig().headless) settings.mode = AudioOutputMode::SILENT;
    return settings;
}

ClipLoadResult DecodeContentClip(Resources& resources, const std::string& path) {
    auto file = resources.ResolveFile(path, ".wav");
    if (!file) return {nullptr, "cannot load sound '" + path + "': invalid content path"};
    // The .ogg is taken only when there is no .wav and the .ogg exists. With neither, file still
    // names the .wav, and that is the name the error below shows.
    if (!resources.Exists(path, ".wav") && resources.Exists(path, ".ogg"))
        file = resources.ResolveFile(path, ".ogg");
    std::ifstream in(*file, std::ios::binary);
    if (!in) return {nullptr, "cannot load sound '" + path + "': no file " + *file};
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Named by content path, so a clip can be written back to data as it was read.
    return AudioClip::Decode(bytes, path);
}

} // namespace

AudioMixer LoadAudioMixer(Runtime& runtime, const std::string& path) {
    // An empty path is a valid choice of the bare root mixer, so unlike a failed read it logs
    // nothing.
    if (path.empty()) return AudioMixer();
    auto file = runtime.GetResources().ResolveFile(path, ".json");
    Result<std::string> read = file ? ReadFile(*file) : Result<std::string>(Failure{"invalid path"});
    if (!read) {
        Log::Error("[Audio] No mixer description '", path, "'; only the master group exists");
        return AudioMixer();
    }
    MixerLoadResult result = AudioMixer::FromJson(read.Value());
    if (!result.mixer) {
        Log::Error("[Audio] Mixer '", path, "': ", result.error, "; only the master group exists");
        return AudioMixer();
    }
    return std::move(*result.mixer);
}

AudioSystem::AudioSystem(Runtime& runtime, AudioSystemSettings settings)
    : runtime(runtime),
      device(std::make_unique<AudioDevice>(EffectiveDeviceSettings(runtime, settings.device),
                                           LoadAudioMixer(runtime, settings.mixerPath))) {}

AudioSystem::~AudioSystem() {
    // Sources hold a reference to the device; take them away first.
    auto live = std::move(tracked);
    // A handle is empty when its component is already gone. ReleaseSource also clears the
    // component's owner, so its later destruction does not call Untrack on a dead system.
    for (auto& [id, handle] : live)
        if (AudioSourceComponent* c = handle.Get()) c->ReleaseSource();
    // The relay sits on a runtime object that can outlive this system, yet holds a reference to
    // it.
    if (Component* relay = pauseRelay.Get()) relay->SetEnabled(false);
}

AudioSystem* AudioSystem::Current() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->GetSystem<AudioSystem>() : nullptr;
}

void AudioSystem::SetApplicationPaused(bool paused) {
    applicationPaused = paused;
    // This holds the voices, while the flag keeps FrameStart from advancing them, so positions
    // stand still during the pause.
    device->SetAllPaused(paused);
}

std::shared_ptr<const AudioClip> AudioSystem::LoadClip(const std::string& path) {
    if (auto it = clips.find(path); it != clips.end()) return it->second;
    ClipLoadResult result = DecodeContentClip(runtime.GetResources(), path);
    if (!result) Log::Error("[Audio] ", result.error);
    // Failures are stored too: a second request for a bad path returns null from the lookup above
    // without reading the file or logging again.
    clips[path] = result.clip;
    return result.clip;
}

void AudioSystem::Track(AudioSourceComponent& component) {
    // Keyed by instance id, so tracking a component twice leaves one entry.
    tracked[component.GetInstanceId()] = &component;
}

void AudioSystem::Untrack(AudioSourceComponent& component) {
    tracked.erase(component.GetInstanceId());
}

void AudioSystem::FrameStart(float unscaledDelta) {
    // Tried on each frame, since the system may be added before a scene is active; it returns at
    // once while a relay is alive.
    EnsurePauseRelay();
    // Time passed in the real world since the last frame, whatever the game's time scale.
    if (!applicationPaused) device->Update(unscaledDelta);
}

void AudioSystem::EnsurePauseRelay() {
    if (pauseRelay || !runtime.GetActiveScene()) return;
    SceneObject* holder = runtime.CreateObject("AudioSystem");
    pauseRelay = holder->AddComponent<AudioPauseRelay>(*this);
    // Without this the relay would go with the scene it was created in, and pauses would not
    // arrive until a later frame made another.
    runtime.KeepAcrossLoads(*holder);
}

std::shared_ptr<const AudioClip> LoadAudioClip(const std::string& path) {
    if (AudioSystem* system = AudioSystem::Current()) return system->LoadClip(path);
    Runtime* rt = Runtime::Current();
    if (!rt) {
        Log::Error("[Audio] Cannot load sound '", path, "' without a runtime");
        return nullptr;
    }
    // With no system there is no cache, so each call reads, decodes and, on failure, logs afresh.
    ClipLoadResult result = DecodeContentClip(rt->GetResources(), path);
    if (!result) Log::Error("[Audio] ", result.error);
    return result.clip;
}

} // namespace Engine
