/*
 * Runs a bot in three steps per update: Perceive picks a target and refreshes the memory of where
 * it was, Decide turns target, health and gun into one state, and Act turns that state into
 * movement and buttons on the scripted input. The order matters, because Perceive sets m_target
 * anew from the registry before the other two dereference it. Hear writes to the same memory
 * between updates, so a noise and a lost target lead to the same hunt.
 */
#include "charkit/CharacterAI.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "charkit/CharacterHealth.h"
#include "charkit/CharacterMotor.h"
#include "charkit/GrenadeThrower.h"
#include "charkit/Gun.h"
#include "charkit/ThirdPersonInput.h"
#include "charkit/WeaponHolder.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vectors.h"
#include "platform/engine/navigation/NavMesh.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/relay/RelayView.h"

namespace sky {

namespace {

constexpr float kChest = 1.2f;
// Flat distance at which a path corner counts as passed. It has to stay below the arrival
// distances in Act and Wander (0.8 and 1.0), or MoveTo could stop at the last corner before they
// are met.
constexpr float kCornerReached = 0.45f;
constexpr float kRepath = 0.5f;
constexpr float kMemory = 8.0f;

Vector3 Flat(const Vector3& v) {
    return {v.x, 0.0f, v.z};
}

}  // namespace

void CharacterAI::Awake() {
    FindParts();
}

void CharacterAI::FindParts() {
    m_motor = gameObject().GetComponent<CharacterMotor>();
    m_input = gameObject().GetComponent<ThirdPersonInput>();
    m_weapons = gameObject().GetComponent<WeaponHolder>();
}

void CharacterAI::Start() {
    FindParts();
    if (StartWeapon >= 0 && m_input != nullptr && IsOwner()) {
        m_input->inputWeapon(StartWeapon);
    }
}

// The callback captures this, so the subscription is kept in a member and replaced by an empty one
// in OnDisable.
void CharacterAI::OnEnable() {
    m_hearing =
        CharacterRegistry::Of(app()).ShotFired.Subscribe([this](const ShotNoise& noise) { Hear(noise); });
}

void CharacterAI::OnDisable() {
    m_hearing = {};
}

// An object without a RelayView is not shared with other clients, so it counts as owned.
bool CharacterAI::IsOwner() const {
    const RelayView* view = gameObject().GetComponent<RelayView>();
    return view == nullptr || view->isMine();
}

float CharacterAI::aimError() const {
    const AIDifficulty& d = Difficulty;
    return d.aimErrorMin + (d.aimErrorStart - d.aimErrorMin) * std::exp(-m_timeOnTarget / d.aimFocusTime);
}

bool CharacterAI::Sees(const CharacterMotor& other) const {
    if (m_motor == nullptr || other.isDead() || &other == m_motor) {
        return false;
    }
    const Vector3 eyes = m_motor->VirtualHead();
    const Vector3 chest =
        other.transform().position() + Vector3(0.0f, other.isCrouching() ? 0.7f : kChest, 0.0f);
    const Vector3 to = chest - eyes;
    const float distance = Vec3::Magnitude(to);
    if (distance > Difficulty.sightRange) {
        return false;
    }
    // Close by, it notices someone behind it too.
    if (distance > 3.0f &&
        Vec3::Angle(Flat(transform().forward()), Flat(to)) > Difficulty.fieldOfView * 0.5f) {
        // The field of view is the full width, so half of it counts to either side: 140 degrees
        // allows 70 left or right.
        return false;
    }
    RaycastHit hit;
    if (!Gun::CastIgnoring(eyes, chest, &gameObject(), hit)) {
        return true;
    }
    // A hit still counts as seen when it is on the character itself or on one of its child
    // objects.
    const GameObject& struck = hit.collider->gameObject();
    return &struck == &other.gameObject() || struck.IsDescendantOf(other.gameObject());
}

void CharacterAI::Hear(const ShotNoise& noise) {
    if (m_motor == nullptr || noise.shooter == m_motor || noise.shooter == nullptr) {
        return;
    }
    if (IsEnemy && !IsEnemy(*noise.shooter)) {
        return;
    }
    const float distance = Vec3::Distance(noise.position, transform().position());
    // The shorter range decides: a shot that carries 60 metres reaches a bot with a hearing range
    // of 40 only from within 40. With a target in sight the noise is ignored, as Perceive keeps
    // writing that target's position.
    if (distance <= std::min(noise.range, Difficulty.hearingRange) && m_target == nullptr) {
        m_lastKnown = noise.position;
        m_hasLastKnown = true;
        m_lastKnownAge = 0.0f;
    }
}

bool CharacterAI::Armed() {
    return m_weapons != nullptr && m_weapons->currentGun() != nullptr;
}

void CharacterAI::Update() {
    if (m_motor == nullptr || m_input == nullptr || !IsOwner()) {
        return;
    }
    // Buttons are only ever set to true in this class, so releasing them depends on this clear. It
    // comes before the early exit, so a dead or halted bot lets go of them too.
    m_input->ClearScript();
    if (!MayAct || m_motor->isDead()) {
        m_input->InjectMovement(Vec3::zero);
        return;
    }
    const float dt = Time::deltaTime();
    Perceive(dt);
    Decide();
    Act(dt);
}

void CharacterAI::Perceive(const float dt) {
    CharacterMotor* best = nullptr;
    float bestDistance = 1e9f;
    for (CharacterMotor* other : CharacterRegistry::Of(app()).characters()) {
        if (other == m_motor || (IsEnemy && !IsEnemy(*other)) || !Sees(*other)) {
            continue;
        }
        const float distance = Vec3::Distance(other->transform().position(), transform().position());
        // Keep the current target while it stays in sight.
        const float bias = other == m_target ? 0.7f : 1.0f;
        // The current target's distance is scaled by 0.7, so a rival must be clearly nearer to
        // take over: against a target at 10 metres it has to be closer than 7.
        if (distance * bias < bestDistance) {
            bestDistance = distance * bias;
            best = other;
        }
    }
    if (best != nullptr) {
        if (best != m_target) {
            m_timeOnTarget = 0.0f;
            m_sinceSeen = 0.0f;
        }
        m_target = best;
        m_timeOnTarget += dt;
        m_sinceSeen += dt;
        m_lastKnown = best->transform().position();
        m_hasLastKnown = true;
        m_lastKnownAge = 0.0f;
    } else {
        // Losing sight for a single update resets both clocks, so a target that reappears is aimed
        // at and reacted to as if it were new.
        m_target = nullptr;
        m_timeOnTarget = 0.0f;
        m_sinceSeen = 0.0f;
        m_lastKnownAge += dt;
        if (m_lastKnownAge > kMemory) {
            m_hasLastKnown = false;
        }
    }
}

void CharacterAI::Decide() {
    Vector3 loot;
    if (!Armed() && FindLoot && FindLoot(transform().position(), Difficulty.lootRange, loot)) {
        m_state = State::Loot;
        m_destination = loot;
        return;
    }
    const CharacterHealth* health = m_motor->health();
    const bool hurt = health != nullptr && health->Health < Difficulty.coverHealth;
    if (m_target != nullptr) {
        // A spot is searched for only while none is held, so the bot keeps to one cover instead of
        // switching as the threat moves. If none is found, it fights on in the open and searches
        // again on the next update.
        if (hurt && !m_hasCover && FindCover(m_target, m_cover)) {
            m_hasCover = true;
        }
        m_state = hurt && m_hasCover ? State::Cover : State::Attack;
        return;
    }
    // Hurt and out of sight: stay behind the cover rather than go looking.
    if (hurt && m_hasCover) {
        m_state = State::Cover;
        return;
    }
    // Reached only with no target and either unhurt or without cover, so the old spot is dropped
    // and the next fight searches afresh.
    m_hasCover = false;
    m_state = m_hasLastKnown ? State::Hunt : State::Idle;
}

void CharacterAI::Act(const float dt) {
    m_repathIn -= dt;
    m_strafeIn -= dt;
    m_grenadeIn -= dt;
    m_wanderIn -= dt;
    switch (m_state) {
        case State::Loot:
            MoveTo(m_destination, true);
            if (m_target != nullptr) {
                AimAt(m_target->transform().position() + Vector3(0.0f, kChest, 0.0f), aimError());
                if (Vec3::Distance(m_target->transform().position(), transform().position()) < 1.8f) {
                    m_input->SetScriptButton("Fire", true);
                }
            }
            return;
        case State::Idle:
            Wander();
            return;
        case State::Hunt:
            MoveTo(m_lastKnown, true);
            if (Vec3::Distance(Flat(m_lastKnown), Flat(transform().position())) < 1.0f) {
                m_hasLastKnown = false;
            }
            return;
        case State::Cover:
            MoveTo(m_cover, true);
            if (Vec3::Distance(Flat(m_cover), Flat(transform().position())) < 0.8f) {
                Stop();
                if (!m_motor->isInCover()) {
                    m_motor->TakeCover();
                }
            }
            break;
        case State::Attack: {
            const Vector3 to = Flat(m_target->transform().position() - transform().position());
            const float distance = Vec3::Magnitude(to);
            if (m_motor->isInCover()) {
                m_motor->LeaveCover();
            }
            // With the default preferred distance of 12, the bot closes in beyond 15.6 metres and
            // runs beyond 24. Nearer than that it strafes, and below 7.2 it backs off as well.
            // Without a gun it closes in at any distance.
            if (distance > Difficulty.preferredDistance * 1.3f || !Armed()) {
                MoveTo(m_target->transform().position(), distance > Difficulty.preferredDistance * 2.0f);
            } else {
                if (m_strafeIn <= 0.0f) {
                    m_strafeIn = Difficulty.strafeChange * Random::Range(0.6f, 1.4f);
                    m_strafe = Random::value() < 0.5f ? -1.0f : 1.0f;
                }
                // The direction to the target turned a quarter: (0, 0, 1) gives (1, 0, 0). Almost
                // on top of the target there is no usable direction, so fixed axes stand in and
                // nothing is divided by zero.
                const Vector3 side = distance > 1e-3f ? Vector3(to.z, 0.0f, -to.x) / distance : Vec3::right;
                const float approach = distance < Difficulty.preferredDistance * 0.6f ? -0.4f : 0.0f;
                const Vector3 forward = distance > 1e-3f ? to / distance : Vec3::forward;
                m_input->InjectMovement(side * m_strafe * 0.7f + forward * approach);
            }
            break;
        }
    }
    // Cover can be held with the target out of sight, and then there is nothing to aim at.
    if (m_target == nullptr) {
        return;
    }
    const Vector3 chest =
        m_target->transform().position() + Vector3(0.0f, m_target->isCrouching() ? 0.7f : kChest, 0.0f);
    AimAt(chest, aimError());
    const float distance = Vec3::Distance(chest, m_motor->VirtualHead());
    const bool facing =
        Vec3::Angle(Flat(transform().forward()), Flat(chest - transform().position())) < 35.0f;
    if (!m_motor->IsEquipped) {
        return;
    }
    GrenadeThrower* grenades = gameObject().GetComponent<GrenadeThrower>();
    // Second half of a throw: the grenade taken in an earlier update is now sent to where the
    // target stands at this moment.
    if (m_throwNext && grenades != nullptr) {
        m_throwNext = false;
        grenades->SetTarget(m_target->transform().position());
        grenades->Throw();
        return;
    }
    if (grenades != nullptr && grenades->Count > 0 && m_grenadeIn <= 0.0f) {
        // The wait restarts before the distance test and the roll, so the chance applies once per
        // 2.5 seconds and not once per frame.
        m_grenadeIn = 2.5f;
        if (distance >= Difficulty.grenadeMinDistance && distance <= Difficulty.grenadeMaxDistance &&
            Random::value() < Difficulty.grenadeChance) {
            m_input->TakeGrenade();
            m_throwNext = true;
            return;
        }
    }
    // m_sinceSeen counts up from when this target came into view, so with the default the bot
    // holds its fire for the first 0.35 seconds of unbroken sight.
    if (m_sinceSeen >= Difficulty.reactionTime && distance <= Difficulty.fireRange && facing) {
        m_input->SetScriptButton("Fire", true);
        if (Gun* gun = m_weapons != nullptr ? m_weapons->currentGun() : nullptr;
            gun != nullptr && gun->LoadedBullets == 0) {
            m_input->SetScriptButton("Reload", true);
        }
    }
}

void CharacterAI::AimAt(const Vector3& point, const float error) {
    // A fresh error every few tenths of a second, so the aim wanders rather than shakes.
    m_jitterAge += Time::deltaTime();
    if (m_jitterAge > 0.25f) {
        m_jitterAge = 0.0f;
        const Vector2 r = Random::insideUnitCircle();
        m_aimJitter = Vector3(r.x, r.y, 0.0f);
    }
    const Vector3 head = m_motor->VirtualHead();
    const Vector3 to = point - head;
    const float distance = std::max(Vec3::Magnitude(to), 0.1f);
    const Vector3 dir = to / distance;
    // For a target straight above or below, the cross product is zero; the small push along x
    // leaves something to normalise.
    const Vector3 side = Vec3::Normalized(Vec3::Cross(Vec3::up, dir) + Vector3(1e-4f, 0.0f, 0.0f));
    const Vector3 up = Vec3::Cross(dir, side);
    // The jitter is a point in the unit circle scaled by the current error, so the aim tightens
    // between rolls too: an offset of 0.5 is 4.5 degrees at an error of 9.
    const Quaternion tilt =
        Quat::AngleAxis(m_aimJitter.x * error, up) * Quat::AngleAxis(m_aimJitter.y * error, side);
    const Vector3 aimed = head + Quat::Rotate(tilt, dir) * distance;
    m_input->SetScriptTarget(aimed);
    m_input->SetScriptButton("Zoom", true);
}

void CharacterAI::MoveTo(const Vector3& destination, const bool run) {
    const Vector3 position = transform().position();
    if (m_repathIn <= 0.0f || Vec3::Distance(destination, m_destination) > 1.0f || m_path.empty()) {
        m_repathIn = kRepath;
        m_destination = destination;
        NavMeshPath path;
        m_path.clear();
        m_corner = 0;
        if (NavMesh::CalculatePath(position, destination, path) && !path.corners.empty()) {
            m_path = path.corners;
            // Corner 0 is the start of the path, at the bot itself, so walking begins with corner
            // 1.
            m_corner = m_path.size() > 1 ? 1 : 0;
        } else {
            // With no route on the mesh, the bot heads straight for the goal.
            m_path = {destination};
        }
    }
    while (m_corner < m_path.size() &&
           Vec3::Distance(Flat(m_path[m_corner]), Flat(position)) < kCornerReached) {
        ++m_corner;
    }
    if (m_corner >= m_path.size()) {
        Stop();
        return;
    }
    const Vector3 to = Flat(m_path[m_corner] - position);
    const float length = Vec3::Magnitude(to);
    m_input->InjectMovement(length > 1e-3f ? to / length : Vec3::zero);
    if (run) {
        m_input->SetScriptButton("Run", true);
    }
}

void CharacterAI::Stop() {
    m_input->InjectMovement(Vec3::zero);
}

// Probes 12 directions, 30 degrees apart, on rings of 2.5, 5 and 8 metres, and stops after the
// first ring that has a hidden spot, taking the nearest there. At most 36 spots are tried, and
// cover is written only on success.
bool CharacterAI::FindCover(const CharacterMotor* threat, Vector3& cover) const {
    if (threat == nullptr) {
        return false;
    }
    const Vector3 position = transform().position();
    const Vector3 eye = threat->VirtualHead();
    float best = 1e9f;
    bool found = false;
    for (const float radius : {2.5f, 5.0f, 8.0f}) {
        for (int i = 0; i < 12; ++i) {
            const float angle = static_cast<float>(i) * 30.0f;
            const Vector3 probe =
                position + Quat::Rotate(Quat::AngleAxis(angle, Vec3::up), Vec3::forward) * radius;
            NavMeshHit hit;
            if (!NavMesh::SamplePosition(probe, hit, 1.5f, NavMesh::AllAreas)) {
                continue;
            }
            // Hidden from the threat's eyes at crouching height, by something other than the two of them.
            RaycastHit blocker;
            if (!Gun::CastIgnoring(eye, hit.position + Vector3(0.0f, 0.8f, 0.0f), &gameObject(), blocker) ||
                &blocker.collider->gameObject() == &threat->gameObject() ||
                blocker.collider->gameObject().IsDescendantOf(threat->gameObject())) {
                continue;
            }
            const float cost = Vec3::Distance(hit.position, position);
            if (cost < best) {
                best = cost;
                cover = hit.position;
                found = true;
            }
        }
        if (found) {
            return true;
        }
    }
    return found;
}

void CharacterAI::Wander() {
    // Act runs this timer down in the other states as well, so a bot back from a long fight picks
    // a new spot at once.
    if (m_wanderIn <= 0.0f) {
        m_wanderIn = Random::Range(4.0f, 8.0f);
        const Vector2 r = Random::insideUnitCircle() * 12.0f;
        NavMeshHit hit;
        if (NavMesh::SamplePosition(transform().position() + Vector3(r.x, 0.0f, r.y), hit, 3.0f,
                                    NavMesh::AllAreas)) {
            m_destination = hit.position;
            // m_destination already equals the new goal, so the distance test in MoveTo would not
            // notice the change; the empty path forces a new one.
            m_path.clear();
        }
    }
    if (Vec3::Distance(Flat(m_destination), Flat(transform().position())) > 0.8f) {
        MoveTo(m_destination, false);
    } else {
        Stop();
    }
}

void CharacterAI::WriteState(nlohmann::json& out) const {
    // Indexed by the value of the enum, so the order must follow State.
    static constexpr const char* kStates[] = {"Idle", "Hunt", "Attack", "Cover", "Loot"};
    out["state"] = kStates[static_cast<int>(m_state)];
    out["timeOnTarget"] = m_timeOnTarget;
    out["MayAct"] = MayAct;
}

}  // namespace sky
