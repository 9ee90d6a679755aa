#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace sky {
class AudioListener;
}

// Keeps a camera's listener off until its object touches the ground.
class ativaraudio : public sky::Behaviour {
public:
    std::string TypeName() const override { return "ativaraudio"; }

    sky::Ref<sky::AudioListener> cameraaudio;

    void Start() override;
    void OnTriggerEnter(sky::Collider& other) override;
};
