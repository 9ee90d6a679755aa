#pragma once

#include <string>

#include "platform/engine/Behaviour.h"

// The match-start reset of the local player's inventory: as the match scene is built it puts normal
// time back (the last match may have ended in slow motion), and on its first frame it clears every
// inventory key to what a fresh match starts with (no weapons, no gear, the starting ammunition).
class resetar : public sky::Behaviour {
public:
    std::string TypeName() const override { return "resetar"; }

    void Awake() override;
    void Start() override;

    // The reset itself, on the current App's store.
    static void ResetInventory();
};
