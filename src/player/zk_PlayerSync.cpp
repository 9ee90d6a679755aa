/*
 * Received values land in members, and OnUpdate turns those members into transforms, animation
 * input, a name and a visible weapon on each frame, so drawing does not wait for the network.
 * OnRelaySerializeView serves both directions, and its writes and reads must keep one order
 * because values are told apart by position alone. Shots travel apart from the stream, as RPCs
 * whose handlers check the arguments and hand them to CurrenGun, which CurrentTPVGun picks during
 * an earlier update. Until the first read sets m_ReceivedNetworkUpdate, a copy keeps its spawn
 * pose and counts as nobody's teammate.
 */
#include "player/zk_PlayerSync.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "controls/zk_FirstPersonController.h"
#include "core/PropertiesKeys.h"
#include "core/zk_GameData.h"
#include "match/zk_RoomMenu.h"
#include "platform/engine/App.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/relay/RelayClient.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayRoom.h"
#include "platform/relay/RelayView.h"
#include "player/zk_BodyPartManager.h"
#include "player/zk_DrawName.h"
#include "player/zk_NetworkGun.h"
#include "player/zk_PlayerAnimations.h"
#include "player/zk_PlayerDamageManager.h"
#include "player/zk_PlayerSettings.h"
#include "weapons/zk_Gun.h"
#include "weapons/zk_GunManager.h"

namespace {

bool FiniteVector(const sky::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Finite parts are not enough: (0, 0, 0, 0) passes those four tests but has length 0, under the
// 0.001 floor, so it names no direction and is refused.
bool FiniteRotation(const sky::Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) &&
           glm::length(q) > 1e-3f;
}

// A text from the stream: the value when it is one, else `fallback`; never longer than `limit`.
std::string ReadText(const sky::Value& value, const std::string& fallback, const std::size_t limit) {
    if (!value.Is<std::string>()) {
        return fallback;
    }
    std::string text = value.AsString();
    // The limit counts bytes: with a limit of 64, a 70-byte name keeps its first 64.
    if (text.size() > limit) {
        text.resize(limit);
    }
    return text;
}

sky::Vector3 ReadVector(const sky::Value& value, const sky::Vector3& fallback) {
    if (!value.Is<sky::Vector3>()) {
        return fallback;
    }
    const sky::Vector3 v = value.AsVector();
    // Callers pass the member's present value as the fallback, so a NaN or infinite component
    // discards the whole vector and leaves the last good one standing.
    return FiniteVector(v) ? v : fallback;
}

sky::Quaternion ReadRotation(const sky::Value& value, const sky::Quaternion& fallback) {
    if (!value.Is<sky::Quaternion>()) {
        return fallback;
    }
    const sky::Quaternion q = value.AsRotation();
    // Accepted lengths may be anything above 0.001, so the result is scaled to 1 before it is used
    // to turn vectors.
    return FiniteRotation(q) ? glm::normalize(q) : fallback;
}

}  // namespace

zk_PlayerSync::zk_PlayerSync() {
    // These names must match the strings given to view->RPC in the Send methods, and the argument
    // order there must match the handlers' parameters.
    RegisterRpc("FireSync", &zk_PlayerSync::FireSync);
    RegisterRpc("FireGrenadeRpc", &zk_PlayerSync::FireGrenadeRpc);
    RegisterRpc("SyncOffAmmoGrenade", &zk_PlayerSync::SyncOffAmmoGrenade);
    // Owner and copies both run this constructor, so they agree on which transform values are in
    // the stream; enabling one on a single side would shift every later read.
    m_PositionModel.settings().synchronizeEnabled = true;
    m_RotationModel.settings().synchronizeEnabled = true;
}

bool zk_PlayerSync::IsOwner() const {
    const sky::RelayView* view = relayView();
    // The tests run left to right: a missing view ends them before isMine is reached, and outside
    // a room the object counts as owned.
    return view == nullptr || !sky::RelayNetwork::InRoom() || view->isMine();
}

void zk_PlayerSync::Awake() {
    zk_PulseBehaviour::Awake();
    if (!IsOwner()) {
        if (sky::Transform* head = HeatTarget.get()) {
            head->gameObject().SetActive(true);
        }
    }
    // A reference that is already set wins; the search among the children only fills an empty one.
    if (m_PlayerAnimation.get() == nullptr) {
        m_PlayerAnimation = gameObject().GetComponentInChildren<zk_PlayerAnimations>(true);
    }
    if (m_GunManager.get() == nullptr) {
        m_GunManager = gameObject().GetComponentInChildren<zk_GunManager>(true);
    }
    if (sky::RelayRoom* room = sky::RelayNetwork::CurrentRoom()) {
        // Read once at start; when the room lacks the property, FrienlyFire keeps its default of
        // false.
        if (const sky::Value* fire = room->Property(PropertiesKeys::RoomFriendlyFire)) {
            FrienlyFire = fire->AsBool();
        }
    }
}

