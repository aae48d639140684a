#include "engine/tween/TweenSystem.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace Engine {

TweenSystem* TweenSystem::Get() {
    Runtime* rt = Runtime::Current();
    if (!rt) {
        static bool reported = false;
        if (!reported) Log::Error("Tweens need a running runtime; this tween does nothing");
        reported = true;
        return nullptr;
    }
    if (auto* s = rt->GetSystem<TweenSystem>()) return s;
    return rt->AddSystem(std::make_unique<TweenSystem>());
}

TweenHandle TweenSystem::Add(std::shared_ptr<Tween> tween) {
    if (!tween) return {};
    tween->system = this;
    TweenHandle handle(tween);
    tweens.push_back(std::move(tween));
    return handle;
}

void TweenSystem::Update(float dt) {
    Advance(dt, Time::UnscaledDeltaTime());
}

void TweenSystem::Advance(float scaledDelta, float unscaledDelta) {
    // Tweens made by callbacks during this pass wait for the next one.
    size_t count = tweens.size();
    updating = true;
    for (size_t i = 0; i < count; ++i) {
        Tween& t = *tweens[i];
        if (t.parent || t.killed || t.finished || t.paused) continue;
        Step(t, t.realtime ? unscaledDelta : scaledDelta);
    }
    updating = false;
    std::erase_if(tweens,
                  [](const std::shared_ptr<Tween>& t) { return t->parent || t->killed || t->finished; });
}

bool TweenSystem::Start(Tween& t) {
    if (!t.TargetAlive()) {
        t.killed = true;
        return false;
    }
    t.started = true;
    t.Begin();
    if (!t.IsSequence()) Claim(t);
    return true;
}

void TweenSystem::Step(Tween& t, float dt) {
    if (t.delayLeft < 0) t.delayLeft = t.delay;
    if (t.delayLeft > 0) {
        t.delayLeft -= dt;
        if (t.delayLeft > 0) return;
        dt = -t.delayLeft; // the part of the frame left after the delay
        t.delayLeft = 0;
    }
    if (!t.started && !Start(t)) return;
    if (!t.TargetAlive()) {
        t.killed = true;
        return;
    }
    float total = t.TotalDuration();
    t.position += dt;
    // Frame deltas summed in floats fall a hair short of round durations.
    constexpr float END_SLACK = 1e-5f;
    if (t.position >= total - END_SLACK) {
        t.position = total;
        t.Goto(total);
        if (t.killed) return;
        t.finished = true;
        if (t.onComplete) t.onComplete();
        return;
    }
    t.Goto(t.position);
}

void TweenSystem::Finish(Tween& t, bool complete) {
    if (t.killed || t.finished) return;
    if (complete && (t.started || Start(t)) && t.TargetAlive()) {
        // Endless loops end at the end of the pass they are in.
        float end = t.TotalDuration();
        if (std::isinf(end))
            end = (std::floor(t.position / std::max(t.LoopDuration(), 1e-6f)) + 1) * t.LoopDuration();
        t.position = end;
        t.Goto(end);
        if (t.killed) return;
        t.finished = true;
        if (t.onComplete) t.onComplete();
        return;
    }
    t.killed = true;
}

void TweenSystem::Claim(Tween& leaf) {
    if (leaf.channels == TweenChannel::NONE || !leaf.hasTarget) return;
    auto& list = claims[leaf.targetId];
    Tween* myRoot = &leaf.Root();
    std::erase_if(list, [&](const std::weak_ptr<Tween>& w) {
        auto other = w.lock();
        if (!other || other->killed || other->finished || !other->TargetAlive()) return true;
        if (other.get() == &leaf || &other->Root() == myRoot) return false;
        if ((other->channels & leaf.channels) == 0) return false;
        // The later tween wins; inside a sequence only the conflicting child stops.
        other->killed = true;
        return true;
    });
    list.push_back(leaf.weak_from_this());
}

int TweenSystem::Kill(const Object& target, bool complete) {
    uint64_t id = target.GetInstanceId();
    int n = 0;
    size_t count = tweens.size();
    for (size_t i = 0; i < count; ++i) {
        Tween& t = *tweens[i];
        if (t.parent || t.killed || t.finished) continue;
        bool writes =
            t.IsSequence() ? static_cast<Sequence&>(t).Contains(id) : (t.hasTarget && t.targetId == id);
        if (!writes) continue;
        Finish(t, complete);
        ++n;
    }
    if (!updating)
        std::erase_if(tweens, [](const std::shared_ptr<Tween>& t) { return t->killed || t->finished; });
    return n;
}

int TweenSystem::KillAll(bool complete) {
    int n = 0;
    size_t count = tweens.size();
    for (size_t i = 0; i < count; ++i) {
        Tween& t = *tweens[i];
        if (t.parent || t.killed || t.finished) continue;
        Finish(t, complete);
        ++n;
    }
    if (!updating)
        std::erase_if(tweens, [](const std::shared_ptr<Tween>& t) { return t->killed || t->finished; });
    return n;
}

bool TweenSystem::IsTweening(const Object& target) const {
    uint64_t id = target.GetInstanceId();
    for (const auto& t : tweens) {
        if (t->parent || t->killed || t->finished) continue;
        if (t->IsSequence() ? static_cast<Sequence&>(*t).Contains(id) : (t->hasTarget && t->targetId == id))
            return true;
    }
    return false;
}

int TweenSystem::CountAlive() const {
    int n = 0;
    for (const auto& t : tweens)
        n += (t->parent || t->killed || t->finished) ? 0 : 1;
    return n;
}

} // namespace Engine
