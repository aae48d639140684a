/*
 * Holds the shared tween basics, the sequence timeline and the handles callers use. Place fixes
 * each child's start time before the sequence starts; Render then converts the loop's local time
 * to a timeline position, moves the children there and runs the callbacks that came due. Handles
 * hold weak references, so their calls do nothing once the tween is gone. Pausing acts on the
 * outermost parent, so a sequence and its children stop and resume together.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Log.h"
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>

namespace Engine {

// ---- Tween ----

void Tween::SetTarget(const Object* object) {
    hasTarget = object != nullptr;
    // The id is copied so that Contains can compare it without touching the object.
    targetId = object ? object->GetInstanceId() : 0;
    target = object;
}

Tween& Tween::Root() {
    Tween* t = this;
    while (t->parent)
        t = t->parent;
    return *t;
}

float Tween::YoyoFraction(float localTime, int loop) const {
    // A zero duration counts as finished. With duration 2 and local time 0.5, loop 0 gives 0.25
    // and a yoyo's loop 1 gives 0.75.
    float t = duration > 0 ? std::clamp(localTime / duration, 0.0f, 1.0f) : 1.0f;
    return loopType == LoopType::YOYO && (loop % 2) == 1 ? 1.0f - t : t;
}

// ---- Sequence ----

bool Sequence::Place(float at, const std::shared_ptr<Tween>& t) {
    if (!t) return false;
    // Refused before anything changes, so the tween stays as it was.
    if (t.get() == this || t->parent || t->started || started) {
        Log::Error("Sequence: a tween can only be added once, before it or the sequence has started");
        return false;
    }
    if (t->loops < 0) {
        Log::Error("Sequence: a child tween cannot loop for ever; it plays once");
        t->loops = 1;
    }
    // A child's delay is its offset on the timeline.
    at += t->delay;
    // Cleared because the offset now lives in the item's start time. Appending a one-second tween
    // with delay 0.5 to a sequence of length 2 starts it at 2.5 and makes the length 3.5.
    t->delay = 0;
    t->parent = this;
    t->system = system;
    items.push_back({t, at});
    lastStart = at;
    length = std::max(length, at + t->TotalDuration());
    return true;
}

bool Sequence::Append(const std::shared_ptr<Tween>& t) {
    // The length includes callbacks, so a callback placed past the last tween pushes the next
    // append back.
    return Place(length, t);
}
bool Sequence::Join(const std::shared_ptr<Tween>& t) {
    // Starts with the tween placed last, whichever call placed it; callbacks do not move this
    // point.
    return Place(lastStart, t);
}
bool Sequence::Insert(float at, const std::shared_ptr<Tween>& t) {
    return Place(std::max(0.0f, at), t);
}

void Sequence::InsertCallback(float at, std::function<void()> fn) {
    at = std::max(0.0f, at);
    calls.push_back({at, std::move(fn)});
    length = std::max(length, at);
}

void Sequence::ForEachLeaf(const std::function<void(Tween&)>& fn) {
    // A nested sequence passes the call on to its own children, so fn never receives a sequence
    // itself.
    for (auto& item : items)
        item.tween->ForEachLeaf(fn);
}

bool Sequence::Contains(uint64_t id) {
    bool found = false;
    ForEachLeaf([&](Tween& leaf) { found = found || (leaf.hasTarget && leaf.targetId == id); });
    return found;
}

void Sequence::LoopStarted(int /*loop*/) {
    // Below zero, so a callback at time 0 counts as crossed again. Without the reset, callbacks
    // would run in the first loop only.
    callCursor = -1;
}

void Sequence::Render(float localTime, int loop) {
    bool backwards = loopType == LoopType::YOYO && (loop % 2) == 1;
    // Odd yoyo loops read the timeline from its end: with length 3, local time 1 is position 2.
    float t = backwards ? length - localTime : localTime;
    std::vector<std::function<void()>> due; // run after the children moved, in timeline order
    for (size_t i = 0; i < items.size(); ++i) {
        Item& item = items[i];
        Tween& child = *item.tween;
        if (child.killed) continue;
        float total = child.TotalDuration();
        if (!child.started) {
            // A child begins when the timeline first reaches its start, not when the sequence
            // starts, and never on a backward pass.
            if (t < item.at || backwards) continue;
            if (!child.TargetAlive()) {
                child.killed = true;
                continue;
            }
            child.started = true;
            child.Begin();
            if (system) system->Claim(child);
        }
        if (!child.TargetAlive()) {
            child.killed = true;
            continue;
        }
        // Passed on at each render, so a child also gets a system the sequence received after
        // Place.
        child.system = system;
        // Clamping lands a child exactly on its end after a large step, and puts a started child
        // back at its beginning when a new loop is still before its start.
        child.Goto(std::clamp(t - item.at, 0.0f, total));
        // The loop number limits completion to once per forward loop, though later frames also
        // find the child past its end.
        if (!backwards && t - item.at >= total && item.completedLoop != loop) {
            item.completedLoop = loop;
            if (child.onComplete) due.push_back(child.onComplete);
        }
    }
    if (!backwards) {
        std::vector<const Call*> crossed;
        // The cursor is excluded and t included, so a callback on a frame's boundary runs once:
        // moving from 1 to 1.5 runs one at 1.5 but not one at 1.
        for (const Call& c : calls)
            if (c.at > callCursor && c.at <= t) crossed.push_back(&c);
        // A stable sort keeps callbacks with equal times in the order they were added.
        std::stable_sort(crossed.begin(), crossed.end(),
                         [](const Call* a, const Call* b) { return a->at < b->at; });
        for (const Call* c : crossed)
            due.push_back(c->fn);
        callCursor = std::max(callCursor, t);
    }
    // Completions run first, then crossed callbacks. These are copies, so a callback may insert
    // another into calls without disturbing this loop.
    for (auto& fn : due)
        if (fn) fn();
}

