/*
 * Plain data that passes through zk_HudFeed, from the code that builds a line to the code that
 * shows it.
 */
#pragma once

#include <string>

#include "platform/engine/Color.h"

// One line of the kill feed.
struct KillFeed {
    std::string Killer;
    std::string Killed;
    std::string HowKill;
    bool HeatShot = false;
    int GunID = 0;
    sky::Color KillerColor = sky::Color::White();
    sky::Color KilledColor = sky::Color::White();
    float TimeToShow = 0.0f;
};
