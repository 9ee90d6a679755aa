#pragma once

#include "platform/engine/MathTypes.h"

// Vector helpers in the engine's conventions (left-handed, angles in degrees). GLM's operators do the
// arithmetic; these add the operations the game names and the engine's guards against degenerate
// input (zero-length vectors give zero or 0 degrees, never NaN).
namespace sky::Vec3 {

// Vectors shorter than this are treated as having no direction.
inline constexpr float kNormalizeEpsilon = 1e-5f;

Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
// Moves current towards target by at most maxDistanceDelta without overshooting.
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
// Critically damped spring per component; see Mathf::SmoothDamp.
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                   float maxSpeed, float deltaTime);

float Distance(const Vector3& a, const Vector3& b);
float Magnitude(const Vector3& v);
float SqrMagnitude(const Vector3& v);
// The unit vector along v, or zero when v is shorter than kNormalizeEpsilon.
Vector3 Normalized(const Vector3& v);
float Dot(const Vector3& a, const Vector3& b);
Vector3 Cross(const Vector3& a, const Vector3& b);
Vector3 Scale(const Vector3& a, const Vector3& b);
Vector3 Min(const Vector3& a, const Vector3& b);
Vector3 Max(const Vector3& a, const Vector3& b);

// The unsigned angle between two directions in degrees, in [0, 180]; 0 when either is zero.
float Angle(const Vector3& from, const Vector3& to);
// Angle(from, to), negative when the turn from `from` to `to` runs clockwise seen from the tip of
// axis looking back (that is, when Dot(axis, Cross(from, to)) < 0). From forward to right about up
// is +90.
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);

// v with its component along planeNormal removed; v itself when the normal is zero.
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
// The component of v along onNormal; zero when onNormal is zero.
Vector3 Project(const Vector3& v, const Vector3& onNormal);
// inDirection mirrored off the plane of the unit normal inNormal.
Vector3 Reflect(const Vector3& inDirection, const Vector3& inNormal);
// v shortened to maxLength when it is longer.
Vector3 ClampMagnitude(const Vector3& v, float maxLength);

// Turns a towards b along the great circle while interpolating the length, t clamped to [0, 1].
// Opposite directions turn about an axis perpendicular to a (about up when a is horizontal).
Vector3 Slerp(const Vector3& a, const Vector3& b, float t);

}  // namespace sky::Vec3

namespace sky::Vec2 {

Vector2 Lerp(const Vector2& a, const Vector2& b, float t);
Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t);
Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
float Distance(const Vector2& a, const Vector2& b);
float Magnitude(const Vector2& v);
float SqrMagnitude(const Vector2& v);
// The unit vector along v, or zero when v is shorter than Vec3::kNormalizeEpsilon.
Vector2 Normalized(const Vector2& v);
float Dot(const Vector2& a, const Vector2& b);
Vector2 ClampMagnitude(const Vector2& v, float maxLength);
// Unsigned angle in degrees, in [0, 180]; 0 when either is zero.
float Angle(const Vector2& from, const Vector2& to);
// Positive when the turn from `from` to `to` is counter-clockwise (from right to up is +90).
float SignedAngle(const Vector2& from, const Vector2& to);

}  // namespace sky::Vec2
