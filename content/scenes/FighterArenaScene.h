#pragma once

#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace sky {
class GameObject;
}

namespace content {

// Runs the fighter arena: an offline room, the battle-royale player landed with a stocked inventory
// (a melee weapon, a pistol, a rifle and a sniper, healing items, grenades) and a bot that fights it
// and comes back a few seconds after it dies. H uses a healing item; the player's death starts the
// arena over.
class FighterArenaDirector : public sky::Behaviour {
public:
    std::string TypeName() const override { return "FighterArenaDirector"; }

    float BotDelay = 4.0f;

    void Start() override;
    void Update() override;
    void OnGUI() override;

private:
    void Stock();
    void SpawnPlayer();
    void SpawnBot();
    void Heal();

    sky::Ref<sky::GameObject> m_player;
    sky::Ref<sky::GameObject> m_bot;
    std::vector<sky::Ref<sky::GameObject>> m_land;
    bool m_spawned = false;
    float m_botGone = 0.0f;
    int m_bots = 0;
};

// "FighterArena": the flat ground of the match with the arena's director.
void BuildFighterArenaScene();

}  // namespace content
