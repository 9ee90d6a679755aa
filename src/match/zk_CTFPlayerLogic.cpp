#include "match/zk_CTFPlayerLogic.h"

#include "charkit/CharacterHealth.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/relay/RelayView.h"

void zk_CTFPlayerLogic::Start() {
    const sky::RelayView* view = relayView();
    m_PlayerTeam = GetTeamEnum(view != nullptr ? view->owner() : nullptr);
    isLocal = view == nullptr || view->isMine();
}

float zk_CTFPlayerLogic::Health() const {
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

sky::Transform& zk_CTFPlayerLogic::CarryPoint() {
    if (sky::Transform* point = FlagPosition.get()) {
        return *point;
    }
    return transform();
}