// ---- Handles ----

bool TweenHandle::IsAlive() const {
    auto t = tween.lock();
    // A child with clear flags still counts as dead once its outermost sequence has ended.
    return t && !t->killed && !t->finished && !t->Root().killed && !t->Root().finished;
}

bool TweenHandle::IsPlaying() const {
    auto t = tween.lock();
    return IsAlive() && t->started && !t->Root().paused;
}

Tween* TweenHandle::Get() const {
    // The temporary lock ends here, so the pointer does not keep the tween alive and may be null.
    return tween.lock().get();
}

TweenHandle& TweenHandle::SetEase(Ease e) {
    if (auto t = tween.lock()) t->ease = e;
    return *this;
}
TweenHandle& TweenHandle::SetDelay(float seconds) {
    // Delay and loops are ignored after the start; ease, realtime and the completion callback can
    // change at any time.
    if (auto t = tween.lock(); t && !t->started) t->delay = std::max(0.0f, seconds);
    return *this;
}
TweenHandle& TweenHandle::SetLoops(int count, LoopType type) {
    if (auto t = tween.lock(); t && !t->started) {
        // Any negative count becomes -1, for ever, and 0 becomes 1.
        t->loops = count < 0 ? -1 : std::max(1, count);
        t->loopType = type;
    }
    return *this;
}
TweenHandle& TweenHandle::SetRealtime(bool value) {
    if (auto t = tween.lock()) t->realtime = value;
    return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
    // Replaces an earlier callback; only one is held.
    if (auto t = tween.lock()) t->onComplete = std::move(fn);
    return *this;
}

void TweenHandle::Kill(bool complete) {
    auto t = tween.lock();
    if (!t || !IsAlive()) return;
    if (t->parent) {
        // A child of a sequence only stops itself.
        t->killed = true;
        return;
    }
    if (t->system)
        t->system->Finish(*t, complete);
    else
        t->killed = true;
}

void TweenHandle::Pause() {
    // Called on a child, this pauses the whole sequence.
    if (auto t = tween.lock()) t->Root().paused = true;
}
void TweenHandle::Play() {
    if (auto t = tween.lock()) t->Root().paused = false;
}

void SequenceHandle::Adopt(const TweenHandle& t,
                           const std::function<bool(Sequence&, const std::shared_ptr<Tween>&)>& add) {
    Sequence* seq = Seq();
    // The lock keeps the child alive until the sequence holds its own reference.
    auto child = t.Lock();
    if (!seq || !child) return;
    // Once it has a parent the system stops running it on its own and drops it from its list.
    add(*seq, child);
}

SequenceHandle& SequenceHandle::Append(const TweenHandle& t) {
    Adopt(t, [](Sequence& s, const std::shared_ptr<Tween>& c) { return s.Append(c); });
    return *this;
}
SequenceHandle& SequenceHandle::Join(const TweenHandle& t) {
    Adopt(t, [](Sequence& s, const std::shared_ptr<Tween>& c) { return s.Join(c); });
    return *this;
}
SequenceHandle& SequenceHandle::Insert(float at, const TweenHandle& t) {
    Adopt(t, [at](Sequence& s, const std::shared_ptr<Tween>& c) { return s.Insert(at, c); });
    return *this;
}
SequenceHandle& SequenceHandle::AppendInterval(float seconds) {
    if (Sequence* s = Seq()) s->AppendInterval(seconds);
    return *this;
}
SequenceHandle& SequenceHandle::AppendCallback(std::function<void()> fn) {
    if (Sequence* s = Seq()) s->AppendCallback(std::move(fn));
    return *this;
}
SequenceHandle& SequenceHandle::InsertCallback(float at, std::function<void()> fn) {
    if (Sequence* s = Seq()) s->InsertCallback(at, std::move(fn));
    return *this;
}

} // namespace Engine
