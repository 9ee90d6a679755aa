#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/MathTypes.h"

namespace sky {
class App;
}

// The safe zone as the match's other parts read it (the minimap, the HUD's announcements, the bots,
// the simulator): one per App, kept up to date every frame by the scene's zone circle. `present` is
// false in a scene without a zone.
struct ZoneState {
    static ZoneState& Of(sky::App& app);
    static ZoneState& Current();

    bool present = false;
    // The circle now: its centre on the ground plane (y is the wall's foot) and radius.
    sky::Vector3 centre{0.0f};
    float radius = 0.0f;
    bool shrinking = false;
    // Shrinks begun so far (0 before the first).
    int phase = 0;
    // Where the current (or next, once known) shrink ends.
    bool targetKnown = false;
    sky::Vector3 targetCentre{0.0f};
    float targetRadius = 0.0f;
    // Seconds of waiting left before the next shrink; negative when none is coming.
    float secondsToShrink = -1.0f;

    // Whether a point is inside the circle (on the ground plane).
    bool Inside(const sky::Vector3& point) const;

    // Raised with the phase when a shrink begins (closing true) and when it ends (false).
    sky::Event<int, bool> PhaseChanged;
    // Reset when a scene with a zone starts, so no state of an earlier match shows.
    void Reset();
};
