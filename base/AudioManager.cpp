/*
 * Plays and stops clips on audio sources that are either passed in or found through a scene tag.
 * Playing and stopping share one lookup, and a failed lookup ends the call after a warning.
 */
#include "base/AudioManager.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/math/Random.h"

namespace Base {

AudioManager::Source* AudioManager::Resolve(Source* source, const std::string& tag) {
    if (source) return source;
    Engine::Runtime* rt = Engine::Runtime::Current();
    Engine::SceneObject* tagged = rt ? rt->FindWithTag(tag) : nullptr;
    Source* found = tagged ? tagged->GetComponent<Source>() : nullptr;
    if (!found) Engine::Log::Warning("[AudioManager] No audio source on an object tagged '", tag, "'");
    return found;
}

void AudioManager::Play(const Clip& clip, Source* source, bool isLoop, const std::string& tag, float volume) {
    // Checked before the lookup, so a call without a live instance logs no warning.
    if (!instance()) return;
    Source* s = Resolve(source, tag);
    if (!s) return;
    s->playOnStart = false;
    s->SetClip(clip);
    s->SetVolume(volume);
    // Volume and clip are already set on the source here, so both branches use them.
    if (isLoop) {
        s->SetLoop(true);
        s->Play();
    } else {
        s->SetLoop(false);
        s->PlayOneShot(clip);
    }
}

void AudioManager::PickSound(const std::vector<Clip>& clips) {
    // An empty array has nothing to draw from.
    if (clips.empty()) return;
    // The upper bound must be exclusive, as the result is used directly as an index: three clips
    // give 0, 1 or 2. Without a sound source, Play falls back to the "Sound" tag.
    soundIndex = Engine::Random::Range(0, int(clips.size()));
    Play(clips[size_t(soundIndex)], soundAudioSource.Get(), false, "Sound", 1.0f);
}

void AudioManager::Stop(Source* source, const std::string& tag) {
    if (Source* s = Resolve(source, tag)) s->Stop();
}

void AudioManager::Bind(Engine::ClassBuilder<AudioManager>& b) {
    b.Field("soundClips", &AudioManager::soundClips)
        .Field("jumpLand", &AudioManager::jumpLand)
        .Field("loseSkateBoards", &AudioManager::loseSkateBoards)
        .Field("soundAudioSource", &AudioManager::soundAudioSource)
        .Field("ambientAudioSource", &AudioManager::ambientAudioSource)
        .Field("musicAudioSource", &AudioManager::musicAudioSource);
}

} // namespace Base
