#pragma once

#include <limits>

// Scalar helpers with the exact semantics the game's numbers were tuned against: angles in degrees,
// interpolation factors clamped unless the name says otherwise, and the engine's own rounding rules.
namespace sky::Mathf {

// Single-precision pi, as the game's constants were computed with it.
inline constexpr float PI = 3.14159274f;
inline constexpr float Deg2Rad = PI * 2.0f / 360.0f;
inline constexpr float Rad2Deg = 1.0f / Deg2Rad;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
// The smallest positive float (a denormal), not the machine epsilon: comparisons against it test
// "not exactly zero", which is how the game uses it.
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

float Abs(float value);
int Abs(int value);
float Min(float a, float b);
int Min(int a, int b);
float Max(float a, float b);
int Max(int a, int b);
float Sqrt(float value);
float Pow(float base, float exponent);
float Sin(float radians);
float Cos(float radians);
float Tan(float radians);
float Asin(float value);
float Acos(float value);
float Atan(float value);
float Atan2(float y, float x);

// 1 for zero and positive values (also for +0 and -0), -1 for negative ones.
float Sign(float value);

// Bounds are not reordered: with min > max the result is min when value < min, else max.
float Clamp(float value, float min, float max);
int Clamp(int value, int min, int max);
float Clamp01(float value);

float Lerp(float a, float b, float t);
float LerpUnclamped(float a, float b, float t);
// Where value lies between a and b as a factor in [0, 1]; 0 when a equals b.
float InverseLerp(float a, float b, float value);
// Hermite interpolation between from and to, t clamped to [0, 1].
float SmoothStep(float from, float to, float t);

// Steps current towards target by at most maxDelta without overshooting. A negative maxDelta moves
// away from the target.
float MoveTowards(float current, float target, float maxDelta);
// MoveTowards for angles in degrees: takes the short way round and stops exactly at the target.
float MoveTowardsAngle(float current, float target, float maxDelta);
// The shortest signed difference target - current in degrees, in [-180, 180].
float DeltaAngle(float current, float target);
// Lerp for angles in degrees along the short way round, t clamped to [0, 1].
float LerpAngle(float a, float b, float t);

// t wrapped into [0, length].
float Repeat(float t, float length);
// t bounced back and forth between 0 and length.
float PingPong(float t, float length);

// Critically damped spring towards target that never overshoots it; velocity is the caller's state
// between calls. A step of deltaTime <= 0 leaves current and velocity as they are.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);

// Equal within a relative tolerance of 1e-6 (and a tiny absolute one near zero).
bool Approximately(float a, float b);

float Floor(float value);
float Ceil(float value);
// Halves round to the nearest even number: Round(0.5) is 0, Round(1.5) is 2, Round(-2.5) is -2.
float Round(float value);
// The int conversions saturate at the int range; NaN converts to 0.
int RoundToInt(float value);
int FloorToInt(float value);
int CeilToInt(float value);

}  // namespace sky::Mathf
