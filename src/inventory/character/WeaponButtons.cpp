#include "inventory/character/WeaponButtons.h"

#include "core/StoreKeys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Store.h"
#include "platform/engine/ui/Text.h"

bool WeaponButtons::Available(const Button which) {
    switch (which) {
        case Hands:
            return true;
        case Melee:
            return sky::Store::GetInt(StoreKeys::SlotKey(1), 0) == 1;
        case Pistol:
            return sky::Store::GetInt(StoreKeys::SlotKey(2), 0) == 1;
        case Main1:
            return StoreKeys::Read(StoreKeys::base1) != 0;
        case Main2:
            return StoreKeys::Read(StoreKeys::base2) != 0;
        case Grenade:
            return StoreKeys::Read(StoreKeys::granada) > 0;
        case kButtonCount:
            break;
    }
    return false;
}

std::string WeaponButtons::Caption(const Button which) {
    const auto numbered = [](const char* role, const int id) {
        return std::string(role) + " " + std::to_string(id);
    };
    switch (which) {
        case Hands:
            return "HANDS";
        case Melee:
            return numbered("MELEE", StoreKeys::Read(StoreKeys::base6));
        case Pistol:
            return numbered("PISTOL", StoreKeys::Read(StoreKeys::base5));
        case Main1:
            return numbered("MAIN", StoreKeys::Read(StoreKeys::base1));
        case Main2:
            return numbered("MAIN", StoreKeys::Read(StoreKeys::base2));
        case Grenade:
            return "GRENADE";
        case kButtonCount:
            break;
    }
    return {};
}

void WeaponButtons::Update() {
    for (int i = 0; i < kButtonCount; ++i) {
        const Button which = static_cast<Button>(i);
        sky::GameObject* button = buttons[static_cast<std::size_t>(i)].get();
        if (button == nullptr) {
            continue;
        }
        const bool on = Available(which);
        if (button->activeSelf() != on) {
            button->SetActive(on);
        }
        if (sky::Text* text = captions[static_cast<std::size_t>(i)].get(); on && text != nullptr) {
            const std::string caption = Caption(which);
            if (text->text() != caption) {
                text->SetText(caption);
            }
        }
    }
}
