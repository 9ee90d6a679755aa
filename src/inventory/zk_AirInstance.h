#pragma once

#include <string>

#include "core/zk_PulseBehaviour.h"
#include "platform/engine/MathTypes.h"

// The flying carrier of an air drop: once given its target it closes in on it every frame, and on
// arrival it leaves a medical kit (type 0) or an ammunition kit (type 1) there, with its impact
// effect and sound, and goes. A type without a kit leaves nothing.
class zk_AirInstance : public zk_PulseBehaviour {
public:
    sky::Vector3 m_Position{0.0f};
    float m_speed = 100.0f;
    bool InfoRecive = false;
    std::string MedKit;
    std::string AmmoKit;
    std::string ImpactEffect;
    std::string ImpactSound;
    int m_type = 0;
    // The name the left kit takes on every client (see zk_AirInstantiator::KitName); empty: its own.
    std::string kitName;

    void SepUp(sky::Vector3 t_pos, float t_speed, int type);

    void OnUpdate() override;

    std::string TypeName() const override { return "zk_AirInstance"; }
    void WriteState(nlohmann::json& out) const override;

private:
    void Arrive();
};
