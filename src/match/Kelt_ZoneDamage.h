#pragma once

#include <memory>
#include <string>

#include "match/Kelt_PlayerHealthManager.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/render/PostProcessProfile.h"
#include "platform/engine/render/PostProcessVolume.h"

namespace sky {
class Collider;
}  // namespace sky

// On the safe zone's trigger volume: every `TickRate` seconds it lowers the zone's health bar by
// `TickDamage` while the local player is outside the volume, and it swaps the player's camera to the
// outside look when the player leaves and back when the player comes in. With `DebugHealth` (a
// designer's aid, off unless set) a tick inside fills the bar instead.
//
// The player is the local player's character (the game manager's view), or the object tagged
// "Player"; the camera is the object named "FirstPersonCharacter", or the main camera. Both are looked
// for again while they are missing, since the character comes long after the scene: the player on every
// frame, the camera (a search of the whole scene by name, for a look alone) every `CameraLookInterval`
// seconds and at once when the player turns up or lands.
class Kelt_ZoneDamage : public sky::Behaviour {
public:
    Kelt_ZoneDamage();
    std::string TypeName() const override { return "Kelt_ZoneDamage"; }

    sky::Ref<sky::GameObject> player;
    std::string playername;
    std::shared_ptr<sky::PostProcessProfile> outsideZonePPP;
    std::shared_ptr<sky::PostProcessProfile> standardPPP;
    sky::Ref<sky::PostProcessVolume> CamPPB;
    float TickRate = 3.0f;
    int TickDamage = 1;
    sky::Ref<sky::GameObject> _Kelt_Mechanics;
    sky::Ref<Kelt_PlayerHealthManager> _PHM;
    bool inZone = false;
    bool DebugHealth = false;
    float CameraLookInterval = 0.5f;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(sky::Collider& other) override;
    void OnTriggerExit(sky::Collider& other) override;
    void DamagePlayer();

private:
    void FindPlayer();
    void FindCamera();
    void UseProfile(const std::shared_ptr<sky::PostProcessProfile>& profile);
    bool IsPlayer(const sky::Collider& other) const;
    // Aboard the aircraft or still coming down: the zone is a thing of the ground.
    bool Airborne() const;

    bool m_airborne = false;
    float m_cameraLookIn = 0.0f;
};
