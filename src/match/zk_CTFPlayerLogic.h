#pragma once

#include <string>

#include "core/GameEnums.h"
#include "core/zk_RelayHelper.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"

namespace sky {
class Transform;
}

// The marker a player character carries in capture the flag: which team it plays for, whether it is
// the local player's own, and where on it a carried flag sits.
class zk_CTFPlayerLogic : public zk_RelayHelper {
public:
    std::string TypeName() const override { return "zk_CTFPlayerLogic"; }

    Team m_PlayerTeam = Team::All;
    // Where a carried flag sits; on the character's back when unset.
    sky::Ref<sky::Transform> FlagPosition;
    bool isLocal = false;

    void Start() override;

    // The character's health as its damage keeper tells it; a character without one counts as alive.
    float Health() const;
    // The actor number of the character's owner; 0 without a view.
    int OwnerActor() const;
    sky::Vector3 CarryPosition() const;
};
