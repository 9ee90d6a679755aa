#pragma once

#include <memory>
#include <string_view>

#include "platform/engine/MathTypes.h"

namespace sky {
class AudioClip;
}

// The scene router every way into a match goes through, and the small shared operations of the
// menus and the match: one-shot sounds and the gameplay cursor.
class zk_UtilityHelper {
public:
    // Loads "GAME" when the lobby's play mode is 0 and "GAMETREINO" when it is 1; any other mode loads
    // nothing. The name asked for does not matter: the play mode decides.
    static void LoadLevel(std::string_view scene);
    // Starts loading the scene with that build index in the background, replacing the current one.
    static void LoadLevel(int scene);
    // Loads a scene by its own name, outside the router: the ways home from a match.
    static void LoadScene(std::string_view scene);

    // Plays `clip` once at `position` on an object of its own that goes when the clip ends. A missing
    // clip plays nothing.
    static void PlayOneShot(const std::shared_ptr<const sky::AudioClip>& clip, const sky::Vector3& position,
                            float volume = 1.0f);
    // The gameplay cursor: locked and hidden while playing, free and shown while a menu is open.
    static void SetCursorLocked(bool locked);
    static bool IsCursorLocked();
};
