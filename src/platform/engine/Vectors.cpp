/*
 * Computes lengths, angles and blends for 3D and 2D vectors from a few primitives: lengths and
 * distances rest on Dot, unit vectors on Magnitude, and signed angles on a cross product. No state
 * is kept here; SmoothDamp alone carries something from call to call, in the velocity its caller
 * owns. Each division by a length stands behind a test that sends degenerate input down another
 * branch. Both namespaces share the same two epsilons, so 2D and 3D agree on what is too short to
 * have a direction.
 */
#include "platform/engine/Vectors.h"

#include <cmath>

#include "platform/engine/Mathf.h"

namespace sky {

namespace {

// Below this product of squared lengths at least one vector has no usable direction.
constexpr float kAngleEpsilonSqr = 1e-15f;

}  // namespace

namespace Vec3 {

namespace {

// A unit vector perpendicular to the unit vector `direction`, turned from it about up where that is
// defined so that a half turn of a horizontal direction is a turn on the spot.
Vector3 AnyPerpendicular(const Vector3& direction) {
    // With up at (0, 1, 0), the direction (0, 0, 1) gives (1, 0, 0). The result shrinks towards
    // zero as the direction nears the vertical.
    const Vector3 aboutUp = Cross(up, direction);
    // This compares a squared length, so the vector must be longer than about 0.003. A direction
    // that fails is nearly vertical and therefore far from parallel to right, which the fallback
    // crosses it with.
    if (SqrMagnitude(aboutUp) > kNormalizeEpsilon) {
        return Normalized(aboutUp);
    }
    return Normalized(Cross(right, direction));
}

}  // namespace

Vector3 Lerp(const Vector3& a, const Vector3& b, const float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, const float t) {
    return a + (b - a) * t;
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, const float maxDistanceDelta) {
    const Vector3 toTarget = target - current;
    const float sqrDistance = SqrMagnitude(toTarget);
    // The zero test keeps the division below valid for every step size. The sign test matters
    // because squaring hides it: a step of -5 at distance 3 would count as arrival, whereas it
    // moves current away from the target.
    if (sqrDistance == 0.0f ||
        (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + toTarget / std::sqrt(sqrDistance) * maxDistanceDelta;
}

Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, const float smoothTime,
                   const float maxSpeed, const float deltaTime) {
    // Written as a negation so that NaN also returns here, with the velocity untouched.
    if (!(deltaTime > 0.0f)) {
        return current;
    }
    // The floor keeps omega finite for a smoothTime of zero or less.
    const float time = Mathf::Max(0.0001f, smoothTime);
    const float omega = 2.0f / time;
    const float x = omega * deltaTime;
    // Approximates exp(-x) and stays between 0 and 1 for any positive x. A smoothTime of 0.3 and a
    // step of 0.02 give x = 0.133 and a decay of 0.875.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    // Capping the gap limits the pull of a distant target; the spring then runs towards
    // `reachable`, which equals the target when the gap is within the cap.
    const Vector3 change = ClampMagnitude(current - target, maxSpeed * time);
    const Vector3 reachable = current - change;
    const Vector3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    const Vector3 output = reachable + (change + temp) * decay;
    // Never pass the real target: arrive at it and stop.
    if (Dot(target - current, output - target) > 0.0f) {
        velocity = zero;
        return target;
    }
    return output;
}

float Distance(const Vector3& a, const Vector3& b) {
    return Magnitude(a - b);
}
float Magnitude(const Vector3& v) {
    return std::sqrt(SqrMagnitude(v));
}
float SqrMagnitude(const Vector3& v) {
    return Dot(v, v);
}

Vector3 Normalized(const Vector3& v) {
    const float length = Magnitude(v);
    if (length > kNormalizeEpsilon) {
        return v / length;
    }
    return zero;
}

float Dot(const Vector3& a, const Vector3& b) {
    return glm::dot(a, b);
}
Vector3 Cross(const Vector3& a, const Vector3& b) {
    return glm::cross(a, b);
}
Vector3 Scale(const Vector3& a, const Vector3& b) {
    return a * b;
}
Vector3 Min(const Vector3& a, const Vector3& b) {
    return glm::min(a, b);
}
Vector3 Max(const Vector3& a, const Vector3& b) {
    return glm::max(a, b);
}

float Angle(const Vector3& from, const Vector3& to) {
    // Tested as a product, a short vector still counts beside a long one: lengths 1e-6 and 1 give
    // 1e-12, above the limit.
    if (SqrMagnitude(from) * SqrMagnitude(to) < kAngleEpsilonSqr) {
        return 0.0f;
    }
    // atan2 keeps full precision for nearly parallel vectors, where acos of the dot loses it.
    return std::atan2(Magnitude(Cross(from, to)), Dot(from, to)) * Mathf::Rad2Deg;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    // The axis only chooses the sign; its length does not change the size of the angle.
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    const float sqrLength = SqrMagnitude(planeNormal);
    if (sqrLength < Mathf::Epsilon) {
        return v;
    }
    // Dividing by the squared length lets the normal have any length: (3, 4, 0) with normal (0, 2,
    // 0) gives 8 / 4 = 2, removes (0, 4, 0) and leaves (3, 0, 0).
    return v - planeNormal * (Dot(v, planeNormal) / sqrLength);
}

Vector3 Project(const Vector3& v, const Vector3& onNormal) {
    const float sqrLength = SqrMagnitude(onNormal);
    if (sqrLength < Mathf::Epsilon) {
        return zero;
    }
    return onNormal * (Dot(v, onNormal) / sqrLength);
}

Vector3 Reflect(const Vector3& inDirection, const Vector3& inNormal) {
    return inDirection - 2.0f * Dot(inNormal, inDirection) * inNormal;
}

Vector3 ClampMagnitude(const Vector3& v, const float maxLength) {
    const float sqrLength = SqrMagnitude(v);
    // A zero vector returns here even for a limit of 0, so the division below has a length to work
    // with.
    if (sqrLength <= maxLength * maxLength) {
        return v;
    }
    return v / std::sqrt(sqrLength) * maxLength;
}

Vector3 Slerp(const Vector3& a, const Vector3& b, const float t) {
    const float s = Mathf::Clamp01(t);
    const float lengthA = Magnitude(a);
    const float lengthB = Magnitude(b);
    if (lengthA <= kNormalizeEpsilon || lengthB <= kNormalizeEpsilon) {
        return LerpUnclamped(a, b, s);
    }
    const Vector3 fromDirection = a / lengthA;
    const Vector3 toDirection = b / lengthB;
    const float length = Mathf::LerpUnclamped(lengthA, lengthB, s);
    const float cosine = Mathf::Clamp(Dot(fromDirection, toDirection), -1.0f, 1.0f);
    // The unit vector in the plane of both directions, at right angles to the first, towards the second.
    Vector3 towards = toDirection - fromDirection * cosine;
    const float sine = Magnitude(towards);
    // Parallel or opposite directions span no plane. Parallel ones are blended straight; opposite
    // ones borrow a perpendicular for the half turn.
    if (sine <= kNormalizeEpsilon) {
        if (cosine > 0.0f) {
            return Normalized(LerpUnclamped(fromDirection, toDirection, s)) * length;
        }
        towards = AnyPerpendicular(fromDirection);
    } else {
        towards /= sine;
    }
    // From (2, 0, 0) to (0, 4, 0) at t = 0.5 the length is 3 and the angle 45 degrees, which gives
    // about (2.12, 2.12, 0).
    const float angle = std::atan2(sine, cosine) * s;
    return (fromDirection * std::cos(angle) + towards * std::sin(angle)) * length;
}

}  // namespace Vec3

namespace Vec2 {

Vector2 Lerp(const Vector2& a, const Vector2& b, const float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, const float t) {
    return a + (b - a) * t;
}

Vector2 MoveTowards(const Vector2& current, const Vector2& target, const float maxDistanceDelta) {
    const Vector2 toTarget = target - current;
    const float sqrDistance = SqrMagnitude(toTarget);
    if (sqrDistance == 0.0f ||
        (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + toTarget / std::sqrt(sqrDistance) * maxDistanceDelta;
}

float Distance(const Vector2& a, const Vector2& b) {
    return Magnitude(a - b);
}
float Magnitude(const Vector2& v) {
    return std::sqrt(SqrMagnitude(v));
}
float SqrMagnitude(const Vector2& v) {
    return Dot(v, v);
}

Vector2 Normalized(const Vector2& v) {
    const float length = Magnitude(v);
    if (length > Vec3::kNormalizeEpsilon) {
        return v / length;
    }
    return zero;
}

float Dot(const Vector2& a, const Vector2& b) {
    return glm::dot(a, b);
}

Vector2 ClampMagnitude(const Vector2& v, const float maxLength) {
    const float sqrLength = SqrMagnitude(v);
    if (sqrLength <= maxLength * maxLength) {
        return v;
    }
    return v / std::sqrt(sqrLength) * maxLength;
}

float Angle(const Vector2& from, const Vector2& to) {
    return std::fabs(SignedAngle(from, to));
}

float SignedAngle(const Vector2& from, const Vector2& to) {
    if (SqrMagnitude(from) * SqrMagnitude(to) < kAngleEpsilonSqr) {
        return 0.0f;
    }
    // The z component of the 3D cross product: from (1, 0) to (0, 1) it is 1, so the angle below
    // comes out as +90.
    const float cross = from.x * to.y - from.y * to.x;
    const float unsignedAngle = std::atan2(std::fabs(cross), Dot(from, to)) * Mathf::Rad2Deg;
    return unsignedAngle * Mathf::Sign(cross);
}

}  // namespace Vec2

}  // namespace sky
