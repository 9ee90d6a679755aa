#pragma once

#include "core/GameEnums.h"

// What the first-person player reads of the match's room menu: the look settings, the weapon
// camera's field of view while a menu is open, and the chosen player class. The room menu
// registers itself while it is enabled; a scene without one plays with the defaults (look
// sensitivity 2, no inversion, the class Assault).
class zk_RoomMenuView {
public:
    virtual ~zk_RoomMenuView() = default;

    virtual float LookSensitivity() const = 0;
    virtual float AimSensitivity() const = 0;
    virtual bool InvertVertical() const = 0;
    virtual bool InvertHorizontal() const = 0;
    virtual int WeaponCameraFog() const = 0;
    // The class chosen in this menu, as an int.
    virtual int ChosenPlayerClass() const = 0;

    // The current App's room menu, or null.
    static const zk_RoomMenuView* Current();
    static void Register(const zk_RoomMenuView& menu);
    // Forgets `menu` if it is the one registered.
    static void Unregister(const zk_RoomMenuView& menu);

    // The class the player chose: the registered menu's, else the one set here (Assault at first).
    // It is an int: a value outside the four classes leaves a loadout as it is.
    static int ChosenClass();
    static void SetChosenClass(int playerClass);
};
