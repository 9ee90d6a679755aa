#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/MathTypes.h"

// Carries the weapon into its sprint pose while the player runs on the ground without firing or
// aiming (a pose of its own while reloading), and back to rest otherwise. It sits on a child of the
// gun's object.
class zk_WeaponMovements final : public sky::Behaviour {
public:
    sky::Vector3 moveTo{0.05f, -0.06f, -0.02f};
    sky::Vector3 rotateTo{12.0f, -35.0f, 10.0f};
    sky::Vector3 moveToReload{0.02f, -0.04f, 0.0f};
    sky::Vector3 rotateToReload{6.0f, -15.0f, 4.0f};
    float swayIn = 2.0f;
    float swayOut = 5.0f;

    sky::Quaternion DefaultRot{1.0f, 0.0f, 0.0f, 0.0f};
    sky::Vector3 DefaultPos{0.0f};

    void Awake() override;
    void Update() override;

    std::string TypeName() const override { return "zk_WeaponMovements"; }
};
