#pragma once

#include <string_view>

// The scene router every way into a match goes through.
class zk_UtilityHelper {
public:
    // Loads "GAME" when the lobby's play mode is 0 and "GAMETREINO" when it is 1; any other mode loads
    // nothing. The name asked for does not matter: the play mode decides.
    static void LoadLevel(std::string_view scene);
    // Starts loading the scene with that build index in the background, replacing the current one.
    static void LoadLevel(int scene);
};
