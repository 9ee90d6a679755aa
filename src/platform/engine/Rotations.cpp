#include "platform/engine/Rotations.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Mathf.h"
#include "platform/engine/Vectors.h"

namespace sky::Quat {

namespace {

// Below this cosine of the pitch, yaw and roll can no longer be told apart in single precision.
constexpr float kPoleCosine = 1e-4f;
// Above this |dot| two quaternions are close enough for a normalised lerp to stand in for a slerp.
constexpr float kSlerpLinearDot = 0.9995f;
// Two directions whose dot is below this are taken as opposite.
constexpr float kOppositeDot = -0.999999f;

float DegreesInTurn(const float radians) {
    float degrees = radians * Mathf::Rad2Deg;
    if (degrees < 0.0f) {
        degrees += 360.0f;
    }
    // Adding 360 to a tiny negative angle rounds to 360 itself; that is 0. This also turns -0 into 0.
    if (degrees >= 360.0f || degrees == 0.0f) {
        degrees = 0.0f;
    }
    return degrees;
}

// The unit axis for a half turn of the unit direction `from`: up when `from` is horizontal, the part of
// up perpendicular to it otherwise, and right when `from` points straight up or down.
Vector3 HalfTurnAxis(const Vector3& from) {
    const Vector3 upPart = Vec3::ProjectOnPlane(Vec3::up, from);
    if (Vec3::SqrMagnitude(upPart) > Vec3::kNormalizeEpsilon) {
        return Vec3::Normalized(upPart);
    }
    return Vec3::Normalized(Vec3::ProjectOnPlane(Vec3::right, from));
}

}  // namespace

Quaternion Identity() {
    return Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
}

Quaternion Euler(const float x, const float y, const float z) {
    const Quaternion yaw = glm::angleAxis(y * Mathf::Deg2Rad, Vec3::up);
    const Quaternion pitch = glm::angleAxis(x * Mathf::Deg2Rad, Vec3::right);
    const Quaternion roll = glm::angleAxis(z * Mathf::Deg2Rad, Vec3::forward);
    return yaw * pitch * roll;
}

Quaternion Euler(const Vector3& degrees) {
    return Euler(degrees.x, degrees.y, degrees.z);
}

Vector3 EulerAngles(const Quaternion& q) {
    // For R = Ry * Rx * Rz: R(1,2) = -sin(pitch); R(1,0), R(1,1) are cos(pitch) times the roll's sine
    // and cosine; R(0,2), R(2,2) are cos(pitch) times the yaw's. GLM indexes m[column][row].
    const glm::mat3 m = glm::mat3_cast(Normalize(q));
    const float cosPitch = std::sqrt(m[0][1] * m[0][1] + m[1][1] * m[1][1]);
    const float pitch = std::atan2(-m[2][1], cosPitch);
    if (cosPitch > kPoleCosine) {
        const float yaw = std::atan2(m[2][0], m[2][2]);
        const float roll = std::atan2(m[0][1], m[1][1]);
        return Vector3(DegreesInTurn(pitch), DegreesInTurn(yaw), DegreesInTurn(roll));
    }
    // Straight up or down only the sum or difference of yaw and roll is defined; give it all to yaw.
    const float yaw = std::atan2(-m[0][2], m[0][0]);
    return Vector3(DegreesInTurn(pitch), DegreesInTurn(yaw), 0.0f);
}

Quaternion AngleAxis(const float degrees, const Vector3& axis) {
    const Vector3 unitAxis = Vec3::Normalized(axis);
    if (unitAxis == Vec3::zero) {
        return Identity();
    }
    return glm::angleAxis(degrees * Mathf::Deg2Rad, unitAxis);
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 unitForward = Vec3::Normalized(forward);
    if (unitForward == Vec3::zero) {
        return Identity();
    }
    const Vector3 unitUp = Vec3::Normalized(up);
    if (Vec3::SqrMagnitude(Vec3::Cross(unitUp, unitForward)) < 1e-10f) {
        return FromToRotation(Vec3::forward, unitForward);
    }
    return Normalize(glm::quatLookAtLH(unitForward, unitUp));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = Vec3::Normalized(from);
    const Vector3 b = Vec3::Normalized(to);
    if (a == Vec3::zero || b == Vec3::zero) {
        return Identity();
    }
    const float cosine = Vec3::Dot(a, b);
    if (cosine < kOppositeDot) {
        return glm::angleAxis(Mathf::PI, HalfTurnAxis(a));
    }
    // The quaternion of the half-way turn: (1 + cos, a x b) normalised.
    const Vector3 axis = Vec3::Cross(a, b);
    return Normalize(Quaternion(1.0f + cosine, axis.x, axis.y, axis.z));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, const float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, const float t) {
    float cosine = Dot(a, b);
    Quaternion target = b;
    if (cosine < 0.0f) {
        target = -b;
        cosine = -cosine;
    }
    if (cosine > kSlerpLinearDot) {
        return Normalize(a * (1.0f - t) + target * t);
    }
    const float angle = std::acos(cosine);
    const float sine = std::sin(angle);
    return Normalize((a * std::sin((1.0f - t) * angle) + target * std::sin(t * angle)) / sine);
}

Quaternion Lerp(const Quaternion& a, const Quaternion& b, const float t) {
    const float s = Mathf::Clamp01(t);
    const Quaternion target = Dot(a, b) < 0.0f ? -b : b;
    return Normalize(a * (1.0f - s) + target * s);
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, const float maxDegreesDelta) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) {
        return to;
    }
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    const Quaternion difference = Inverse(Normalize(a)) * Normalize(b);
    const float sine = glm::length(Vector3(difference.x, difference.y, difference.z));
    return 2.0f * std::atan2(sine, std::fabs(difference.w)) * Mathf::Rad2Deg;
}

float Dot(const Quaternion& a, const Quaternion& b) {
    return glm::dot(a, b);
}

Quaternion Inverse(const Quaternion& q) {
    return glm::inverse(q);
}

Quaternion Normalize(const Quaternion& q) {
    const float length = glm::length(q);
    if (length <= Mathf::Epsilon) {
        return Identity();
    }
    return q / length;
}

Vector3 Rotate(const Quaternion& q, const Vector3& v) {
    return q * v;
}

}  // namespace sky::Quat
