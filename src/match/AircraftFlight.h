#pragma once

#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace sky {
class GameObject;
}

// Flies the aircraft from one path marker to the other at a steady speed, facing where it goes, and
// starts again at the first marker when it passes the second. The jump point rides below it, so a
// player who jumps appears under the aircraft; the propellers spin while it flies.
class AircraftFlight : public sky::Behaviour {
public:
    std::string TypeName() const override { return "AircraftFlight"; }

    sky::Ref<sky::GameObject> PathStart;
    sky::Ref<sky::GameObject> PathEnd;
    float Speed = 40.0f;
    sky::Ref<sky::GameObject> JumpPoint;
    float JumpDrop = 6.0f;
    std::vector<sky::Ref<sky::GameObject>> Propellers;
    // The camera that the aircraft's own camera takes over from when the aircraft appears (one view,
    // one listener at a time).
    sky::Ref<sky::GameObject> ReplacesCamera;

    void OnEnable() override;
    void Update() override;

    // How far along the path the aircraft is, 0 to 1.
    float progress() const { return m_progress; }

private:
    void Place();

    float m_progress = 0.0f;
};
