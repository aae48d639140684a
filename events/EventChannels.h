// The channel kinds the game's scenes use, by value type, with their listener and dispatcher components.
#pragma once

#include "events/EventChannel.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class AudioClip;
class Texture;
} // namespace Engine

namespace Quenmar {

// A screen rectangle in pixels; written to data as [x, y, width, height].
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    bool operator==(const Rect&) const = default;
};

using BasicEvent = EventChannel<>;
using BasicEventListener = EventChannelListener<>;
using BasicEventDispatcher = EventChannelDispatcher<>;

using BoolEvent = EventChannel<bool>;
using BoolEventListener = EventChannelListener<bool>;
using BoolEventDispatcher = EventChannelDispatcher<bool>;

using IntEvent = EventChannel<int32_t>;
using IntEventListener = EventChannelListener<int32_t>;

using FloatEvent = EventChannel<float>;
using FloatEventListener = EventChannelListener<float>;
using FloatEventDispatcher = EventChannelDispatcher<float>;

using StringEvent = EventChannel<std::string>;
using StringEventListener = EventChannelListener<std::string>;

using StringArrayEvent = EventChannel<std::vector<std::string>>;
using StringArrayEventListener = EventChannelListener<std::vector<std::string>>;

using RectEvent = EventChannel<Rect>;
using RectEventListener = EventChannelListener<Rect>;

// Clips reach data-bound calls as their content path.
using AudioClipEvent = EventChannel<std::shared_ptr<const Engine::AudioClip>>;
using AudioClipEventListener = EventChannelListener<std::shared_ptr<const Engine::AudioClip>>;
using AudioClipEventDispatcher = EventChannelDispatcher<std::shared_ptr<const Engine::AudioClip>>;

// Pictures have no data form: data-bound calls of a texture listener get their literal argument only.
using TextureEvent = EventChannel<std::shared_ptr<Engine::Texture>>;
using TextureEventListener = EventChannelListener<std::shared_ptr<Engine::Texture>>;

} // namespace Quenmar

namespace Engine {

template <> struct EventValue<Quenmar::Rect> {
    static Json ToJson(const Quenmar::Rect& r) { return Json::array({r.x, r.y, r.width, r.height}); }
};
template <> struct EventValue<std::shared_ptr<const AudioClip>> {
    static Json ToJson(const std::shared_ptr<const AudioClip>& clip);
};
template <> struct EventValue<std::shared_ptr<Texture>> {
    static Json ToJson(const std::shared_ptr<Texture>&) { return nullptr; }
};
template <> struct FieldCodec<Quenmar::Rect> {
    static bool Read(const Json& v, Quenmar::Rect& out, LoadContext&) { return ReadFloats(v, &out.x, 4); }
};

} // namespace Engine
