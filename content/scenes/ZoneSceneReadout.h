#pragma once

#include <string>

#include "charkit/CharacterHealth.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Text.h"

namespace content {

// The zone scene's read-out: the character's health and where it stands against the safe zone.
class ZoneSceneReadout : public sky::Behaviour {
public:
    std::string TypeName() const override { return "ZoneSceneReadout"; }

    sky::Ref<sky::CharacterHealth> Health;
    sky::Ref<sky::Text> Label;

    void Update() override;
};

}  // namespace content
