/*
 * Polls the game manager's current character once per frame and reacts to two changes. A character
 * found dead is handed to Mourn, which records it in m_mourned and puts a ragdoll in charge of the
 * respawn. A current character different from the recorded one ends the mourning and restores
 * normal time. Update does nothing unless m_training is set and there is a manager.
 */
#include "player/zk_TrainingRespawn.h"

#include "charkit/CharacterHealth.h"
#include "core/PlayerProperties.h"
#include "core/zk_GameData.h"
#include "inventory/character/CharacterCombat.h"
#include "match/zk_GameManager.h"
#include "match/zk_UIReferences.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/relay/RelayNetwork.h"
#include "player/zk_Ragdoll.h"

void zk_TrainingRespawn::Start() {
    if (!m_manager) {
        m_manager = gameObject().GetComponent<zk_GameManager>();
    }
    const zk_UIReferences* ui = sky::GameObject::FindObjectOfType<zk_UIReferences>();
    m_training = ui != nullptr && ui->treinando != 0;
}

void zk_TrainingRespawn::Update() {
    zk_GameManager* manager = m_manager.get();
    if (!m_training || manager == nullptr) {
        return;
    }
    sky::GameObject* character = manager->OurPlayer.get();
    // Compared before the early exits below, so that an OurPlayer that has become null also ends
    // the mourning.
    if (m_mourned && m_mourned.get() != character) {
        // The player is back (or switched teams while dead): the death's slow motion ends with it.
        m_mourned = nullptr;
        sky::Time::setTimeScale(1.0f);
    }
    if (character == nullptr || m_mourned) {
        return;
    }
    CharacterCombat* combat = character->GetComponent<CharacterCombat>();
    if (combat == nullptr) {
        return;
    }
    // Repeated each frame while the character is checked, and ahead of the death test, so the end
    // scene is already empty in the frame that sees the death.
    combat->endScene.clear();
    const sky::CharacterHealth* health = character->GetComponent<sky::CharacterHealth>();
    if (combat->dead() || (health != nullptr && health->isDead())) {
        Mourn(*character);
    }
}

void zk_TrainingRespawn::Mourn(sky::GameObject& character) {
    // Set before anything else: while it names the current character Update returns early, so one
    // death leads to one ragdoll and one respawn.
    m_mourned = character;
    const CharacterCombat* combat = character.GetComponent<CharacterCombat>();
    const sky::GameObject* killer = combat != nullptr ? combat->killer.get() : nullptr;
    sky::GameObject* watch = sky::Templates::Instantiate(m_Ragdoll, character.transform().position(),
                                                         character.transform().rotation());
    zk_Ragdoll* ragdoll = watch != nullptr ? watch->GetComponent<zk_Ragdoll>() : nullptr;
    if (ragdoll == nullptr) {
        // Without its kill camera the player is still brought back at once.
        if (watch != nullptr) {
            sky::Object::Destroy(*watch);
        }
        m_manager->SpawnPlayer(PlayerProperties::GetPlayerTeam(sky::RelayNetwork::LocalPlayer()));
        return;
    }
    watch->SetName("YOU");
    const zk_GameData* data = zk_GameData::Instance();
    ragdoll->m_manager = *m_manager;
    // A creature is "AI" to the kill feed and the kill camera, as it is when it kills the first-person
    // player.
    const std::string by = killer == nullptr ? "" : killer->CompareTag("AI") ? "AI" : killer->name();
    ragdoll->RespawnAfter(data != nullptr ? data->PlayerRespawnTime : 5.0f, by, nullptr);
}
