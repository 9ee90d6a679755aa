#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

class zk_ItemManager;

// What the medical and the ammunition kit share: their place under the scene's item manager. A kit
// under a manager's object is a scene kit (`typekit` 1), hidden when taken and shown again later; any
// other kit (made while playing) moves under the manager found by its tag, takes its name on every
// client alike, and is destroyed when taken (`typekit` 2). Without a manager in the scene it logs why
// and removes itself.
class SupplyKit : public sky::Behaviour {
public:
    int m_id = 0;
    int typekit = 0;
    // The item manager it answers to (a zk_ItemManager; see manager()).
    sky::Ref<sky::Behaviour> m_manager;
    zk_ItemManager* manager() const;
    // The name a kit made while playing takes (the air drop's, the same on every client); empty:
    // "Kit" followed by this client's count of such kits.
    std::string networkName;

    void Start() override;

protected:
    // Hides or destroys the kit on every client, as its kind wants.
    void Taken();
    // Whether the collider that touched the kit is the local player's character.
    static bool IsPlayer(const sky::GameObject& object);
    virtual std::string_view MissingManagerMessage() const = 0;
};
