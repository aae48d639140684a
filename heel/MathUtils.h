// Small 2D geometry and touch helpers of the runner mode (angles in degrees unless said otherwise).
#pragma once

#include "engine/math/Vector.h"

#include <vector>

namespace Heel {

namespace MathUtils {

inline constexpr float EPS = 1e-5f;

float GetNormalizeAngle(Engine::Vector2 direction);
float GetNormalizeAngle2D(Engine::Vector3 direction);
float NormalizeAngle(float a);
bool IsInBetweenAngle(float a, float a0, float a1);
bool IsStrictlyInBetweenAngle(float a, float a0, float a1);
bool IsCollinear(Engine::Vector2 p0, Engine::Vector2 p1, Engine::Vector2 p2);
bool IsOnSegment(Engine::Vector2 p, Engine::Vector2 p0, Engine::Vector2 p1);
float IsLeft(Engine::Vector2 p0, Engine::Vector2 p1, Engine::Vector2 p2);
bool IsSamePoint(Engine::Vector2 p0, Engine::Vector2 p1);
bool IsSamePoint(Engine::Vector3 p0, Engine::Vector3 p1);
Engine::Vector2 ClosestPointToSegment(Engine::Vector2 p, Engine::Vector2 p0, Engine::Vector2 p1);
// Where the line from p in direction `angleRad` meets the line through p0 and p1.
Engine::Vector2 RaySegmentIntersection_Simple(Engine::Vector2 p, float angleRad, Engine::Vector2 p0, Engine::Vector2 p1);
void ShuffleIntegerArray(std::vector<int>& array);

} // namespace MathUtils

// Static views of the engine's pointer input.
namespace InputWrapper {
bool IsTouchOnScreen(int index);
int TouchCount();
bool GetTouchDown(int index);
bool GetTouchUp(int index);
Engine::Vector3 GetTouchPosition(int index);
} // namespace InputWrapper

} // namespace Heel
