#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

// The view's kick: each shot tips a pivot above the weapons upwards by the gun's recoil, and the pivot
// settles back while the gun does not fire. At start it puts a pivot object named "Recoil" between
// itself and its parent.
class zk_Recoil final : public sky::Behaviour {
public:
    float MaxRecoil = 5.0f;
    float RecoilSpeed = 2.0f;

    sky::Ref<sky::Transform> m_Transform;
    sky::Vector3 RecoilRot{0.0f};
    float Recoil = 0.0f;

    void SetRecoil(float amount, float speed);

    void Start() override;
    void Update() override;

    std::string TypeName() const override { return "zk_Recoil"; }
};
