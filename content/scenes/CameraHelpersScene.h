#pragma once

#include <string>

#include "platform/engine/Behaviour.h"

namespace content {

// Flies its object round a circle of `radius` about where it started, at its height.
class CircleFlight : public sky::Behaviour {
public:
    std::string TypeName() const override { return "CircleFlight"; }

    float radius = 12.0f;
    float degreesPerSecond = 30.0f;

    void Start() override;
    void Update() override;

private:
    float m_angle = 0.0f;
    float m_centerX = 0.0f;
    float m_centerZ = 0.0f;
};

// The camera and input helpers on one field ("CameraHelpers"): a free-flying camera, the frame-rate
// read-out, a weapon model to turn by dragging it, nine crates scattered at start and a small aircraft
// whose shadow follows it on the ground.
void BuildCameraHelpersScene();

}  // namespace content
