#pragma once

// The engine's vector and rotation types. Space is left-handed: +X right, +Y up, +Z forward. Euler
// angles are in degrees and apply Z first, then X, then Y. GLM supplies the arithmetic, but its lookAt,
// perspective and quatLookAt assume -Z forward: use Quat::LookRotation (Rotations.h) and GLM's
// left-handed matrices (lookAtLH, perspectiveLH_NO) instead.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sky {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;

namespace Vec3 {

inline constexpr Vector3 forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 back{0.0f, 0.0f, -1.0f};
inline constexpr Vector3 up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 one{1.0f, 1.0f, 1.0f};

}  // namespace Vec3

namespace Vec2 {

inline constexpr Vector2 up{0.0f, 1.0f};
inline constexpr Vector2 down{0.0f, -1.0f};
inline constexpr Vector2 right{1.0f, 0.0f};
inline constexpr Vector2 left{-1.0f, 0.0f};
inline constexpr Vector2 zero{0.0f, 0.0f};
inline constexpr Vector2 one{1.0f, 1.0f};

}  // namespace Vec2

}  // namespace sky
