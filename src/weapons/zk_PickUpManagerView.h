#pragma once

#include <array>

#include "platform/engine/MathTypes.h"

// What the gun manager asks of the scene's weapon pickup manager: to throw a weapon down as a pickup
// that carries its clips and bullets ([clips, bullets]).
class zk_PickUpManagerView {
public:
    virtual ~zk_PickUpManagerView() = default;
    virtual void TrownGun(int gunId, const sky::Vector3& position, const std::array<int, 2>& state) = 0;
};
