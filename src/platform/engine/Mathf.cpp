/*
 * Implements scalar maths on floats and ints as functions without state of their own, many of them
 * thin calls into the standard library. The others build on each other: Clamp01 bounds
 * interpolation factors, Repeat wraps angles for DeltaAngle, and DeltaAngle gives the angular
 * functions their short way round. Conversions to int round first and then share one saturating
 * cast.
 */
#include "platform/engine/Mathf.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sky::Mathf {

namespace {

// Converting a float outside the int range is undefined behaviour in C++; the engine saturates.
int ToIntSaturated(const float value) {
    // NaN fails both range comparisons below, so it has to be caught before the cast.
    if (std::isnan(value)) {
        return 0;
    }
    // 2^31 is exactly representable; every float below it fits in an int.
    constexpr float limit = 2147483648.0f;
    if (value >= limit) {
        return std::numeric_limits<int>::max();
    }
    // Strict, because -2^31 itself fits in an int and converts normally.
    if (value < -limit) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

}  // namespace

float Abs(const float value) {
    return std::fabs(value);
}
int Abs(const int value) {
    return std::abs(value);
}
float Min(const float a, const float b) {
    // A NaN in either argument makes the comparison false and returns b, so Min(NaN, 1) is 1 but
    // Min(1, NaN) is NaN.
    return a < b ? a : b;
}
int Min(const int a, const int b) {
    return a < b ? a : b;
}
float Max(const float a, const float b) {
    return a > b ? a : b;
}
int Max(const int a, const int b) {
    return a > b ? a : b;
}
float Sqrt(const float value) {
    return std::sqrt(value);
}
float Pow(const float base, const float exponent) {
    return std::pow(base, exponent);
}
float Sin(const float radians) {
    return std::sin(radians);
}
float Cos(const float radians) {
    return std::cos(radians);
}
float Tan(const float radians) {
    return std::tan(radians);
}
float Asin(const float value) {
    return std::asin(value);
}
float Acos(const float value) {
    return std::acos(value);
}
float Atan(const float value) {
    return std::atan(value);
}
float Atan2(const float y, const float x) {
    return std::atan2(y, x);
}

float Sign(const float value) {
    return value >= 0.0f ? 1.0f : -1.0f;
}

float Clamp(const float value, const float min, const float max) {
    if (value < min) {
        return min;
    }
    if (value > max) {
        return max;
    }
    // NaN fails both comparisons and comes back unchanged.
    return value;
}

int Clamp(const int value, const int min, const int max) {
    if (value < min) {
        return min;
    }
    if (value > max) {
        return max;
    }
    return value;
}

float Clamp01(const float value) {
    return Clamp(value, 0.0f, 1.0f);
}

float Lerp(const float a, const float b, const float t) {
    return a + (b - a) * Clamp01(t);
}

float LerpUnclamped(const float a, const float b, const float t) {
    return a + (b - a) * t;
}

float InverseLerp(const float a, const float b, const float value) {
    // Guards the division below against a zero divisor.
    if (a == b) {
        return 0.0f;
    }
    // Reversed bounds work too: for a = 10, b = 0 and value 7.5, -2.5 / -10 gives 0.25.
    return Clamp01((value - a) / (b - a));
}

float SmoothStep(const float from, const float to, const float t) {
    const float clamped = Clamp01(t);
    // The curve is flat at both ends: t = 0.25 gives -0.03125 + 0.1875 = 0.15625.
    const float eased = -2.0f * clamped * clamped * clamped + 3.0f * clamped * clamped;
    return to * eased + from * (1.0f - eased);
}

float MoveTowards(const float current, const float target, const float maxDelta) {
    // A target within reach is returned exactly, so repeated calls settle on it instead of
    // swinging around it.
    if (std::fabs(target - current) <= maxDelta) {
        return target;
    }
    return current + Sign(target - current) * maxDelta;
}

float MoveTowardsAngle(const float current, const float target, const float maxDelta) {
    const float delta = DeltaAngle(current, target);
    // Returns the target as the caller wrote it, not current + delta: from 350 to 10 with maxDelta
    // 30 the result is 10, not 370.
    if (-maxDelta < delta && delta < maxDelta) {
        return target;
    }
    // The result is not wrapped: from 350 to 10 with maxDelta 15 it is 365.
    return MoveTowards(current, current + delta, maxDelta);
}

float DeltaAngle(const float current, const float target) {
    // Anything over half a turn becomes the negative way round: from 10 to 350, 340 turns into
    // -20. Exactly 180 stays positive.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) {
        delta -= 360.0f;
    }
    return delta;
}

float LerpAngle(const float a, const float b, const float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float Repeat(const float t, const float length) {
    // Rounding down makes negative input wrap upwards: Repeat(-90, 360) is -90 + 360 = 270. The
    // clamp holds rounding errors inside the range. A length of 0 yields NaN.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(const float t, const float length) {
    const float wrapped = Repeat(t, length * 2.0f);
    // With length 3, t = 4 stays 4 within the period of 6 and gives 3 - 1 = 2.
    return length - std::fabs(wrapped - length);
}

float SmoothDamp(const float current, const float target, float& velocity, const float smoothTime,
                 const float maxSpeed, const float deltaTime) {
    // Written as a negation so that a NaN deltaTime also returns here.
    if (!(deltaTime > 0.0f)) {
        return current;
    }
    // Keeps omega finite when smoothTime is zero or negative.
    const float time = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / time;
    const float x = omega * deltaTime;
    // A cheap, accurate stand-in for exp(-x) over the range a frame produces.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = maxSpeed * time;
    // A target further off than maxChange is replaced by a nearer one, which is how maxSpeed
    // limits the motion.
    const float change = Clamp(current - target, -maxChange, maxChange);
    const float reachable = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = reachable + (change + temp) * decay;
    // Never pass the real target: arrive at it and stop.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = 0.0f;
    }
    return output;
}

bool Approximately(const float a, const float b) {
    return std::fabs(b - a) < std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
}

float Floor(const float value) {
    return std::floor(value);
}
float Ceil(const float value) {
    return std::ceil(value);
}

float Round(const float value) {
    const float below = std::floor(value);
    const float fraction = value - below;
    if (fraction > 0.5f) {
        return below + 1.0f;
    }
    if (fraction < 0.5f) {
        return below;
    }
    // Only exact halves get here. For -2.5, below is -3 and odd, so the result is -2.
    return std::fmod(below, 2.0f) == 0.0f ? below : below + 1.0f;
}

int RoundToInt(const float value) {
    return ToIntSaturated(Round(value));
}
int FloorToInt(const float value) {
    return ToIntSaturated(std::floor(value));
}
int CeilToInt(const float value) {
    return ToIntSaturated(std::ceil(value));
}

}  // namespace sky::Mathf
