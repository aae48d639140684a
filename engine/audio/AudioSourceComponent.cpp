/*
 * Keeps playback settings as plain values and copies them into a source made on first use, so the
 * component still works as data when no audio system exists. Play resolves the clip, hands over
 * clip, loop and pitch and starts the source; volume, mute and group also go to a live source as
 * they change. The source refers to its system's device, so the component registers with that
 * system, and either side can end the tie: DropSource from here, ReleaseSource from the system.
 */
#include "engine/audio/AudioSourceComponent.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/math/Mathf.h"

#include <cmath>

namespace Engine {

AudioSourceComponent::AudioSourceComponent() = default;

AudioSourceComponent::~AudioSourceComponent() {
    DropSource();
}

void AudioSourceComponent::SetClipPath(const std::string& path) {
    clipPath = path;
    clip.reset();
    // Loading waits for the next Play; a sound already playing keeps the clip it started with.
    clipResolved = false;
}

void AudioSourceComponent::SetClip(std::shared_ptr<const AudioClip> value) {
    clip = std::move(value);
    // The path follows the clip because the "clip" data field is bound to clipPath, not to the
    // clip itself.
    clipPath = clip ? clip->Name() : std::string();
    clipResolved = true;
}

const std::shared_ptr<const AudioClip>& AudioSourceComponent::ResolveClip() {
    if (!clipResolved) {
        // Set before loading, so a path that fails leaves a null clip and is not tried again on
        // each Play; SetClipPath clears the flag.
        clipResolved = true;
        clip = clipPath.empty() ? nullptr : LoadAudioClip(clipPath);
    }
    return clip;
}

void AudioSourceComponent::SetLoop(bool value) {
    loop = value;
}

void AudioSourceComponent::SetPitch(float value) {
    if (std::isnan(value)) return;
    pitch = Mathf::Clamp(value, AudioSource::MIN_PITCH, AudioSource::MAX_PITCH);
}

void AudioSourceComponent::SetVolume(float value) {
    if (std::isnan(value)) return;
    // Kept here even without a source; ApplySettings hands the value over once one is made.
    volume = Mathf::Clamp01(value);
    if (source) source->SetVolume(volume);
}

void AudioSourceComponent::SetMute(bool value) {
    mute = value;
    if (source) source->SetMute(mute);
}

void AudioSourceComponent::SetOutputGroup(const std::string& groupName) {
    output = groupName;
    if (source) source->SetOutputGroup(ResolveGroup());
}

MixerGroupId AudioSourceComponent::ResolveGroup() const {
    AudioSystem* system = AudioSystem::Current();
    if (!system || output.empty()) return MASTER_GROUP;
    MixerGroupId group = system->GetMixer().FindGroup(output);
    // The name is looked up again on each call, so a group missing earlier is found if the
    // settings are applied after it was added.
    return group == NO_GROUP ? MASTER_GROUP : group;
}

void AudioSourceComponent::ApplySettings(AudioSource& s) const {
    s.SetVolume(volume);
    s.SetMute(mute);
    s.SetOutputGroup(ResolveGroup());
}

AudioSource* AudioSourceComponent::GetSource() {
    if (source) return source.get();
    AudioSystem* system = AudioSystem::Current();
    if (!system) return nullptr;
    source = std::make_unique<AudioSource>(system->GetDevice());
    // A new source starts with default settings, so the stored ones must go in before anything can
    // play on it.
    ApplySettings(*source);
    owner = system;
    system->Track(*this);
    return source.get();
}

void AudioSourceComponent::ReleaseSource() {
    // Destroying the source stops its voices through the device, so this must run while the device
    // still exists.
    source.reset();
    owner = nullptr;
}

void AudioSourceComponent::DropSource() {
    // Both OnDestroy and the destructor come here; the second call finds owner and source null and
    // does nothing.
    if (owner) owner->Untrack(*this);
    ReleaseSource();
}

bool AudioSourceComponent::Play() {
    AudioSource* s = GetSource();
    if (!s) return false;
    // The setters for clip, loop and pitch leave the source alone, so all three are copied here
    // before the start.
    s->SetClip(ResolveClip());
    s->SetLoop(loop);
    s->SetPitch(pitch);
    return s->Play();
}

bool AudioSourceComponent::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    AudioSource* s = GetSource();
    return s && s->PlayOneShot(std::move(oneShot), volumeScale);
}

void AudioSourceComponent::PlayOneShotPath(const std::string& path) {
    PlayOneShot(LoadAudioClip(path));
}

void AudioSourceComponent::Stop() {
    if (source) source->Stop();
}

void AudioSourceComponent::Pause() {
    if (source) source->Pause();
}

void AudioSourceComponent::UnPause() {
    if (source) source->UnPause();
}

bool AudioSourceComponent::IsPlaying() const {
    return source && source->IsPlaying();
}

bool AudioSourceComponent::IsPaused() const {
    return source && source->IsPaused();
}

void AudioSourceComponent::OnStart() {
    if (playOnStart) Play();
}

// A source that is switched off falls silent, as a switched-off speaker would.
void AudioSourceComponent::OnDisable() {
    Stop();
}

void AudioSourceComponent::OnDestroy() {
    DropSource();
}

void AudioSourceComponent::Bind(ClassBuilder<AudioSourceComponent>& b) {
    // Fields bind straight to the members, past the clamping in the setters; AudioSource clamps
    // volume and pitch again when it receives them. A path read this way leaves clipResolved
    // false, so the first Play loads it.
    b.Field("clip", &AudioSourceComponent::clipPath)
        .Field("loop", &AudioSourceComponent::loop)
        .Field("volume", &AudioSourceComponent::volume)
        .Field("pitch", &AudioSourceComponent::pitch)
        .Field("mute", &AudioSourceComponent::mute)
        .Field("output", &AudioSourceComponent::output)
        .Field("playOnStart", &AudioSourceComponent::playOnStart)
        .Method("Play", &AudioSourceComponent::PlayFromData)
        .Method("PlayOneShot", &AudioSourceComponent::PlayOneShotPath)
        .Method("Stop", &AudioSourceComponent::Stop)
        .Method("Pause", &AudioSourceComponent::Pause)
        .Method("UnPause", &AudioSourceComponent::UnPause)
        .Method("SetClip", &AudioSourceComponent::SetClipPath)
        .Method("SetVolume", &AudioSourceComponent::SetVolume)
        .Method("SetLoop", &AudioSourceComponent::SetLoop);
}

// False means a value of the wrong type. A string whose sound cannot be loaded is reported through
// the context but still counts as read, leaving the clip null.
bool FieldCodec<std::shared_ptr<const AudioClip>>::Read(const Json& v, std::shared_ptr<const AudioClip>& out,
                                                        LoadContext& ctx) {
    if (v.is_null()) {
        out.reset();
        return true;
    }
    if (!v.is_string()) return false;
    out = LoadAudioClip(v.get<std::string>());
    if (!out) ctx.Error("sound '" + v.get<std::string>() + "' could not be loaded");
    return true;
}

} // namespace Engine
