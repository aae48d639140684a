#include "audio/SoundSystem.h"

#include "engine/core/Log.h"

void SoundSystem::PlaySFX(SoundIDs id) {
    if (SoundSystem* s = Instance()) s->played.push_back(id);
    Engine::Log::Debug("Sound effect ", int(id));
}

void SoundSystem::PlayBGM(SoundIDs id) {
    if (SoundSystem* s = Instance()) s->played.push_back(id);
    Engine::Log::Debug("Music ", int(id));
}
