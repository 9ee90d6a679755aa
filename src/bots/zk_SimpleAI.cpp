/*
 * Runs one creature with the same update on every client, but only the master, or a client outside
 * a room, chooses targets, plans paths and deals strikes. A routine refreshes the player list that
 * OnUpdate searches; OnUpdate then measures the distance to Target and drives Look, Follow and
 * Attack from it. Decisions the copies must share go through Send to the handlers registered in
 * the constructor. Damage does not start with the master: the client that saw the hit reports it,
 * and each copy subtracts it from its own Health.
 */
#include "bots/zk_SimpleAI.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "charkit/CharacterAnimator.h"
#include "charkit/CharacterHealth.h"
#include "charkit/CharacterModel.h"
#include "charkit/HitInfo.h"
#include "core/zk_PlayerHudLinks.h"
#include "match/MatchStatics.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/navigation/NavMesh.h"
#include "platform/engine/navigation/NavMeshAgent.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayPlayer.h"
#include "platform/relay/RelayView.h"
#include "weapons/zk_OnDamageInfo.h"
#include "weapons/zk_PlayerDamageView.h"

namespace {

constexpr sky::Color kPatrolColor{0.22f, 0.78f, 0.25f, 1.0f};
constexpr sky::Color kLookColor{0.98f, 0.84f, 0.12f, 1.0f};
constexpr sky::Color kFollowColor{0.90f, 0.16f, 0.12f, 1.0f};
// The agent walks this fast in the model's walk clip (its "Speed" of 1).
constexpr float kWalkSpeed = 2.0f;
// A followed target has to move this far before the path is planned again.
constexpr float kReplanDistance = 0.5f;

bool Finite(const sky::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Finite(const sky::Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace

// Send names its handlers by these strings, both over the network and for the offline InvokeRpc,
// so a renamed handler needs the same change in both places.
zk_SimpleAI::zk_SimpleAI() {
    mGameMode = GameMode::FFA;
    RegisterRpc("RpcDoDamage", &zk_SimpleAI::RpcDoDamage);
    RegisterRpc("DestroyRpc", &zk_SimpleAI::DestroyRpc);
    RegisterRpc("SyncTargetAI", &zk_SimpleAI::SyncTargetAI);
    RegisterRpc("ResetTarget", &zk_SimpleAI::ResetTarget);
    RegisterRpc("RpcSync", &zk_SimpleAI::RpcSync);
}

void zk_SimpleAI::Awake() {
    zk_PulseBehaviour::Awake();
    if (!Agent) {
        Agent = gameObject().GetComponent<sky::NavMeshAgent>();
    }
    m_model = gameObject().GetComponentInChildren<sky::CharacterModel>(true);
    correctPlayerPos = transform().position();
    correctPlayerRot = transform().rotation();
    m_lastPosition = correctPlayerPos;
    StartRoutine(RefreshPlayers());
}

void zk_SimpleAI::Start() {
    attackTime = sky::Time::time();
    m_copyStrikeTime = attackTime;
    Paint(0);
}

sky::Routine zk_SimpleAI::RefreshPlayers() {
    co_await sky::Seconds(1.0);
    for (;;) {
        UpdateList();
        co_await sky::Seconds(std::max(0.1f, UpdatePlayerEach));
    }
}

bool zk_SimpleAI::IsMaster() const {
    return sky::RelayNetwork::IsMasterClient() || !sky::RelayNetwork::InRoom();
}

bool zk_SimpleAI::FromMaster(const sky::RelayMessageInfo& info) const {
    // Offline and local calls carry no sender; a departed master's buffered calls still count.
    return info.sender == nullptr || info.sender->isLocal() || info.sender->isMasterClient() ||
           info.sender->hasLeft();
}

bool zk_SimpleAI::HasPath() const {
    return Agent && Agent->hasPath();
}

// The single way out for the creature's shared decisions: inside a room it uses the view,
// otherwise it runs the handler directly, so callers need no offline branch. The empty message
// info has no sender, which FromMaster accepts.
void zk_SimpleAI::Send(const std::string_view method, const sky::RpcTarget target,
                       const std::vector<sky::Value>& args) {
    sky::RelayView* view = relayView();
    if (view != nullptr && sky::RelayNetwork::InRoom()) {
        view->RpcWithValues(method, target, args);
        return;
    }
    // Without a room there is no one else: a call for the others goes nowhere, one for all runs here.
    if (target == sky::RpcTarget::Others || target == sky::RpcTarget::OthersBuffered) {
        return;
    }
    InvokeRpc(method, args, sky::RelayMessageInfo{});
}

void zk_SimpleAI::UpdateList() {
    PlayersInRoom = AllPlayers();
}

std::vector<sky::Ref<sky::Transform>> zk_SimpleAI::AllPlayers() const {
    std::vector<sky::Ref<sky::Transform>> players;
    for (const sky::RelayPlayer* player : AllPlayerList()) {
        if (sky::GameObject* object = FindRelayPlayer(player)) {
            players.emplace_back(object->transform());
        }
    }
    return players;
}

void zk_SimpleAI::OnUpdate() {
    if (death) {
        return;
    }
    const bool master = IsMaster();
    // Set on every update because the master role can pass to this client while the creature
    // lives.
    if (Agent) {
        // Only the master walks the mesh; copies follow its stream.
        Agent->SetEnabled(master);
    }
    if (!master && m_received) {
        // At 60 frames a second this closes about 0.117 of the remaining gap each frame; the clamp
        // stops a frame longer than 1/7 second from overshooting the streamed pose.
        const float t = std::clamp(sky::Time::deltaTime() * kEase, 0.0f, 1.0f);
        const sky::Vector3 position = transform().position();
        transform().SetPosition(position + (correctPlayerPos - position) * t);
        transform().SetRotation(sky::Quat::Slerp(transform().rotation(), correctPlayerRot, t));
    }
    if (master && !Target) {
        for (const sky::Ref<sky::Transform>& entry : PlayersInRoom) {
            sky::Transform* player = entry.get();
            if (player != nullptr && glm::distance(player->position(), transform().position()) < LookRange) {
                GetTarget(*player);
            }
        }
        if (!HasPath()) {
            RandomPatrol();
        }
    }
    // The bands overlap and the last paint wins. With the default ranges, a distance of 8 looks
    // and then follows, ending red; 12 only looks, yellow; 30 patrols in green but keeps the
    // target; 50 or more drops it. A personal target is followed at all of these distances and is
    // not dropped.
    if (sky::Transform* target = Target.get()) {
        const float d = glm::distance(transform().position(), target->position());
        if (d < LookRange) {
            Look();
        }
        if (d > LookRange) {
            Paint(0);
            if (master && !HasPath()) {
                RandomPatrol();
            }
        }
        if (d < AttackRange) {
            if (master) {
                Attack();
            } else {
                PlayStrike();
            }
        }
        if (d < FollowRange || personal) {
            Follow();
        }
        if (master && d >= LosseRange && !personal) {
            Send("ResetTarget", sky::RpcTarget::AllBuffered, {});
            if (!HasPath()) {
                RandomPatrol();
            }
        }
    } else {
        Paint(0);
    }
    Animate();
}

// Sets the target here first and then tells the others by view ID, since a local reference means
// nothing on another client. Without a view the target stays known to this client alone.
void zk_SimpleAI::GetTarget(sky::Transform& t) {
    Target = t;
    const sky::RelayView* view = GetRelayView(&t.gameObject());
    if (view == nullptr) {
        sky::Debug::Log("This Target " + t.gameObject().name() + "no have relayview");
        return;
    }
    Send("SyncTargetAI", sky::RpcTarget::OthersBuffered, {sky::Value(view->viewID())});
}

void zk_SimpleAI::RandomPatrol() {
    if (!Agent) {
        return;
    }
    // The random point may lie off the mesh, so a mesh position within PatrolRadius of it is used;
    // with a radius of 20 the destination can be up to 40 away. When none is found, OnUpdate tries
    // again while there is no path.
    const sky::Vector3 point = transform().position() + sky::Random::insideUnitSphere() * PatrolRadius;
    sky::NavMeshHit hit;
    if (sky::NavMesh::SamplePosition(point, hit, PatrolRadius, 1)) {
        Agent->SetDestination(hit.position);
    }
}

void zk_SimpleAI::Look() {
    Paint(1);
    const sky::Transform* target = Target.get();
    if (target == nullptr || !IsMaster()) {
        return;
    }
    sky::Vector3 to = target->position() - transform().position();
    // Only the heading counts: with the height removed the creature stays upright when the target
    // stands above or below. Directly over or under it no heading is left, hence the length check.
    to.y = 0.0f;
    if (glm::length(to) < 1e-4f) {
        return;
    }
    transform().SetRotation(sky::Quat::Slerp(transform().rotation(), sky::Quat::LookRotation(to),
                                             sky::Time::deltaTime() * RotationLerp));
}

void zk_SimpleAI::Follow() {
    Paint(2);
    const sky::Transform* target = Target.get();
    if (target == nullptr || !IsMaster() || !Agent) {
        return;
    }
    const sky::Vector3 goal = target->position();
    // Planning is repeated only when the path is gone or the target has moved more than 0.5 since
    // the last plan, so small steps do not cost a new path each frame.
    if (!Agent->hasPath() || glm::distance(goal, m_lastFollow) > kReplanDistance) {
        m_lastFollow = goal;
        Agent->SetDestination(goal);
    }
}

void zk_SimpleAI::Attack() {
    sky::Transform* target = Target.get();
    if (target == nullptr || sky::Time::time() <= attackTime) {
        return;
    }
    if (!Strike(target->root())) {
        sky::Debug::Log("Can't found pdm in: " + target->gameObject().name());
        return;
    }
    // Set only after a strike that found a receiver: one at time 10 with a rate of 3 allows the
    // next once the clock passes 13.
    attackTime = sky::Time::time() + AttackRate;
    ++m_strikes;
    PlayStrike();
    sky::Debug::Log("Send Damage!");
}

bool zk_SimpleAI::Strike(sky::Transform& target) {
    // The first-person player's damage manager sends the hit to every copy of the player itself.
    if (zk_PlayerDamageView* pdm = target.gameObject().GetComponentInChildren<zk_PlayerDamageView>()) {
        zk_OnDamageInfo info;
        info.mDamage = Damage;
        info.mFrom = "AI";
        info.mDirection = transform().position();
        pdm->GetDamage(info);
        return true;
    }
    // The battle-royale character keeps its health in the kit's component, on its root.
    if (sky::CharacterHealth* health = target.gameObject().GetComponentInChildren<sky::CharacterHealth>()) {
        sky::HitInfo hit;
        hit.damage = Damage;
        hit.position = target.position();
        // Points from the target towards the creature; the small upward offset keeps normalize
        // from dividing by zero when both stand at the same position.
        hit.normal =
            glm::normalize(transform().position() - target.position() + sky::Vector3(0.0f, 1e-3f, 0.0f));
        hit.target = &target.gameObject();
        hit.attacker = &gameObject();
        health->ApplyHit(hit);
        return true;
    }
    return false;
}

// The master arrives here from Attack, where attackTime has already limited the rate. Copies
// arrive from OnUpdate on every frame within AttackRange, so m_copyStrikeTime has to limit them.
void zk_SimpleAI::PlayStrike() {
    // Copies swing on their own clock: the strike itself is the master's.
    if (!IsMaster()) {
        if (sky::Time::time() <= m_copyStrikeTime) {
            return;
        }
        m_copyStrikeTime = sky::Time::time() + AttackRate;
    }
    if (sky::Animator* animator = gameObject().GetComponentInChildren<sky::Animator>()) {
        animator->SetTrigger(sky::CharacterAnimator::kMelee);
    }
}

// Changes nothing itself: RpcDoDamage lowers Health on each client, this one included. The call is
// not buffered, so later joiners get the resulting value through RpcSync instead.
void zk_SimpleAI::DoDamage(const int damage, const int viewID) {
    if (death) {
        return;
    }
    Send("RpcDoDamage", sky::RpcTarget::All, {sky::Value(damage), sky::Value(viewID)});
}

void zk_SimpleAI::GetDamage(const float damage, const std::string& attacker,
                            const std::string& /*weaponName*/, const sky::Vector3& /*from*/,
                            int /*weaponId*/) {
    if (!std::isfinite(damage)) {
        return;
    }
    const sky::RelayView* view = GetRelayView(sky::GameObject::Find(attacker));
    // Clamping comes before rounding so that the conversion to int stays in range: 12.5 becomes
    // 13, -5 becomes 0 and 5000 becomes 1000. View ID 0 stands for no known shooter.
    DoDamage(static_cast<int>(std::lround(std::clamp(damage, 0.0f, static_cast<float>(kMaxDamage)))),
             view != nullptr ? view->viewID() : 0);
}

sky::Transform* zk_SimpleAI::Shooter(const int viewID, const sky::RelayMessageInfo& info) const {
    sky::RelayView* view = viewID > 0 ? sky::RelayNetwork::GetRelayView(viewID) : nullptr;
    if (info.sender == nullptr) {
        return view != nullptr ? &view->gameObject().transform() : nullptr;
    }
    if (view != nullptr && view->ownerActorNr() == info.sender->actorNumber()) {
        return &view->gameObject().transform();
    }
    sky::GameObject* own = FindRelayPlayer(info.sender);
    return own != nullptr ? &own->transform() : nullptr;
}

void zk_SimpleAI::RpcDoDamage(const int damage, const int viewID, const sky::RelayMessageInfo& info) {
    if (death) {
        return;
    }
    // The lower bound keeps a negative amount from healing. From 100, a hit of 30 leaves 70 and
    // another of 70 leaves 0, which is below 1 and kills.
    Health -= std::clamp(damage, 0, kMaxDamage);
    if (viewID > 0 && viewID == Match().m_view) {
        // The local player's own hit: the crosshair marks it.
        zk_PlayerHudLinks::Current().OnHitConfirmed.Invoke();
    }
    if (Health < 1) {
        death = true;
        Paint(2);
        if (!DeathEffect.empty()) {
            sky::Templates::Instantiate(DeathEffect, transform().position(), transform().rotation());
        }
        // The master removes it for everyone, once; the other clients wait for that call.
        if (IsMaster() && !m_destroySent) {
            m_destroySent = true;
            Send("DestroyRpc", sky::RpcTarget::AllBuffered, {});
        }
        return;
    }
    // A creature that already has a target keeps it and its speed. The personal mark lifts the
    // follow and loss limits in OnUpdate; the speed is raised only on the master, whose agent
    // alone walks.
    if (!Target) {
        personal = true;
        if (sky::Transform* shooter = Shooter(viewID, info)) {
            Target = *shooter;
        }
        if (IsMaster() && Agent) {
            Agent->SetSpeed(Agent->speed() * 5.0f);
        }
    }
}

void zk_SimpleAI::DestroyRpc(const sky::RelayMessageInfo& info) {
    if (!FromMaster(info)) {
        sky::Debug::LogWarning("A removal of " + gameObject().name() +
                               " from another client than the master was refused");
        return;
    }
    // A client that joined late may receive this buffered call without having seen the fatal hit,
    // so death is set here too.
    death = true;
    sky::RelayView* view = relayView();
    // Only the master removes a network-created object through the relay. Other clients, and
    // creatures that were not created over the network or live outside a room, fall through to a
    // local destroy.
    if (view != nullptr && view->isNetworkInstantiated() && IsMaster() && sky::RelayNetwork::InRoom()) {
        // A room object leaves the room's cache with it, so late joiners never create it.
        sky::RelayNetwork::Destroy(gameObject());
        return;
    }
    sky::Object::Destroy(gameObject());
}

void zk_SimpleAI::SyncTargetAI(const int view, const sky::RelayMessageInfo& info) {
    if (!FromMaster(info) || view <= 0) {
        return;
    }
    if (sky::RelayView* found = sky::RelayNetwork::GetRelayView(view)) {
        Target = found->gameObject().transform();
    }
}

void zk_SimpleAI::ResetTarget(const sky::RelayMessageInfo& info) {
    if (FromMaster(info)) {
        Target = nullptr;
    }
}

void zk_SimpleAI::RpcSync(const int _health, const sky::RelayMessageInfo& info) {
    if (FromMaster(info)) {
        Health = std::clamp(_health, 0, kMaxHealth);
    }
}

void zk_SimpleAI::OnPlayerEnteredRoom(sky::RelayPlayer& player) {
    sky::RelayView* view = relayView();
    if (!sky::RelayNetwork::IsMasterClient() || player.isLocal() || view == nullptr) {
        return;
    }
    view->RPC("RpcSync", player, Health);
}

void zk_SimpleAI::OnRelaySerializeView(sky::RelayStream& stream, const sky::RelayMessageInfo& /*info*/) {
    if (stream.isWriting()) {
        const sky::Vector3 p = transform().position();
        const sky::Quaternion r = transform().rotation();
        for (const float value : {p.x, p.y, p.z, r.x, r.y, r.z, r.w}) {
            stream.SendNext(sky::Value(value));
        }
        return;
    }
    // Seven floats, each finite, or the update is dropped whole.
    if (stream.Count() < stream.readPosition() + 7) {
        return;
    }
    float v[7];
    for (float& value : v) {
        value = stream.ReceiveNext().AsFloat();
    }
    const sky::Vector3 position(v[0], v[1], v[2]);
    // The stream carries the rotation as x, y, z, w after the position, while this constructor
    // takes w first, hence v[6] in front. The writing loop above must keep the same order.
    const sky::Quaternion rotation(v[6], v[3], v[4], v[5]);
    // A rotation of nearly zero length cannot be normalised, so it is refused along with
    // non-finite numbers, and the last accepted pose stays the goal.
    if (!Finite(position) || !Finite(rotation) || glm::length(glm::vec4(v[3], v[4], v[5], v[6])) < 1e-3f) {
        return;
    }
    correctPlayerPos = position;
    correctPlayerRot = sky::Quat::Normalize(rotation);
    // The first pose is taken at once, so a copy does not glide in from where it was created.
    // Later ones are only goals for the easing in OnUpdate, which waits for m_received.
    if (!m_received) {
        m_received = true;
        transform().SetPosition(correctPlayerPos);
        transform().SetRotation(correctPlayerRot);
    }
}

void zk_SimpleAI::Paint(const int state) {
    if (state == m_color) {
        return;
    }
    m_color = state;
    if (sky::CharacterModel* model = m_model.get()) {
        model->SetColor(sky::CharacterPaint::Shirt, state == 0   ? kPatrolColor
                                                    : state == 1 ? kLookColor
                                                                 : kFollowColor);
    }
}

// Speed is measured from the movement itself rather than asked of the agent, so it works for
// copies too. Moving 0.1 in 0.05 seconds is 2 per second, which divided by kWalkSpeed gives 1, the
// walk clip.
void zk_SimpleAI::Animate() {
    const float dt = sky::Time::deltaTime();
    const sky::Vector3 position = transform().position();
    sky::Vector3 moved = position - m_lastPosition;
    m_lastPosition = position;
    moved.y = 0.0f;
    if (dt <= 0.0f) {
        return;
    }
    sky::Animator* animator = gameObject().GetComponentInChildren<sky::Animator>();
    if (animator == nullptr) {
        return;
    }
    const float speed = glm::length(moved) / dt / kWalkSpeed;
    animator->SetFloat(sky::CharacterAnimator::kSpeed, speed, 0.1f, dt);
    animator->SetFloat(sky::CharacterAnimator::kForward, std::min(speed, 2.0f), 0.1f, dt);
}

void zk_SimpleAI::WriteState(nlohmann::json& out) const {
    out["health"] = Health;
    out["dead"] = death;
    out["personal"] = personal;
    out["color"] = m_color;
    out["strikes"] = m_strikes;
    out["target"] = Target ? Target->gameObject().name() : std::string();
}
