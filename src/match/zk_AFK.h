#pragma once

#include <string>

#include "core/zk_PulseBehaviour.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"

class zk_UIReferences;

// Removes a player who stops touching the device during a match: any key held or any move of the
// pointer counts as input; in the last 10 seconds of the allowed idle time the HUD counts down, and
// when it is up the kick handler is marked and the player leaves the match. Switched on and timed by
// the game data.
class zk_AFK : public zk_PulseBehaviour {
public:
    std::string TypeName() const override { return "zk_AFK"; }

    float lastInput = 0.0f;
    sky::Vector3 oldMousePosition{0.0f};
    bool Leaving = false;
    bool Watching = false;
    sky::Ref<zk_UIReferences> UIReferences;
    float AFKTimeLimit = 60.0f;

    void Awake() override;
    void OnUpdate() override;

    void LeaveMatch();
};
