#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace sky {
class CharacterMotor;
}

namespace content {

// Brings the characters of the character test scene back a few seconds after they die, at their
// starting places, and shows the crosshair, both characters' health, the weapon and the controls.
class CharacterTestDirector : public sky::Behaviour {
public:
    std::string TypeName() const override { return "CharacterTestDirector"; }

    sky::Ref<sky::CharacterMotor> Player;
    sky::Ref<sky::CharacterMotor> Bot;
    float RespawnDelay = 3.0f;

    void Update() override;
    void OnGUI() override;

private:
    float m_playerDead = 0.0f;
    float m_botDead = 0.0f;
};

// "CharacterTest": a small walled arena with cover walls, low crates to climb and a navigation mesh,
// a character the player drives (keys and mouse, or the touch controls) and a bot that hunts it.
void BuildCharacterTestScene();

}  // namespace content