// --- the stream ---

void zk_PlayerSync::OnRelaySerializeView(sky::RelayStream& stream, const sky::RelayMessageInfo& info) {
    sky::Transform& t = transform();
    const double now = app().Service<sky::RelayClient>().time();
    if (stream.isWriting()) {
        // The three transform models write first here and read first below; the nine plain values
        // follow them in the same order on both sides.
        m_PositionModel.OnSerialize(stream, info, t.localPosition(), now);
        m_RotationModel.OnSerialize(stream, t.localRotation());
        m_ScaleModel.OnSerialize(stream, t.localScale());
        const sky::Transform* head = HeatTarget.get();
        const zk_FirstPersonController* controller = gameObject().GetComponent<zk_FirstPersonController>();
        const zk_PlayerSettings* settings = gameObject().GetComponent<zk_PlayerSettings>();
        const zk_Gun* gun = m_GunManager.get() != nullptr ? m_GunManager->GetCurrentWeapon() : nullptr;
        stream.SendNext(sky::Value(gameObject().name()));
        // Without a head target the body's own position and rotation are sent, so the number of
        // values never changes.
        stream.SendNext(sky::Value(head != nullptr ? head->position() : t.position()));
        stream.SendNext(sky::Value(head != nullptr ? head->rotation() : t.rotation()));
        stream.SendNext(sky::Value(controller != nullptr ? static_cast<int>(controller->State) : 0));
        stream.SendNext(sky::Value(controller != nullptr ? controller->isGrounded() : true));
        // With no weapon in hand 0 is sent, which a copy treats like any other id and looks up
        // among its guns.
        stream.SendNext(sky::Value(gun != nullptr ? gun->GunID : 0));
        stream.SendNext(sky::Value(ToText(settings != nullptr ? settings->m_Team : Team::All)));
        stream.SendNext(sky::Value(WeaponState));
        stream.SendNext(sky::Value(controller != nullptr ? controller->Velocity : sky::Vector3(0.0f)));
        return;
    }
    m_PositionModel.OnSerialize(stream, info, t.localPosition(), now);
    m_RotationModel.OnSerialize(stream, t.localRotation());
    m_ScaleModel.OnSerialize(stream, t.localScale());
    RemotePlayerName = ReadText(stream.ReceiveNext(), RemotePlayerName, kMaxNameLength);
    HeadPos = ReadVector(stream.ReceiveNext(), HeadPos);
    HeadRot = ReadRotation(stream.ReceiveNext(), HeadRot);
    // The value is taken off the stream before its type is tested. Skipping the read for a wrong
    // type would hand this value to the next field and shift all the rest.
    const sky::Value state = stream.ReceiveNext();
    if (state.Is<std::int32_t>() || state.Is<std::uint8_t>()) {
        m_state = std::clamp(state.AsInt(), 0, static_cast<int>(PlayerState::Climbing));
    }
    const sky::Value grounded = stream.ReceiveNext();
    if (grounded.Is<bool>()) {
        m_grounded = grounded.AsBool();
    }
    const sky::Value weapon = stream.ReceiveNext();
    if (weapon.Is<std::int32_t>() || weapon.Is<std::uint8_t>()) {
        const zk_GameData* data = zk_GameData::Instance();
        // The highest id comes from the weapon list, or from NetworkGuns when that list is missing
        // or empty. With 12 weapons the range is 0 to 11, so 40 becomes 11 and -3 becomes 0. The
        // max keeps the upper bound at 0 for an empty NetworkGuns, since clamp needs its low bound
        // not above its high one.
        const int last = data != nullptr && !data->AllWeapons.empty()
                             ? static_cast<int>(data->AllWeapons.size()) - 1
                             : std::max(static_cast<int>(NetworkGuns.size()) - 1, 0);
        CurNetGun = std::clamp(weapon.AsInt(), 0, last);
    }
    RemoteTeam = ReadText(stream.ReceiveNext(), RemoteTeam, 16);
    UpperState = ReadText(stream.ReceiveNext(), UpperState, 16);
    velocity = ReadVector(stream.ReceiveNext(), velocity);
    // Set even if some values were refused, since those members still hold usable earlier ones.
    m_ReceivedNetworkUpdate = true;
}

// --- each frame on a copy ---

