#pragma once

#include <memory>
#include <string_view>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace sky {

class Animator;
class AnimatorController;
class CharacterClips;
class GameObject;

// Plays the character's clips (CharacterClips) on its model: an Animator with the character
// controller on the object that holds the rig, and this component beside it, which fades the upper
// body's layer out while the whole body moves on its own (skydiving, the parachute, a roll, a climb,
// taking cover, death) and back in afterwards.
//
// The controller's layers:
//   0 "Base"       locomotion and the whole-body moves
//   1 "UpperBody"  masked to spine, chest, neck, head, arms and hands: carrying, aiming, firing,
//                  reloading, melee, throwing, hit reactions and healing over the legs' locomotion
//
// Its parameters (names exact; the game sets them through the Animator):
//   Float   "Speed"        horizontal speed in walk units (walk 1, run 2)
//           "Forward"      local forward speed, −1 (walking back) to 2 (running)
//           "Strafe"       local sideways speed, −1 (left) to 1 (right)
//           "AimVertical"  aim pitch in degrees, up positive (−60 to 60 blend the aim)
//           "GetHitType"   the body value of the weapon in hand; −1 for a hit taken on the move
//           "GetHitMove"   the signed angle of the movement when hit, degrees (0 ahead, 90 right): the
//                          way a hit on the move stumbles
//   Bool    "Grounded"     on the ground (default true); off, the character falls
//           "Crouch"       crouching
//           "Rolling"      rolling
//           "IsEquipped"   a weapon in hand: carried at low ready
//           "Aim"          aiming the weapon
//           "Cover"        staying in cover
//           "Skydive"      free fall after the jump from the aircraft
//           "Parachute"    hanging under the open canopy (wins over "Skydive")
//   Int     "GunType"      the weapon class in hand (kept for the game; unused here)
//   Trigger "GetHit"       a hit reaction ("Hit", or "HitMoving" when "GetHitType" < −0.5)
//           "isDead"       death: falls and lies until "Revive"
//           "Revive"       back on the feet
//           "IsInCover"    ducks down and reaches to the ground (the pickup move; then "Cover" if set)
//           "GiveHeal"     the healing move (fired every frame while healing, it repeats)
//           "Jump"         the take-off (without it leaving the ground falls)
//           "Climb"        the vault over a low obstacle
//           "Fire", "Reload", "Melee", "Grenade"   the upper body's actions
//
// Base layer states: "Locomotion" (2D blend of Idle, Walk, Run, WalkBack, StrafeLeft, StrafeRight
// by "Strafe" and "Forward"), "Crouch" (1D of CrouchIdle and CrouchWalk by "Speed"), "Jump", "Fall",
// "Land", "Skydive", "Parachute", "Roll", "Climb", "TakeCover", "Cover", "Death".
// Upper layer states: "Empty" (no clip: the base layer's arms), "Hold", "Aim" (1D of AimDown, Aim,
// AimUp by "AimVertical"), "Fire", "Reload", "Melee", "Throw", "Hit", "HitMoving" (1D of
// HitMovingBack, HitMovingLeft, HitMoving, HitMovingRight by "GetHitMove"), "Heal".
class CharacterAnimator final : public Behaviour {
public:
    static constexpr std::string_view kSpeed = "Speed";
    static constexpr std::string_view kForward = "Forward";
    static constexpr std::string_view kStrafe = "Strafe";
    static constexpr std::string_view kAimVertical = "AimVertical";
    static constexpr std::string_view kGetHitType = "GetHitType";
    static constexpr std::string_view kGetHitMove = "GetHitMove";
    static constexpr std::string_view kGrounded = "Grounded";
    static constexpr std::string_view kCrouch = "Crouch";
    static constexpr std::string_view kRolling = "Rolling";
    static constexpr std::string_view kIsEquipped = "IsEquipped";
    static constexpr std::string_view kAim = "Aim";
    static constexpr std::string_view kCover = "Cover";
    static constexpr std::string_view kSkydive = "Skydive";
    static constexpr std::string_view kParachute = "Parachute";
    static constexpr std::string_view kGunType = "GunType";
    static constexpr std::string_view kGetHit = "GetHit";
    static constexpr std::string_view kIsDead = "isDead";
    static constexpr std::string_view kRevive = "Revive";
    static constexpr std::string_view kIsInCover = "IsInCover";
    static constexpr std::string_view kGiveHeal = "GiveHeal";
    static constexpr std::string_view kJump = "Jump";
    static constexpr std::string_view kClimb = "Climb";
    static constexpr std::string_view kFire = "Fire";
    static constexpr std::string_view kReload = "Reload";
    static constexpr std::string_view kMelee = "Melee";
    static constexpr std::string_view kGrenade = "Grenade";

    static constexpr int kBaseLayer = 0;
    static constexpr int kUpperLayer = 1;
    // Seconds the upper layer takes to fade out or in.
    static constexpr float kUpperFade = 0.2f;

    CharacterAnimator() = default;

    // A new controller over the given clips.
    static std::shared_ptr<AnimatorController> CreateController(const CharacterClips& clips);
    // The controller every character of the current App shares (made on first use).
    static std::shared_ptr<const AnimatorController> SharedController();
    // Adds the Animator (playing the shared controller) and this component to the object that holds
    // the rig, or returns the component already there.
    static CharacterAnimator& Attach(GameObject& modelRoot);

    Animator* animator();
    // Whether the base layer plays a move that needs the whole body.
    bool wholeBodyMove() const;

    void Update() override;

    std::string TypeName() const override { return "CharacterAnimator"; }

private:
    Ref<Animator> m_animator;
};

}  // namespace sky
