/*
 * Waits, then makes a crate above the object and schedules the object's own removal. Start only
 * launches the Drop routine; which client makes the crate is decided after the wait, so a room
 * joined during that second counts.
 */
#include "inventory/gerardrops2.h"

#include <nlohmann/json.hpp>

#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Transform.h"
#include "platform/relay/RelayClient.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayView.h"

namespace {

constexpr float kDropDelay = 1.0f;
constexpr float kLinger = 50.0f;
constexpr float kHeight = 5.0f;

}  // namespace

void gerardrops2::Start() {
    StartRoutine(Drop());
}

sky::Routine gerardrops2::Drop() {
    co_await sky::Seconds(kDropDelay);
    sky::RelayClient& client = app().Service<sky::RelayClient>();
    const sky::Vector3 at = transform().position() + sky::Vector3(0.0f, kHeight, 0.0f);
    const sky::Quaternion identity(1.0f, 0.0f, 0.0f, 0.0f);
    sky::GameObject* crate = nullptr;
    if (client.inRoom()) {
        // One crate per dropper in the room: the master client's, which every client receives.
        if (client.isMasterClient()) {
            crate = sky::RelayNetwork::InstantiateRoomObject(crateTemplate, at, identity, 0);
        }
    } else {
        // Alone, out of any room: the crate is this client's own.
        crate = sky::Templates::Instantiate(crateTemplate, at, identity);
    }
    // Null on a client that is in a room but is not its master, or when the crate could not be
    // made; `myRelayView` then stays unset and WriteState reports 0.
    if (crate != nullptr) {
        if (sky::RelayView* view = crate->GetComponent<sky::RelayView>()) {
            myRelayView = *view;
        }
    }
    // Reached whether or not a crate was made, so non-master clients remove their dropper too.
    sky::Object::Destroy(gameObject(), kLinger);
}

void gerardrops2::WriteState(nlohmann::json& out) const {
    out["crate"] = myRelayView ? myRelayView->viewID() : 0;
}
