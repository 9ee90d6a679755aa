/*
 * Moves an aircraft along a looping straight path by a progress fraction. Update advances the
 * fraction and Place turns it into positions, so both markers are needed for any movement.
 */
#include "match/AircraftFlight.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vectors.h"

void AircraftFlight::OnEnable() {
    // Placed at once, so the aircraft is on its path before its first Update.
    Place();
    if (ReplacesCamera) {
        ReplacesCamera->SetActive(false);
    }
}

void AircraftFlight::Update() {
    if (!PathStart || !PathEnd) {
        return;
    }
    const float length =
        sky::Vec3::Distance(PathStart->transform().position(), PathEnd->transform().position());
    if (length > 0.0f) {
        // Dividing by the length keeps the speed in units per second: at 40 over a 400 unit path,
        // progress grows by 0.1 a second.
        m_progress += Speed * sky::Time::deltaTime() / length;
        if (m_progress > 1.0f) {
            // Subtracting 1 keeps the overshoot, so 1.02 continues at 0.02.
            m_progress -= 1.0f;
        }
    }
    Place();
    for (const auto& propeller : Propellers) {
        if (propeller) {
            propeller->transform().Rotate(sky::Vector3(0.0f, 0.0f, 1440.0f * sky::Time::deltaTime()));
        }
    }
}

void AircraftFlight::Place() {
    if (!PathStart || !PathEnd) {
        return;
    }
    const sky::Vector3 from = PathStart->transform().position();
    const sky::Vector3 to = PathEnd->transform().position();
    const sky::Vector3 at = from + (to - from) * m_progress;
    transform().SetPosition(at);
    transform().LookAt(to);
    if (JumpPoint) {
        JumpPoint->transform().SetPosition(at - sky::Vector3(0.0f, JumpDrop, 0.0f));
        JumpPoint->transform().SetRotation(transform().rotation());
    }
}
