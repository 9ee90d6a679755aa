/*
 * Gives a flag what it needs to know about the character touching or carrying it. Start settles
 * the team and whether the character is local from the owner of its view; the other methods look
 * up health, owner and carry point at each call, so their answers follow the character's present
 * state.
 */
#include "match/zk_CTFPlayerLogic.h"

#include "charkit/CharacterHealth.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/relay/RelayView.h"
#include "weapons/zk_PlayerDamageView.h"

void zk_CTFPlayerLogic::Start() {
    const sky::RelayView* view = relayView();
    m_PlayerTeam = GetTeamEnum(view != nullptr ? view->owner() : nullptr);
    // A character without a view has no remote owner, so it counts as local.
    isLocal = view == nullptr || view->isMine();
}

// The damage view is asked first, then the plain health component; the fallback of 100 passes any
// test for health above zero.
float zk_CTFPlayerLogic::Health() const {
    if (const zk_PlayerDamageView* pdm = gameObject().GetComponentInChildren<zk_PlayerDamageView>(true)) {
        return pdm->Health();
    }
    if (const sky::CharacterHealth* health =
            gameObject().GetComponentInChildren<sky::CharacterHealth>(true)) {
        return health->Health;
    }
    return 100.0f;
}

int zk_CTFPlayerLogic::OwnerActor() const {
    const sky::RelayView* view = relayView();
    return view != nullptr ? view->ownerActorNr() : 0;
}

sky::Vector3 zk_CTFPlayerLogic::CarryPosition() const {
    if (const sky::Transform* point = FlagPosition.get()) {
        return point->position();
    }
    // On the back, a little above the hips.
    return transform().TransformPoint({0.0f, 0.4f, -0.45f});
}
