/*
 * Turns a key press into a thrown beacon, provided the player's class and remaining count allow
 * it. Start reads the chosen class once, and OnUpdate tests against that copy. A class belongs to
 * only one of the two pairs, so one update throws at most one beacon.
 */
#include "inventory/zk_ThrowKits.h"

#include <nlohmann/json.hpp>

#include "controls/zk_RoomMenuView.h"
#include "core/zk_CallEventKit.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/SoundBank.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/relay/RelayView.h"

void zk_ThrowKits::Start() {
    m_class = static_cast<PlayerClass>(zk_RoomMenuView::ChosenClass());
}

void zk_ThrowKits::OnUpdate() {
    // With no relay view there is no owner to compare, so the throw keys work.
    if (onlyWhenMine && relayView() != nullptr && !relayView()->isMine()) {
        return;
    }
    const bool medical = sky::Input::GetKeyDown(MedKitKey) && !Kit.empty() && MedkitAmount > 0;
    if (medical && (m_class == PlayerClass::Engineer || m_class == PlayerClass::Support)) {
        Throw(0);
    }
    const bool ammo = sky::Input::GetKeyDown(AmmoKey) && !Kit.empty() && AmmoKitAmount > 0;
    if (ammo && (m_class == PlayerClass::Assault || m_class == PlayerClass::Recon)) {
        Throw(1);
    }
}

// Type 0 is medical and anything else ammunition. Neither the count nor Kit is checked here, so
// callers must do that first.
void zk_ThrowKits::Throw(const int type) {
    (type == 0 ? MedkitAmount : AmmoKitAmount) -= 1;
    // Without an InstancePoint the beacon starts at the thrower's own position.
    const sky::Vector3 at = InstancePoint ? InstancePoint->position() : transform().position();
    sky::GameObject* beacon = sky::Templates::Instantiate(Kit, at, sky::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    if (beacon == nullptr) {
        return;
    }
    if (zk_CallEventKit* caller = beacon->GetComponent<zk_CallEventKit>()) {
        caller->m_type = type;
        caller->m_text = type == 0 ? MedKitMsn : AmmoKitMsn;
    }
    if (sky::Rigidbody* body = beacon->GetComponent<sky::Rigidbody>()) {
        // The direction is the thrower's forward, not that of InstancePoint: forward (0, 0, 1)
        // with ForceImpulse 500 gives (0, 0, 500).
        body->AddForce(transform().forward() * ForceImpulse);
    }
    if (!SpawnSound.empty()) {
        if (auto clip = sky::SoundBank::Current().Get(SpawnSound)) {
            sky::AudioSource::PlayClipAtPoint(clip, transform().position());
        }
    }
}

void zk_ThrowKits::WriteState(nlohmann::json& out) const {
    out["MedkitAmount"] = MedkitAmount;
    out["AmmoKitAmount"] = AmmoKitAmount;
    out["m_class"] = static_cast<int>(m_class);
}
