/*
 * Packs a position into whole centimetres and a rotation into 32 bits, and unpacks both. Positions
 * are offsets, so both ends must use the same origin. A rotation drops its largest component,
 * which the unit length of a quaternion lets the reader work out again.
 */
#include "platform/relay/StreamQuantizer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sky {

namespace {

constexpr float kCentimetresPerMetre = 100.0f;
constexpr std::uint32_t kComponentBits = 10;
constexpr std::uint32_t kComponentMax = (1u << kComponentBits) - 1;
// Every component but the largest lies within ±1/√2.
constexpr float kComponentRange = 0.70710678f;

// Rounds to the nearest centimetre, 1.234 m giving 123. The clamp comes before the cast because
// converting an out-of-range floating value to an int is undefined.
std::int32_t ToCentimetres(float metres) {
    const double cm = std::round(static_cast<double>(metres) * kCentimetresPerMetre);
    return static_cast<std::int32_t>(
        std::clamp(cm, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                   static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

// Maps -0.7071..0.7071 onto 0..1023. Zero falls on 511.5 and rounds to 512, which ComponentOf
// reads back as about 0.0007.
std::uint32_t QuantizeComponent(float c) {
    const float unit = std::clamp((c / kComponentRange + 1.0f) * 0.5f, 0.0f, 1.0f);
    return static_cast<std::uint32_t>(std::lround(unit * static_cast<float>(kComponentMax)));
}

float ComponentOf(std::uint32_t bits) {
    return (static_cast<float>(bits) / static_cast<float>(kComponentMax) * 2.0f - 1.0f) * kComponentRange;
}

}  // namespace

std::array<std::int32_t, 3> StreamQuantizer::Centimetres(const Vector3& position, const Vector3& origin) {
    const Vector3 d = position - origin;
    return {ToCentimetres(d.x), ToCentimetres(d.y), ToCentimetres(d.z)};
}

Vector3 StreamQuantizer::Position(const std::array<std::int32_t, 3>& centimetres, const Vector3& origin) {
    return origin + Vector3(static_cast<float>(centimetres[0]), static_cast<float>(centimetres[1]),
                            static_cast<float>(centimetres[2])) /
                        kCentimetresPerMetre;
}

// Identity leaves out w, index 3, and packs 3, 512, 512, 512. The index sits in the top two bits,
// so the int may be negative.
std::int32_t StreamQuantizer::PackRotation(const Quaternion& rotation) {
    Quaternion q =
        glm::length(rotation) > 1e-6f ? glm::normalize(rotation) : Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
    const std::array<float, 4> c{q.x, q.y, q.z, q.w};
    std::uint32_t largest = 0;
    for (std::uint32_t i = 1; i < 4; ++i) {
        if (std::fabs(c[i]) > std::fabs(c[largest])) {
            largest = i;
        }
    }
    // q and -q are the same rotation: the one whose left-out component is positive is sent.
    const float sign = c[largest] < 0.0f ? -1.0f : 1.0f;
    std::uint32_t packed = largest << (3 * kComponentBits);
    std::uint32_t shift = 2 * kComponentBits;
    for (std::uint32_t i = 0; i < 4; ++i) {
        if (i != largest) {
            packed |= QuantizeComponent(sign * c[i]) << shift;
            // Goes 20, 10, 0, then wraps, but by then no component is left to store.
            shift -= kComponentBits;
        }
    }
    return static_cast<std::int32_t>(packed);
}

Quaternion StreamQuantizer::UnpackRotation(std::int32_t value) {
    // Unsigned, so that the shifts bring in zeros and not the sign bit.
    const auto packed = static_cast<std::uint32_t>(value);
    const std::uint32_t largest = (packed >> (3 * kComponentBits)) & 3u;
    std::array<float, 4> c{};
    float sum = 0.0f;
    std::uint32_t shift = 2 * kComponentBits;
    for (std::uint32_t i = 0; i < 4; ++i) {
        if (i != largest) {
            c[i] = ComponentOf((packed >> shift) & kComponentMax);
            sum += c[i] * c[i];
            shift -= kComponentBits;
        }
    }
    // Rounding can push the sum past 1; the max keeps the square root from giving NaN.
    c[largest] = std::sqrt(std::max(0.0f, 1.0f - sum));
    return glm::normalize(Quaternion(c[3], c[0], c[1], c[2]));
}

}  // namespace sky
