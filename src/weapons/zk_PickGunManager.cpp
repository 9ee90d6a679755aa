/*
 * Turns throws and pickups into room messages and carries them out as they arrive. In a room,
 * TrownGun and SendPickUp send an RPC; outside one they call the same handler directly, so both
 * cases share one path. TrowGunRPC creates the pickup under a name built from the prefab and the
 * thrower's suffix, and PickUp later finds it by that name. The name is therefore the link between
 * the two messages and has to come out the same on each client.
 */
#include "weapons/zk_PickGunManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <fmt/format.h>

#include "core/zk_EventHandler.h"
#include "core/zk_GameData.h"
#include "core/zk_GameTexts.h"
#include "match/MatchStatics.h"
#include "platform/engine/App.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayPlayer.h"
#include "platform/relay/RelayView.h"
#include "weapons/zk_GunPickUp.h"

namespace {

// The result points into the game data's list itself. It is null when there is no game data or the
// id is outside the list, so the handlers also use it to test an id that came over the network.
const zk_GunInfo* WeaponAt(const int id) {
    const zk_GameData* data = zk_GameData::Instance();
    if (data == nullptr || id < 0 || id >= static_cast<int>(data->AllWeapons.size())) {
        return nullptr;
    }
    return &data->AllWeapons[static_cast<std::size_t>(id)];
}

int ClampAmmo(const int value) {
    return std::clamp(value, 0, zk_PickGunManager::kMaxAmmo);
}

bool FinitePosition(const sky::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::string WithoutClone(std::string name) {
    static constexpr std::string_view kClone = "(Clone)";
    if (const std::size_t at = name.find(kClone); at != std::string::npos) {
        name.erase(at, kClone.size());
    }
    return name;
}

}  // namespace

// These strings have to match the names given to view->RPC below, since a message is tied to its
// handler by name.
zk_PickGunManager::zk_PickGunManager() {
    RegisterRpc("TrowGunRPC", &zk_PickGunManager::TrowGunRPC);
    RegisterRpc("PickUp", &zk_PickGunManager::PickUp);
}

// An unknown id gives a label with an empty weapon name. The finished text is upper-cased as a
// whole, markup included, and the lambda takes unsigned char because toupper is undefined for
// negative values.
std::string zk_PickGunManager::PickUpLabel(const int gunId) {
    const zk_GunInfo* info = WeaponAt(gunId);
    std::string label = fmt::format(fmt::runtime(std::string(zk_GameTexts::PickUpWeapon)),
                                    info != nullptr ? info->Name : std::string());
    std::transform(label.begin(), label.end(), label.begin(),
                   [](const unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return label;
}

// --- throwing ---

void zk_PickGunManager::TrownGun(const int id, const sky::Vector3& position,
                                 const std::array<int, 2>& state) {
    // The third value is the thrower's view, which TrowGunRPC reads as state[2] to find the player
    // who threw.
    const sky::wire::IntArray info{state[0], state[1], Match().m_view};
    // The random part is drawn once by the thrower and sent along; if each client drew its own,
    // the pickup's names would differ and a later PickUp could not find it.
    const std::string suffix = LocalName() + std::to_string(sky::Random::Range(0, 9999));
    sky::RelayView* view = relayView();
    if (view == nullptr || !sky::RelayNetwork::InRoom()) {
        TrowGunRPC(id, position, suffix, info);
        return;
    }
    view->RPC("TrowGunRPC", sky::RpcTarget::AllBuffered, id, position, suffix, info);
}

void zk_PickGunManager::TrowGunRPC(const int id, const sky::Vector3 position, std::string suffix,
                                   sky::wire::IntArray state) {
    const zk_GunInfo* weapon = WeaponAt(id);
    // The length is tested before state[0] to state[2] are read, and a refused message leaves the
    // scene as it was.
    if (weapon == nullptr || state.size() != 3 || !FinitePosition(position)) {
        sky::Debug::LogError(
            fmt::format("A thrown weapon with id {} and {} values was refused", id, state.size()));
        return;
    }
    if (weapon->PickUpPrefab.empty() || !app().templates().Has(weapon->PickUpPrefab)) {
        sky::Debug::LogError(
            fmt::format("The weapon: '{}' not have a pick up prefab in Gun info", weapon->Name));
        return;
    }
    if (suffix.size() > kMaxNameLength) {
        suffix.resize(kMaxNameLength);
    }
    // The thrower may not be found. The pickup is still created then, but without the collision
    // exemptions and the forward push.
    const sky::GameObject* thrower = FindPlayerRoot(state[2]);
    sky::GameObject* pickup = sky::Templates::Instantiate(weapon->PickUpPrefab, position);
    if (pickup == nullptr) {
        return;
    }
    if (thrower != nullptr) {
        if (const sky::Collider* own = pickup->GetComponent<sky::Collider>()) {
            // The pickup can appear inside the thrower's body, so its collider ignores the
            // thrower's colliders before the force is applied.
            for (const sky::Collider* collider : thrower->GetComponentsInChildren<sky::Collider>(true)) {
                sky::Physics::IgnoreCollision(*collider, *own, true);
            }
        }
        if (sky::Rigidbody* body = pickup->GetComponent<sky::Rigidbody>()) {
            body->AddForce(thrower->transform().forward() * ForceImpulse);
        }
    }
    if (zk_GunPickUp* gun = pickup->GetComponent<zk_GunPickUp>()) {
        // Values from the message are brought into range rather than refused: 12000 becomes 9999
        // and -3 becomes 0.
        gun->Info.Clips = ClampAmmo(state[0]);
        gun->Info.Bullets = ClampAmmo(state[1]);
    }
    pickup->SetName(WithoutClone(weapon->PickUpPrefab) + suffix);
    pickup->transform().SetParent(&transform(), true);
}

// --- picking up ---

void zk_PickGunManager::SendPickUp(const std::string& objectName, const int id, const zk_GunPickUp& pickup) {
    const sky::wire::IntArray ammo{pickup.Info.Clips, pickup.Info.Bullets};
    sky::RelayView* view = relayView();
    if (view == nullptr || !sky::RelayNetwork::InRoom()) {
        // PickUp expects a sender, so the direct call supplies the local player and the weapon
        // goes to this client.
        sky::RelayMessageInfo local;
        local.sender = sky::RelayNetwork::LocalPlayer();
        PickUp(objectName, id, ammo, local);
        return;
    }
    // In the room's order on every client, the picker too: of two players who reach for one weapon,
    // the one whose request the room took first has it.
    view->RPC("PickUp", sky::RpcTarget::AllBufferedViaServer, objectName, id, ammo);
}

zk_GunPickUp* zk_PickGunManager::FindPickUp(const std::string& objectName) const {
    // Pickups already taken are passed over, so a later request cannot match an object that is on
    // its way out.
    for (zk_GunPickUp* pickup : sky::GameObject::FindObjectsOfType<zk_GunPickUp>()) {
        if (!pickup->taken && !pickup->gameObject().destroyed() &&
            pickup->gameObject().name() == objectName) {
            return pickup;
        }
    }
    return nullptr;
}

void zk_PickGunManager::PickUp(std::string objectName, const int id, sky::wire::IntArray ammo,
                               const sky::RelayMessageInfo& info) {
    // The id and the ammunition array are checked for form, but the record below is filled from
    // the pickup's own GunID and Info.
    if (objectName.size() > kMaxNameLength || ammo.size() != 2 || WeaponAt(id) == nullptr) {
        sky::Debug::LogError(
            fmt::format("A pickup of weapon {} with {} values was refused", id, ammo.size()));
        return;
    }
    zk_GunPickUp* pickup = FindPickUp(objectName);
    // A second request for the same weapon ends here once the first has marked it taken, and its
    // sender receives nothing.
    if (pickup == nullptr) {
        sky::Debug::LogError("This Gun does not exist in this scene");
        return;
    }
    // Marked before the event is raised, so a request made while handlers run no longer finds this
    // pickup.
    pickup->taken = true;
    // A message without a sender counts as the local player's only outside a room.
    const bool mine = info.sender == nullptr ? !sky::RelayNetwork::InRoom() : info.sender->isLocal();
    if (mine) {
        zk_OnPickUpInfo record;
        record.ID = pickup->GunID;
        // The record points at the pickup's object, which is why the event goes out before
        // Destroy.
        record.ItemObject = &pickup->gameObject();
        record.Clips = ClampAmmo(pickup->Info.Clips);
        record.Bullets = ClampAmmo(pickup->Info.Bullets);
        ++m_received;
        zk_EventHandler::ePickUpGun(record);
    }
    sky::Object::Destroy(pickup->gameObject());
}
