/*
 * Keeps one player's health in step across the clients and runs its death. A hit enters through
 * GetDamage or GetFallDamage, goes out through SendDamage and comes back on each copy in
 * SyncDamage, which checks the values, lowers health and calls Die at 0. Die then splits: a copy
 * turns its body into a ragdoll and may credit the kill, while the owner counts the death, spawns
 * its own ragdoll and removes the object. Healing runs the other way, from the owner to the copies
 * through SendHealth. The dead flag, set once in Die, stops later hits, healing and frame work.
 */
#include "player/zk_PlayerDamageManager.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "controls/zk_FirstPersonController.h"
#include "core/PlayerProperties.h"
#include "core/PropertiesKeys.h"
#include "core/zk_EventHandler.h"
#include "core/zk_GameData.h"
#include "core/zk_GameTexts.h"
#include "core/zk_PlayerHudLinks.h"
#include "lobby/zk_UtilityHelper.h"
#include "match/MatchStatics.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/gui/GUI.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/render/Texture.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayPlayer.h"
#include "platform/relay/RelayRoom.h"
#include "platform/relay/RelayView.h"
#include "player/zk_BodyPartManager.h"
#include "player/zk_DamageIndicator.h"
#include "player/zk_PlayerAnimations.h"
#include "player/zk_PlayerSync.h"
#include "player/zk_Ragdoll.h"
#include "weapons/zk_GunManager.h"

