// A scene component that plays clips through the runtime's AudioSystem: the scene face of AudioSource.
// Without an AudioSystem (tools, most tests) it keeps its settings and plays nothing.
//
//   { "type": "Engine.AudioSource", "clip": "Sounds/BGM.wav", "loop": true, "output": "Music",
//     "playOnStart": true }
#pragma once

#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

#include <memory>
#include <string>

namespace Engine {

class AudioClip;
class AudioSource;
class AudioSystem;

class AudioSourceComponent : public Component {
public:
    AudioSourceComponent();
    ~AudioSourceComponent() override;

    // What Play starts
    // Sets the clip by content path (loaded once per runtime); an empty path clears it.
    void SetClipPath(const std::string& path);
    void SetClip(std::shared_ptr<const AudioClip> value);
    const std::shared_ptr<const AudioClip>& GetClip() const { return clip; }
    void SetLoop(bool value);
    bool GetLoop() const { return loop; }
    void SetPitch(float value);
    float GetPitch() const { return pitch; }

    // Loudness and routing
    void SetVolume(float value);
    float GetVolume() const { return volume; }
    void SetMute(bool value);
    bool GetMute() const { return mute; }
    // Output group of the mixer by name ("Music", "SFX"); an unknown name plays into the master group.
    void SetOutputGroup(const std::string& groupName);
    const std::string& GetOutputGroup() const { return output; }

    // Playback; each is a no-op without an AudioSystem.
    // Starts the clip from its beginning; false when nothing could start.
    bool Play();
    // Plays a clip once on top of whatever plays; does not change GetClip().
    bool PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.0f);
    void Stop();
    void Pause();
    void UnPause();
    bool IsPlaying() const;
    bool IsPaused() const;

    // Whether Play runs by itself on the first frame.
    bool playOnStart = false;

    // The plain source, made on first use; null without an AudioSystem.
    AudioSource* GetSource();
    // Called by the AudioSystem when its device goes away first.
    void ReleaseSource();
    // Hands the source back to its system (destruction).
    void DropSource();

    void OnStart() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Bind(ClassBuilder<AudioSourceComponent>& b);

private:
    // Loads the clip named in data when nothing was set in code.
    const std::shared_ptr<const AudioClip>& ResolveClip();
    void ApplySettings(AudioSource& s) const;
    MixerGroupId ResolveGroup() const;
    // Data-facing forms of the operations above (event lists call these by name).
    void PlayFromData() { Play(); }
    void PlayOneShotPath(const std::string& path);

    std::unique_ptr<AudioSource> source;
    AudioSystem* owner = nullptr; // the system whose device the source plays on
    std::shared_ptr<const AudioClip> clip;
    std::string clipPath; // content path as written in data; the clip itself loads on first play
    bool clipResolved = false;
    std::string output;
    bool loop = false;
    bool mute = false;
    float volume = 1.0f;
    float pitch = 1.0f;
};

// Clips in data are content paths.
template <> struct FieldCodec<std::shared_ptr<const AudioClip>> {
    static bool Read(const Json& v, std::shared_ptr<const AudioClip>& out, LoadContext& ctx);
};

} // namespace Engine