void zk_PlayerSync::OnUpdate() {
    if (IsOwner() || relayView() == nullptr || !sky::RelayNetwork::IsConnected()) {
        return;
    }
    const float dt = sky::Time::deltaTime();
    sky::Transform& t = transform();
    // The models have nothing to move towards before the first read, so the transform is left
    // alone until then.
    if (m_ReceivedNetworkUpdate) {
        const int rate = app().Service<sky::RelayClient>().serializationRate;
        t.SetLocalPosition(m_PositionModel.Update(t.localPosition(), dt, rate));
        t.SetLocalRotation(m_RotationModel.Update(t.localRotation(), dt));
        t.SetLocalScale(m_ScaleModel.Update(t.localScale(), dt));
    }
    if (zk_PlayerSettings* settings = gameObject().GetComponent<zk_PlayerSettings>()) {
        // Any other text, including the empty one held before the first read, gives Team::All.
        settings->m_Team = RemoteTeam == "Recon"   ? Team::Recon
                           : RemoteTeam == "Delta" ? Team::Delta
                                                   : Team::All;
    }
    if (sky::Transform* head = HeatTarget.get()) {
        // Moves a share of the remaining distance: at 0.016 s and a SmoothingDelay of 8 that is
        // 12.8%. A 0.2 s frame would give 1.6 and overshoot, so the share stops at 1. The rotation
        // below is set at once, unsmoothed.
        head->SetPosition(head->position() +
                          (HeadPos - head->position()) * std::clamp(dt * SmoothingDelay, 0.0f, 1.0f));
        head->SetRotation(HeadRot);
    }
    if (zk_PlayerAnimations* animation = m_PlayerAnimation.get()) {
        animation->state = m_state;
        animation->grounded = m_grounded;
        animation->velocity = velocity;
        animation->UpperState = UpperState;
        const sky::Vector3 look = HeadRot * sky::Vec3::forward;
        // The y of a unit look direction is the sine of its pitch, so 0.5 gives 30 degrees.
        // Rounding can push y just past 1, where asin returns NaN, hence the clamp.
        animation->aimPitch = std::asin(std::clamp(look.y, -1.0f, 1.0f)) * sky::Mathf::Rad2Deg;
    }
    if (!RemotePlayerName.empty()) {
        gameObject().SetName(RemotePlayerName);
        if (zk_DrawName* plate = gameObject().GetComponent<zk_DrawName>()) {
            plate->m_PlayerName = RemotePlayerName;
        }
    }
    FollowTeam();
    // Passing false selects by the received CurNetGun and updates CurrenGun, the gun that later
    // shot RPCs will use.
    CurrentTPVGun(false);
}

void zk_PlayerSync::FollowTeam() {
    const bool teamGame = GetGameMode() != GameMode::FFA;
    // The received flag matters because RemoteTeam is empty until the first read and must not be
    // compared before it. In FFA nobody is a teammate, even with equal team texts.
    m_teammate = teamGame && m_ReceivedNetworkUpdate && RemoteTeam == myTeam();
    zk_PlayerDamageManager* damage = gameObject().GetComponent<zk_PlayerDamageManager>();
    zk_DrawName* plate = gameObject().GetComponent<zk_DrawName>();
    if (m_teammate) {
        if (damage != nullptr) {
            damage->DamageEnabled = FrienlyFire;
        }
        if (plate != nullptr) {
            plate->SetEnabled(true);
        }
        if (sky::CharacterController* capsule = gameObject().GetComponent<sky::CharacterController>()) {
            capsule->SetEnabled(false);
        }
        // This branch runs on each frame for a teammate; SendInfo limits the collider call to the
        // first time.
        if (!SendInfo) {
            SendInfo = true;
            if (zk_BodyPartManager* body = gameObject().GetComponentInChildren<zk_BodyPartManager>(true)) {
                body->IgnorePlayerCollider();
            }
        }
        return;
    }
    if (damage != nullptr) {
        damage->DamageEnabled = true;
    }
    if (plate != nullptr) {
        // An enemy's name plate shows only while the local menu is in spectator mode; with no menu
        // found it stays hidden.
        const zk_RoomMenu* menu = sky::GameObject::FindObjectOfType<zk_RoomMenu>();
        plate->SetEnabled(menu != nullptr && menu->SpectatorMode);
    }
}

// --- third-person weapons ---

void zk_PlayerSync::CurrentTPVGun(const bool local) {
    zk_GunManager* manager = m_GunManager.get();
    if (manager == nullptr) {
        return;
    }
    int wanted = CurNetGun;
    if (local) {
        const zk_Gun* gun = manager->GetCurrentWeapon();
        // The local player's id comes from the gun manager rather than the stream, with -1
        // standing for no weapon in hand.
        wanted = gun != nullptr ? gun->GunID : -1;
    }
    bool found = false;
    for (const sky::Ref<zk_NetworkGun>& ref : NetworkGuns) {
        zk_NetworkGun* gun = ref.get();
        if (gun == nullptr) {
            continue;
        }
        // The first match wins and later duplicates are hidden: with ids 3, 5, 5 and 5 wanted, the
        // second gun shows and the third does not.
        const bool match = gun->WeaponID == wanted;
        if (match && !found) {
            found = true;
            // Must be worked out before SetActive, which would make the gun look already shown. It
            // keeps SetUpType to actual switches instead of every frame.
            const bool changed = !gun->gameObject().activeSelf() || CurrenGun.get() != gun;
            gun->gameObject().SetActive(true);
            if (!local && changed) {
                CurrenGun = *gun;
                gun->SetUpType();
            }
        } else {
            gun->gameObject().SetActive(false);
        }
    }
    if (!found) {
        sky::Debug::LogWarning(fmt::format("Net gun with id: {} is not defined!", CurNetGun));
    }
}

