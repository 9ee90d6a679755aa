#pragma once

#include <string>

#include "content/scenes/InventoryPanel.h"
#include "inventory-ui/ItemIcon.h"
#include "inventory-ui/uiplayer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "tests/inventory-ui/InventoryFixture.h"

// The match's inventory panel on a character standing at (10, 0, 20), its first frame run.
class PanelTest : public InventoryTest {
protected:
    PanelTest() {
        player.transform().SetPosition({10.0f, 0.0f, 20.0f});
        canvas = &content::MakeInventoryCanvas();
        ui = &content::BuildInventoryPanel(*canvas, &player);
        Frames(1);
    }

    // The object at `path` below the panel ("WeaponBar/Slot1/Weapon/Slot1Button").
    sky::GameObject& Part(const std::string& path) {
        sky::Transform* found = ui->transform().Find(path);
        if (found == nullptr) {
            ADD_FAILURE() << "no " << path;
            return ui->gameObject();
        }
        return found->gameObject();
    }
    bool Shown(const std::string& path) { return Part(path).activeInHierarchy(); }
    // Taps a panel button as the player would.
    bool Tap(const std::string& path) {
        sky::Button* button = Part(path).GetComponent<sky::Button>();
        return button != nullptr && button->Click();
    }
    // Puts weapon `id` into `slotKey` as a pickup would, flags and space included.
    void Give(const std::string& slotKey, int id);

    sky::GameObject& player = sky::GameObject::Create("Player");
    sky::GameObject* canvas = nullptr;
    uiplayer* ui = nullptr;
};
