// An older, scene-wired sound helper kept for level scenes that still carry one: plays clips from its
// own arrays on the three audio sources set in the scene. Game sound goes through SoundSystem instead.
#pragma once

#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

#include <memory>
#include <string>
#include <vector>

namespace Base {

enum class SoundType : int32_t {
    UI = 0,
    PowerUp = 1,
    Coin = 2,
    GrindLoop = 3,
    RollLoop = 4,
    MusicLoop = 5,
    WinMusic = 6,
    LoseMusic = 7,
    Die = 8,
};

class AudioManager : public Engine::Component {
public:
    using Clip = std::shared_ptr<const Engine::AudioClip>;
    using Source = Engine::AudioSourceComponent;

    static AudioManager* instance() { return current.Get(); }

    // Clip arrays set in the scene (content paths in data).
    std::vector<Clip> soundClips;
    std::vector<Clip> jumpLand;
    std::vector<Clip> loseSkateBoards;
    Engine::Handle<Source> soundAudioSource;
    Engine::Handle<Source> ambientAudioSource;
    Engine::Handle<Source> musicAudioSource;
    // The last drawn clip index.
    static inline int soundIndex = 0;

    // Plays a clip on `source`, or on the source of the object tagged `tag` when none is given. Looping
    // replaces what the source plays; otherwise the clip plays once on top. Nothing while no instance lives.
    void Play(const Clip& clip, Source* source, bool isLoop, const std::string& tag, float volume);
    // Plays one clip of the array, drawn at random, once on the sound source.
    void PickSound(const std::vector<Clip>& clips);
    // Stops `source`, or the source of the object tagged `tag`.
    void Stop(Source* source, const std::string& tag);

    void OnCreate() override { current = this; }
    void OnStart() override { current = this; }

    static void Bind(Engine::ClassBuilder<AudioManager>& b);

private:
    static Source* Resolve(Source* source, const std::string& tag);
    static inline Engine::Handle<AudioManager> current;
};

} // namespace Base
