#pragma once

#include <string>

#include "core/GameEnums.h"
#include "platform/engine/Color.h"

// One staff account. Password holds only an Argon2id hash string (see StaffPassword); the game data
// refuses anything else, so a password never sits in the data file in the clear.
struct GameTeamInfo {
    std::string UserName;
    StaffRole m_Role = StaffRole::Admin;
    std::string Password;
    // Colour of the role tag after the staff member's name.
    sky::Color m_Color;
};
