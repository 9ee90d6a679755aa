#pragma once

#include <string>

#include "platform/relay/RelayBehaviour.h"

// Names a player's character after its owner's nickname on every client, which is how the game finds
// a player's character and recognises its own.
class NamedAfterOwner : public sky::RelayBehaviour {
public:
    std::string TypeName() const override { return "NamedAfterOwner"; }

    void Awake() override;
};
