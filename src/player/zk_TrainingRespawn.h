#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace sky {
class GameObject;
}
class zk_GameManager;

// On a training ground (the match HUD's `treinando` set) nobody's session ends by dying. The
// first-person player already comes back through its own ragdoll; this brings back the battle-royale
// character, whose death would otherwise load the end screen: its end scene is cleared when it
// spawns, and when it dies a kill camera (the `m_Ragdoll` template, holding a zk_Ragdoll) watches its
// body until the game manager spawns the player again in the same team.
class zk_TrainingRespawn final : public sky::Behaviour {
public:
    std::string m_Ragdoll = "RagdollDelta";
    sky::Ref<zk_GameManager> m_manager;

    // The character whose death is being watched (none when the player lives).
    sky::GameObject* mourned() const { return m_mourned.get(); }

    void Start() override;
    void Update() override;

    std::string TypeName() const override { return "zk_TrainingRespawn"; }

private:
    void Mourn(sky::GameObject& character);

    bool m_training = false;
    sky::Ref<sky::GameObject> m_mourned;
};
