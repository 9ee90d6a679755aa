#pragma once

#include <string>

#include "platform/engine/Behaviour.h"

// A free-flying camera: the movement axes fly along the view, Space rises and left Shift sinks, the
// mouse turns the view and the wheel zooms (the field of view of the object's camera).
class cameraMovements : public sky::Behaviour {
public:
    std::string TypeName() const override { return "cameraMovements"; }

    float speedKey = 50.0f;
    float speedMouse = 50.0f;

    void Update() override;
};
