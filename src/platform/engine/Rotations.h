#pragma once

#include "platform/engine/MathTypes.h"

// Rotation helpers in the engine's conventions: left-handed (+Z forward, +Y up, +X right), angles in
// degrees, Euler angles applied Z first, then X, then Y. Compose with GLM's operators: `a * b` turns by
// b first and then by a, and `q * v` rotates a vector. GLM's quatLookAt assumes -Z forward; use
// LookRotation here instead.
namespace sky::Quat {

Quaternion Identity();

// The rotation that turns z degrees about Z, then x degrees about X, then y degrees about Y
// (q = qY * qX * qZ). Euler(90, 0, 0) pitches forward down; Euler(0, 90, 0) turns forward to right.
Quaternion Euler(float x, float y, float z);
Quaternion Euler(const Vector3& degrees);
// The Euler angles of q, each in [0, 360), such that Euler(EulerAngles(q)) is q. Pitch (x) is taken
// within [-90, 90] (reported as [0, 90] or [270, 360)); at straight up or down, where yaw and roll
// turn about the same axis, roll is reported as 0.
Vector3 EulerAngles(const Quaternion& q);

// A turn of `degrees` about `axis` (any length); the identity for a zero axis.
Quaternion AngleAxis(float degrees, const Vector3& axis);

// The rotation whose forward is `forward` and whose up lies as close to `up` as it can. A zero
// forward gives the identity; a forward parallel to up (or a zero up) gives the shortest turn from
// Vec3::forward onto it.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vec3::up);
// The shortest rotation turning direction `from` onto direction `to`; the identity when either is
// zero. Opposite directions turn half round about an axis perpendicular to `from`, about up when
// `from` is horizontal.
Quaternion FromToRotation(const Vector3& from, const Vector3& to);

// Spherical interpolation along the shorter arc, t clamped to [0, 1].
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
// Normalised linear interpolation along the shorter arc, t clamped to [0, 1]: cheaper than Slerp,
// not constant speed.
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
// Turns from towards to by at most maxDegreesDelta without overshooting.
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);

// The angle in degrees, in [0, 180], of the turn that takes a to b.
float Angle(const Quaternion& a, const Quaternion& b);
float Dot(const Quaternion& a, const Quaternion& b);
Quaternion Inverse(const Quaternion& q);
Quaternion Normalize(const Quaternion& q);
Vector3 Rotate(const Quaternion& q, const Vector3& v);

}  // namespace sky::Quat
