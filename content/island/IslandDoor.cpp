/*
 * Toggle sends the wanted state to the room through the relay view, or applies it locally when
 * there is none; both paths end in ApplyOpen, which turns the leaf.
 */
#include "content/island/IslandDoor.h"

#include "platform/engine/Rotations.h"
#include "platform/relay/RelayView.h"

namespace content {

IslandDoor::IslandDoor() {
    RegisterRpc("SetDoorOpen", &IslandDoor::SetDoorOpen);
}

void IslandDoor::Toggle() {
    if (sky::RelayView* view = relayView()) {
        // Sends the resulting state rather than a flip, so replayed calls end on the last one
        // sent.
        view->RPC("SetDoorOpen", sky::RpcTarget::AllBuffered, !m_open);
        return;
    }
    ApplyOpen(!m_open);
}

void IslandDoor::SetDoorOpen(const bool open) {
    ApplyOpen(open);
}

void IslandDoor::ApplyOpen(const bool open) {
    m_open = open;
    if (sky::Transform* leaf = Leaf.get()) {
        leaf->SetLocalRotation(sky::Quat::Euler(0.0f, open ? kOpenAngle : 0.0f, 0.0f));
    }
}

}  // namespace content
