#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/animation/AnimationClip.h"

namespace sky {

// The names of the character's clips. Every clip keys bones of the HumanoidRig by their bone names;
// the locomotion and full-body clips key the whole body, the upper-body clips (marked "upper") only
// the spine, chest, neck, head, arms and hands. "(loop)" marks clips made to repeat.
namespace CharacterClipNames {
inline constexpr std::string_view kIdle = "Idle";                // (loop) standing, breathing
inline constexpr std::string_view kWalk = "Walk";                // (loop) two steps forward, 1 s
inline constexpr std::string_view kRun = "Run";                  // (loop) two strides, 0.66 s
inline constexpr std::string_view kWalkBack = "WalkBack";        // (loop)
inline constexpr std::string_view kStrafeLeft = "StrafeLeft";    // (loop)
inline constexpr std::string_view kStrafeRight = "StrafeRight";  // (loop)
inline constexpr std::string_view kCrouchIdle = "CrouchIdle";    // (loop)
inline constexpr std::string_view kCrouchWalk = "CrouchWalk";    // (loop)
inline constexpr std::string_view kJump = "Jump";                // take-off and tuck
inline constexpr std::string_view kFall = "Fall";                // (loop) legs dangling, arms out
inline constexpr std::string_view kLand = "Land";                // knees give and stand again
inline constexpr std::string_view kSkydive = "Skydive";          // (loop) face down, arms and legs spread
inline constexpr std::string_view kParachute = "Parachute";      // (loop) hanging, hands on the toggles
inline constexpr std::string_view kRoll = "Roll";                // a forward roll over the shoulder
inline constexpr std::string_view kClimb = "Climb";              // a vault over a low obstacle
inline constexpr std::string_view kCover = "Cover";              // (loop) crouched against a wall
inline constexpr std::string_view kTakeCover = "TakeCover";      // ducking down and reaching to the ground
inline constexpr std::string_view kDeath = "Death";              // knees buckle, falls on the back, lies
inline constexpr std::string_view kHold = "Hold";                // (loop, upper) weapon carried at low ready
inline constexpr std::string_view kAim = "Aim";                  // (loop, upper) weapon raised, level
inline constexpr std::string_view kAimUp = "AimUp";              // (loop, upper) aiming 60 degrees up
inline constexpr std::string_view kAimDown = "AimDown";          // (loop, upper) aiming 60 degrees down
inline constexpr std::string_view kFire = "Fire";                // (upper) one shot's recoil
inline constexpr std::string_view kReload = "Reload";            // (upper) magazine out, new one in
inline constexpr std::string_view kMelee = "Melee";              // (upper) a swing from the right
inline constexpr std::string_view kThrow = "Throw";              // (upper) an overhand grenade throw
inline constexpr std::string_view kHit = "Hit";                  // (upper) flinching back from a hit
inline constexpr std::string_view kHitMoving = "HitMoving";      // (upper) stumbling ahead, hit on the move
inline constexpr std::string_view kHitMovingLeft = "HitMovingLeft";    // (upper) ...moving left
inline constexpr std::string_view kHitMovingRight = "HitMovingRight";  // (upper) ...moving right
inline constexpr std::string_view kHitMovingBack = "HitMovingBack";    // (upper) ...moving back
inline constexpr std::string_view kHeal = "Heal";                      // (upper) bandaging the forearm
// The jumper's two free-fall styles, for a legacy Animation played by key.
inline constexpr std::string_view kDive = "queda_mergulho";  // (loop) head first, arms swept back
inline constexpr std::string_view kGlide = "queda_flyn";     // (loop) flat, arms out like wings

inline constexpr std::array kAll = {
    kIdle,       kWalk,  kRun,       kWalkBack,      kStrafeLeft,     kStrafeRight,   kCrouchIdle,
    kCrouchWalk, kJump,  kFall,      kLand,          kSkydive,        kParachute,     kRoll,
    kClimb,      kCover, kTakeCover, kDeath,         kHold,           kAim,           kAimUp,
    kAimDown,    kFire,  kReload,    kMelee,         kThrow,          kHit,           kHitMoving,
    kHeal,       kDive,  kGlide,     kHitMovingLeft, kHitMovingRight, kHitMovingBack,
};
}  // namespace CharacterClipNames

// The character's clips, authored in code as keyed bone rotations (and the hips' height) on the
// HumanoidRig, with smooth interpolation. Made once and shared: clips do not change once handed out.
class CharacterClips {
public:
    // Makes every clip.
    static CharacterClips Build();

    // The clip of that name, or null.
    std::shared_ptr<const AnimationClip> Get(std::string_view name) const;
    const std::vector<std::shared_ptr<const AnimationClip>>& all() const { return m_clips; }

private:
    std::vector<std::shared_ptr<const AnimationClip>> m_clips;
};

}  // namespace sky
