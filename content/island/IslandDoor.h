#pragma once

#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/relay/RelayBehaviour.h"

namespace content {

// A building's door: a networked scene object whose leaf swings on its hinge. Toggle() opens or
// shuts it on every client of the room, and a client that joins later sees it as it stands. Doors
// start open, so the navigation mesh built with the scene passes through every doorway.
class IslandDoor final : public sky::RelayBehaviour {
public:
    // How far the leaf swings into the room when open.
    static constexpr float kOpenAngle = -95.0f;

    IslandDoor();
    std::string TypeName() const override { return "IslandDoor"; }

    sky::Ref<sky::Transform> Leaf;

    bool isOpen() const { return m_open; }
    // Asks every client, this one included, to swing the door the other way.
    void Toggle();
    // The remote procedure "SetDoorOpen".
    void SetDoorOpen(bool open);
    // Swings the leaf here only.
    void ApplyOpen(bool open);

private:
    bool m_open = false;
};

}  // namespace content
