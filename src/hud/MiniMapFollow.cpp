/*
 * Keeps its own object above the player, once per frame in LateUpdate. Find caches the player and
 * its transform, and LateUpdate repeats it until it succeeds, then chooses the parent that fits
 * RotateWithPlayer.
 */
#include "hud/MiniMapFollow.h"

#include "hud/LocalCharacter.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

void MiniMapFollow::Start() {
    origParent = transform().parent();
    Find();
}

bool MiniMapFollow::Find() {
    if (!player) {
        if (sky::GameObject* found = LocalCharacter()) {
            player = found;
        }
    }
    if (!player) {
        return false;
    }
    PlayerParent = player->transform();
    return true;
}

void MiniMapFollow::LateUpdate() {
    if (!player && !Find()) {
        return;
    }
    const sky::Vector3 at = player->transform().position();
    if (RotateWithPlayer) {
        if (transform().parent() != PlayerParent.get()) {
            // Being a child of the player is what makes it turn along. The position is still set
            // every frame, so the height stays at MiniMapHeight when the player climbs or falls.
            transform().SetParent(PlayerParent.get(), true);
        }
        transform().SetPosition({at.x, MiniMapHeight, at.z});
        return;
    }
    if (transform().parent() != origParent.get()) {
        transform().SetParent(origParent.get(), true);
    }
    transform().SetPosition({at.x, MiniMapHeight, at.z});
}
