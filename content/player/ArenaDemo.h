#pragma once

#include <string>

#include "platform/engine/Behaviour.h"

namespace content {

// Plays a device of the arena by itself, as a sparring partner: it runs and strafes while it turns to
// the nearest other player, fires the rifle at them in bursts, lobs a grenade from the launcher, and
// starts over after each of its own respawns. It works the same controls a player would (keys, the
// look axes and the mouse buttons).
class ArenaDemo final : public sky::Behaviour {
public:
    // Seconds of the sparring round; it repeats.
    float RoundSeconds = 16.0f;

    void Update() override;

    std::string TypeName() const override { return "ArenaDemo"; }

private:
    void Aim(float gain, bool lob);

    float m_time = 0.0f;
    int m_view = -1;
};

}  // namespace content
