/*
 * Carries out an explosion once, in Start: damage first, unless it is a network copy, then the
 * push on rigid bodies, then a timed destroy. Whoever creates the blast must fill its fields
 * before Start runs, since damage and push are worked out there and not repeated. Damage reaches a
 * player through the zk_PlayerDamageView on the root of its object, while the view shake goes out
 * through the event handler.
 */
#include "weapons/zk_Blast.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/zk_EventHandler.h"
#include "core/zk_GameData.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayPlayer.h"
#include "weapons/zk_PlayerDamageView.h"

namespace {

// Casts each behaviour in turn, so the first one that is a zk_PlayerDamageView wins; null when
// there is none.
zk_PlayerDamageView* DamageViewOn(sky::GameObject& object) {
    for (sky::Behaviour* behaviour : object.GetComponents<sky::Behaviour>()) {
        if (auto* view = dynamic_cast<zk_PlayerDamageView*>(behaviour)) {
            return view;
        }
    }
    return nullptr;
}

}  // namespace

int zk_Blast::DamageAt(const float damage, const float radius, const float distance) {
    // The negated test also turns away a NaN radius, along with zero and negative ones, before the
    // division below.
    if (!(radius > 0.0f)) {
        return 0;
    }
    const int most = static_cast<int>(damage);
    // The cast drops the fraction: damage 50, radius 10 and distance 2.5 give 37.5, so 37. At
    // distance 12 the result is -10, which the clamp raises to 0.
    const int dealt = static_cast<int>(damage * ((radius - distance) / radius));
    // std::clamp needs its upper bound not to be below the lower one, so a negative damage has its
    // bound raised to 0.
    return std::clamp(dealt, 0, std::max(most, 0));
}

void zk_Blast::Start() {
    if (!isNetwork) {
        ApplyDamage();
    }
    PushBodies();
    sky::Object::Destroy(gameObject(), DisappearIn * 0.5f);
}

bool zk_Blast::Counts(const sky::RelayPlayer& player, const std::string& localTeam, const bool freeForAll,
                      const bool selfDamage) const {
    const bool isLocal = player.isLocal();
    if (freeForAll) {
        return !isLocal || selfDamage;
    }
    // With teams, the local player counts only when self damage is on, and another player only
    // when their team differs from the local one.
    return (isLocal && selfDamage) || (!isLocal && GetTeam(&player) != localTeam);
}

void zk_Blast::ApplyDamage() {
    const zk_GameData* data = zk_GameData::Instance();
    const bool selfDamage = data == nullptr || data->SelfGrenadeDamage;
    const sky::Vector3 centre = transform().position();
    // Missing game data counts as permission, so a Shake blast is harmless only when the data is
    // there and its flag is off.
    const bool damages = m_Type != ExplosionType::Shake || data == nullptr || data->ArriveKitsCauseDamage;
    if (damages && sky::RelayNetwork::InRoom()) {
        const bool freeForAll = GetGameMode() == GameMode::FFA;
        const std::string localTeam = myTeam();
        // Victims are gathered before anyone is hurt, so who is hit does not depend on what
        // GetDamage does to the players. The second loop looks each object up again, as it may be
        // gone by then.
        std::vector<const sky::RelayPlayer*> hit;
        for (const sky::RelayPlayer* player : AllPlayerList()) {
            const sky::GameObject* object = FindRelayPlayer(player);
            if (object == nullptr || !Counts(*player, localTeam, freeForAll, selfDamage)) {
                continue;
            }
            if (glm::distance(object->transform().position(), centre) <= explosionRadius) {
                hit.push_back(player);
            }
        }
        const sky::RelayPlayer* local = sky::RelayNetwork::LocalPlayer();
        for (const sky::RelayPlayer* player : hit) {
            sky::GameObject* object = FindRelayPlayer(player);
            if (object == nullptr) {
                sky::Debug::Log(fmt::format("This Player {} is not found", player->nickName()));
                continue;
            }
            zk_PlayerDamageView* victim = DamageViewOn(object->transform().root().gameObject());
            if (victim == nullptr) {
                continue;
            }
            zk_OnDamageInfo info;
            info.mDamage = static_cast<float>(DamageAt(
                explosionDamage, explosionRadius, glm::distance(object->transform().position(), centre)));
            // This holds the blast's world position, not a unit vector.
            info.mDirection = centre;
            info.mFrom = LocalName();
            info.mHeatShot = false;
            info.mWeapon = WeaponName;
            info.mWeaponID = WeaponID;
            info.mActor = local != nullptr ? local->actorNumber() : 0;
            victim->GetDamage(info);
        }
    }
    // Stands outside the damage branch, so a blast that hurts nobody still shakes the view of a
    // local player within the radius.
    if (const sky::RelayPlayer* local = sky::RelayNetwork::LocalPlayer()) {
        if (const sky::GameObject* own = FindRelayPlayer(local);
            own != nullptr && glm::distance(own->transform().position(), centre) <= explosionRadius) {
            zk_EventHandler::PlayerLocalShakeEvent(0.3f, 1.0f, 0.25f, false);
        }
    }
}

void zk_Blast::PushBodies() const {
    if (!(explosionForce > 0.0f) || !(explosionRadius > 0.0f)) {
        return;
    }
    const sky::Vector3 centre = transform().position();
    // A body with several colliders turns up once for each of them; this list makes sure it is
    // pushed a single time.
    std::vector<sky::Rigidbody*> pushed;
    for (sky::Collider* collider : sky::Physics::OverlapSphere(
             centre, explosionRadius, sky::Physics::AllLayers, sky::QueryTriggerInteraction::Ignore)) {
        sky::Rigidbody* body = collider->attachedRigidbody();
        if (body == nullptr || body->isKinematic() ||
            std::find(pushed.begin(), pushed.end(), body) != pushed.end()) {
            continue;
        }
        pushed.push_back(body);
        sky::Vector3 away = body->position() - centre;
        const float distance = glm::length(away);
        // A body almost exactly at the centre has no usable direction, so it goes straight up
        // instead of being divided by a length near zero.
        away = distance > 1e-4f ? away / distance : sky::Vector3(0.0f, 1.0f, 0.0f);
        // A collider can reach into the sphere while its body's position lies outside, which would
        // make the share negative without the clamp. At 5 units of a 50 radius the share is 0.9,
        // so a force of 12 becomes 10.8.
        const float share = std::clamp(1.0f - distance / explosionRadius, 0.0f, 1.0f);
        // A little lift, as blasts throw things up as well as out.
        const sky::Vector3 push = glm::normalize(away + sky::Vector3(0.0f, 0.4f, 0.0f));
        body->AddForce(push * explosionForce * share, sky::ForceMode::Impulse);
    }
}

void zk_Blast::WriteState(nlohmann::json& out) const {
    out["explosionDamage"] = explosionDamage;
    out["explosionRadius"] = explosionRadius;
    out["isNetwork"] = isNetwork;
    out["WeaponID"] = WeaponID;
}