namespace {

// One NaN or infinite component is enough to reject the whole vector.
bool Finite(const sky::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A weapon id from the network, kept inside the weapon list (5, the default, when there is none).
int ClampWeaponId(const int id) {
    const zk_GameData* data = zk_GameData::Instance();
    if (data == nullptr || data->AllWeapons.empty()) {
        return std::clamp(id, 0, 5);
    }
    // With 12 weapons, id 40 becomes 11 and -1 becomes 0. The empty list has to be handled above,
    // because it would make the upper bound -1, below the lower one, which std::clamp does not
    // allow.
    return std::clamp(id, 0, static_cast<int>(data->AllWeapons.size()) - 1);
}

// Whether some player of the room goes by this nickname.
bool IsPlayerName(const std::string& name) {
    for (const sky::RelayPlayer* player : sky::RelayNetwork::PlayerList()) {
        if (player != nullptr && player->nickName() == name) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The strings are the names the RPC calls below are sent under, so a rename has to be made in both
// places.
zk_PlayerDamageManager::zk_PlayerDamageManager() {
    RegisterRpc("SyncDamage", &zk_PlayerDamageManager::SyncDamage);
    RegisterRpc("PickUpHealth", &zk_PlayerDamageManager::PickUpHealth);
    RegisterRpc("RpcSyncHealth", &zk_PlayerDamageManager::RpcSyncHealth);
}

bool zk_PlayerDamageManager::IsLocalPlayer() const {
    const sky::RelayView* view = relayView();
    if (view == nullptr || !sky::RelayNetwork::InRoom()) {
        return true;
    }
    return view->isMine();
}

void zk_PlayerDamageManager::Awake() {
    zk_PulseBehaviour::Awake();
    if (const zk_GameData* data = zk_GameData::Instance()) {
        HealthRegeneration = data->HealthRegeneration;
    }
    if (mBodyManager.get() == nullptr) {
        mBodyManager = gameObject().GetComponentInChildren<zk_BodyPartManager>(true);
    }
    // Full before anything arrives: a late joiner's copy replays the buffered hits right after it is
    // created, before its first frame.
    health = maxHealth;
}

// Only the owner listens to pickups and the round's end; a copy gets its health through calls
// instead.
void zk_PlayerDamageManager::OnEnable() {
    zk_PulseBehaviour::OnEnable();
    if (!IsLocalPlayer()) {
        return;
    }
    if (const sky::RelayView* view = relayView(); view != nullptr && sky::RelayNetwork::InRoom()) {
        Match().m_view = view->viewID();
    }
    m_pickUp = zk_EventHandler::Instance().OnPickUp.Subscribe([this](const int amount) { OnPickUp(amount); });
    m_roundEnd = zk_EventHandler::Instance().OnRoundEnd.Subscribe([this] { DamageEnabled = false; });
}

// The handlers capture this object, so their subscriptions are given up as soon as it is disabled;
// OnEnable makes them anew.
void zk_PlayerDamageManager::OnDisable() {
    zk_PulseBehaviour::OnDisable();
    m_pickUp = {};
    m_roundEnd = {};
}

void zk_PlayerDamageManager::Start() {
    if (IsLocalPlayer()) {
        Match().isAlive = true;
        if (sky::RelayNetwork::InRoom()) {
            gameObject().SetName(LocalName());
        }
        ShowHealth();
    }
}

// --- sending ---

void zk_PlayerDamageManager::GetDamage(const zk_OnDamageInfo& e) {
    if (!DamageEnabled) {
        return;
    }
    sky::Debug::Log(fmt::format(" I been hit by {} for {} damage", e.mFrom, e.mDamage));
    SendDamage(e.mDamage, e.mFrom, e.mWeapon, e.mDirection, e.mHeatShot, e.mWeaponID);
}

// The local player is named as the attacker, so a deadly fall is announced as a suicide in Die,
// and the weapon text "FallDown" keeps SyncDamage from playing a hit sound. The direction is the
// player's own up axis, (0, 1, 0) when upright.
void zk_PlayerDamageManager::GetFallDamage(const float amount) {
    SendDamage(amount, LocalName(), "FallDown", -(transform().rotation() * sky::Vec3::down), false, 5);
}

// In a room health is not touched here: the call reaches every copy, this one included, and
// applying the hit directly as well would count it twice. Outside a room SyncDamage is called
// straight away with empty message info, so it has no sender to check the name against.
void zk_PlayerDamageManager::SendDamage(const float damage, const std::string& from,
                                        const std::string& weapon, const sky::Vector3& direction,
                                        const bool headshot, const int weaponID) {
    sky::RelayView* view = relayView();
    const sky::RelayPlayer* local = sky::RelayNetwork::LocalPlayer();
    const int actor = local != nullptr ? local->actorNumber() : 0;
    if (view == nullptr || !sky::RelayNetwork::InRoom()) {
        SyncDamage(damage, from, weapon, direction, headshot, weaponID, actor, sky::RelayMessageInfo{});
        return;
    }
    view->RPC("SyncDamage", sky::RpcTarget::AllBuffered, damage, from, weapon, direction, headshot, weaponID,
              actor);
}

// Takes the ordinary damage path with 500 points, five times the default full health. It therefore
// does nothing while DamageEnabled is off, as GetDamage returns early.
void zk_PlayerDamageManager::Suicide() {
    if (!IsLocalPlayer() || !Match().isAlive) {
        return;
    }
    zk_OnDamageInfo info;
    info.mDamage = 500.0f;
    info.mFrom = LocalName();
    info.mDirection = transform().position();
    info.mWeaponID = 5;
    GetDamage(info);
}

// --- receiving ---

void zk_PlayerDamageManager::SyncDamage(float damage, std::string from, std::string weapon,
                                        sky::Vector3 direction, const bool headshot, int weaponID,
                                        const int /*senderActor*/, const sky::RelayMessageInfo& info) {
    if (dead) {
        return;
    }
    ++m_damageApplied;
    // The call's sender is who hit; a name of another player in the room is not taken on its word.
    // Names that are no player's (a bot's "AI") stay: they credit nobody.
    if (const sky::RelayPlayer* sender = info.sender) {
        if (from != sender->nickName() && IsPlayerName(from)) {
            sky::Debug::LogWarning(
                fmt::format("A hit on {} named {} but came from {}: credited to its sender",
                            gameObject().name(), from, sender->nickName()));
            from = sender->nickName();
        }
    }
    // This test must come before the upper limit, since std::min would let a NaN through. An
    // infinite value counts as 0 and not as the maximum, while 250000 is cut to 100000.
    if (!std::isfinite(damage) || damage < 0.0f) {
        damage = 0.0f;
    }
    damage = std::min(damage, kMaxDamage);
    // The direction goes on to the indicator, the HUD and the ragdoll, so a broken one is replaced
    // by the victim's own position.
    if (!Finite(direction)) {
        direction = transform().position();
    }
    weaponID = ClampWeaponId(weaponID);

    const bool local = IsLocalPlayer();
    // Tested before health is lowered, so the deadly hit still gives its feedback.
    if (DamageEnabled && health > 0.0f) {
        if (local) {
            // A hit of 25 adds 0.2 * 25 = 5 to the overlay's strength, and hits in quick
            // succession add up until OnUpdate fades them.
            m_alpha += m_UIIntensity * damage;
            zk_EventHandler::PlayerLocalShakeEvent(ShakeAmount, ShakeTime, 0.25f, false);
            if (zk_DamageIndicator* indicator = gameObject().GetComponent<zk_DamageIndicator>()) {
                indicator->AttackFrom(direction);
            }
            zk_PlayerHudLinks::Current().OnLocalHit.Invoke(damage, direction);
            // Each hit restarts the wait before regeneration.
            TimeToRegenerate = StartRegenerateIn;
        } else if (info.sender != nullptr && info.sender->nickName() == LocalName()) {
            zk_PlayerHudLinks::Current().OnHitConfirmed.Invoke();
        }
    }
    if (DamageEnabled && !HitsSound.empty() && weapon != "FallDown") {
        PlayHitSound();
    }
    if (health > 0.0f) {
        health -= damage;
        // Die and the ragdoll's kill camera use this name, so it has to be stored before the check
        // for 0 below.
        m_LastShot = from;
    }
    if (health <= 0.0f) {
        health = 0.0f;
        Die(m_LastShot, headshot, weapon, weaponID, direction);
        if (local) {
            Match().isAlive = false;
            zk_EventHandler::PlayerLocalDeathEvent();
        }
    }
    if (local) {
        ShowHealth();
    }
}

// Sets the health to the given value and does not add to it. The clamp lets a sender pass more
// than the maximum, and a dead copy cannot be revived by a late message.
void zk_PlayerDamageManager::PickUpHealth(const float h) {
    if (!std::isfinite(h) || dead) {
        return;
    }
    health = std::clamp(h, 0.0f, maxHealth);
}

void zk_PlayerDamageManager::RpcSyncHealth(const float h, const sky::RelayMessageInfo& info) {
    // A message that carries another object's view is ignored; one without a view is accepted.
    if (info.view != nullptr && info.view != relayView()) {
        return;
    }
    PickUpHealth(h);
}

void zk_PlayerDamageManager::OnPickUp(const int amount) {
    if (!IsLocalPlayer() || dead) {
        return;
    }
    // The unclamped sum is sent and each receiver clamps it: 80 plus a pickup of 50 sends 130 and
    // is stored as 100. A negative amount counts as 0.
    const float sum = health + static_cast<float>(std::max(amount, 0));
    health = std::min(sum, maxHealth);
    SendHealth(sum, true);
    ShowHealth();
}

// Regeneration is sent unbuffered, so a newcomer would miss it; the owner sends its present health
// to that player alone.
void zk_PlayerDamageManager::OnPlayerEnteredRoom(sky::RelayPlayer& player) {
    if (sky::RelayView* view = relayView(); view != nullptr && view->isMine()) {
        view->RPC("RpcSyncHealth", player, health);
    }
}

// --- death and credit ---

void zk_PlayerDamageManager::Die(const std::string& from, const bool headshot, const std::string& weapon,
                                 const int weaponID, const sky::Vector3& hitPosition) {
    dead = true;
    // Read before the capsule is switched off, while its velocity and ground contact are still
    // those of the living player.
    const Motion motion = CurrentMotion();
    if (sky::CharacterController* capsule = gameObject().GetComponent<sky::CharacterController>()) {
        capsule->SetEnabled(false);
    }
    const bool local = IsLocalPlayer();
    zk_BodyPartManager* body = mBodyManager.get();
    if (!local && body != nullptr) {
        body->Ragdolled(hitPosition);
    }
    // The loop walks its own copy of the list, so a change to the hierarchy while objects are
    // switched off cannot upset it.
    const std::vector<sky::Transform*> children = transform().children();
    for (sky::Transform* child : children) {
        if (body != nullptr && !local && &child->gameObject() == &body->gameObject()) {
            continue;  // detached by the ragdoll already
        }
        child->gameObject().SetActive(false);
    }
    if (!local) {
        // Each client compares the attacker's name with its own, so the credit comes from the
        // killer's client and the others just return. A suicide carries the victim's name and
        // credits no one here.
        if (m_LastShot == LocalName()) {
            AddKill(headshot, weapon, weaponID);
        }
        return;
    }
    AddDeath();
    const zk_GameData* data = zk_GameData::Instance();
    const bool dropGun = data != nullptr && data->DropGunOnDeath;
    if (!m_Ragdoll.empty()) {
        const sky::Vector3 at = transform().position() - sky::Vector3(0.0f, 0.96f, 0.0f);
        if (sky::GameObject* ragdoll = sky::Templates::Instantiate(m_Ragdoll, at, transform().rotation())) {
            ragdoll->SetName("YOU");
            if (zk_Ragdoll* rag = ragdoll->GetComponent<zk_Ragdoll>()) {
                StartRagdoll(*rag, motion);
                sky::Transform* gunsRoot = nullptr;
                // The remote-view guns are handed to the ragdoll only when the weapon is not
                // dropped; otherwise the root stays null.
                if (!dropGun) {
                    if (zk_PlayerSync* sync = gameObject().GetComponent<zk_PlayerSync>()) {
                        gunsRoot = sync->NetGunsRoot();
                    }
                }
                // The respawn wait belongs to the ragdoll because this object is removed after
                // 0.15 seconds, long before the default 5 seconds are over.
                rag->RespawnAfter(data != nullptr ? data->PlayerRespawnTime : 5.0f, m_LastShot, gunsRoot);
            }
        }
    }
    if (from == LocalName()) {
        zk_EventHandler::KillEvent(LocalName(), "", std::string(zk_GameTexts::CommittedSuicide), myTeam(), 5,
                                   20);
    }
    if (dropGun) {
        if (zk_GunManager* guns = gameObject().GetComponentInChildren<zk_GunManager>(true)) {
            guns->ThrwoCurrent();
        }
    }
    StartRoutine(DestroyAfterDeath());
}

// Prefers the first-person controller, the only source of a movement state. With just a capsule
// the state stays 0, and with neither the result is a grounded player at rest.
zk_PlayerDamageManager::Motion zk_PlayerDamageManager::CurrentMotion() const {
    Motion motion;
    if (const zk_FirstPersonController* controller = gameObject().GetComponent<zk_FirstPersonController>()) {
        motion.velocity = controller->Velocity;
        motion.grounded = controller->isGrounded();
        motion.state = static_cast<int>(controller->State);
    } else if (const sky::CharacterController* capsule =
                   gameObject().GetComponent<sky::CharacterController>()) {
        motion.velocity = capsule->velocity();
        motion.grounded = capsule->isGrounded();
    }
    return motion;
}

void zk_PlayerDamageManager::StartRagdoll(zk_Ragdoll& ragdoll, const Motion& motion) const {
    zk_BodyPartManager* body = mBodyManager.get();
    if (body == nullptr) {
        ragdoll.GetVelocity(motion.velocity);
        ragdoll.ChangeRagdoll(true);
        return;
    }
    // The owner never sees its own body, so it is not animated here: it is posed now, as moving the
    // way the player moved, and the ragdoll falls from that pose at that speed.
    if (zk_PlayerAnimations* animation = body->PlayerAnimation.get()) {
        // Settle reads these fields, so they must all be set before it runs, and the ragdoll must
        // copy the body's pose after it.
        animation->velocity = motion.velocity;
        animation->grounded = motion.grounded;
        animation->state = motion.state;
        animation->Settle(kPoseSettleSeconds);
    }
    ragdoll.StartFrom(body->transform(), motion.velocity);
}

sky::Routine zk_PlayerDamageManager::DestroyAfterDeath() {
    co_await sky::Seconds(0.15f);
    // Checked after the wait, since the player may have left the room meanwhile; outside a room
    // the object is destroyed locally.
    if (sky::RelayNetwork::InRoom() && relayView() != nullptr) {
        sky::RelayNetwork::Destroy(gameObject());
    } else {
        sky::Object::Destroy(gameObject());
    }
}

// Runs on the killer's client but on the victim's object, so the object's name is the victim's,
// while LocalName and myTeam are the killer's. A headshot passes 6 in place of the weapon id.
void zk_PlayerDamageManager::AddKill(const bool headshot, const std::string& weapon, const int weaponID) {
    const std::string how =
        headshot ? std::string(zk_GameTexts::HeadShot) : std::string(zk_GameTexts::Killed);
    zk_EventHandler::KillEvent(LocalName(), gameObject().name(), fmt::format("{} [{}]", how, weapon),
                               myTeam(), headshot ? 6 : weaponID, 30);
    sky::RelayPlayer* local = sky::RelayNetwork::LocalPlayer();
    PlayerProperties::PostKill(local, 1);
    const zk_GameData* data = zk_GameData::Instance();
    const int perKill = data != nullptr ? data->ScorePerKill : 50;
    const int bonus = data != nullptr ? data->HeadShotScoreBonus : 25;
    zk_EventHandler::OnKillEvent(std::string(zk_GameTexts::KilledEnemy), static_cast<float>(perKill));
    if (headshot) {
        zk_EventHandler::OnKillEvent(std::string(zk_GameTexts::HeatShotBonus), static_cast<float>(bonus));
    }
    // The two notices above are shown separately, but the score is posted as one sum: with the
    // default values a headshot gives 50 + 25 = 75.
    PlayerProperties::PostScore(local, perKill + (headshot ? bonus : 0));
    if (GetGameMode() != GameMode::TDM) {
        return;
    }
    sky::RelayRoom* room = sky::RelayNetwork::CurrentRoom();
    if (room == nullptr) {
        return;
    }
    // Only Delta and Recon have a room score; a killer on any other team changes neither.
    const Team team = PlayerProperties::GetPlayerTeam(local);
    if (team == Team::Delta) {
        room->SetCustomProperties(
            {{PropertiesKeys::Team1Score, PlayerProperties::GetRoomScore(room, team) + 1}});
    } else if (team == Team::Recon) {
        room->SetCustomProperties(
            {{PropertiesKeys::Team2Score, PlayerProperties::GetRoomScore(room, team) + 1}});
    }
}

void zk_PlayerDamageManager::AddDeath() {
    PlayerProperties::PostDeaths(sky::RelayNetwork::LocalPlayer(), 1);
}

// --- each frame on the local player ---

void zk_PlayerDamageManager::OnUpdate() {
    if (!IsLocalPlayer() || dead) {
        return;
    }
    // Moves the overlay a share of the way to 0: at 60 frames a second the share is 3 / 60, so it
    // loses 5% per frame.
    m_alpha = m_alpha + (0.0f - m_alpha) * std::clamp(sky::Time::deltaTime() * m_FadeSpeed, 0.0f, 1.0f);
    if (HealthRegeneration) {
        Regenerate();
    }
    ShowHealth();
}

// The wait runs down at 1.15 per second, so the default 4 lasts about 3.5 seconds. After that
// health grows by 3 per second, and going from 40 to 100 takes 20 seconds.
void zk_PlayerDamageManager::Regenerate() {
    if (health >= maxHealth) {
        return;
    }
    if (TimeToRegenerate > 0.0f) {
        TimeToRegenerate -= sky::Time::deltaTime() * 1.15f;
    } else {
        health += sky::Time::deltaTime() * RegenerationSpeed;
    }
    // The copies need the value, not every frame of it: a few times a second, and the last one.
    const bool full = health >= maxHealth;
    // The full value must go out even inside the interval, because the next frame returns at the
    // top and would never send it.
    if (full || sky::Time::time() - m_lastHealthSent >= kHealthSendInterval) {
        SendHealth(health, false);
    }
}

// Pickups are buffered so that late joiners replay them among the buffered hits; regeneration is
// not, as each value replaces the last.
void zk_PlayerDamageManager::SendHealth(const float value, const bool buffered) {
    m_lastHealthSent = sky::Time::time();
    sky::RelayView* view = relayView();
    if (view == nullptr || !sky::RelayNetwork::InRoom()) {
        return;
    }
    ++m_healthSent;
    view->RPC("PickUpHealth", buffered ? sky::RpcTarget::OthersBuffered : sky::RpcTarget::Others, value);
}

void zk_PlayerDamageManager::ShowHealth() const {
    // The text shows whole points rounded down, 99.7 as 99, while the HUD event gets the exact
    // value.
    const float shown = std::max(health, 0.0f);
    zk_PlayerHudLinks& hud = zk_PlayerHudLinks::Current();
    if (sky::Text* text = hud.HealthText.get()) {
        text->SetText(fmt::format("{}<size=12>/{}</size>", static_cast<int>(std::floor(shown)),
                                  static_cast<int>(maxHealth)));
    }
    hud.OnLocalHealth.Invoke(shown, maxHealth);
}

// HitsSound must not be empty, as an index into it is always used; SyncDamage checks this before
// calling.
void zk_PlayerDamageManager::PlayHitSound() const {
    const int index = sky::Random::Range(0, static_cast<int>(HitsSound.size()));
    zk_UtilityHelper::PlayOneShot(HitsSound[static_cast<std::size_t>(index)], transform().position());
}

void zk_PlayerDamageManager::OnGUI() {
    if (!IsLocalPlayer() || !PaintFlash || !Blood) {
        return;
    }
    sky::Color color = PaintFlashColor;
    color.a = m_alpha;
    sky::GUI::SetColor(color);
    if (m_alpha > 0.0f) {
        const sky::Rect screen{0.0f, 0.0f, static_cast<float>(sky::Screen::width()),
                               static_cast<float>(sky::Screen::height())};
        sky::GUI::DrawTexture(screen, PaintFlash);
        sky::GUI::DrawTexture(screen, Blood);
    }
    // The colour is shared GUI state, so it is set back to white to keep later drawing untinted.
    sky::GUI::SetColor({1.0f, 1.0f, 1.0f, 1.0f});
}

void zk_PlayerDamageManager::WriteState(nlohmann::json& out) const {
    out["health"] = health;
    out["maxHealth"] = maxHealth;
    out["dead"] = dead;
    out["DamageEnabled"] = DamageEnabled;
    out["m_LastShot"] = m_LastShot;
}
