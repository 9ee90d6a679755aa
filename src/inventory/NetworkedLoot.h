#pragma once

#include <string>

#include "platform/relay/RelayBehaviour.h"

// An item every client of the room sees (a dropped level-4 helmet): one networked object, so only one
// player may take it. A picker asks the item's owner for it; the owner hands it to the first who asks,
// then destroys it on every client. Whoever asks later finds it gone and takes nothing.
class NetworkedLoot : public sky::RelayBehaviour {
public:
    // Asks for the item on behalf of the local player's character; once per item.
    void Ask();
    bool asked() const { return m_asked; }
    bool given() const { return m_given; }

    void Awake() override;

    std::string TypeName() const override { return "NetworkedLoot"; }

private:
    void PedirItem(const sky::RelayMessageInfo& info);
    // The owner's hand-over, heeded only from the owner and only when asked for.
    void DarItem(const sky::RelayMessageInfo& info);
    void Take();
    // On the owner: the item goes to the local player (when `toLocal`) or the sender, then away.
    void Give(const sky::RelayMessageInfo* to);

    bool m_asked = false;
    bool m_given = false;
};
