/*
 * Poses the hand and switches the scope camera every frame from the stored aiming state.
 */
#include "controls/zoomcamera.h"

#include "core/StoreKeys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/relay/RelayView.h"

bool zoomcamera::IsLocalPlayer() const {
    const sky::RelayView* view = relayView();
    return view == nullptr || view->isMine();
}

void zoomcamera::Update() {
    // Runs before the ownership check, so the hand is posed on other players' characters too.
    if (tipo == 1) {
        if (sky::GameObject* hand = mao.get()) {
            hand->transform().SetLocalPosition({x_mao, y_mao, z_mao});
        }
    }
    if (!IsLocalPlayer()) {
        return;
    }
    camera_use = StoreKeys::Read(StoreKeys::camera_use);
    if (sky::GameObject* scope = cameramira.get()) {
        const bool shown = camera_use == tipo;
        // Switches only on a change, not every frame.
        if (scope->activeSelf() != shown) {
            scope->SetActive(shown);
        }
    }
}
