#pragma once

#include <string>

#include "platform/engine/Behaviour.h"

// Keeps the game full screen, in a borderless window.
class testetela : public sky::Behaviour {
public:
    std::string TypeName() const override { return "testetela"; }

    void Update() override;
};
