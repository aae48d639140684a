// Registers the audio components for scene files.
#pragma once

namespace Engine {
class TypeRegistry;
// "Engine.AudioSource": AudioSourceComponent.
void RegisterAudioComponents(TypeRegistry& registry);
} // namespace Engine
