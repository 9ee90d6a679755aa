#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace sky {
class GameObject;
class Text;
}  // namespace sky

namespace content {

// The practice scenes' small HUD: the weapon in hand with its rounds and clips, the fire mode, the
// ladder's jump button, the sniper scope and the crosshair. It hands its parts to the player through
// zk_HudLinks, locks the cursor for play, frees it on Escape and takes it back on a click.
class PracticeHud final : public sky::Behaviour {
public:
    sky::Ref<sky::Text> WeaponText;
    sky::Ref<sky::Text> AmmoText;
    sky::Ref<sky::Text> ClipText;

    void Start() override;
    void Update() override;

    std::string TypeName() const override { return "PracticeHud"; }
};

// A screen canvas with the HUD above.
sky::GameObject& BuildPracticeHud();

}  // namespace content
