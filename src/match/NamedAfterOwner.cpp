/*
 * On Awake the game object takes its relay owner's nickname; with no view, no owner or an empty
 * nickname it keeps the name it had.
 */
#include "match/NamedAfterOwner.h"

#include "platform/engine/GameObject.h"
#include "platform/relay/RelayPlayer.h"
#include "platform/relay/RelayView.h"

void NamedAfterOwner::Awake() {
    const sky::RelayView* view = relayView();
    const sky::RelayPlayer* owner = view != nullptr ? view->owner() : nullptr;
    if (owner != nullptr && !owner->nickName().empty()) {
        gameObject().SetName(owner->nickName());
    }
}
