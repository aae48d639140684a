// The runtime's sound service: owns the audio device and its mixer, moves playback on every frame,
// holds all sound while the application is in the background, and caches clips by content path.
// Added once by the game's main (or a test): runtime.AddSystem(std::make_unique<AudioSystem>(runtime)).
#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

#include <map>
#include <memory>
#include <string>

namespace Engine {

class AudioClip;
class AudioSourceComponent;
class Component;

struct AudioSystemSettings {
    AudioDeviceSettings device;
    // Mixer description in content ({"groups": [...]}, see AudioMixer::FromJson); empty keeps the bare root.
    std::string mixerPath = "Sounds/mixer";
};

class AudioSystem final : public RuntimeSystem {
public:
    // Silent whatever the settings say when the runtime is headless.
    explicit AudioSystem(Runtime& runtime, AudioSystemSettings settings = {});
    ~AudioSystem() override;

    // The system of the current runtime, or null when none was added (sound then stays silent).
    static AudioSystem* Current();

    AudioDevice& GetDevice() { return *device; }
    AudioMixer& GetMixer() { return device->Mixer(); }

    // Holds or releases every sound; the application calls this when it goes to or comes back from
    // the background. A relay component forwards the runtime's pause notification here.
    void SetApplicationPaused(bool paused);
    bool IsApplicationPaused() const { return applicationPaused; }

    // A clip by content path, decoded once and shared (see LoadAudioClip).
    std::shared_ptr<const AudioClip> LoadClip(const std::string& path);

    // Source components hand their sources back here before the device goes away.
    void Track(AudioSourceComponent& component);
    void Untrack(AudioSourceComponent& component);

    // Frame hooks
    void FrameStart(float unscaledDelta) override;

private:
    void EnsurePauseRelay();

    Runtime& runtime;
    std::unique_ptr<AudioDevice> device;
    std::map<uint64_t, Handle<AudioSourceComponent>> tracked;
    std::map<std::string, std::shared_ptr<const AudioClip>> clips; // failed paths hold null
    Handle<Component> pauseRelay;
    bool applicationPaused = false;
};

// A clip by content path ("Sounds/WIN.wav", or without extension: .wav, then .ogg), loaded once per
// runtime and shared; null with an error logged once per path when it is missing or damaged. Works
// without an AudioSystem (then nothing is cached).
std::shared_ptr<const AudioClip> LoadAudioClip(const std::string& path);

// Reads the mixer description at a content path; the bare root mixer (error logged) when it is bad.
AudioMixer LoadAudioMixer(Runtime& runtime, const std::string& path);

} // namespace Engine
