#include "match/Kelt_ZoneDamage.h"

#include "match/Kelt_PlayerHealthManager.h"
#include "match/MatchStatics.h"
#include "match/ZoneState.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/PostProcessVolume.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayView.h"

Kelt_ZoneDamage::Kelt_ZoneDamage() {
    RegisterOperation("DamagePlayer", &Kelt_ZoneDamage::DamagePlayer);
}

void Kelt_ZoneDamage::Start() {
    FindPlayer();
    FindCamera();
    if (_Kelt_Mechanics && !_PHM) {
        _PHM = _Kelt_Mechanics->GetComponent<Kelt_PlayerHealthManager>();
    }
    InvokeRepeating("DamagePlayer", 0.0f, TickRate > 0.0f ? TickRate : 3.0f);
}

void Kelt_ZoneDamage::Update() {
    if (!player) {
        FindPlayer();
    }
    if (!CamPPB) {
        FindCamera();
    }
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
    // The volume told no one of a player it did not know yet: where it stands decides.
    inZone = ZoneState::Current().Inside(found->transform().position());
    UseProfile(inZone ? standardPPP : outsideZonePPP);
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
    CamPPB = eye->GetComponent<sky::PostProcessVolume>();
    if (!CamPPB) {
        CamPPB = &eye->AddComponent<sky::PostProcessVolume>();
    }
    UseProfile(inZone ? standardPPP : outsideZonePPP);
}

bool Kelt_ZoneDamage::IsPlayer(const sky::Collider& other) const {
    return player && !playername.empty() && other.gameObject().name() == playername;
}

void Kelt_ZoneDamage::OnTriggerEnter(sky::Collider& other) {
    if (!IsPlayer(other)) {
        return;
    }
    UseProfile(standardPPP);
    inZone = true;
}

void Kelt_ZoneDamage::OnTriggerExit(sky::Collider& other) {
    if (!IsPlayer(other)) {
        return;
    }
    UseProfile(outsideZonePPP);
    inZone = false;
}

void Kelt_ZoneDamage::UseProfile(const std::shared_ptr<sky::PostProcessProfile>& profile) {
    if (CamPPB) {
        CamPPB->SetProfile(profile);
    }
}

void Kelt_ZoneDamage::DamagePlayer() {
    // No one to hurt before the player's character exists.
    if (!player || !_PHM) {
        return;
    }
    if (!inZone) {
        _PHM->ChangeHealth(-TickDamage);
    } else if (DebugHealth) {
        _PHM->ChangeHealth(100);
    }
}
