#pragma once

#include "core/GameEnums.h"

// The match's static fields, one set per App (each device has its own); they outlive a scene.
struct MatchStatics {
    // zk_GameManager: the local character's view id (-1 when none), alive, suicides, spawned once.
    int m_view = -1;
    bool isAlive = false;
    int SuicideCount = 0;
    bool Joined = false;
    // zk_RoomMenu: the chosen class and the shared fade value (0 clear, rising while leaving).
    PlayerClass playerClass = PlayerClass::Assault;
    float fade = 0.0f;
};

// The current App's match statics.
MatchStatics& Match();
