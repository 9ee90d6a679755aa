#pragma once

#include <string>

#include "platform/engine/Behaviour.h"

// Turns its object about the world's up axis while the pointer drags it (a model shown on screen).
class rotate1 : public sky::Behaviour {
public:
    std::string TypeName() const override { return "rotate1"; }

    float rotSpeed = 20.0f;

    void OnMouseDrag() override;
};
