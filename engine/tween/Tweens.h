// The tween calls game code makes: moves, rotations, scales, jumps, camera lens changes, values through
// a getter and setter, delayed calls and sequences. Each returns a handle for the fluent settings:
//   Tweens::MoveLocalY(node, 5, 0.1f).SetEase(Ease::OUT_SINE).OnComplete([this] { Land(); });
// Tweens without an ease use OUT_QUAD. Transform tweens target the transform's scene object, so
// Tweens::Kill(object) stops them and they end untouched when it is destroyed.
#pragma once

#include "engine/tween/Tween.h"

#include <functional>

namespace Engine {

class Object;
class SceneCamera;
class Transform;

namespace Tweens {

// Position
TweenHandle MoveLocal(Transform& t, Vector3 end, float duration);
TweenHandle MoveLocalX(Transform& t, float end, float duration);
TweenHandle MoveLocalY(Transform& t, float end, float duration);
TweenHandle MoveLocalZ(Transform& t, float end, float duration);
TweenHandle Move(Transform& t, Vector3 worldEnd, float duration);
// One or more hops to a local end point, `height` above the straight line at the middle of each hop.
// The ease shapes the travel along the line; each hop's arc is a parabola in time.
TweenHandle JumpLocal(Transform& t, Vector3 end, float height, int jumps, float duration);

// Rotation
TweenHandle RotateLocal(Transform& t, Vector3 eulerEnd, float duration);
TweenHandle Rotate(Transform& t, Vector3 worldEulerEnd, float duration);
// Turns by Euler degrees in local space; several of these on one object add up, and they leave other
// rotation tweens running.
TweenHandle RotateLocalBy(Transform& t, Vector3 eulerBy, float duration);
// Turns the object to face a world point (up as the reference).
TweenHandle LookAt(Transform& t, Vector3 worldPoint, float duration, Vector3 up = Vector3::Up());

// Scale
TweenHandle Scale(Transform& t, Vector3 end, float duration);
TweenHandle Scale(Transform& t, float uniformEnd, float duration);
// Springs the scale out by `punch` and back, `vibrato` swings fading to rest (linear unless eased).
TweenHandle PunchScale(Transform& t, Vector3 punch, float duration, int vibrato = 10);

// Camera lens
TweenHandle FieldOfView(SceneCamera& camera, float end, float duration);
TweenHandle OrthographicSize(SceneCamera& camera, float end, float duration);

// Any value through a getter and setter (material and fog colours, image colour and fill). With an owner
// the tween ends when it is destroyed; a channel (TweenChannel::CUSTOM and up) makes a later tween of the
// same owner and channel replace this one.
TweenHandle To(std::function<float()> get, std::function<void(float)> set, float end, float duration,
               const Object* owner = nullptr, uint32_t channel = TweenChannel::NONE);
TweenHandle To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end, float duration,
               const Object* owner = nullptr, uint32_t channel = TweenChannel::NONE);
TweenHandle To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration,
               const Object* owner = nullptr, uint32_t channel = TweenChannel::NONE);

// Calls fn after `delay` seconds (game time unless SetRealtime); with an owner, not after it is destroyed.
TweenHandle DelayedCall(float delay, std::function<void()> fn, const Object* owner = nullptr);

// An empty sequence to Append, Join and Insert into.
SequenceHandle Sequence();

// Stops every tween of the object (and sequences holding one); with complete they jump to their ends.
int Kill(const Object& target, bool complete = false);
int Kill(Transform& t, bool complete = false);
int KillAll(bool complete = false);
bool IsTweening(const Object& target);

} // namespace Tweens
} // namespace Engine
