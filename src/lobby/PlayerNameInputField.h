#pragma once

#include <string>

#include "platform/engine/Behaviour.h"

// On a name text field: fills it with the stored "PlayerName" on its first frame and makes the stored
// name the network name; SetPlayerName keeps a new one.
class PlayerNameInputField : public sky::Behaviour {
public:
    PlayerNameInputField();
    std::string TypeName() const override { return "PlayerNameInputField"; }

    void Start() override;
    void SetPlayerName(const std::string& value);
};
