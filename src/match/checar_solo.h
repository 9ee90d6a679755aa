#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

class parachute;

// The skydiving rig's ground detector: the first collider tagged "Ground" in its trigger is the
// landing.
class checar_solo : public sky::Behaviour {
public:
    std::string TypeName() const override { return "checar_solo"; }

    int numero = 0;
    sky::Ref<parachute> teste1;

    void OnTriggerEnter(sky::Collider& other) override;
};
