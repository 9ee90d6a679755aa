#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"

namespace sky {

// What one hit did: where it struck, how hard, who dealt it and to whom. `type` is the hit's kind as
// the weapon reports it (the gun type of the weapon that fired, or a kind the game chooses), and
// `reactionDelay` how long the victim stays in its hit reaction.
struct HitInfo {
    Vector3 position{0.0f};
    Vector3 normal{0.0f};
    float damage = 0.0f;
    Ref<GameObject> attacker;
    Ref<GameObject> target;
    int type = 0;
    float reactionDelay = 0.0f;
};

}  // namespace sky
