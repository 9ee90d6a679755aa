#pragma once

#include <string>

#include "core/GameEnums.h"
#include "platform/engine/Color.h"

// One staff account as the client knows it: a reserved name, its role and the colour of its tag. Its
// password is checked by the room server against the server's own staff configuration, never here.
struct GameTeamInfo {
    std::string UserName;
    StaffRole m_Role = StaffRole::Admin;
    // Colour of the role tag after the staff member's name.
    sky::Color m_Color;
};
