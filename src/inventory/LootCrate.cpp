/*
 * Finds the ground once at the start, then lowers the crate each frame until it gets there. Land
 * is the single end of both paths, and m_landed stops further movement.
 */
#include "inventory/LootCrate.h"

#include <nlohmann/json.hpp>

#include "inventory/LootItem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioSource.h"

void LootCrate::Start() {
    sky::Vector3 ground;
    // The ray starts 0.1 above the crate, so one already resting on the ground still finds it.
    m_hasGround =
        LootItem::GroundBelow(transform().position() + sky::Vector3(0.0f, 0.1f, 0.0f), maxFall, ground);
    m_groundY = ground.y;
    if (!m_hasGround) {
        // Nothing below to land on: open where it is rather than fall forever.
        Land();
    }
}

void LootCrate::Update() {
    if (m_landed) {
        return;
    }
    sky::Vector3 position = transform().position();
    position.y -= fallSpeed * sky::Time::deltaTime();
    // A long frame could carry the crate past the ground, so the height is set exactly to it.
    if (position.y <= m_groundY) {
        position.y = m_groundY;
        transform().SetPosition(position);
        Land();
        return;
    }
    transform().SetPosition(position);
}

void LootCrate::Land() {
    m_landed = true;
    if (contents) {
        contents->SetActive(true);
    }
    if (landSound) {
        landSound->Play();
    }
}

void LootCrate::WriteState(nlohmann::json& out) const {
    out["landed"] = m_landed;
}
