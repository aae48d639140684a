#include "engine/tween/TweenSystem.h"

#include "engine/core/Log.h"
#include "engine/tween/TweenKinds.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// How many tweens ahead of the one being stepped its successors' memory is asked for.
constexpr size_t PREFETCH_AHEAD = 8;

} // namespace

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
    // Lines of a tween record and of the part of a transform an update touches.
    auto PrefetchLines = [](const void* p, int lines) {
        for (int l = 0; l < lines; ++l)
            __builtin_prefetch(static_cast<const char*>(p) + 64 * l);
    };
    auto PrefetchTarget = [&](const Tween& t) {
        if (t.kind == Tween::Kind::TRANSFORM)
            PrefetchLines(static_cast<const TransformTween&>(t).transform, 3);
    };
    for (size_t i = 0; i < count; ++i) {
        // The update is bound by memory: ask for the tweens a few places ahead, and for the transforms of
        // those whose lines have arrived, so the fetches overlap instead of stalling one by one.
        if (i + 2 * PREFETCH_AHEAD < count) PrefetchLines(tweens[i + 2 * PREFETCH_AHEAD].get(), 3);
        if (i + PREFETCH_AHEAD < count) PrefetchTarget(*tweens[i + PREFETCH_AHEAD]);
        Tween& t = *tweens[i];
        if (t.parent || t.killed || t.finished) {
            sweepNeeded = true;
            continue;
        }
        if (t.paused) continue;
        float dt = t.realtime ? unscaledDelta : scaledDelta;
        // The common kinds are stepped with their calls known, without virtual or function-object hops.
        using Kind = Tween::Kind;
        switch (t.kind) {
        case Kind::TRANSFORM:
            Step(static_cast<TransformTween&>(t), dt);
            break;
        case Kind::VALUE_FLOAT:
            Step(static_cast<ValueTween<float>&>(t), dt);
            break;
        case Kind::VALUE_VECTOR3:
            Step(static_cast<ValueTween<Vector3>&>(t), dt);
            break;
        case Kind::VALUE_COLOR:
            Step(static_cast<ValueTween<Color>&>(t), dt);
            break;
        case Kind::GENERIC:
            Step(t, dt);
            break;
        }
        sweepNeeded = sweepNeeded || t.killed || t.finished || t.parent;
    }
    updating = false;
    // Only walk the list again when something left it: most frames nothing does.
    if (!sweepNeeded) return;
    sweepNeeded = false;
    std::erase_if(tweens,
                  [](const std::shared_ptr<Tween>& t) { return t->parent || t->killed || t->finished; });
}

bool TweenSystem::Start(Tween& t) {
    if (!t.TargetAlive()) {
        t.killed = true;
        sweepNeeded = true;
        return false;
    }
    t.started = true;
    t.Begin();
    if (!t.IsSequence()) Claim(t);
    return true;
}

template <class T> void TweenSystem::Step(T& t, float dt) {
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
    float total = Tween::TotalDurationOf(t);
    t.position += dt;
    // Frame deltas summed in floats fall a hair short of round durations.
    constexpr float END_SLACK = 1e-5f;
    if (t.position >= total - END_SLACK) {
        t.position = total;
        Tween::GotoAs(t, total);
        if (t.killed) return;
        t.finished = true;
        if (t.onComplete) t.onComplete();
        return;
    }
    Tween::GotoAs(t, t.position);
}

void TweenSystem::Finish(Tween& t, bool complete) {
    if (t.killed || t.finished) return;
    sweepNeeded = true;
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
        sweepNeeded = true;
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
