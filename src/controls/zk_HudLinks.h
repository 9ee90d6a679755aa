#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

// The heads-up display's parts that the first-person player writes: the ladder's jump-off button,
// the fire-mode label, the sniper scope image with its distance label, and the ammunition labels.
// The match HUD fills them when it wakes; a part it does not have stays empty and the player skips
// it, so the player also runs without any HUD.
struct zk_HudLinks {
    sky::Ref<sky::GameObject> JumpLadder;
    sky::Ref<sky::Text> FireTypeText;
    sky::Ref<sky::Image> SniperScope;
    sky::Ref<sky::Text> ScopeDistanceText;
    sky::Ref<sky::Text> AmmoText;
    sky::Ref<sky::Text> ClipText;

    // The current App's links.
    static zk_HudLinks& Current();
};
