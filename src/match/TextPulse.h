#pragma once

#include <string>

#include "platform/engine/Behaviour.h"

// Beats its object's scale once a second while enabled: the countdown's animation.
class TextPulse : public sky::Behaviour {
public:
    std::string TypeName() const override { return "TextPulse"; }

    float Amount = 0.25f;

    void OnDisable() override;
    void Update() override;

private:
    float m_time = 0.0f;
};
