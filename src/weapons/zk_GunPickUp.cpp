#include "weapons/zk_GunPickUp.h"

#include <nlohmann/json.hpp>

#include "core/zk_PlayerHudLinks.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/KeyCode.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/Collider.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayView.h"
#include "weapons/zk_GunManager.h"
#include "weapons/zk_PickGunManager.h"

namespace {

// Whether the collider belongs to the local player's own object, and that player carries guns to
// take this one into: the battle-royale character is tagged "Player" too, but has no gun manager, and
// a pickup it sent would only make the weapon vanish for everyone.
bool IsLocalPlayer(sky::Collider& other) {
    if (!other.gameObject().CompareTag("Player") ||
        other.transform().root().gameObject().GetComponentInChildren<zk_GunManager>(true) == nullptr) {
        return false;
    }
    const sky::RelayView* view = other.gameObject().GetComponentInParent<sky::RelayView>();
    if (view == nullptr) {
        return !sky::RelayNetwork::InRoom();
    }
    return !sky::RelayNetwork::InRoom() || view->isMine();
}

}  // namespace

void zk_GunPickUp::Start() {
    StartRoutine(Block());
    if (AutoDestroy) {
        sky::Object::Destroy(gameObject(), DestroyIn);
    }
}

sky::Routine zk_GunPickUp::Block() {
    // A weapon that has just appeared (thrown down, or swapped away) cannot be taken at once.
    PickupOnCollide = false;
    co_await sky::Seconds(3.0f);
    PickupOnCollide = true;
}

void zk_GunPickUp::OnTriggerEnter(sky::Collider& other) {
    if (taken || !PickupOnCollide || !IsLocalPlayer(other)) {
        return;
    }
    Into = true;
    ShowLabel(true);
}

void zk_GunPickUp::OnTriggerExit(sky::Collider& other) {
    if (!other.gameObject().CompareTag("Player")) {
        return;
    }
    Into = false;
    ShowLabel(false);
}

void zk_GunPickUp::Update() {
    if (Into && !taken && sky::Input::GetKeyDown(sky::KeyCode::E)) {
        Pickup();
    }
}

void zk_GunPickUp::Pickup() {
    if (SentPickup || taken) {
        return;
    }
    SentPickup = true;
    if (zk_PickGunManager* manager = sky::GameObject::FindObjectOfType<zk_PickGunManager>()) {
        manager->SendPickUp(gameObject().name(), GunID, *this);
    }
    SentPickup = false;
    Into = false;
    ShowLabel(false);
}

void zk_GunPickUp::ShowLabel(const bool show) const {
    zk_PlayerHudLinks& hud = zk_PlayerHudLinks::Current();
    if (sky::GameObject* panel = hud.PickUpPanel.get()) {
        panel->SetActive(show);
    }
    if (show) {
        if (sky::Text* text = hud.PickUpText.get()) {
            text->SetText(zk_PickGunManager::PickUpLabel(GunID));
        }
    }
    hud.OnPickUpLabel.Invoke(show, show ? GunID : -1);
}

void zk_GunPickUp::WriteState(nlohmann::json& out) const {
    out["GunID"] = GunID;
    out["PickupOnCollide"] = PickupOnCollide;
    out["Into"] = Into;
    out["Clips"] = Info.Clips;
    out["Bullets"] = Info.Bullets;
    out["taken"] = taken;
}
