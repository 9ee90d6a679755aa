/*
 * Hands one shared item to one taker through its owner. Ask gives at once when this client owns
 * the item, and otherwise sends PedirItem; the owner answers the first request through Give with
 * DarItem, and on the asker's side DarItem ends in Take, which grants the item to the local
 * character. m_asked and m_given are kept by each client for itself: the first stops a repeated
 * request, the second a second hand-over.
 */
#include "inventory/NetworkedLoot.h"

#include "inventory/LootItem.h"
#include "inventory/controleview.h"
#include "platform/engine/GameObject.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayPlayer.h"
#include "platform/relay/RelayView.h"

void NetworkedLoot::Awake() {
    RegisterRpc("PedirItem", &NetworkedLoot::PedirItem);
    RegisterRpc("DarItem", &NetworkedLoot::DarItem);
}

void NetworkedLoot::Ask() {
    sky::RelayView* view = relayView();
    if (m_asked || m_given || view == nullptr) {
        return;
    }
    m_asked = true;
    if (view->isMine()) {
        Give(nullptr);
        return;
    }
    if (sky::RelayPlayer* owner = view->owner()) {
        view->RPC("PedirItem", *owner);
    } else {
        view->RPC("PedirItem", sky::RpcTarget::MasterClient);
    }
}

void NetworkedLoot::PedirItem(const sky::RelayMessageInfo& info) {
    const sky::RelayView* view = relayView();
    if (view == nullptr || !view->isMine() || m_given) {
        return;
    }
    Give(&info);
}

// Callers must have checked the view, which is used here untested. m_given is set before the
// hand-over, so a further PedirItem is turned away.
void NetworkedLoot::Give(const sky::RelayMessageInfo* to) {
    sky::RelayView* view = relayView();
    m_given = true;
    if (to == nullptr || to->sender == nullptr || to->sender->isLocal()) {
        Take();
    } else {
        view->RPC("DarItem", *to->sender);
    }
    // The hand-over goes first on the same ordered channel, so the taker hears it before the destroy.
    sky::RelayNetwork::Destroy(gameObject());
}

void NetworkedLoot::DarItem(const sky::RelayMessageInfo& info) {
    // Only the item's owner hands it over (the master client for an item whose owner has gone).
    const sky::RelayView* view = relayView();
    if (view == nullptr || info.sender == nullptr) {
        return;
    }
    // Number 0 is ruled out so that an item without an owner can't match by number; that case
    // belongs to the master, below.
    const bool fromOwner = view->ownerActorNr() != 0 && info.sender->actorNumber() == view->ownerActorNr();
    const bool fromMaster = view->owner() == nullptr && info.sender->isMasterClient();
    if (!m_asked || m_given || !(fromOwner || fromMaster)) {
        return;
    }
    Take();
}

void NetworkedLoot::Take() {
    m_given = true;
    if (controleview* taker = controleview::Local()) {
        taker->TakeGranted(LootItem::ItemNumber(gameObject().tag()));
    }
}
