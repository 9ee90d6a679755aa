/*
 * Turns requested movement, crouching, rolls, cover and climbs into motion of a character capsule,
 * and mirrors the result into animator parameters. Callers record wishes or start an action; on
 * the owner, Update then runs Step, which spends the action timers, turns the body, applies
 * gravity and moves the controller. On a copy, Update instead takes over values read from the
 * relay stream, while ApplyRemoteState sets the pose flags and timers. Both paths then share
 * UpdateAim and UpdateAnimator. Code that changes crouching, rolling or cover must call
 * ApplyCapsule afterwards, because the capsule's height is derived from those fields.
 */
#include "charkit/CharacterMotor.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "charkit/CharacterHealth.h"
#include "charkit/CharacterRegistry.h"
#include "platform/engine/App.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vectors.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/PhysicsTypes.h"
#include "platform/relay/RelayView.h"

namespace sky {

namespace {

// Degrees per radian, 180 divided by pi; it converts the results of atan2 and asin.
constexpr float kDegrees = 57.29578f;
// Walls closer than this to the capsule's side count as the cover's wall.
constexpr float kCoverGap = 0.12f;

// Drops the vertical part without rescaling, so (0.6, 0.8, 0) becomes (0.6, 0, 0) with length 0.6.
// Callers that need a unit direction must normalize it afterwards.
Vector3 Flat(const Vector3& v) {
    return {v.x, 0.0f, v.z};
}

// With a unit normal, a limit of 0.35 accepts surfaces within about 20 degrees of vertical,
// leaning either way; floors, ramps and ceilings fail.
bool IsWall(const RaycastHit& hit) {
    return std::fabs(hit.normal.y) < 0.35f;
}

}  // namespace

CharacterMotor::CharacterMotor() {
    // These three hooks exist from the start; TriggerHook creates others on request. Each event
    // sits behind a pointer, so a reference handed out by TriggerHook stays valid when the map
    // grows.
    for (const char* tag : {"Ground", "bala", "zonamorte"}) {
        m_hooks.emplace(tag, std::make_unique<Event<Collider&>>());
    }
}

CharacterMotor::~CharacterMotor() = default;

// Without a relay view the number is 0.
int CharacterMotor::sideNumber() const {
    const RelayView* view = relayView();
    return view != nullptr ? view->viewID() : 0;
}

// A character without a relay view counts as owned, so it steps itself when nothing is networked.
bool CharacterMotor::isOwner() const {
    const RelayView* view = relayView();
    return view == nullptr || view->isMine();
}

// Uses the same low-pose test as ApplyCapsule; change the two together, or the head and the
// capsule will disagree about the pose.
Vector3 CharacterMotor::VirtualHead() const {
    const float height =
        m_crouching || isRolling() || (m_inCover && m_lowCover) ? CrouchHeadHeight : HeadHeight;
    return transform().position() + Vector3(0.0f, height, 0.0f);
}

// Out-of-range gun types are clamped rather than refused, which keeps the value within the range
// that ReadStream accepts on the other side. The body value is later passed to the animator as
// GetHitType.
void CharacterMotor::SetWeaponInHand(const int gunType, const int bodyValue) {
    m_gunType = std::clamp(gunType, kNoGun, kMaxGunType);
    m_bodyValue = bodyValue;
}

void CharacterMotor::SetMovement(const Vector3& direction, const bool run) {
    // Clamped, not normalized, so that a gentle push walks slowly: (0.5, 0, 0) stays as it is and
    // gives half speed, while (3, 0, 4) shrinks to (0.6, 0, 0.8). The direction is in world space;
    // Step converts it to local space for the animator.
    m_wish = Vec3::ClampMagnitude(Flat(direction), 1.0f);
    m_wantRun = run;
}

bool CharacterMotor::Jump() {
    if (m_dead || !m_grounded || isRolling() || isClimbing() || !isOwner()) {
        return false;
    }
    if (m_inCover) {
        LeaveCover();
    }
    if (m_crouching) {
        if (!CanStandUp()) {
            return false;
        }
        // The wish is cleared along with the state, otherwise the next Step would see them differ
        // and crouch again in mid-air.
        m_crouching = m_wantCrouch = false;
        ApplyCapsule();
    }
    m_verticalSpeed = JumpSpeed;
    // Cleared at once so that a second Jump before the next Step is refused.
    m_grounded = false;
    SetAnimatorTrigger("Jump");
    return true;
}

// Records the wish; Step applies it when no roll is under way and, for standing up, when
// CanStandUp finds headroom. A character under a low ceiling therefore stays crouched until it
// moves clear.
void CharacterMotor::SetCrouching(const bool crouch) {
    m_wantCrouch = crouch;
}

bool CharacterMotor::Roll() {
    if (m_dead || !m_grounded || isRolling() || isClimbing() || m_inCover) {
        return false;
    }
    const Vector3 wish = Flat(m_wish);
    // The roll follows the wish if there is one, else the facing direction. Normalizing means a
    // half-strength wish still rolls at the full RollSpeed, and the fallback below covers a
    // forward vector that is nearly vertical.
    m_rollDirection = Vec3::SqrMagnitude(wish) > 0.01f ? Vec3::Normalized(wish) : Flat(transform().forward());
    if (Vec3::SqrMagnitude(m_rollDirection) < 1e-4f) {
        m_rollDirection = Vec3::forward;
    }
    m_rollDirection = Vec3::Normalized(m_rollDirection);
    // The timer is what makes the character count as rolling, so it must be set before
    // ApplyCapsule picks the low height.
    m_rollLeft = RollDuration;
    ApplyCapsule();
    SetAnimatorTrigger("Roll");
    return true;
}

bool CharacterMotor::ToggleCover() {
    if (m_inCover) {
        LeaveCover();
        return true;
    }
    return TakeCover();
}

// Looks for the nearest wall around the chest, decides from a second ray whether it is low or
// high, then moves the character against it and turns its back to it. Returns false and changes
// nothing when no wall is in reach.
bool CharacterMotor::TakeCover() {
    if (m_dead || isRolling() || isClimbing() || !m_grounded) {
        return false;
    }
    const Vector3 feet = transform().position();
    const Vector3 chest = feet + Vector3(0.0f, 0.9f, 0.0f);
    const Vector3 forward = Flat(transform().forward());
    const float start = std::atan2(forward.x, forward.z) * kDegrees;
    RaycastHit best;
    bool found = false;
    // Eight directions, the facing one first, so the wall in front wins a tie.
    for (int i = 0; i < 8; ++i) {
        // The angle is measured from +Z towards +X, matching the atan2(x, z) above, so i = 2 looks
        // 90 degrees to the right of the facing direction.
        const float angle = start + static_cast<float>(i) * 45.0f;
        const Vector3 dir = Quat::Rotate(Quat::AngleAxis(angle, Vec3::up), Vec3::forward);
        RaycastHit hit;
        // A later direction must be nearer by more than 0.01 to replace the best: with the front
        // wall at 0.60, a side wall at 0.595 loses and one at 0.58 wins.
        if (Physics::Raycast(chest, dir, hit, Radius + CoverSearchDistance, Physics::DefaultRaycastLayers,
                             QueryTriggerInteraction::Ignore) &&
            IsWall(hit) && hit.collider != m_controller && (!found || hit.distance < best.distance - 0.01f)) {
            best = hit;
            found = true;
        }
    }
    if (!found) {
        return false;
    }
    // Points from the wall towards the character; StepCover and Turn rely on it being flat and of
    // unit length.
    m_coverNormal = Vec3::Normalized(Flat(best.normal));
    // A wall that does not reach the head is low cover: the character crouches behind it.
    const Vector3 head = feet + Vector3(0.0f, HeadHeight, 0.0f);
    m_lowCover = !Physics::Raycast(head, -m_coverNormal, Radius + CoverSearchDistance + 0.2f,
                                   Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore);
    // Up against the wall, back to it.
    const Vector3 offset = -m_coverNormal * std::max(0.0f, best.distance - Radius - kCoverGap);
    // Moving through the controller lets obstacles on the way stop the character. With a radius of
    // 0.3 and a wall at 0.8, the shift is 0.8 - 0.3 - 0.12 = 0.38; a wall already closer than the
    // gap gives no shift.
    if (m_controller != nullptr) {
        m_controller->Move(offset);
    } else {
        transform().SetPosition(feet + offset);
    }
    transform().SetRotation(Quat::LookRotation(m_coverNormal, Vec3::up));
    m_inCover = true;
    // Must follow the setting of both m_inCover and m_lowCover, since low cover shortens the
    // capsule.
    ApplyCapsule();
    SetAnimatorBool("IsInCover", true);
    return true;
}

void CharacterMotor::LeaveCover() {
    if (!m_inCover) {
        return;
    }
    m_inCover = false;
    ApplyCapsule();
    SetAnimatorBool("IsInCover", false);
}

// Three rays decide whether a climb is possible: one must hit a wall at ClimbMinHeight, one above
// ClimbMaxHeight must pass freely, and one straight down behind the wall's face must find the top.
// On success it stores the path and timer that StepClimb follows.
bool CharacterMotor::TryClimb() {
    if (m_dead || isRolling() || isClimbing() || !m_grounded || !isOwner()) {
        return false;
    }
    const Vector3 feet = transform().position();
    Vector3 forward = Flat(Vec3::SqrMagnitude(m_wish) > 0.01f ? m_wish : transform().forward());
    if (Vec3::SqrMagnitude(forward) < 1e-4f) {
        return false;
    }
    forward = Vec3::Normalized(forward);
    const float reach = Radius + 0.8f;
    RaycastHit low;
    if (!Physics::Raycast(feet + Vector3(0.0f, ClimbMinHeight, 0.0f), forward, low, reach,
                          Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore) ||
        !IsWall(low)) {
        return false;
    }
    // Nothing above the obstacle at head height: it is low enough to climb.
    if (Physics::Raycast(feet + Vector3(0.0f, ClimbMaxHeight + 0.25f, 0.0f), forward, reach + 0.3f,
                         Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore)) {
        return false;
    }
    const Vector3 over =
        feet + forward * (low.distance + Radius * 0.6f) + Vector3(0.0f, ClimbMaxHeight + 0.2f, 0.0f);
    RaycastHit top;
    // The ray starts ClimbMaxHeight + 0.2 above the feet and has that same length, so it reaches
    // down to foot level and no further.
    if (!Physics::Raycast(over, Vec3::down, top, ClimbMaxHeight + 0.2f, Physics::DefaultRaycastLayers,
                          QueryTriggerInteraction::Ignore)) {
        return false;
    }
    const float height = top.point.y - feet.y;
    // The top must be within the climbable height range and tilted no more than about 45 degrees
    // (normal.y of at least 0.7), so the character does not end on a steep slope.
    if (height < ClimbMinHeight * 0.5f || height > ClimbMaxHeight || std::fabs(top.normal.y) < 0.7f) {
        return false;
    }
    if (m_inCover) {
        LeaveCover();
    }
    // The path bends at m_climbTop to clear the edge. With feet at the origin, forward +Z, a
    // radius of 0.3, the wall at 0.6 and its top at height 1, it runs from (0, 0, 0) to (0, 1.05,
    // 0.3) and then to (0, 1.05, 1.45).
    m_climbFrom = feet;
    m_climbTop = Vector3(feet.x, top.point.y + 0.05f, feet.z) + forward * (low.distance * 0.5f);
    m_climbTo = feet + forward * (low.distance + Radius * 2.0f + 0.25f);
    m_climbTo.y = top.point.y + 0.05f;
    m_climbLeft = ClimbDuration;
    m_verticalSpeed = 0.0f;
    SetAnimatorTrigger("Climb");
    return true;
}

// A negative end time means that no reaction is running.
bool CharacterMotor::inHitReaction() const {
    return m_reactionUntil >= 0.0f && Time::timeSinceLevelLoad() < m_reactionUntil;
}

void CharacterMotor::NotifyHit(const HitInfo& hit) {
    ++m_hits;
    SetAnimatorTrigger("GetHit");
    // Must be tested before m_reactionUntil is renewed below, since it asks about the previous
    // hit. A moving character's first hit sends type -1 and the local movement angle, such as 90
    // for strafing right; standing still, or being hit again during a reaction, sends the body
    // value.
    if (Vec3::Magnitude(m_localMovement) > 0.1f && !inHitReaction()) {
        SetAnimatorFloat("GetHitType", -1.0f);
        SetAnimatorFloat("GetHitMove", std::atan2(m_localMovement.x, m_localMovement.z) * kDegrees);
    } else {
        SetAnimatorFloat("GetHitType", static_cast<float>(m_bodyValue));
    }
    m_lastHitTime = Time::timeSinceLevelLoad();
    // A positive delay in the hit overrides the default reaction time. Each new hit restarts the
    // period from now.
    m_reactionUntil = m_lastHitTime + (hit.reactionDelay > 0.0f ? hit.reactionDelay : HitReactionTime);
}

void CharacterMotor::MarkDead() {
    if (m_dead) {
        return;
    }
    // Set before the health component and the Died listeners are called. Awake subscribes this
    // method to the health's own Died event, so a call coming back from there ends at the guard
    // above instead of recursing.
    m_dead = true;
    m_wish = Vec3::zero;
    LeaveCover();
    SetAnimatorValue("isDead", 1.0f);
    if (m_health != nullptr) {
        m_health->MarkDead();
    }
    Died.Invoke();
}

void CharacterMotor::Revive(const Vector3& position) {
    m_dead = false;
    m_verticalSpeed = 0.0f;
    m_rollLeft = m_climbLeft = 0.0f;
    // The pose fields and timers are reset before ApplyCapsule, which reads them to choose the
    // height.
    m_crouching = m_wantCrouch = false;
    ApplyCapsule();
    transform().SetPosition(position);
    SetAnimatorTrigger("Revive");
    if (m_health != nullptr) {
        m_health->Revive();
    }
}

// Takes over the pose of a character simulated elsewhere. Triggers and the cover flag go to the
// animator on a change, not on each update, so a repeated "rolling" does not restart the
// animation.
void CharacterMotor::ApplyRemoteState(const Vector3& localMove, const bool crouching, const bool rolling,
                                      const bool inCover, const bool climbing, const bool grounded,
                                      const bool running) {
    m_localMovement = Vec3::ClampMagnitude(localMove, 1.0f);
    // Compared before the fields below are overwritten; afterwards the difference would be lost.
    const bool capsuleChanged = m_crouching != crouching || isRolling() != rolling || m_inCover != inCover;
    m_crouching = m_wantCrouch = crouching;
    if (rolling && !isRolling()) {
        SetAnimatorTrigger("Roll");
    }
    // Keeps at least 0.05 seconds on the timer while updates report a roll. Update runs it down on
    // copies, so the roll lapses by itself if updates stop; the climb timer below works the same
    // way.
    m_rollLeft = rolling ? std::max(m_rollLeft, 0.05f) : 0.0f;
    if (inCover != m_inCover) {
        SetAnimatorBool("IsInCover", inCover);
    }
    m_inCover = inCover;
    m_climbLeft = climbing ? std::max(m_climbLeft, 0.05f) : 0.0f;
    m_grounded = grounded;
    m_running = running;
    if (capsuleChanged) {
        ApplyCapsule();
    }
}

// Creates the event for an unknown tag, so listeners can subscribe before any collider with that
// tag has been touched.
Event<Collider&>& CharacterMotor::TriggerHook(const std::string_view tag) {
    auto it = m_hooks.find(tag);
    if (it == m_hooks.end()) {
        it = m_hooks.emplace(std::string(tag), std::make_unique<Event<Collider&>>()).first;
    }
    return *it->second;
}

Animator* CharacterMotor::animator() {
    // The cached animator is looked up again once it has been destroyed, for example when the
    // character's body is replaced.
    if (m_animator == nullptr || m_animator->destroyed()) {
        m_animator = gameObject().GetComponentInChildren<Animator>(true);
    }
    return m_animator;
}

// Converts one float to whatever type the controller declares for the parameter, so callers need
// not know it: 1 becomes true for a Bool and 1 for an Int. Without an animator, a controller or a
// parameter of that name the call does nothing, so a controller may declare just the parameters it
// uses.
void CharacterMotor::SetAnimatorValue(const std::string_view name, const float value) {
    Animator* a = animator();
    if (a == nullptr || a->runtimeAnimatorController() == nullptr) {
        return;
    }
    const AnimatorController& controller = *a->runtimeAnimatorController();
    const auto index = controller.FindParameter(name);
    if (!index) {
        return;
    }
    switch (controller.parameters()[*index].type) {
        case AnimatorControllerParameterType::Float:
            a->SetFloat(name, value);
            break;
        case AnimatorControllerParameterType::Int:
            a->SetInteger(name, static_cast<int>(std::lround(value)));
            break;
        case AnimatorControllerParameterType::Bool:
            a->SetBool(name, value != 0.0f);
            break;
        case AnimatorControllerParameterType::Trigger:
            // Zero leaves a trigger alone rather than resetting it.
            if (value != 0.0f) {
                a->SetTrigger(name);
            }
            break;
    }
}

void CharacterMotor::SetAnimatorTrigger(const std::string_view name) {
    SetAnimatorValue(name, 1.0f);
}
void CharacterMotor::SetAnimatorBool(const std::string_view name, const bool value) {
    SetAnimatorValue(name, value ? 1.0f : 0.0f);
}
void CharacterMotor::SetAnimatorFloat(const std::string_view name, const float value) {
    SetAnimatorValue(name, value);
}
void CharacterMotor::SetAnimatorInt(const std::string_view name, const int value) {
    SetAnimatorValue(name, static_cast<float>(value));
}

void CharacterMotor::Awake() {
    m_controller = gameObject().GetComponent<CharacterController>();
    m_health = gameObject().GetComponent<CharacterHealth>();
    if (m_health != nullptr) {
        // Death and hits that start in the health component reach the motor through these
        // subscriptions; without that component MarkDead and NotifyHit must be called directly.
        m_healthDied = m_health->Died.Subscribe([this] { MarkDead(); });
        m_healthHit = m_health->Hit.Subscribe([this](const HitInfo& hit) { NotifyHit(hit); });
    }
    ApplyCapsule();
}

void CharacterMotor::OnEnable() {
    // A copy owned by another client joins the registry only when RegisterWhenCopy is set, whereas
    // OnDisable calls Remove in either case.
    if (RegisterWhenCopy || isOwner()) {
        CharacterRegistry::Of(app()).Add(*this);
    }
}

void CharacterMotor::OnDisable() {
    CharacterRegistry::Of(app()).Remove(*this);
}

// Aim is updated after movement and before AfterStep, so AfterStep listeners see the final
// position and the new angles of this frame.
void CharacterMotor::Update() {
    BeforeStep.Invoke();
    if (isOwner()) {
        Step(Time::deltaTime());
    } else {
        IsEquipped = m_received.equipped;
        m_gunType = m_received.gunType;
        m_rollLeft = std::max(0.0f, m_rollLeft - Time::deltaTime());
        m_climbLeft = std::max(0.0f, m_climbLeft - Time::deltaTime());
    }
    UpdateAim();
    AfterStep.Invoke();
}

void CharacterMotor::LateUpdate() {
    UpdateAnimator();
}

// Advances the owned character by one frame. A climb replaces the whole step, so neither gravity
// nor steering acts on it.
void CharacterMotor::Step(const float dt) {
    // Returning before the touch lists are swapped matters: a paused frame would otherwise empty
    // them and make the floor count as newly touched.
    if (dt <= 0.0f) {
        return;
    }
    // What this step's moves touch is new unless the last step touched it too.
    m_touchBefore = std::move(m_touchNow);
    // A moved-from vector has unspecified contents, so it is cleared explicitly.
    m_touchNow.clear();
    if (isClimbing()) {
        StepClimb(dt);
        return;
    }
    // Crouching follows the wish once there is room to stand.
    if (m_crouching != m_wantCrouch && !isRolling()) {
        if (m_wantCrouch || CanStandUp()) {
            m_crouching = m_wantCrouch;
            ApplyCapsule();
        }
    }
    Vector3 horizontal{0.0f};
    m_running = false;
    if (m_dead) {
        m_localMovement = Vec3::zero;
    } else if (isRolling()) {
        horizontal = m_rollDirection * RollSpeed;
        // The timer is reduced after the speed is chosen, so the step that ends the roll still
        // moves at RollSpeed.
        m_rollLeft = std::max(0.0f, m_rollLeft - dt);
        if (!isRolling()) {
            ApplyCapsule();
        }
    } else {
        m_running = m_wantRun && !m_crouching && !m_inCover && Vec3::SqrMagnitude(m_wish) > 0.01f;
        const float speed = m_inCover     ? CoverSpeed
                            : m_crouching ? CrouchSpeed
                            : m_running   ? RunSpeed
                                          : WalkSpeed;
        horizontal = m_wish * speed;
        if (m_inCover) {
            StepCover(horizontal);
        }
    }
    if (!m_dead && !isRolling()) {
        const Vector3 local = transform().InverseTransformDirection(m_wish);
        m_localMovement = Vec3::ClampMagnitude(Vector3(local.x, 0.0f, local.z), 1.0f);
    } else if (isRolling()) {
        m_localMovement = Vector3(0.0f, 0.0f, 1.0f);
    }
    Turn(dt);

    m_verticalSpeed -= Gravity * dt;
    // While grounded, gravity must not build up, or walking off a ledge would start with a fast
    // fall. The remaining -1 presses the capsule down, about 0.017 per step at 60 frames a second,
    // so that Move keeps reporting contact below.
    if (m_grounded && m_verticalSpeed < -1.0f) {
        m_verticalSpeed = -1.0f;
    }
    const Vector3 motion = (horizontal + Vector3(0.0f, m_verticalSpeed, 0.0f)) * dt;
    if (m_controller != nullptr && m_controller->enabled()) {
        const CollisionFlags flags = m_controller->Move(motion);
        m_grounded = HasFlag(flags, CollisionFlags::Below);
        // Hitting a ceiling ends the rise at once instead of holding the character there until
        // gravity uses up the jump speed.
        if (HasFlag(flags, CollisionFlags::Above) && m_verticalSpeed > 0.0f) {
            m_verticalSpeed = 0.0f;
        }
    } else {
        // Without an enabled controller nothing reports the ground, so the character counts as
        // airborne.
        transform().SetPosition(transform().position() + motion);
        m_grounded = false;
    }
    if (m_grounded && m_verticalSpeed < 0.0f) {
        m_verticalSpeed = -1.0f;
    }
}

// Limits the movement to the wall's plane, or ends cover. The 0.6 limit means a full-strength wish
// within about 53 degrees of the wall's normal leaves cover, while a wish weaker than 0.6 cannot.
void CharacterMotor::StepCover(Vector3& horizontal) {
    // Pushing away from the wall leaves cover; otherwise the character slides along it.
    if (Vec3::Dot(m_wish, m_coverNormal) > 0.6f) {
        LeaveCover();
        return;
    }
    // Removes the part towards or away from the wall: with normal (0, 0, 1), a horizontal of (2,
    // 0, -1) becomes (2, 0, 0).
    Vector3 along = horizontal - m_coverNormal * Vec3::Dot(horizontal, m_coverNormal);
    // Stop at the wall's end rather than step out of cover.
    if (Vec3::SqrMagnitude(along) > 1e-6f) {
        const Vector3 probe =
            transform().position() + Vec3::Normalized(along) * (Radius + 0.1f) + Vector3(0.0f, 0.6f, 0.0f);
        // Looks for the wall from a point slightly more than a radius ahead; a miss means the wall
        // ends there.
        if (!Physics::Raycast(probe, -m_coverNormal, Radius + kCoverGap + 0.4f, Physics::DefaultRaycastLayers,
                              QueryTriggerInteraction::Ignore)) {
            along = Vec3::zero;
        }
    }
    horizontal = along;
}

// Places the character directly on the stored path, bypassing the controller so the obstacle
// cannot block it. At t = 0.25 it is halfway to m_climbTop, at t = 0.75 halfway from there to
// m_climbTo.
void CharacterMotor::StepClimb(const float dt) {
    m_climbLeft = std::max(0.0f, m_climbLeft - dt);
    const float t = 1.0f - m_climbLeft / std::max(ClimbDuration, 1e-3f);
    // Up first, then over.
    const Vector3 position = t < 0.5f ? Vec3::Lerp(m_climbFrom, m_climbTop, t * 2.0f)
                                      : Vec3::Lerp(m_climbTop, m_climbTo, (t - 0.5f) * 2.0f);
    transform().SetPosition(position);
    m_localMovement = Vector3(0.0f, 0.0f, 1.0f);
    if (!isClimbing()) {
        m_verticalSpeed = 0.0f;
        // The path ends slightly above the surface, so the next Step falls the last bit and lets
        // Move find the ground.
        m_grounded = false;
    }
}

// Picks one facing by priority: cover, roll, aim, then movement. It turns towards it by at most
// TurnSpeed * dt degrees, and with no direction the character keeps its rotation.
void CharacterMotor::Turn(const float dt) {
    Vector3 facing{0.0f};
    if (m_inCover) {
        facing = m_coverNormal;
    } else if (isRolling()) {
        facing = m_rollDirection;
    } else if (m_faceAim) {
        facing = Quat::Rotate(Quat::AngleAxis(HorizontalAngle, Vec3::up), Vec3::forward);
    } else if (Vec3::SqrMagnitude(m_wish) > 0.01f) {
        facing = m_wish;
    }
    facing = Flat(facing);
    if (Vec3::SqrMagnitude(facing) < 1e-4f || m_dead) {
        return;
    }
    const Quaternion goal = Quat::LookRotation(Vec3::Normalized(facing), Vec3::up);
    transform().SetRotation(Quat::RotateTowards(transform().rotation(), goal, TurnSpeed * dt));
}

void CharacterMotor::UpdateAim() {
    if (!AimFromTarget) {
        return;
    }
    const Vector3 aim = isOwner() ? AimVector() : m_received.aim;
    const float length = Vec3::Magnitude(aim);
    // A zero aim has no direction, so the previous angles are kept.
    if (length < 1e-4f) {
        return;
    }
    // Yaw is 0 along +Z and 90 along +X; pitch is positive upwards. An aim of (0, 1, 1) gives yaw
    // 0 and pitch 45. The clamp keeps rounding from pushing asin out of its domain.
    HorizontalAngle = std::atan2(aim.x, aim.z) * kDegrees;
    VerticalAngle = std::asin(std::clamp(aim.y / length, -1.0f, 1.0f)) * kDegrees;
}

void CharacterMotor::ApplyCapsule() {
    if (m_controller == nullptr) {
        return;
    }
    const bool low = m_crouching || isRolling() || (m_inCover && m_lowCover);
    const float height = low ? CrouchHeight : StandHeight;
    m_controller->SetRadius(Radius);
    m_controller->SetHeight(height);
    // Half the height puts the capsule's bottom at the feet, and the skin width lifts it by that
    // much. Since the centre follows the height, crouching lowers the head and leaves the feet in
    // place.
    m_controller->SetCenter(Vector3(0.0f, height * 0.5f + m_controller->skinWidth(), 0.0f));
}

bool CharacterMotor::CanStandUp() const {
    // Starts at the centre of the crouched capsule's upper sphere and sweeps up through the height
    // that standing would add. The slightly smaller radius avoids catching on walls beside the
    // character, and hitting its own controller counts as free.
    const Vector3 top = transform().position() + Vector3(0.0f, CrouchHeight - Radius, 0.0f);
    RaycastHit hit;
    return !Physics::SphereCast(top, Radius * 0.9f, Vec3::up, hit, StandHeight - CrouchHeight + 0.05f,
                                Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore) ||
           hit.collider == m_controller;
}

void CharacterMotor::UpdateAnimator() {
    // Running doubles the value, so a full walk gives 1 and a full run gives 2, letting the
    // animator tell them apart. Strafe is not doubled.
    const float speed = Vec3::Magnitude(m_localMovement) * (m_running ? 2.0f : 1.0f);
    SetAnimatorFloat("Speed", speed);
    SetAnimatorFloat("Forward", m_localMovement.z * (m_running ? 2.0f : 1.0f));
    SetAnimatorFloat("Strafe", m_localMovement.x);
    SetAnimatorBool("Crouch", m_crouching || (m_inCover && m_lowCover));
    // A climb counts as grounded to keep the falling animation from playing over it.
    SetAnimatorBool("Grounded", m_grounded || isClimbing());
    SetAnimatorBool("Cover", m_inCover);
    SetAnimatorBool("Rolling", isRolling());
    SetAnimatorBool("IsEquipped", IsEquipped && m_gunType != kNoGun);
    SetAnimatorBool("Aim", m_faceAim && m_gunType != kNoGun);
    SetAnimatorBool("Block", m_blocking);
    SetAnimatorInt("GunType", m_gunType);
    SetAnimatorFloat("AimVertical", VerticalAngle);
}

void CharacterMotor::OnTriggerEnter(Collider& other) {
    ReceiveContact(other);
}

void CharacterMotor::OnTriggerExit(Collider& other) {
    // Forgetting the contact lets the same collider raise the hooks again when it next enters.
    std::erase_if(m_contacts, [&other](const Ref<Collider>& c) { return c.get() == &other; });
}

void CharacterMotor::ReceiveContact(Collider& other) {
    // Once per contact: drop those that are gone, then skip one already heard.
    std::erase_if(m_contacts, [](const Ref<Collider>& c) { return c.get() == nullptr; });
    for (const Ref<Collider>& c : m_contacts) {
        if (c.get() == &other) {
            return;
        }
    }
    // Recorded before the hooks run, so a listener that causes the same contact to be reported
    // again does not trigger them twice.
    m_contacts.emplace_back(other);
    RaiseHooks(other);
}

// The general event comes first, then the one for the collider's tag; a tag without a hook is
// ignored.
void CharacterMotor::RaiseHooks(Collider& other) {
    AnyTrigger.Invoke(other);
    const auto it = m_hooks.find(other.gameObject().tag());
    if (it != m_hooks.end()) {
        it->second->Invoke(other);
    }
}

void CharacterMotor::OnControllerColliderHit(const ControllerColliderHit& hit) {
    if (hit.collider == nullptr) {
        return;
    }
    if (hit.normal.y > 0.7f) {
        m_ground = hit.collider;
    }
    auto has = [&hit](const std::vector<Ref<Collider>>& list) {
        return std::any_of(list.begin(), list.end(),
                           [&hit](const Ref<Collider>& c) { return c.get() == hit.collider; });
    };
    // One move can report the same collider several times, so repeats within a step are dropped.
    // Against the previous step's list, standing on a floor raises its hook on landing, and again
    // only after a step without contact.
    if (has(m_touchNow)) {
        return;
    }
    m_touchNow.emplace_back(*hit.collider);
    if (!has(m_touchBefore)) {
        RaiseHooks(*hit.collider);
    }
}

void CharacterMotor::OnRelaySerializeView(RelayStream& stream, const RelayMessageInfo&) {
    if (stream.isWriting()) {
        // The order and types here must match ReadStream exactly; adding a value also means
        // raising its count of 5.
        stream.SendNext(Value(AimVector()));
        stream.SendNext(Value(static_cast<std::int32_t>(m_gunType)));
        stream.SendNext(Value(IsEquipped));
        stream.SendNext(Value(static_cast<std::int32_t>(m_hits)));
        stream.SendNext(Value(static_cast<std::int32_t>(Phase)));
        return;
    }
    if (!ReadStream(stream)) {
        Debug::LogWarning("A motor update that was short or out of range was refused on " +
                          gameObject().name());
    }
}

bool CharacterMotor::ReadStream(RelayStream& stream) {
    // With the read position at 3 and a count of 7, four values remain, 7 is less than 8, and the
    // update is refused.
    if (stream.Count() < stream.readPosition() + 5) {
        // Consume what is there so the next component does not read this one's values.
        while (stream.readPosition() < stream.Count()) {
            stream.ReceiveNext();
        }
        return false;
    }
    // All five values are taken before any is checked, so a refusal still leaves the stream at the
    // next component's data.
    const Value aim = stream.ReceiveNext();
    const Value gun = stream.ReceiveNext();
    const Value equipped = stream.ReceiveNext();
    const Value hits = stream.ReceiveNext();
    const Value phase = stream.ReceiveNext();
    const Vector3* aimValue = aim.Get<Vector3>();
    const std::int32_t* gunValue = gun.Get<std::int32_t>();
    const bool* equippedValue = equipped.Get<bool>();
    const std::int32_t* hitsValue = hits.Get<std::int32_t>();
    const std::int32_t* phaseValue = phase.Get<std::int32_t>();
    if (aimValue == nullptr || gunValue == nullptr || equippedValue == nullptr || hitsValue == nullptr ||
        phaseValue == nullptr) {
        return false;
    }
    if (!std::isfinite(aimValue->x) || !std::isfinite(aimValue->y) || !std::isfinite(aimValue->z) ||
        *gunValue < kNoGun || *gunValue > kMaxGunType || *hitsValue < 0) {
        return false;
    }
    // Stored as a whole after every check has passed, so a refused update leaves the last good
    // values in use.
    m_received = {*aimValue, *gunValue, *equippedValue, *hitsValue, *phaseValue};
    return true;
}

void CharacterMotor::WriteState(nlohmann::json& out) const {
    out["grounded"] = m_grounded;
    out["crouching"] = m_crouching;
    out["rolling"] = isRolling();
    out["inCover"] = m_inCover;
    out["climbing"] = isClimbing();
    out["dead"] = m_dead;
    out["IsEquipped"] = IsEquipped;
    out["gunType"] = m_gunType;
}

}  // namespace sky
