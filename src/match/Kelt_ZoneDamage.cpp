/*
 * Tracks in one flag, inZone, whether the player stands in the zone, and drives both the camera's
 * profile and the repeating health tick from it. FindPlayer sets the flag from the zone state, the
 * trigger callbacks change it, and Update works it out again at landing. A character still in the
 * air gets the standard profile and takes no tick, whatever the flag says.
 */
#include "match/Kelt_ZoneDamage.h"

#include "match/CharacterDescent.h"
#include "match/Kelt_PlayerHealthManager.h"
#include "match/MatchStatics.h"
#include "match/ZoneState.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/PostProcessVolume.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayView.h"

Kelt_ZoneDamage::Kelt_ZoneDamage() {
    // Start schedules the tick by this same string, so the two must change together.
    RegisterOperation("DamagePlayer", &Kelt_ZoneDamage::DamagePlayer);
}

void Kelt_ZoneDamage::Start() {
    FindPlayer();
    FindCamera();
    if (_Kelt_Mechanics && !_PHM) {
        _PHM = _Kelt_Mechanics->GetComponent<Kelt_PlayerHealthManager>();
    }
    // A TickRate of zero or less falls back to 3 seconds. Ticks may begin before the player or the
    // bar is found; DamagePlayer ignores those.
    InvokeRepeating("DamagePlayer", 0.0f, TickRate > 0.0f ? TickRate : 3.0f);
}

void Kelt_ZoneDamage::Update() {
    if (!player) {
        FindPlayer();
    }
    const bool airborne = Airborne();
    if (!CamPPB) {
        m_cameraLookIn -= sky::Time::deltaTime();
        // FindPlayer sets the countdown to zero, so a player found above gets a camera look in
        // this same frame. FindCamera may still use the old m_airborne here; the block below then
        // applies the profile again with the new one.
        if (m_cameraLookIn <= 0.0f || airborne != m_airborne) {
            m_cameraLookIn = CameraLookInterval;
            FindCamera();
        }
    }
    if (airborne != m_airborne) {
        m_airborne = airborne;
        // On the ground at last: no trigger told of the way in or out while the character flew, so
        // where it landed decides.
        if (!airborne && player && ZoneState::Current().present) {
            inZone = ZoneState::Current().Inside(player->transform().position());
        }
        UseProfile(airborne || inZone ? standardPPP : outsideZonePPP);
    }
}

bool Kelt_ZoneDamage::Airborne() const {
    if (!player) {
        return false;
    }
    const CharacterDescent* descent = player->GetComponent<CharacterDescent>();
    // A character with no CharacterDescent counts as being on the ground, so the zone applies to
    // it at once.
    return descent != nullptr && descent->phase() != CharacterDescent::kLanded;
}

void Kelt_ZoneDamage::FindPlayer() {
    sky::GameObject* found = nullptr;
    if (sky::RelayView* view =
            Match().m_view >= 0 ? sky::RelayNetwork::GetRelayView(Match().m_view) : nullptr) {
        found = &view->gameObject();
    }
    if (found == nullptr) {
        found = sky::GameObject::FindWithTag("Player");
    }
    if (found == nullptr) {
        return;
    }
    player = found;
    playername = found->name();
    // m_airborne is refreshed along with inZone below, so Update does not take the new player's
    // state for a take-off or landing.
    m_cameraLookIn = 0.0f;
    // The volume told no one of a player it did not know yet: where it stands decides.
    inZone = ZoneState::Current().Inside(found->transform().position());
    m_airborne = Airborne();
    UseProfile(m_airborne || inZone ? standardPPP : outsideZonePPP);
}

void Kelt_ZoneDamage::FindCamera() {
    sky::GameObject* eye = sky::GameObject::Find("FirstPersonCharacter");
    if (eye == nullptr) {
        sky::Camera* camera = sky::Camera::main();
        // Only the player's own camera takes the zone's look, not the room's or the aircraft's.
        if (camera == nullptr || !player || !camera->transform().IsChildOf(player->transform())) {
            return;
        }
        eye = &camera->gameObject();
    }
    // The eye's own volume is used if it has one, otherwise one is added; once CamPPB is set,
    // Update stops searching.
    CamPPB = eye->GetComponent<sky::PostProcessVolume>();
    if (!CamPPB) {
        CamPPB = &eye->AddComponent<sky::PostProcessVolume>();
    }
    UseProfile(m_airborne || inZone ? standardPPP : outsideZonePPP);
}

bool Kelt_ZoneDamage::IsPlayer(const sky::Collider& other) const {
    return player && !playername.empty() && other.gameObject().name() == playername;
}

void Kelt_ZoneDamage::OnTriggerEnter(sky::Collider& other) {
    if (!IsPlayer(other)) {
        return;
    }
    inZone = true;
    UseProfile(standardPPP);
}

void Kelt_ZoneDamage::OnTriggerExit(sky::Collider& other) {
    if (!IsPlayer(other)) {
        return;
    }
    inZone = false;
    // Leaving the volume in the air clears the flag but keeps the standard look until landing.
    UseProfile(m_airborne ? standardPPP : outsideZonePPP);
}

void Kelt_ZoneDamage::UseProfile(const std::shared_ptr<sky::PostProcessProfile>& profile) {
    if (CamPPB) {
        CamPPB->SetProfile(profile);
    }
}

void Kelt_ZoneDamage::DamagePlayer() {
    // No one to hurt before the player's character exists.
    if (!player || !_PHM || Airborne()) {
        return;
    }
    if (!inZone) {
        _PHM->ChangeHealth(-TickDamage);
    } else if (DebugHealth) {
        _PHM->ChangeHealth(100);
    }
}
