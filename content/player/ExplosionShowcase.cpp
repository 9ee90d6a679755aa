/*
 * Launches a grenade and a bullet from fixed places on a steady clock, by instantiating their
 * named templates and passing launch settings to the component found on each.
 */
#include "content/player/ExplosionShowcase.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Time.h"
#include "weapons/zk_Bullet.h"
#include "weapons/zk_Grenade.h"

namespace content {

void ExplosionShowcase::Update() {
    m_time += sky::Time::deltaTime();
    // The due time comes from the launch count, so late frames do not add up. m_time starts at
    // -0.5, so the first launch waits half a second and the second comes when m_time reaches 4.
    if (m_time < static_cast<float>(m_launched) * Period) {
        return;
    }
    ++m_launched;
    if (sky::GameObject* shell = sky::Templates::Instantiate("Grenade", {0.0f, 1.2f, 2.0f},
                                                             sky::Quat::Euler(-35.0f, 0.0f, 0.0f))) {
        if (zk_Grenade* grenade = shell->GetComponent<zk_Grenade>()) {
            zk_BulletSettings settings;
            settings.Speed = 9.0f;
            settings.isNetwork = true;
            grenade->SetUp(settings);
        }
    }
    if (sky::GameObject* shot =
            sky::Templates::Instantiate("Bullet", {-3.0f, 1.4f, 2.0f}, sky::Quat::Euler(0.0f, 8.0f, 0.0f))) {
        if (zk_Bullet* bullet = shot->GetComponent<zk_Bullet>()) {
            zk_BulletSettings settings;
            settings.Speed = 60.0f;
            settings.isNetwork = true;
            bullet->SetUp(settings);
        }
    }
}

}  // namespace content
