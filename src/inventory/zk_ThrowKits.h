#pragma once

#include <string>

#include "core/GameEnums.h"
#include "core/zk_PulseBehaviour.h"
#include "platform/engine/KeyCode.h"
#include "platform/engine/Ref.h"

namespace sky {
class Transform;
}

// Throws the call beacons that summon an air drop: an Engineer or Support presses `MedKitKey` for a
// medical kit, an Assault or Recon `AmmoKey` for an ammunition kit, while calls of that kind are left.
// The beacon (`Kit`, with a zk_CallEventKit and a rigid body) flies from `InstancePoint` along the
// thrower's forward and, after its wait, calls the drop in where it lies.
class zk_ThrowKits : public zk_PulseBehaviour {
public:
    sky::KeyCode MedKitKey = sky::KeyCode::H;
    sky::KeyCode AmmoKey = sky::KeyCode::J;
    int MedkitAmount = 3;
    int AmmoKitAmount = 3;
    float ForceImpulse = 500.0f;
    std::string MedKitMsn = "Medkit";
    std::string AmmoKitMsn = "AmmoKit";
    std::string Kit;
    sky::Ref<sky::Transform> InstancePoint;
    std::string SpawnSound;
    PlayerClass m_class = PlayerClass::Assault;
    // Off on copies of other players' characters: only the player who throws has keys to press.
    bool onlyWhenMine = true;

    void Start() override;
    void OnUpdate() override;

    std::string TypeName() const override { return "zk_ThrowKits"; }
    void WriteState(nlohmann::json& out) const override;

private:
    void Throw(int type);
};
