/*
 * Makes the engine's audio components, the names of the sound groups and two further components
 * known to the type registry, so data can refer to them by name.
 */
#include "audio/AudioTypes.h"

#include "audio/SoundSystem.h"
#include "base/AudioManager.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Registry.h"

void RegisterAudioTypes(Engine::TypeRegistry& registry) {
    Engine::RegisterAudioComponents(registry);
    Engine::RegisterEnumNames<SoundType>(
        {{"MUSIC", SoundType::MUSIC}, {"SFX", SoundType::SFX}, {"AMBIENCE", SoundType::AMBIENCE}});
    registry.RegisterComponent<SoundSystem>("SoundSystem");
    registry.RegisterComponent<Base::AudioManager>("Base.AudioManager");
}
