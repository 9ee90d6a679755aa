/*
 * Keeps one zone state per App and answers whether a point is inside its circle.
 */
#include "match/ZoneState.h"

#include "platform/engine/App.h"

ZoneState& ZoneState::Of(sky::App& app) {
    return app.Slot<ZoneState>();
}

ZoneState& ZoneState::Current() {
    return Of(sky::App::Current());
}

// Without a zone everywhere is inside. The edge counts as inside: at radius 5, an offset of (3, 4)
// gives 25 <= 25.
bool ZoneState::Inside(const sky::Vector3& point) const {
    if (!present) {
        return true;
    }
    const float dx = point.x - centre.x;
    const float dz = point.z - centre.z;
    return dx * dx + dz * dz <= radius * radius;
}

// Leaves PhaseChanged alone, so its subscribers stay.
void ZoneState::Reset() {
    present = false;
    centre = sky::Vector3(0.0f);
    radius = 0.0f;
    shrinking = false;
    phase = 0;
    targetKnown = false;
    targetCentre = sky::Vector3(0.0f);
    targetRadius = 0.0f;
    secondsToShrink = -1.0f;
}
