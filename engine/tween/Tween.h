// Tweens: time-based changes of a value with an ease, delay, loops and a completion callback, and
// sequences of them. Made through the functions in Tweens.h and run by the TweenSystem.
#pragma once

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace Engine {

enum class LoopType : int32_t {
    RESTART = 0, // every pass runs from the start values to the end values
    YOYO = 1,    // every second pass runs back
};

// What a tween writes on its target. Two tweens of one target that share a channel conflict, and the one
// started later kills the other. Additive (blendable) tweens and plain calls write no channel.
namespace TweenChannel {
inline constexpr uint32_t NONE = 0;
inline constexpr uint32_t POSITION_X = 1u << 0;
inline constexpr uint32_t POSITION_Y = 1u << 1;
inline constexpr uint32_t POSITION_Z = 1u << 2;
inline constexpr uint32_t POSITION = POSITION_X | POSITION_Y | POSITION_Z;
inline constexpr uint32_t ROTATION = 1u << 3;
inline constexpr uint32_t SCALE = 1u << 4;
inline constexpr uint32_t FIELD_OF_VIEW = 1u << 5;
inline constexpr uint32_t ORTHOGRAPHIC_SIZE = 1u << 6;
// First bit free for getter/setter tweens that want the last-started rule (a material colour, an image fill).
inline constexpr uint32_t CUSTOM = 1u << 8;
} // namespace TweenChannel

class TweenSystem;

// Unclamped blends, so overshooting eases (OUT_BACK) go past the end.
inline float TweenLerp(float a, float b, float k) {
    return a + (b - a) * k;
}
inline Vector3 TweenLerp(Vector3 a, Vector3 b, float k) {
    return a + (b - a) * k;
}
inline Color TweenLerp(Color a, Color b, float k) {
    return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k};
}
inline Quaternion TweenLerp(Quaternion a, Quaternion b, float k) {
    return Quaternion::SlerpUnclamped(a, b, k);
}

// One running tween. Owned by the TweenSystem (or by the sequence it was put in); callers keep TweenHandles.
class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;

    // Settings, fixed once the tween has started
    float duration = 0; // one pass, seconds
    float delay = 0;    // before the first pass
    Ease ease = Ease::DEFAULT;
    int loops = 1; // passes; -1 repeats for ever
    LoopType loopType = LoopType::RESTART;
    bool realtime = false; // unscaled time: runs while the time scale is 0

    // The object written to: the tween ends untouched once it is destroyed.
    void SetTarget(const Object* target);
    uint64_t GetTargetId() const { return targetId; }
    uint32_t GetChannels() const { return channels; }
    bool TargetAlive() const { return !hasTarget || target; }

    bool IsStarted() const { return started; }
    bool IsFinished() const { return finished; }
    bool IsKilled() const { return killed; }
    bool IsPaused() const { return paused; }
    // Seconds into the passes, delay excluded.
    float GetElapsed() const { return position; }
    // All passes; infinity for endless loops.
    float TotalDuration() const {
        return loops < 0 ? std::numeric_limits<float>::infinity() : LoopDuration() * float(loops);
    }
    virtual float LoopDuration() const { return duration; }
    // The outermost sequence holding this tween, or the tween itself.
    Tween& Root();
    // Calls fn on every leaf tween (itself when it is one).
    virtual void ForEachLeaf(const std::function<void(Tween&)>& fn) { fn(*this); }
    virtual bool IsSequence() const { return false; }

protected:
    friend class TweenSystem;

    // Unclamped blends, so overshooting eases (OUT_BACK) go past the end.
    inline float TweenLerp(float a, float b, float k) { return a + (b - a) * k; }
    inline Vector3 TweenLerp(Vector3 a, Vector3 b, float k) { return a + (b - a) * k; }
    inline Color TweenLerp(Color a, Color b, float k) {
        return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k};
    }
    inline Quaternion TweenLerp(Quaternion a, Quaternion b, float k) {
        return Quaternion::SlerpUnclamped(a, b, k);
    }
    friend class Sequence;
    friend class TweenHandle;

    // The kinds the system steps without virtual calls; anything else (sequences, tweens made by game
    // code) goes through the virtual functions below.
    enum class Kind : int32_t {
        GENERIC = 0,
        TRANSFORM = 1,
        VALUE_FLOAT = 2,
        VALUE_VECTOR3 = 3,
        VALUE_COLOR = 4,
    };

    // Reads the start values; called once, when the first pass begins.
    virtual void Begin() {}
    // Writes the state at `localTime` seconds into pass `loop`.
    virtual void Render(float localTime, int loop) = 0;
    // A new pass starts (sequences reset their callbacks here).
    virtual void LoopStarted(int /*loop*/) {}
    // Moves to `pos` seconds into the passes; a pass skipped over is finished first.
    void Goto(float pos) { GotoAs(*this, pos); }
    // Goto for a known final type T, whose calls the compiler then makes directly.
    template <class T> static void GotoAs(T& t, float pos);
    template <class T> static float TotalDurationOf(const T& t) {
        return t.loops < 0 ? std::numeric_limits<float>::infinity() : t.LoopDuration() * float(t.loops);
    }
    float YoyoFraction(float localTime, int loop) const;

    // Stepping state first: one update reads these and the settings above, so they share cache lines.
    float position = 0;
    float delayLeft = -1; // -1: not yet taken from `delay`
    int lastLoop = -1;
    bool started = false;
    bool finished = false;
    bool killed = false;
    bool paused = false;
    bool hasTarget = false;
    Kind kind = Kind::GENERIC;
    uint32_t channels = TweenChannel::NONE;
    Handle<const Object> target; // tells when the target is gone
    uint64_t targetId = 0;
    Tween* parent = nullptr; // the sequence holding this tween
    TweenSystem* system = nullptr;

