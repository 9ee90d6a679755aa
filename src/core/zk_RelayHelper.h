#pragma once

#include "core/GameEnums.h"
#include "platform/engine/Behaviour.h"

// Base of the shooter core's networked components. It caches the room's game mode; the networked
// view and the room and player operations sit on top of the networking client.
class zk_RelayHelper : public sky::Behaviour {
public:
    GameMode mGameMode = GameMode::FFA;
};
