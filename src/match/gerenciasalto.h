#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace sky {
class GameObject;
}

// Detaches the jump's object from its parent when it starts, where it stands in the world.
class gerenciasalto : public sky::Behaviour {
public:
    std::string TypeName() const override { return "gerenciasalto"; }

    sky::Ref<sky::GameObject> matriz;

    void Start() override;
};