sky::Transform* zk_PlayerSync::NetGunsRoot() {
    const zk_GameData* data = zk_GameData::Instance();
    if (data == nullptr || !data->DropGunOnDeath) {
        CurrentTPVGun(true);
    }
    for (const sky::Ref<zk_NetworkGun>& ref : NetworkGuns) {
        if (zk_NetworkGun* gun = ref.get()) {
            // The first live gun's parent stands for all of them, so the guns are expected to
            // share one; with no live gun the result is null.
            return gun->transform().parent();
        }
    }
    return nullptr;
}

zk_NetworkGun* zk_PlayerSync::Current() const {
    return CurrenGun.get();
}

// --- shots ---

void zk_PlayerSync::SendFire(const std::string& type, const float spread, const sky::Vector3& position,
                             const sky::Quaternion& rotation) {
    if (sky::RelayView* view = relayView(); view != nullptr && sky::RelayNetwork::InRoom()) {
        // Others leaves the sender out, so the owner does not replay a shot it has already fired.
        view->RPC("FireSync", sky::RpcTarget::Others, type, spread, position, rotation);
    }
}

void zk_PlayerSync::SendFireGrenade(const float spread, const sky::Vector3& position,
                                    const sky::Quaternion& rotation, const sky::Vector3& angular) {
    if (sky::RelayView* view = relayView(); view != nullptr && sky::RelayNetwork::InRoom()) {
        view->RPC("FireGrenadeRpc", sky::RpcTarget::Others, spread, position, rotation, angular);
    }
}

void zk_PlayerSync::SendOffAmmoGrenade(const bool shown) {
    if (sky::RelayView* view = relayView(); view != nullptr && sky::RelayNetwork::InRoom()) {
        view->RPC("SyncOffAmmoGrenade", sky::RpcTarget::Others, shown);
    }
}

void zk_PlayerSync::FireSync(std::string type, float spread, sky::Vector3 position,
                             sky::Quaternion rotation) {
    zk_NetworkGun* gun = Current();
    // Spread is tested for finiteness here because the clamp below would let NaN through. A shot
    // arriving before any gun is selected is dropped.
    if (gun == nullptr || !FiniteVector(position) || !FiniteRotation(rotation) || !std::isfinite(spread)) {
        return;
    }
    rotation = glm::normalize(rotation);
    spread = std::clamp(spread, 0.0f, 100.0f);
    // Only the gun types count in m_shotsReplayed; a knife blow ignores spread and pose and is not
    // counted, and an unknown type does nothing.
    if (type == "Machinegun" || type == "Shotgun" || type == "Sniper" || type == "Burst") {
        gun->Fire(spread, position, rotation);
        ++m_shotsReplayed;
    } else if (type == "Knife") {
        gun->KnifeFire();
    }
}

void zk_PlayerSync::FireGrenadeRpc(float spread, sky::Vector3 position, sky::Quaternion rotation,
                                   sky::Vector3 angular) {
    zk_NetworkGun* gun = Current();
    if (gun == nullptr || !FiniteVector(position) || !FiniteRotation(rotation) || !FiniteVector(angular) ||
        !std::isfinite(spread)) {
        return;
    }
    // Spread is held to 0 to 100 as for bullets, while the angular vector is checked for finite
    // parts only and keeps its size.
    gun->GrenadeFire(std::clamp(spread, 0.0f, 100.0f), position, glm::normalize(rotation), angular);
    ++m_shotsReplayed;
}

void zk_PlayerSync::SyncOffAmmoGrenade(const bool shown) {
    zk_NetworkGun* gun = Current();
    if (gun == nullptr) {
        sky::Debug::LogError("Grenade is not active on TPS Player");
        return;
    }
    gun->DesactiveGrenade(shown);
}

void zk_PlayerSync::WriteState(nlohmann::json& out) const {
    out["RemotePlayerName"] = RemotePlayerName;
    out["m_state"] = m_state;
    out["CurNetGun"] = CurNetGun;
    out["RemoteTeam"] = RemoteTeam;
    out["UpperState"] = UpperState;
    out["received"] = m_ReceivedNetworkUpdate;
    out["teammate"] = m_teammate;
}
