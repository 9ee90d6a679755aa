/*
 * Eases the weapon object's local pose towards a sprint pose or back to the rest pose that Awake
 * recorded. Update picks the goal afresh each frame from the player component on the root object
 * and the gun on the parent. Each step starts from the current pose, so a change of goal midway
 * blends on without a jump.
 */
#include "weapons/zk_WeaponMovements.h"

#include <algorithm>

#include "controls/zk_FirstPersonController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "weapons/zk_Gun.h"

void zk_WeaponMovements::Awake() {
    DefaultRot = transform().localRotation();
    DefaultPos = transform().localPosition();
}

void zk_WeaponMovements::Update() {
    const zk_FirstPersonController* player =
        transform().root().gameObject().GetComponent<zk_FirstPersonController>();
    const sky::Transform* parent = transform().parent();
    const zk_Gun* gun = parent != nullptr ? parent->gameObject().GetComponent<zk_Gun>() : nullptr;
    const float dt = sky::Time::deltaTime();
    const bool sprinting = player != nullptr && player->VelocityMagnitude > 4.0f && player->isGrounded() &&
                           player->State == PlayerState::Running &&
                           (gun == nullptr || (!gun->isFiring && !gun->isAmed));
    if (sprinting) {
        const bool reloading = gun != nullptr && gun->isReloading;
        transform().SetLocalRotation(sky::Quat::Slerp(transform().localRotation(),
                                                      sky::Quat::Euler(reloading ? rotateToReload : rotateTo),
                                                      dt * swayIn));
        // glm::mix extrapolates past 1, hence the clamp: a 0.6 s frame at swayIn 2 gives 1.2,
        // which would carry the weapon beyond its pose.
        transform().SetLocalPosition(glm::mix(transform().localPosition(), reloading ? moveToReload : moveTo,
                                              std::clamp(dt * swayIn, 0.0f, 1.0f)));
    } else {
        transform().SetLocalRotation(sky::Quat::Slerp(transform().localRotation(), DefaultRot, dt * swayOut));
        transform().SetLocalPosition(
            glm::mix(transform().localPosition(), DefaultPos, std::clamp(dt * swayOut, 0.0f, 1.0f)));
    }
}
