#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace sky {
class GameObject;
}  // namespace sky

// Keeps `spawned` under `matriz`: the same local x and z, at the fixed local height -287.5.
class seguidor : public sky::Behaviour {
public:
    std::string TypeName() const override { return "seguidor"; }

    static constexpr float kHeight = -287.5f;

    sky::Ref<sky::GameObject> matriz;
    sky::Ref<sky::GameObject> spawned;

    void Update() override;
};
