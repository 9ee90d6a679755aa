#pragma once

#include "platform/engine/MathTypes.h"

namespace sky {
class GameObject;
}
class zk_UIReferences;

namespace content {

// The match scoreboard on a HUD canvas: the SCORES button top left (at `button` from the corner) and
// the board over the middle, in one list for every player for himself or in a column per team for the
// modes with teams.
void BuildMatchScoreboard(sky::GameObject& hud, zk_UIReferences& ui, sky::Vector2 button = {30.0f, -228.0f});

}  // namespace content
