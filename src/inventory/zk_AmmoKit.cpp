/*
 * Raises the ammunition event at most once per enabling, because Ready stays set until OnEnable
 * clears it. Taken still runs on each entry by the player, whether or not the event was raised.
 */
#include "inventory/zk_AmmoKit.h"

#include <nlohmann/json.hpp>

#include "core/zk_EventHandler.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/SoundBank.h"
#include "platform/engine/physics/Collider.h"

void zk_AmmoKit::OnEnable() {
    Ready = false;
}

void zk_AmmoKit::OnTriggerEnter(sky::Collider& other) {
    if (!IsPlayer(other.gameObject())) {
        return;
    }
    if (!Ready) {
        Ready = true;
        zk_EventHandler::OnAmmo(m_amount);
        // An empty name, or a name the bank has no clip for, makes the pickup silent; the
        // ammunition has already been granted.
        if (!PickSound.empty()) {
            if (auto clip = sky::SoundBank::Current().Get(PickSound)) {
                sky::AudioSource::PlayClipAtPoint(clip, transform().position());
            }
        }
    }
    Taken();
}

void zk_AmmoKit::WriteState(nlohmann::json& out) const {
    out["m_amount"] = m_amount;
    out["m_id"] = m_id;
    out["typekit"] = typekit;
    out["Ready"] = Ready;
}
