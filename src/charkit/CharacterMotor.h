#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "charkit/HitInfo.h"
#include "platform/engine/Event.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Subscription.h"
#include "platform/relay/RelayBehaviour.h"
#include "platform/relay/RelayStream.h"

namespace sky {

class Animator;
class CharacterController;
class CharacterHealth;
class Collider;

// The body of a third-person character: an upright capsule on the engine's character controller that
// walks, runs, crouches, jumps, rolls, climbs over low obstacles, takes cover against walls and falls
// under its own `Gravity`. Whoever drives it (the player's input, a bot, a script) sets a movement
// direction and asks for actions each frame; the motor turns them into capsule moves.
//
// On the owning client the motor moves the capsule. On every other client the object's transform
// view moves it and the motor only shows the streamed state (crouching, cover, the aim), so a copy
// never walks on its own. The motor's stream carries, in this order: the aim vector (body target minus
// virtual head), the gun type of the weapon in hand, the equipped flag, the hits taken and the phase
// number the game keeps for the character. A copy refuses an update that is short, of the wrong
// kinds or out of range, and keeps the last good one.
class CharacterMotor : public RelayBehaviour, public RelayObservable {
public:
    // The gun types a weapon in hand may report (-1: none in hand).
    static constexpr int kNoGun = -1;
    static constexpr int kMaxGunType = 15;

    CharacterMotor();
    ~CharacterMotor() override;
    CharacterMotor(const CharacterMotor&) = delete;
    CharacterMotor& operator=(const CharacterMotor&) = delete;

    std::string TypeName() const override { return "CharacterMotor"; }

    // --- settings ---
    float Gravity = 10.0f;
    float WalkSpeed = 2.4f;
    float RunSpeed = 5.2f;
    float CrouchSpeed = 1.4f;
    float CoverSpeed = 1.6f;
    float JumpSpeed = 5.0f;
    float RollSpeed = 6.5f;
    float RollDuration = 0.55f;
    float TurnSpeed = 720.0f;
    float StandHeight = 1.8f;
    float CrouchHeight = 1.1f;
    float Radius = 0.35f;
    float HeadHeight = 1.62f;
    float CrouchHeadHeight = 1.0f;
    float CoverSearchDistance = 1.4f;
    float ClimbMinHeight = 0.35f;
    float ClimbMaxHeight = 1.3f;
    float ClimbDuration = 0.45f;
    float HitReactionTime = 0.35f;
    // The share of a hit's damage that gets through while blocking.
    float BlockDamageFactor = 0.35f;
    // The owner derives the aim angles from BodyTarget each frame; off, the angles stay as set.
    bool AimFromTarget = true;
    // Copies of other clients' characters join the character registry too (so bots see them); off,
    // only the owner's character does.
    bool RegisterWhenCopy = true;

    // --- what the game reads and sets ---
    bool IsEquipped = true;
    // The point the character aims at, in world space.
    Vector3 BodyTarget{0.0f, 1.4f, 10.0f};
    // Degrees: the horizontal angle about +Y from +Z, the vertical angle up from the horizon.
    float HorizontalAngle = 0.0f;
    float VerticalAngle = 0.0f;
    // A number the game keeps per character and streams (the descent phase, say).
    int Phase = 0;
    int receivedPhase() const { return m_received.phase; }
    // Hits counted by the hit handler, and as the owner last streamed them.
    int hitsTaken() const { return m_hits; }
    int receivedHits() const { return m_received.hits; }
    const Vector3& receivedAimVector() const { return m_received.aim; }

    // A number unique per character in the room: its view id (0 without a view).
    int sideNumber() const;
    // The eyes' point the aim starts from.
    Vector3 VirtualHead() const;
    Vector3 AimVector() const { return BodyTarget - VirtualHead(); }
    // The gun type and hit "body value" of the weapon in hand (the weapons set them).
    int gunType() const { return m_gunType; }
    int bodyValue() const { return m_bodyValue; }
    void SetWeaponInHand(int gunType, int bodyValue);

    // --- commands, for the frame about to run ---
    // `direction`: world-space, horizontal, length up to 1 (longer is cut).
    void SetMovement(const Vector3& direction, bool run);
    // Turn to the aim (horizontal angle) instead of the way it walks.
    void SetFaceAim(bool faceAim) { m_faceAim = faceAim; }
    // Guarding with the melee weapon in hand (or the fists): hits deal BlockDamageFactor of their damage.
    void SetBlocking(bool blocking) { m_blocking = blocking && !m_dead; }
    bool isBlocking() const { return m_blocking; }
    bool isAiming() const { return m_faceAim; }
    bool Jump();
    void SetCrouching(bool crouch);
    bool Roll();
    // Into cover against the nearest wall around, or out of it. True when the state changed.
    bool ToggleCover();
    bool TakeCover();
    void LeaveCover();
    // Over the low obstacle ahead, if there is one it can climb.
    bool TryClimb();

