#pragma once

#include <string>

#include "core/GameEnums.h"
#include "core/zk_RelayHelper.h"
#include "platform/engine/Ref.h"

namespace sky {
class GameObject;
}

// A place where characters are put when they spawn: a disc of radius SpawnSpace around the point,
// for one team (or every team). It registers with the scene's game manager whenever it is enabled;
// its visible marker, if it has one, is hidden when play starts.
class zk_SpawnPoint : public zk_RelayHelper {
public:
    std::string TypeName() const override { return "zk_SpawnPoint"; }

    Team m_Team = Team::All;
    float SpawnSpace = 3.0f;
    sky::Ref<sky::GameObject> Marker;

    void OnEnable() override;
    void Start() override;
};
