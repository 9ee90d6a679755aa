#pragma once

#include "platform/engine/KeyCode.h"

// The first-person player's controls, read through the engine's input: each action answers to its
// keyboard or mouse binding and to the on-screen button of the same action, so keys, mouse and the
// touch controls drive the same code. Gameplay input counts only while the cursor is locked; a menu
// that frees the cursor stops the player.
class PlayerInput {
public:
    // The touch controls' button names.
    static constexpr const char* kFireButton = "Fire";
    static constexpr const char* kAimButton = "Scope";
    static constexpr const char* kReloadButton = "Reload";
    static constexpr const char* kJumpButton = "Jump";
    static constexpr const char* kCrouchButton = "Crouch";
    static constexpr const char* kRunButton = "Run";
    static constexpr const char* kSwitchButton = "Switch";
    static constexpr const char* kKnifeButton = "Knife";
    static constexpr const char* kFireModeButton = "FireMode";
    static constexpr const char* kGrenadeButton = "Grenade";

    static bool GameplayActive();

    static bool FireDown();
    static bool FireHeld();
    static bool AimHeld();
    static bool ReloadDown();
    static bool JumpDown();
    static bool CrouchDown();
    static bool RunHeld();
    static bool KnifeDown();
    static bool FireModeDown();
    // The weapon slot chosen this frame with the digit keys 1 to 4 (0 to 3) or the on-screen grenade
    // button (the special slot, 2), or -1.
    static int SlotKeyDown();
    // +1 to select the next weapon, -1 the previous one, 0 for none: the scroll wheel, or the
    // on-screen switch button (next).
    static int SwitchStep();
};
