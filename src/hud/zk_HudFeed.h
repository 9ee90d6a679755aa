#pragma once

#include <functional>
#include <string>

#include "hud/KillFeed.h"

// Where the HUD's display components hand their lines: the match HUD fills it while enabled, and a
// line with nobody to show it is dropped.
struct zk_HudFeed {
    std::function<void(const KillFeed&)> SetKillFeed;
    std::function<void(const std::string&)> AddLeftNotifier;

    // The current App's feed.
    static zk_HudFeed& Current();
};
