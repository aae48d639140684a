// Runs every tween of a runtime once per frame, after the components' updates and routines.
#pragma once

#include "engine/core/Runtime.h"
#include "engine/tween/Tween.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace Engine {

class TweenSystem : public RuntimeSystem {
public:
    // The current runtime's tween system, added on first use; null (logged once) without a runtime.
    // Adding happens outside the systems' own hooks only if the first tween does; boot code that lets
    // other systems start tweens calls this once up front.
    static TweenSystem* Get();

    // Takes a new tween; it starts on the next update.
    TweenHandle Add(std::shared_ptr<Tween> tween);

    void Update(float dt) override;
    // One update with explicit deltas (game time, real time), for tools and benches.
    void Advance(float scaledDelta, float unscaledDelta);

    // Kills every tween writing to the target, and every sequence holding one. Returns how many went.
    int Kill(const Object& target, bool complete = false);
    int KillAll(bool complete = false);
    // True while a live tween (or a sequence holding one) writes to the target.
    bool IsTweening(const Object& target) const;
    // Free-running tweens and sequences still alive.
    int CountAlive() const;

    // Ends a tween: jumps to the end and calls its completion when asked, then drops it.
    void Finish(Tween& tween, bool complete);
    // A leaf starts writing: earlier tweens on the same channels of the same target stop.
    void Claim(Tween& leaf);

private:
    // One update of a free-running tween; T is its final kind (or Tween for any other).
    template <class T> void Step(T& t, float dt);
    bool Start(Tween& t);

    std::vector<std::shared_ptr<Tween>> tweens;
    std::unordered_map<uint64_t, std::vector<std::weak_ptr<Tween>>> claims;
    bool updating = false;
    bool sweepNeeded = false; // a tween of the list was killed, finished or adopted since the last sweep
};

} // namespace Engine
