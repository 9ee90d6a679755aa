/*
 * On each update, writes one line with the character's health and its distance to the zone's edge,
 * measured on the ground plane so that height does not count.
 */
#include "content/scenes/ZoneSceneReadout.h"

#include <cmath>

#include <fmt/format.h>

#include "match/ZoneState.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace content {

void ZoneSceneReadout::Update() {
    if (!Health || !Label) {
        return;
    }
    const ZoneState& zone = ZoneState::Current();
    const sky::Vector3 at = Health->transform().position();
    // Positive inside and negative outside: standing 55 m from the centre of a 70 m zone gives 15.
    // Exactly on the edge counts as inside.
    const float edge = zone.radius - std::hypot(at.x - zone.centre.x, at.z - zone.centre.z);
    const std::string where = !zone.present  ? std::string()
                              : edge >= 0.0f ? fmt::format("INSIDE THE ZONE, {:.0f} M FROM ITS EDGE", edge)
                                             : fmt::format("OUTSIDE THE ZONE BY {:.0f} M", -edge);
    Label->SetText(fmt::format("HEALTH {:.0f}    {}", Health->Health, where));
}

}  // namespace content