public:
    // Called when the last pass ends (not when killed). A setting like those above; declared after the
    // stepping state, which it would otherwise push onto another cache line.
    std::function<void()> onComplete;
};

template <class T> void Tween::GotoAs(T& t, float pos) {
    float len = t.LoopDuration();
    int loop = 0;
    float local = pos;
    if (len > 0) {
        loop = int(std::floor(pos / len));
        if (t.loops >= 0 && loop >= t.loops) loop = t.loops - 1;
        local = pos - float(loop) * len;
    }
    if (loop != t.lastLoop) {
        // Finish the pass that was running and any the frame skipped over, so their end values and
        // callbacks are not lost.
        if (t.lastLoop >= 0) t.Render(len, t.lastLoop);
        constexpr int MAX_SKIPPED = 1000;
        for (int l = t.lastLoop + 1; l < loop && l - t.lastLoop < MAX_SKIPPED; ++l) {
            t.LoopStarted(l);
            t.Render(len, l);
        }
        t.lastLoop = loop;
        t.LoopStarted(loop);
    }
    t.Render(std::min(local, len), loop);
}

// A tween of one value between a start read at begin and an end, written through a setter.
template <class T> class PropertyTween : public Tween {
public:
    std::function<T()> get;
    std::function<void(const T&)> set;
    T end{};
    // Optional: computes the end from the start at begin (relative moves, look-at).
    std::function<T(const T& start)> resolveEnd;
    // Optional: the value at eased progress k (punches); lerp when empty.
    std::function<T(const T& start, const T& end, float k)> curve;

    void SetChannels(uint32_t c) { channels = c; }

protected:
    void Begin() override {
        start = get();
        if (resolveEnd) end = resolveEnd(start);
    }
    void Render(float localTime, int loop) override {
        float k = Easing::Evaluate(ease, YoyoFraction(localTime, loop));
        set(curve ? curve(start, end, k) : TweenLerp(start, end, k));
    }

    T start{};
};

// A timeline of tweens and callbacks. Children run at their place on it; the sequence loops as a whole.
class Sequence : public Tween {
public:
    // Adds at the end; a tween already running or in another sequence is refused (logged).
    bool Append(const std::shared_ptr<Tween>& t);
    // Adds at the start of the last added tween, so both run together.
    bool Join(const std::shared_ptr<Tween>& t);
    bool Insert(float at, const std::shared_ptr<Tween>& t);
    void AppendInterval(float seconds) { length += seconds; }
    void AppendCallback(std::function<void()> fn) { InsertCallback(length, std::move(fn)); }
    void InsertCallback(float at, std::function<void()> fn);

    float LoopDuration() const override { return length; }
    void ForEachLeaf(const std::function<void(Tween&)>& fn) override;
    bool IsSequence() const override { return true; }
    bool Contains(uint64_t targetId);

protected:
    void Render(float localTime, int loop) override;
    void LoopStarted(int loop) override;

private:
    struct Item {
        std::shared_ptr<Tween> tween;
        float at;
        int completedLoop = -1;
    };
    struct Call {
        float at;
        std::function<void()> fn;
    };
    bool Place(float at, const std::shared_ptr<Tween>& t);

    std::vector<Item> items;
    std::vector<Call> calls;
    float length = 0;
    float lastStart = 0;
    float callCursor = -1; // sequence time up to which callbacks of this pass have fired
};

// A weak reference to a tween that tells whether it still runs, with the fluent settings.
//   Tweens::MoveLocalY(t, 5, 0.1f).SetEase(Ease::OUT_SINE).OnComplete([] { ... });
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(const std::shared_ptr<Tween>& t) : tween(t) {}

    // True until the tween finished or was killed.
    bool IsAlive() const;
    // Alive, past its delay and not paused.
    bool IsPlaying() const;
    Tween* Get() const;
    std::shared_ptr<Tween> Lock() const { return tween.lock(); }

    TweenHandle& SetEase(Ease e);
    TweenHandle& SetDelay(float seconds);
    // count passes (-1: for ever), restarting or going back and forth.
    TweenHandle& SetLoops(int count, LoopType type = LoopType::RESTART);
    // Real (unscaled) time instead of game time.
    TweenHandle& SetRealtime(bool value = true);
    TweenHandle& OnComplete(std::function<void()> fn);

    // Ends the tween where it is; with complete it jumps to the end and calls its completion first.
    void Kill(bool complete = false);
    // Jumps to the end and completes.
    void Complete() { Kill(true); }
    void Pause();
    void Play();

protected:
    std::weak_ptr<Tween> tween;
};

// A handle to a sequence, for building it: children are taken out of the free-running tweens.
class SequenceHandle : public TweenHandle {
public:
    SequenceHandle() = default;
    explicit SequenceHandle(const std::shared_ptr<Sequence>& s) : TweenHandle(s) {}

    SequenceHandle& Append(const TweenHandle& t);
    SequenceHandle& Join(const TweenHandle& t);
    SequenceHandle& Insert(float at, const TweenHandle& t);
    SequenceHandle& AppendInterval(float seconds);
    SequenceHandle& AppendCallback(std::function<void()> fn);
    SequenceHandle& InsertCallback(float at, std::function<void()> fn);

private:
    Sequence* Seq() const { return static_cast<Sequence*>(Get()); }
    void Adopt(const TweenHandle& t,
               const std::function<bool(Sequence&, const std::shared_ptr<Tween>&)>& add);
};

} // namespace Engine
