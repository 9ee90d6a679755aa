#include "platform/engine/RandomGen.h"

#include <algorithm>
#include <cmath>

namespace sky {

namespace {

std::uint32_t RotateLeft(const std::uint32_t x, const int k) {
    return (x << k) | (x >> (32 - k));
}

// A golden-ratio counter through MurmurHash3's finaliser spreads a small seed (0, 1, 2...) over the
// whole state, so that neighbouring seeds give unrelated sequences.
std::uint32_t SplitMix(std::uint32_t& counter) {
    counter += 0x9e3779b9u;
    std::uint32_t z = counter;
    z = (z ^ (z >> 16)) * 0x85ebca6bu;
    z = (z ^ (z >> 13)) * 0xc2b2ae35u;
    return z ^ (z >> 16);
}

// Points closer to the centre than this have no usable direction and are drawn again.
constexpr float kMinDirectionSqr = 1e-12f;

}  // namespace

RandomGen::RandomGen(const std::uint32_t seed) {
    InitState(seed);
}

void RandomGen::InitState(const std::uint32_t seed) {
    std::uint32_t counter = seed;
    for (std::uint32_t& word : m_state) {
        word = SplitMix(counter);
    }
    // xoshiro must not start from the all-zero state, from which it never leaves.
    if (m_state == std::array<std::uint32_t, 4>{}) {
        m_state[0] = 1;
    }
}

std::uint32_t RandomGen::NextUInt() {
    const std::uint32_t result = RotateLeft(m_state[1] * 5u, 7) * 9u;
    const std::uint32_t t = m_state[1] << 9;
    m_state[2] ^= m_state[0];
    m_state[3] ^= m_state[1];
    m_state[1] ^= m_state[2];
    m_state[0] ^= m_state[3];
    m_state[2] ^= t;
    m_state[3] = RotateLeft(m_state[3], 11);
    return result;
}

float RandomGen::UnitFromBits(const std::uint32_t bits) {
    // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 rather than 2^24 makes 1 reachable,
    // and a correctly rounded division keeps the top value at exactly 1.
    return static_cast<float>(bits >> 8) / 16777215.0f;
}

std::uint32_t RandomGen::Below(const std::uint32_t span) {
    // Reject the low values that would make some results one draw more likely than others.
    const std::uint32_t threshold = (0u - span) % span;
    std::uint32_t draw = NextUInt();
    while (draw < threshold) {
        draw = NextUInt();
    }
    return draw % span;
}

int RandomGen::Range(const int min, const int max) {
    if (min == max) {
        return min;
    }
    // The span of two ints needs 33 bits of signed range; as an unsigned difference it fits in 32.
    if (min < max) {
        const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
        return static_cast<int>(static_cast<std::int64_t>(min) + Below(span));
    }
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(min) - max);
    return static_cast<int>(static_cast<std::int64_t>(min) - Below(span));
}

float RandomGen::Range(const float min, const float max) {
    const float result = min + (max - min) * value();
    // Rounding may step one ulp past an end; the range is closed, so stay on it.
    return std::clamp(result, std::min(min, max), std::max(min, max));
}

float RandomGen::value() {
    return UnitFromBits(NextUInt());
}

float RandomGen::Signed() {
    return value() * 2.0f - 1.0f;
}

Vector2 RandomGen::insideUnitCircle() {
    // Rejection from the enclosing square: uniform, and exact in float arithmetic.
    for (;;) {
        // One statement per draw: the order of evaluation of arguments is unspecified.
        const float x = Signed();
        const float y = Signed();
        const Vector2 point(x, y);
        if (point.x * point.x + point.y * point.y <= 1.0f) {
            return point;
        }
    }
}

Vector3 RandomGen::insideUnitSphere() {
    for (;;) {
        const float x = Signed();
        const float y = Signed();
        const float z = Signed();
        const Vector3 point(x, y, z);
        if (glm::dot(point, point) <= 1.0f) {
            return point;
        }
    }
}

Vector3 RandomGen::onUnitSphere() {
    // A uniform point in the ball, pushed out to the surface, is a uniform direction.
    for (;;) {
        const Vector3 point = insideUnitSphere();
        const float sqrLength = glm::dot(point, point);
        if (sqrLength > kMinDirectionSqr) {
            return point / std::sqrt(sqrLength);
        }
    }
}

Quaternion RandomGen::rotation() {
    // A uniform point on the unit 3-sphere is a uniform rotation; reach it the same way, from the 4-ball.
    for (;;) {
        const float w = Signed();
        const float x = Signed();
        const float y = Signed();
        const float z = Signed();
        const Quaternion q(w, x, y, z);
        const float sqrLength = glm::dot(q, q);
        if (sqrLength <= 1.0f && sqrLength > kMinDirectionSqr) {
            return q / std::sqrt(sqrLength);
        }
    }
}

}  // namespace sky
