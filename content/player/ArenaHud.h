#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Subscriptions.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace sky {
class GameObject;
}

namespace content {

// The arena's heads-up display for the networked player, over the practice HUD: health, the hit
// indicator, a red flash when hurt, the hit marker, the kill camera's banner and the pickup label.
// It fills the player's HUD links and listens to their events.
class ArenaHud final : public sky::Behaviour {
public:
    sky::Ref<sky::Image> Flash;
    sky::Ref<sky::GameObject> HitMarker;
    sky::Ref<sky::GameObject> KillCamPanel;
    sky::Ref<sky::Text> KillCamText;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    std::string TypeName() const override { return "ArenaHud"; }

private:
    sky::Subscriptions m_events;
    float m_flash = 0.0f;
    float m_marker = 0.0f;
};

// Builds the arena HUD (with the practice HUD under it) and fills the player's HUD links.
sky::GameObject& BuildArenaHud();

}  // namespace content
