#pragma once

#include "core/GameEnums.h"
#include "platform/engine/MathTypes.h"

namespace sky {
class GameObject;
}
class zk_FlagInfo;

namespace content {

// A team's flag for capture the flag, standing at `home`: a pole with a banner in the team's colour,
// a floating marker over it, a touch trigger and its networked view (a scene view: build it at the
// same point of the scene on every client). Its base plate stays where it stands.
zk_FlagInfo& BuildFlag(Team team, const sky::Vector3& home, float returnTime = 10.0f);

}  // namespace content
