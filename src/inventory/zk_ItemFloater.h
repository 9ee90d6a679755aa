#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Routine.h"

// Bobs a pickup up and down: from where it is when enabled up by `amount` over `speed` seconds and
// back, forever.
class zk_ItemFloater : public sky::Behaviour {
public:
    float amount = 1.0f;
    float speed = 4.0f;

    void OnEnable() override;

    std::string TypeName() const override { return "zk_ItemFloater"; }
    void WriteState(nlohmann::json& out) const override;

private:
    sky::Routine Float();
};
