// A block on the course: it cuts the heels that run into it and kills the runner when her body does.
#pragma once

#include "heel/HeelLevel.h"
#include <vector>

namespace Heel {

class HeelSegment;

class Obstacle : public LevelItem {
public:
    bool isActive = true;

    void BeginLevel() override {
        LevelItem::BeginLevel();
        isActive = true;
    }
    void GetHit() { isActive = false; }
    void OnTriggerEnter(Engine::Collider& other) override;
    void UpdateLevel(float dt) override;
    void FixedUpdateLevel(float dt) override;
    // Called on every entry, after the obstacle reacted.
    virtual void OnCollide() {}

    static void Bind(Engine::ClassBuilder<Obstacle>& b);

protected:
    // Whether the trigger volume acts at the moment.
    virtual bool Cuts() const { return true; }
    // Segments that entered in one step are cut together, from the top-most one, so a wide block
    // takes off everything it touched instead of whichever segment the physics reported first.
    void CutPendingSegments();
    std::vector<Engine::Handle<HeelSegment>> pendingSegments;
};

} // namespace Heel
