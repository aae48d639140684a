// What the course props ask of a collider that entered them: does it belong to the runner, or to one
// of her heel segments, and is it one of her lethal colliders.
#pragma once

#include "engine/physics/scene/Collider.h"
#include "heel/Character.h"
#include "heel/HeelStack.h"

namespace Heel {

inline constexpr const char* DEAD_COLLIDER_TAG = "DeadCollider";

inline Character* FindCharacter(const Engine::Collider& other) { return other.GetComponentInParent<Character>(); }
inline HeelSegment* FindSegment(const Engine::Collider& other) { return other.GetComponentInParent<HeelSegment>(); }
inline bool IsDeadCollider(const Engine::Collider& other) { return other.GetSceneObject().CompareTag(DEAD_COLLIDER_TAG); }
// The character whose object is the root of the collider's hierarchy.
inline Character* FindCharacterAtRoot(Engine::SceneObject& o) {
    Engine::SceneObject* root = &o;
    while (root->GetParent()) root = root->GetParent();
    return root->GetComponent<Character>();
}

} // namespace Heel
