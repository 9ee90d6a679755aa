#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace sky {
class Gun;
class Text;
}  // namespace sky

// Makes a player's gun (on the same object) draw its reserve from the backpack: each frame the gun's
// reserve is the stored rounds of its ammunition type ("balas" + `tipomunicao`), and a reload tops the
// magazine up from them, stores what is left and frees 1.0 of backpack load. Bots' guns (`nobot` other
// than 1) keep the kit's own counts.
class municaomochila : public sky::Behaviour {
public:
    std::string TypeName() const override { return "municaomochila"; }

    // Ammunition type 1 to 5.
    int tipomunicao = 1;
    // 1 on the player's guns.
    int nobot = 1;
    // Loaded rounds over the magazine, or over 0 once the reserve cannot fill a magazine.
    sky::Ref<sky::Text> totalbala1;
    // The gun's copy of the backpack load.
    float espacomochila = 0.0f;

    void Awake() override;
    void Update() override;
    // A gun put away leaves its text empty for the next one in hand.
    void OnDisable() override;

    // The reload that replaces the kit's own on a player's gun.
    void Reload(sky::Gun& gun);
    // The text `totalbala1` shows for a gun.
    static std::string AmmoText(const sky::Gun& gun);

private:
    sky::Gun* TheGun();
};
