/*
 * Reacts to colliders that enter a course block. A segment touching with a dead collider is
 * queued, while a character touching with one is set to DEAD. The next update, fixed or per frame,
 * empties the queue, so several entries end in a single Detach.
 */
#include "heel/props/Obstacle.h"

#include "heel/props/PropContact.h"

namespace Heel {

void Obstacle::OnTriggerEnter(Engine::Collider& other) {
    if (Cuts() && IsDeadCollider(other)) {
        if (HeelSegment* seg = FindSegment(other)) {
            isActive = false;
            pendingSegments.push_back(seg);
        } else if (Character* c = FindCharacter(other)) {
            c->SetState(Character::State::DEAD);
        }
    }
    OnCollide();
}

void Obstacle::CutPendingSegments() {
    if (pendingSegments.empty()) return;
    HeelSegment* top = nullptr;
    int topIndex = -1;
    for (auto& h : pendingSegments) {
        HeelSegment* s = h.Get();
        if (!s || s->IsDeleted()) continue;
        HeelObject* stack = s->GetRoot();
        int index = stack ? stack->GetHeelSegmentIndex(s) : -1;
        // A found index beats a missing one (-1), and a lower index beats a higher: entries at 4,
        // 2 and -1 detach the segment at 2.
        if (!top || (index >= 0 && (topIndex < 0 || index < topIndex))) {
            top = s;
            topIndex = index;
        }
    }
    pendingSegments.clear();
    if (top) top->Detach(false);
}

void Obstacle::UpdateLevel(float) { CutPendingSegments(); }
void Obstacle::FixedUpdateLevel(float) { CutPendingSegments(); }

void Obstacle::Bind(Engine::ClassBuilder<Obstacle>& b) { b.Base<LevelItem>().Method("GetHit", &Obstacle::GetHit); }

} // namespace Heel
