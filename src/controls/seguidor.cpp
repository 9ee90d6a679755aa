/*
 * Copies local x and z from one object to another each frame, doing nothing while either reference
 * is empty.
 */
#include "controls/seguidor.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

void seguidor::Update() {
    const sky::GameObject* followed = matriz.get();
    sky::GameObject* moved = spawned.get();
    if (followed == nullptr || moved == nullptr) {
        return;
    }
    const sky::Vector3 at = followed->transform().localPosition();
    moved->transform().SetLocalPosition({at.x, kHeight, at.z});
}
