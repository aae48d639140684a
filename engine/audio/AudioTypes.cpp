/*
 * Ties the type name written in scene data to the component class behind it.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/Registry.h"

namespace Engine {

void RegisterAudioComponents(TypeRegistry& registry) {
    registry.RegisterComponent<AudioSourceComponent>("Engine.AudioSource");
}

} // namespace Engine
