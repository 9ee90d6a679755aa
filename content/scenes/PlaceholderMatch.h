#pragma once

#include "platform/engine/Ref.h"
#include "platform/engine/ui/Text.h"
#include "platform/relay/RelayBehaviour.h"

// Stands in for a match scene's game manager: it resumes the network dispatch that the lobby paused
// on the way in, names the room, and its leave button leaves the room and loads build index 1. A match
// that loses its server goes back to the menu, which tells the player why.
class PlaceholderMatch : public sky::RelayBehaviour {
public:
    PlaceholderMatch();
    std::string TypeName() const override { return "PlaceholderMatch"; }

    sky::Ref<sky::Text> RoomText;

    void Start() override;
    void Leave();

    void OnConnectionLost(sky::DisconnectCause cause) override;
};
