/*
 * Gives each event channel instantiation the name by which data files create it, and defines how
 * an audio clip turns into JSON for data-bound calls. Every value type gets a channel asset and a
 * listener component, but only some also get a dispatcher.
 */
#include "events/EventTypes.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/Registry.h"
#include "events/EventChannels.h"
#include "events/EventListener.h"

namespace Engine {
// A null clip becomes JSON null rather than an empty name. The body lives here because Name()
// needs the complete AudioClip, which the header only forward-declares.
Json EventValue<std::shared_ptr<const AudioClip>>::ToJson(const std::shared_ptr<const AudioClip>& clip) {
    return clip ? Json(clip->Name()) : Json(nullptr);
}
} // namespace Engine

void RegisterEventTypes(Engine::TypeRegistry& registry) {
    using namespace Quenmar;
    registry.RegisterAsset<BasicEvent>("Quenmar.BasicEvent");
    registry.RegisterComponent<BasicEventListener>("Quenmar.BasicEventListener");
    registry.RegisterComponent<BasicEventDispatcher>("Quenmar.BasicEventDispatcher");
    registry.RegisterAsset<BoolEvent>("Quenmar.BoolEvent");
    registry.RegisterComponent<BoolEventListener>("Quenmar.BoolEventListener");
    registry.RegisterComponent<BoolEventDispatcher>("Quenmar.BoolEventDispatcher");
    // No dispatcher is registered for int, string, string array, rect or texture channels, so a
    // scene cannot place one and these are left for code to raise.
    registry.RegisterAsset<IntEvent>("Quenmar.IntEvent");
    registry.RegisterComponent<IntEventListener>("Quenmar.IntEventListener");
    registry.RegisterAsset<FloatEvent>("Quenmar.FloatEvent");
    registry.RegisterComponent<FloatEventListener>("Quenmar.FloatEventListener");
    registry.RegisterComponent<FloatEventDispatcher>("Quenmar.FloatEventDispatcher");
    registry.RegisterAsset<StringEvent>("Quenmar.StringEvent");
    registry.RegisterComponent<StringEventListener>("Quenmar.StringEventListener");
    registry.RegisterAsset<StringArrayEvent>("Quenmar.StringArrayEvent");
    registry.RegisterComponent<StringArrayEventListener>("Quenmar.StringArrayEventListener");
    registry.RegisterAsset<RectEvent>("Quenmar.RectEvent");
    registry.RegisterComponent<RectEventListener>("Quenmar.RectEventListener");
    registry.RegisterAsset<AudioClipEvent>("Quenmar.AudioClipEvent");
    registry.RegisterComponent<AudioClipEventListener>("Quenmar.AudioClipEventListener");
    registry.RegisterComponent<AudioClipEventDispatcher>("Quenmar.AudioClipEventDispatcher");
    registry.RegisterAsset<TextureEvent>("Quenmar.TextureEvent");
    registry.RegisterComponent<TextureEventListener>("Quenmar.TextureEventListener");
    // Not a channel listener despite the name: this is the singleton with the language and reset
    // events, registered without the "Quenmar." prefix.
    registry.RegisterComponent<EventListener>("EventListener");
}
