#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Text.h"

// Stands in for a match scene's game manager: it resumes the network dispatch that the lobby paused
// on the way in, names the room, and its leave button leaves the room and loads build index 1.
class PlaceholderMatch : public sky::Behaviour {
public:
    PlaceholderMatch();
    std::string TypeName() const override { return "PlaceholderMatch"; }

    sky::Ref<sky::Text> RoomText;

    void Start() override;
    void Leave();
};
