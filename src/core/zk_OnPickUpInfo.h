#pragma once

namespace sky {
class GameObject;
}

// What a weapon taken from the ground hands to the local player's gun manager.
struct zk_OnPickUpInfo {
    // Weapon id: index in the game data's AllWeapons.
    int ID = 0;
    // The pickup object; it is destroyed at the end of the frame in which the event is raised.
    sky::GameObject* ItemObject = nullptr;
    int Clips = 0;
    int Bullets = 0;
};
