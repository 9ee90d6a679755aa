#pragma once

#include <cstdint>

namespace content {

// Value noise that depends only on its seed and the point: integer hashing and multiplications and
// additions, no library functions, so every client computes the same island bit for bit.
class IslandNoise {
public:
    explicit IslandNoise(std::uint32_t seed) : m_seed(seed) {}

    // In [0, 1]: smooth noise with features about one unit apart.
    float Value(float x, float z) const;
    // In [0, 1]: `octaves` layers of Value, each twice as fine and half as strong.
    float Fractal(float x, float z, int octaves) const;
    // In [0, 1]: a hash of a lattice point, for per-item jitter.
    float Hash(std::int32_t x, std::int32_t z) const;

private:
    std::uint32_t m_seed;
};

float SmoothStep(float edge0, float edge1, float x);
// Sine and cosine of radians from multiplications and additions only, the same on every library
// (to about 1e-6), for positions that decide what is built where.
float IslandSin(float radians);
float IslandCos(float radians);
float Mix(float a, float b, float t);

}  // namespace content
