#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace sky {
class GameObject;
class Transform;
}  // namespace sky

// The minimap's top-down camera: it keeps above the object tagged "Player" at `MiniMapHeight`, turning
// with it when `RotateWithPlayer`. It finds the player again when one appears later (a character is
// created after the map).
class MiniMapFollow : public sky::Behaviour {
public:
    std::string TypeName() const override { return "MiniMapFollow"; }

    sky::Ref<sky::GameObject> player;
    bool RotateWithPlayer = false;
    float MiniMapHeight = 120.0f;
    sky::Ref<sky::Transform> origParent;
    sky::Ref<sky::Transform> PlayerParent;

    void Start() override;
    void LateUpdate() override;

private:
    bool Find();
};
