/*
 * Turns a seed and a point into repeatable noise. Lattice coordinates are scrambled with the seed
 * into one number, the four corners of a unit cell are blended into a smooth value, and layers of
 * that are summed for detail. Nothing is stored but the seed, so calls may come in any order.
 */
#include "content/island/IslandNoise.h"

#include <cmath>

namespace content {

namespace {

std::uint32_t Mix32(std::uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

}  // namespace

// The edges must differ, but may descend: from -1 to -10, x = -5.5 gives 0.5.
float SmoothStep(const float edge0, const float edge1, const float x) {
    float t = (x - edge0) / (edge1 - edge0);
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return t * t * (3.0f - 2.0f * t);
}

float IslandSin(const float radians) {
    constexpr float kPi = 3.14159265358979f;
    constexpr float kTwoPi = 2.0f * kPi;
    // Into [-pi, pi], then into [-pi/2, pi/2] by symmetry, then a Taylor series to x^11.
    float x = radians - kTwoPi * std::floor((radians + kPi) / kTwoPi);
    // The sine of pi - x equals that of x, so 2.5 folds to about 0.64, where the short series is
    // accurate.
    if (x > 0.5f * kPi) {
        x = kPi - x;
    } else if (x < -0.5f * kPi) {
        x = -kPi - x;
    }
    const float x2 = x * x;
    return x * (1.0f +
                x2 * (-1.0f / 6.0f +
                      x2 * (1.0f / 120.0f +
                            x2 * (-1.0f / 5040.0f + x2 * (1.0f / 362880.0f + x2 * (-1.0f / 39916800.0f))))));
}

float IslandCos(const float radians) {
    return IslandSin(radians + 0.5f * 3.14159265358979f);
}

float Mix(const float a, const float b, const float t) {
    return a + (b - a) * t;
}

float IslandNoise::Hash(const std::int32_t x, const std::int32_t z) const {
    const std::uint32_t h = Mix32(static_cast<std::uint32_t>(x) * 0x9E3779B1U ^
                                  Mix32(static_cast<std::uint32_t>(z) * 0x85EBCA77U ^ m_seed));
    // The top 24 bits fit a float exactly, so no rounding happens before the scaling.
    return static_cast<float>(h >> 8) * (1.0f / 16777215.0f);
}

float IslandNoise::Value(const float x, const float z) const {
    // Floor, not a bare cast, keeps cells even across zero: x = -0.25 lies in cell -1 at 0.75.
    const float fx = std::floor(x);
    const float fz = std::floor(z);
    const auto ix = static_cast<std::int32_t>(fx);
    const auto iz = static_cast<std::int32_t>(fz);
    const float tx = x - fx;
    const float tz = z - fz;
    const float sx = tx * tx * (3.0f - 2.0f * tx);
    const float sz = tz * tz * (3.0f - 2.0f * tz);
    const float a = Mix(Hash(ix, iz), Hash(ix + 1, iz), sx);
    const float b = Mix(Hash(ix, iz + 1), Hash(ix + 1, iz + 1), sx);
    return Mix(a, b, sz);
}

float IslandNoise::Fractal(const float x, const float z, const int octaves) const {
    float sum = 0.0f;
    float weight = 0.5f;
    float total = 0.0f;
    float scale = 1.0f;
    for (int i = 0; i < octaves; ++i) {
        // Each octave is shifted, so their lattices do not line up.
        sum += Value(x * scale + 17.3f * static_cast<float>(i), z * scale - 9.1f * static_cast<float>(i)) *
               weight;
        total += weight;
        weight *= 0.5f;
        scale *= 2.0f;
    }
    // Three octaves weigh 0.875 in all; dividing restores the full range. At least one octave is
    // needed, or this is 0 / 0.
    return sum / total;
}

}  // namespace content