    // --- state ---
    bool isGrounded() const { return m_grounded; }
    bool isCrouching() const { return m_crouching; }
    bool isRolling() const { return m_rollLeft > 0.0f; }
    bool isInCover() const { return m_inCover; }
    bool isClimbing() const { return m_climbLeft > 0.0f; }
    bool isRunning() const { return m_running; }
    bool isDead() const { return m_dead; }
    bool isOwner() const;
    // The wall's outward normal while in cover.
    const Vector3& coverNormal() const { return m_coverNormal; }
    // This frame's movement in the character's own frame: x right, z forward, length up to 1.
    const Vector3& localMovement() const { return m_localMovement; }
    float verticalSpeed() const { return m_verticalSpeed; }
    bool inHitReaction() const;
    // Seconds since the scene loaded when the last hit landed (-1: never).
    float lastHitTime() const { return m_lastHitTime; }

    // Reacts to a hit: the hit animation, its kind and direction, the hit count and reaction time.
    void NotifyHit(const HitInfo& hit);
    // Marks the character dead and tells its health's listeners once.
    void MarkDead();
    // Alive again at `position` with full health (a respawn).
    void Revive(const Vector3& position);

    // A copy's view of the state the owner streams through the input (see ThirdPersonInput).
    void ApplyRemoteState(const Vector3& localMove, bool crouching, bool rolling, bool inCover, bool climbing,
                          bool grounded, bool running);

    // --- hooks ---
    Event<> BeforeStep;
    Event<> AfterStep;
    // Contacts by the other collider's tag ("Ground", "bala", "zonamorte" and any other): a trigger
    // entering, or a solid the capsule comes to touch (landing on the ground), once per contact.
    Event<Collider&>& TriggerHook(std::string_view tag);
    Event<Collider&> AnyTrigger;
    Event<> Died;

    // --- the animator (on the object or below it), by parameter name; unknown names do nothing ---
    Animator* animator();
    void SetAnimatorTrigger(std::string_view name);
    void SetAnimatorBool(std::string_view name, bool value);
    void SetAnimatorFloat(std::string_view name, float value);
    void SetAnimatorInt(std::string_view name, int value);
    // Sets the parameter whatever its kind: a trigger fires when `value` is non-zero.
    void SetAnimatorValue(std::string_view name, float value);

    CharacterController* controller() const { return m_controller; }
    // What it last stood on (null before it touched ground); valid until that collider goes.
    Collider* groundCollider() const { return m_ground.get(); }
    CharacterHealth* health() const { return m_health; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    // A contact the physics may also report (a shot that struck the capsule): the hooks hear it once
    // for as long as it lasts.
    void ReceiveContact(Collider& other);
    void OnControllerColliderHit(const ControllerColliderHit& hit) override;
    void OnRelaySerializeView(RelayStream& stream, const RelayMessageInfo& info) override;

    void WriteState(nlohmann::json& out) const override;

private:
    struct Received {
        Vector3 aim{0.0f, 0.0f, 1.0f};
        int gunType = kNoGun;
        bool equipped = true;
        int hits = 0;
        int phase = 0;
    };

    void Step(float dt);
    void StepClimb(float dt);
    void StepCover(Vector3& horizontal);
    void Turn(float dt);
    void UpdateAim();
    void ApplyCapsule();
    bool CanStandUp() const;
    bool ReadStream(RelayStream& stream);
    void UpdateAnimator();
    void RaiseHooks(Collider& other);

    CharacterController* m_controller = nullptr;
    CharacterHealth* m_health = nullptr;
    Animator* m_animator = nullptr;
    bool m_animatorLooked = false;
    std::map<std::string, std::unique_ptr<Event<Collider&>>, std::less<>> m_hooks;

    Vector3 m_wish{0.0f};
    bool m_wantRun = false;
    bool m_faceAim = false;
    bool m_blocking = false;
    Vector3 m_localMovement{0.0f};
    float m_verticalSpeed = 0.0f;
    bool m_grounded = false;
    bool m_crouching = false;
    bool m_wantCrouch = false;
    bool m_running = false;
    float m_rollLeft = 0.0f;
    Vector3 m_rollDirection{0.0f, 0.0f, 1.0f};
    bool m_inCover = false;
    bool m_lowCover = false;
    Vector3 m_coverNormal{0.0f};
    float m_climbLeft = 0.0f;
    Vector3 m_climbFrom{0.0f};
    Vector3 m_climbTop{0.0f};
    Vector3 m_climbTo{0.0f};
    bool m_dead = false;
    int m_gunType = kNoGun;
    int m_bodyValue = 0;
    int m_hits = 0;
    float m_lastHitTime = -1.0f;
    float m_reactionUntil = -1.0f;
    Received m_received;
    Ref<Collider> m_ground;
    std::vector<Ref<Collider>> m_contacts;
    // Solids the capsule touched in this step's moves and in the step before.
    std::vector<Ref<Collider>> m_touchNow;
    std::vector<Ref<Collider>> m_touchBefore;
    Subscription m_healthDied;
    Subscription m_healthHit;
};

}  // namespace sky
