/*
 * Shows or hides the on-screen hands and grenade buttons to match the store, checking every frame
 * and calling SetActive only on a change.
 */
#include "inventory/character/WeaponButtons.h"

#include "core/StoreKeys.h"
#include "platform/engine/GameObject.h"

// The grenade count is read from the store on each call, so using the last one hides the button at
// the next Update.
bool WeaponButtons::Available(const Button which) {
    return which == Hands || (which == Grenade && StoreKeys::Read(StoreKeys::granada) > 0);
}

const char* WeaponButtons::Caption(const Button which) {
    return which == Grenade ? "GRENADE" : "HANDS";
}

void WeaponButtons::Update() {
    for (int i = 0; i < kButtonCount; ++i) {
        sky::GameObject* button = buttons[static_cast<std::size_t>(i)].get();
        const bool on = Available(static_cast<Button>(i));
        if (button != nullptr && button->activeSelf() != on) {
            button->SetActive(on);
        }
    }
}
