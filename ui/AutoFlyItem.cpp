/*
 * Moves an icon along two legs, a scatter and a run to its target, and reports arrival through a
 * callback. Fly has to come before the object is enabled, because OnEnable starts the coroutine
 * only when callbackDone is set. That callback marks a pending flight, and Land clears it whether
 * the flight ends by itself or through a pause.
 */
#include "ui/AutoFlyItem.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

void AutoFlyItem::Fly(Engine::Vector2 f, Engine::Vector2 t, double cost, Arrived done) {
    // The stopped flight's callback is replaced without being called.
    StopRoutine(flight);
    from = f;
    to = t;
    cash = cost;
    callbackDone = std::move(done);
    Place(from);
}

void AutoFlyItem::SetIconPack(IconPack pack) {
    iconPack = pack;
    size_t i = size_t(pack);
    auto* image = GetComponent<Engine::UiImage>();
    if (image && i < spritePacks.size()) {
        image->SetSprite(spritePacks[i]);
        image->SetNativeSize();
    }
}

Engine::Vector2 AutoFlyItem::GetPosition() const {
    auto* r = GetComponent<Engine::RectTransform>();
    return r ? r->anchoredPosition : Engine::Vector2{};
}

void AutoFlyItem::Place(Engine::Vector2 p) {
    if (auto* r = GetComponent<Engine::RectTransform>()) r->anchoredPosition = p;
}

void AutoFlyItem::OnEnable() {
    if (callbackDone) flight = StartRoutine(Flight());
}

Engine::Routine AutoFlyItem::Flight() {
    Engine::Vector2 burst = from + Engine::Vector2{Engine::Random::Range(-randomDistance, randomDistance),
                                                   Engine::Random::Range(-randomDistance, randomDistance)};
    // With timer at 1.5 the legs take 0.5 s and 1 s; at zero each ends after one frame.
    float phases[2] = {timer / 3.0f, timer * 2.0f / 3.0f};
    Engine::Vector2 start = from, end = burst;
    for (int phase = 0; phase < 2; ++phase) {
        float t = 0;
        while (t < 1) {
            co_await Engine::WaitForEndOfFrame{};
            t = std::min(1.0f, t + (phases[phase] > 0 ? Engine::Time::DeltaTime() / phases[phase] : 1.0f));
            // Out of the burst with a cubic ease-out, into the counter with a cubic ease-in.
            float k = phase == 0 ? (t - 1) * (t - 1) * (t - 1) + 1 : t * t * t;
            Place(start + (end - start) * k);
        }
        start = end;
        end = to;
    }
    Land();
}

void AutoFlyItem::Land() {
    // The state is cleared before the call, so the callback can start a new Fly on this item
    // without losing it.
    Arrived done = std::move(callbackDone);
    callbackDone = nullptr;
    flight = {};
    if (done) done(cash, *this, iconPack);
}

void AutoFlyItem::OnApplicationPause(bool paused) {
    if (!paused || !callbackDone) return;
    // Stopped first so the coroutine cannot land a second time.
    StopRoutine(flight);
    Place(to);
    Land();
}

void AutoFlyItem::Bind(Engine::ClassBuilder<AutoFlyItem>& b) {
    b.Field("randomDistance", &AutoFlyItem::randomDistance).Field("timer", &AutoFlyItem::timer);
    b.Field("spritePacks", &AutoFlyItem::spritePacks);
}
