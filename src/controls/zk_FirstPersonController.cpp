/*
 * Drives a first-person body on two clocks. The frame update turns the view, latches the jump
 * press, toggles crouching and detects landings; the fixed step reads the movement axes, walks or
 * climbs, then advances footsteps and head bob. The two meet in State, m_Jump, m_Jumping and
 * m_MoveDir. Ladder triggers switch climbing on and off, and a carry routine slides the player to
 * the ladder's current point while MoveToStarted holds the fixed step off.
 */
#include "controls/zk_FirstPersonController.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "controls/PlayerInput.h"
#include "controls/zk_AimView.h"
#include "controls/zk_HudLinks.h"
#include "controls/zk_Ladder.h"
#include "core/zk_EventHandler.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/Camera.h"

namespace {

constexpr float kStandingHeight = 2.0f;
constexpr float kCrouchingHeight = 1.4f;
// Keeps the feet in place: standing, the capsule's bottom is at -1.0, and crouched it is at -0.3 -
// 0.7 = -1.0 too. Change it together with the heights.
const sky::Vector3 kCrouchingCenter{0.0f, -0.3f, 0.0f};
constexpr float kCrouchingCameraY = 0.2f;
// A ladder carry ends once its blend passes this, about 1.05 s of steps.
constexpr float kCarryEnd = 0.7f;
// The blend at which a landing carry raises its impact, 0.9 s in. It must stay below kCarryEnd, or
// the loop could end first.
constexpr float kCarryImpact = 0.6f;
constexpr float kCarrySeconds = 1.5f;
// The sideways push of a jump off a ladder, for the one step it lasts.
constexpr float kLadderJumpPush = 30.0f;

float Clamp01(const float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

sky::Camera* FindViewCamera(sky::GameObject& root) {
    // A tagged camera below the player wins over the global main camera, which serves as the
    // fallback.
    for (sky::Camera* camera : root.GetComponentsInChildren<sky::Camera>(true)) {
        if (camera->gameObject().CompareTag("MainCamera")) {
            return camera;
        }
    }
    return sky::Camera::main();
}

}  // namespace

bool zk_FirstPersonController::isGrounded() const {
    const sky::CharacterController* controller = m_CharacterController.get();
    return controller != nullptr && controller->isGrounded();
}

void zk_FirstPersonController::Awake() {
    zk_PulseBehaviour::Awake();
    m_CharacterController = gameObject().GetComponent<sky::CharacterController>();
    m_AudioSource = gameObject().GetComponent<sky::AudioSource>();
    sky::Component* gunManager = nullptr;
    for (sky::Behaviour* behaviour : gameObject().GetComponentsInChildren<sky::Behaviour>(true)) {
        // The interface is not a component type, so the behaviours are searched by cast; the first
        // match is taken.
        if (dynamic_cast<zk_AimView*>(behaviour) != nullptr) {
            gunManager = behaviour;
            break;
        }
    }
    // A player with weapons leaves the field of view to the gun in hand, which adds the kick.
    m_ownsCameraFov = gunManager == nullptr;
    if (sky::Camera* camera = FindViewCamera(gameObject())) {
        m_OriginalCameraPosition = camera->transform().localPosition();
    }
    if (const sky::Transform* cameraRoot = CameraRoot.get()) {
        defaultCameraRPosition = cameraRoot->localPosition();
    }
    // Needs the camera's rest position found above, since the bob swings around it.
    m_HeadBob.Setup(m_OriginalCameraPosition, m_StepInterval);
    m_StepCycle = 0.0f;
    m_NextStep = 0.0f;
    m_Jumping = false;
    if (const sky::Transform* head = Head()) {
        m_MouseLook.Init(transform(), *head, gunManager);
    }
}

void zk_FirstPersonController::OnEnable() {
    // Registered once at creation; enabling only listens for the round's end.
    m_roundEnd = zk_EventHandler::Instance().OnRoundEnd.Subscribe([this] { OnRoundEnd(); });
}

void zk_FirstPersonController::OnDisable() {
    // Replacing the handle with an empty one ends the listening that OnEnable began.
    m_roundEnd = {};
}

void zk_FirstPersonController::OnUpdate() {
    if (const sky::CharacterController* controller = m_CharacterController.get()) {
        Velocity = controller->velocity();
        VelocityMagnitude = glm::length(Velocity);
    }
    const float dt = sky::Time::deltaTime();
    m_JumpBob.Step(dt);
    const float kickBefore = m_FovKick.offset();
    m_FovKick.Step(dt);
    if (m_ownsCameraFov) {
        if (sky::Camera* camera = FindViewCamera(gameObject())) {
            // Adds just this frame's change, so a field of view set by others is kept: an offset
            // going from 1.0 to 1.4 adds 0.4.
            camera->SetFieldOfView(camera->fieldOfView() + m_FovKick.offset() - kickBefore);
        }
    }
    if (sky::Transform* head = Head()) {
        const zk_Ladder* ladder = m_Ladder.get();
        const sky::Transform* entry =
            isClimbing && ladder != nullptr ? ladder->InsertionPoint.get() : nullptr;
        m_MouseLook.LookRotation(transform(), *head, entry);
    }
    // The bobs, the kick and the view have been stepped by now; controls and landing detection
    // stop here.
    if (Finish || !PlayerInput::GameplayActive()) {
        return;
    }
    // The press is latched because the jump happens in the fixed step, which may not run in this
    // frame. It stays set until a step uses it.
    if (!m_Jump && State != PlayerState::Crouching) {
        m_Jump = PlayerInput::JumpDown();
    }
    if (State != PlayerState::Jumping && State != PlayerState::Climbing && PlayerInput::CrouchDown()) {
        Crounching = !Crounching;
        State = Crounching ? PlayerState::Crouching : PlayerState::Idle;
    }
    const bool grounded = isGrounded();
    // Touching down after being airborne: the fall speed is dropped and the jump ends.
    if (!m_PreviouslyGrounded && grounded) {
        m_JumpBob.DoBobCycle();
        PlayLandingSound();
        m_MoveDir.y = 0.0f;
        m_Jumping = false;
        State = PlayerState::Idle;
        zk_EventHandler::OnSmallImpactEvent();
    }
    // Walking off an edge: without this the fall would begin with the downward push that held the
    // player to the ground.
    if (!grounded && !m_Jumping && m_PreviouslyGrounded) {
        m_MoveDir.y = 0.0f;
    }
    CrouchStep();
    // Stored last, because both edge tests above compare against the previous frame.
    m_PreviouslyGrounded = grounded;
}

void zk_FirstPersonController::CrouchStep() {
    sky::CharacterController* controller = m_CharacterController.get();
    sky::Transform* cameraRoot = CameraRoot.get();
    float target = defaultCameraRPosition.y;
    if (State == PlayerState::Crouching) {
        if (controller != nullptr && controller->height() != kCrouchingHeight) {
            controller->SetHeight(kCrouchingHeight);
            controller->SetCenter(kCrouchingCenter);
        }
        target = kCrouchingCameraY;
        // Once the camera has arrived there is nothing left to ease.
        if (cameraRoot != nullptr && cameraRoot->localPosition().y == target) {
            return;
        }
    } else if (controller != nullptr) {
        if (controller->height() != kStandingHeight) {
            controller->SetHeight(kStandingHeight);
        }
        if (controller->center() != sky::Vector3(0.0f)) {
            controller->SetCenter(sky::Vector3(0.0f));
        }
    }
    if (cameraRoot != nullptr) {
        sky::Vector3 position = cameraRoot->localPosition();
        // Moves a share of the remaining way, 16 percent in a 0.02 s frame, so the camera slows as
        // it nears the target.
        position.y = sky::Mathf::Lerp(position.y, target, sky::Time::deltaTime() * 8.0f);
        cameraRoot->SetLocalPosition(position);
    }
}

float zk_FirstPersonController::GetInput() {
    m_Input = {sky::Input::GetAxis("Horizontal"), sky::Input::GetAxis("Vertical")};
    const PlayerState previous = State;
    // Climbing is entered and left through ToggleClimbing, so walking input must not overwrite it.
    if (State != PlayerState::Climbing) {
        const bool moving = glm::length(m_Input) > 0.0f;
        if (moving && isGrounded()) {
            if (PlayerInput::RunHeld() && State != PlayerState::Crouching) {
                State = PlayerState::Running;
            } else if (State == PlayerState::Crouching) {
                sky::Debug::LogWarning("not set up state: " + ToText(State));
            } else {
                State = PlayerState::Walking;
            }
        } else if (State == PlayerState::Idle || State == PlayerState::Walking ||
                   State == PlayerState::Running) {
            // Jumping and Crouching are not in this list and pass through unchanged, even when the
            // player stands still.
            State = PlayerState::Idle;
        }
    }
    // The crouch flag is tested first and so wins over running; states other than running use the
    // walking speed.
    const float speed = Crounching ? m_CrouchSpeed : State == PlayerState::Running ? m_RunSpeed : m_WalkSpeed;
    // A diagonal of (1, 1) becomes (0.71, 0.71), so it is no faster than straight ahead. Shorter
    // input keeps its length and moves more slowly.
    if (glm::dot(m_Input, m_Input) > 1.0f) {
        m_Input = glm::normalize(m_Input);
    }
    if (State != previous && m_UseFovKick) {
        const sky::CharacterController* controller = m_CharacterController.get();
        const bool moving =
            controller != nullptr && glm::dot(controller->velocity(), controller->velocity()) > 0.0f;
        // Starting to run kicks only if the body really moves, while leaving the running state
        // takes the kick back either way.
        if (moving && State == PlayerState::Running) {
            m_FovKick.KickUp();
        } else if (previous == PlayerState::Running) {
            m_FovKick.KickDown();
        }
    }
    return speed;
}

void zk_FirstPersonController::OnFixedUpdate() {
    sky::CharacterController* controller = m_CharacterController.get();
    // During a carry the routine sets the position itself, and a controller move would work
    // against it.
    if (Finish || controller == nullptr || !controller->enabled() || MoveToStarted) {
        return;
    }
    // With gameplay inactive the speed stays 0, which stops walking below while gravity still
    // acts.
    float speed = 0.0f;
    if (PlayerInput::GameplayActive()) {
        speed = GetInput();
    }
    const float step = sky::Time::fixedDeltaTime();
    if (isClimbing && m_Ladder) {
        ClimbStep();
    } else {
        const sky::Vector3 desired = transform().forward() * m_Input.y + transform().right() * m_Input.x;
        sky::RaycastHit hit;
        sky::Vector3 move = desired;
        if (sky::Physics::SphereCast(transform().position(), controller->radius(), sky::Vec3::down, hit,
                                     controller->height() * 0.5f, sky::Physics::DefaultRaycastLayers,
                                     sky::QueryTriggerInteraction::Ignore)) {
            // Removes the part along the ground's normal, so the wish follows the slope: (0, 0, 1)
            // on a normal of (0, 0.71, 0.71) becomes (0, -0.5, 0.5). Just x and z are used from
            // it.
            move = desired - hit.normal * glm::dot(desired, hit.normal);
        }
        m_MoveDir.x = move.x * speed;
        m_MoveDir.z = move.z * speed;
        if (controller->isGrounded()) {
            // A steady downward push keeps contact with the ground on the way down slopes; a jump
            // replaces it.
            m_MoveDir.y = -m_StickToGroundForce;
            if (m_Jump) {
                m_MoveDir.y = m_JumpSpeed;
                PlayJumpSound();
                m_Jump = false;
                m_Jumping = true;
                State = PlayerState::Jumping;
            }
        } else {
            // Gravity builds up speed, so it is scaled by the step here and the resulting speed
            // again in Move.
            m_MoveDir += sky::Physics::gravity() * m_GravityMultiplier * step;
        }
        // The flags are kept for OnControllerColliderHit, which uses them to tell floor contact
        // from other contact.
        m_CollisionFlags = controller->Move(m_MoveDir * step);
    }
    ProgressStepCycle(speed);
    UpdateCameraPosition(speed);
}

void zk_FirstPersonController::ClimbStep() {
    zk_Ladder* ladder = m_Ladder.get();
    sky::CharacterController* controller = m_CharacterController.get();
    // A pending carry goes before climbing: it is started once, and input has no effect until
    // MoveTo clears the mark.
    if (ladder->HasPending) {
        if (!MoveToStarted) {
            StartCarry(false);
        }
        return;
    }
    // Forward input climbs: up the ladder, and back down with the input reversed.
    m_MoveDir = transform().up() * m_Input.y * m_ClimbSpeed;
    if (PlayerInput::GameplayActive() && PlayerInput::JumpDown()) {
        ToggleClimbing();
        ladder->JumpOut();
        // Off the ladder, away from it: the player faces the ladder while climbing.
        m_MoveDir = -transform().forward() * kLadderJumpPush;
        m_MoveDir.y = m_JumpSpeed;
        // Drops a press that the frame update may have latched as well, which would otherwise
        // cause a second jump on landing.
        m_Jump = false;
        m_Jumping = true;
    }
    m_CollisionFlags = controller->Move(m_MoveDir * sky::Time::fixedDeltaTime());
}

void zk_FirstPersonController::ToggleClimbing() {
    // A pure toggle: callers check isClimbing first, and flag, state and ladder button change
    // together.
    isClimbing = !isClimbing;
    State = isClimbing ? PlayerState::Climbing : PlayerState::Idle;
    if (sky::GameObject* button = zk_HudLinks::Current().JumpLadder.get()) {
        button->SetActive(isClimbing);
    }
}

void zk_FirstPersonController::StartCarry(const bool landing) {
    // Set before the routine starts, so the guard does not depend on when its first part runs.
    MoveToStarted = true;
    StartRoutine(MoveTo(landing));
}

sky::Routine zk_FirstPersonController::MoveTo(const bool landing) {
    MoveToStarted = true;
    float t = 0.0f;
    bool impactRaised = false;
    while (t < kCarryEnd) {
        // With a fixed step of 0.02 s the blend gains 0.0133 each time and passes 0.7 after 53
        // steps.
        t += sky::Time::fixedDeltaTime() / kCarrySeconds;
        if (const zk_Ladder* ladder = m_Ladder.get()) {
            // Blends from the present position rather than the starting one, so the gap shrinks on
            // each step and is nearly closed although the blend stops near 0.7.
            transform().SetPosition(glm::mix(transform().position(), ladder->GetCurrent(), Clamp01(t)));
        }
        if (t >= kCarryImpact && landing && !impactRaised) {
            impactRaised = true;
            zk_EventHandler::OnSmallImpactEvent();
        }
        co_await sky::NextFixedStep();
    }
    if (zk_Ladder* ladder = m_Ladder.get()) {
        // The ladder is looked up again, as it may have gone during the waits. Clearing the mark
        // lets ClimbStep climb again.
        ladder->HasPending = false;
    }
    MoveToStarted = false;
}

void zk_FirstPersonController::OnTriggerEnter(sky::Collider& other) {
    // The ladder component sits on the parent of the trigger, and the trigger's name tells which
    // end was touched.
    sky::Transform* parent = other.transform().parent();
    zk_Ladder* ladder = parent != nullptr ? parent->gameObject().GetComponent<zk_Ladder>() : nullptr;
    if (ladder == nullptr || !ladder->CanUse()) {
        return;
    }
    m_Ladder = ladder;
    const std::string& name = other.gameObject().name();
    if (name == zk_Ladder::BottomColName) {
        ladder->InsertionPoint = other.transform();
        // Reaching the bottom while climbing means stepping off, so a pending carry is dropped;
        // otherwise the player is getting on.
        if (isClimbing) {
            ToggleClimbing();
            ladder->HasPending = false;
        } else {
            ladder->ToBottom();
            ToggleClimbing();
        }
    } else if (name == zk_Ladder::TopColName) {
        ladder->InsertionPoint = other.transform();
        if (isClimbing) {
            ladder->SetToTop();
            if (!MoveToStarted) {
                // Started here because climbing ends just below, after which the fixed step no
                // longer reaches ClimbStep, where the other carries start.
                StartCarry(true);
            }
            ToggleClimbing();
        } else {
            ladder->ToMiddle();
            ToggleClimbing();
        }
    }
}

void zk_FirstPersonController::OnControllerColliderHit(const sky::ControllerColliderHit& hit) {
    // Standing on a body does not push it. The test is for floor contact alone, so floor and side
    // contact together still push.
    if (m_CollisionFlags == sky::CollisionFlags::Below) {
        return;
    }
    sky::Rigidbody* body = hit.rigidbody;
    const sky::CharacterController* controller = m_CharacterController.get();
    if (body == nullptr || body->isKinematic() || controller == nullptr) {
        return;
    }
    // Passes on a tenth of the velocity: moving at 5 gives an impulse of 0.5 at the contact point.
    body->AddForceAtPosition(controller->velocity() * 0.1f, hit.point, sky::ForceMode::Impulse);
}

void zk_FirstPersonController::ProgressStepCycle(const float speed) {
    const sky::CharacterController* controller = m_CharacterController.get();
    const sky::Vector3 velocity = controller != nullptr ? controller->velocity() : sky::Vector3(0.0f);
    // Input is required as well as motion, so a player who is merely falling or being moved makes
    // no steps.
    if (glm::dot(velocity, velocity) > 0.0f && (m_Input.x != 0.0f || m_Input.y != 0.0f)) {
        const float lengthen = State == PlayerState::Walking ? 1.0f : m_RunstepLenghten;
        // Adds actual and intended speed: walking at 5 with a speed of 5 advances the cycle by 10
        // a second, so an interval of 5 would give two steps a second.
        m_StepCycle += (glm::length(velocity) + speed * lengthen) * sky::Time::fixedDeltaTime();
    }
    if (m_StepCycle <= m_NextStep) {
        return;
    }
    m_NextStep = m_StepCycle + m_StepInterval;
    PlayFootStepAudio();
}

void zk_FirstPersonController::PlayFootStepAudio() {
    if (!isGrounded() && !isClimbing) {
        return;
    }
    ClipSet* set = &m_FootstepSounds;
    if (isClimbing) {
        set = &MetalStepSounds;
    } else {
        sky::RaycastHit hit;
        // The tag of whatever lies within 10 units below picks the clips; no hit, or another tag,
        // keeps the default set.
        const std::string surface =
            sky::Physics::Raycast(transform().position(), sky::Vec3::down, hit, 10.0f) &&
                    hit.collider != nullptr
                ? hit.collider->gameObject().tag()
                : std::string("none");
        if (surface == "Water") {
            set = &WatertepSounds;
        } else if (surface == "Metal") {
            set = &MetalStepSounds;
        }
    }
    m_lastStepSet = set;
    // Counts silent steps too.
    ++m_footsteps;
    // A set needs two clips to alternate; a single clip simply plays, an empty set stays silent.
    if (set->size() < 2) {
        if (!set->empty()) {
            PlayOnce(set->front());
        }
        return;
    }
    // Index 0 holds the clip played last and is left out of the draw. With four clips one of 1 to
    // 3 is played and then swapped to the front, so it cannot come twice running.
    const int picked = sky::Random::Range(1, static_cast<int>(set->size()));
    PlayOnce((*set)[static_cast<size_t>(picked)]);
    std::swap((*set)[static_cast<size_t>(picked)], set->front());
}

void zk_FirstPersonController::PlayLandingSound() {
    PlayOnce(m_LandSound);
    // Puts the next footstep half a unit of the cycle ahead, which keeps it clear of the landing
    // sound.
    m_NextStep = m_StepCycle + 0.5f;
}

void zk_FirstPersonController::PlayJumpSound() {
    PlayOnce(m_JumpSound);
}

void zk_FirstPersonController::PlayOnce(const std::shared_ptr<const sky::AudioClip>& clip) {
    sky::AudioSource* source = m_AudioSource.get();
    if (source != nullptr && clip) {
        source->PlayOneShot(clip);
    }
}

void zk_FirstPersonController::UpdateCameraPosition(const float speed) {
    sky::Transform* head = Head();
    if (!m_UseHeadBob || head == nullptr) {
        return;
    }
    const sky::CharacterController* controller = m_CharacterController.get();
    const float velocity = controller != nullptr ? glm::length(controller->velocity()) : 0.0f;
    const float step = sky::Time::fixedDeltaTime();
    sky::Vector3 target = head->localPosition();
    // Moving on the ground or a ladder swings the head; otherwise its height returns to rest, and
    // in both cases the landing dip is taken off.
    if (velocity > 0.0f && (isGrounded() || isClimbing)) {
        const float lengthen = State == PlayerState::Running ? m_RunstepLenghten : 1.0f;
        target = m_HeadBob.DoHeadBob(velocity + speed * lengthen, step);
        target.y -= m_JumpBob.Offset();
    } else {
        target.y = m_OriginalCameraPosition.y - m_JumpBob.Offset();
    }
    // Eases towards the target, so switching between bob and rest does not jerk the view; the
    // clamp prevents overshooting.
    head->SetLocalPosition(glm::mix(head->localPosition(), target, Clamp01(step * HeadBobLerp)));
}

void zk_FirstPersonController::WriteState(nlohmann::json& out) const {
    out["State"] = ToText(State);
    out["Crounching"] = Crounching;
    out["isClimbing"] = isClimbing;
    out["grounded"] = isGrounded();
    out["VelocityMagnitude"] = VelocityMagnitude;
    out["footsteps"] = m_footsteps;
}
