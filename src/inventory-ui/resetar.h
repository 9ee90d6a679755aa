#pragma once

#include <string>

#include "platform/engine/Behaviour.h"

// The match-start reset of the local player's inventory: on its first frame in a match scene it puts
// normal time back and clears every inventory key to what a fresh match starts with (no weapons, no
// gear, the starting ammunition).
class resetar : public sky::Behaviour {
public:
    std::string TypeName() const override { return "resetar"; }

    void Start() override;

    // The reset itself, on the current App's store.
    static void ResetInventory();
};
