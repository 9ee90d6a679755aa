#pragma once

#include <string>

#include "core/GameEnums.h"

// Descriptive data of one weapon of the shooter core; its weapon id is its index in the game data's
// AllWeapons. The two references are held by name: an empty name is "none".
struct zk_GunInfo {
    std::string Name;
    GunType Type = GunType::Machinegun;
    int Damage = 0;
    // Seconds between shots.
    float FireRate = 0.1f;
    float ReloadTime = 2.5f;
    int Range = 0;
    int Accuracy = 0;
    // Template spawned when this weapon is dropped.
    std::string PickUpPrefab;
    // Sprite of the weapon in the user interface.
    std::string GunIcon;
};
