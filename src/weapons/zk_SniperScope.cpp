/*
 * Each update moves one alpha value towards 1 while the gun aims and towards 0 otherwise, then
 * SetAlpha applies it to the HUD image. The weapon's parts are hidden for as long as the aim lasts
 * and return once, near the end of the fade. The image belongs to the shared HUD links, so it is
 * looked up at each use and skipped when absent.
 */
#include "weapons/zk_SniperScope.h"

#include <fmt/format.h>

#include <cmath>

#include "controls/zk_HudLinks.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/Camera.h"
#include "weapons/zk_Gun.h"

void zk_SniperScope::Awake() {
    zk_PulseBehaviour::Awake();
    if (sky::Image* image = zk_HudLinks::Current().SniperScope.get()) {
        image->SetSprite(Scope);
        image->gameObject().SetActive(false);
    }
}

// Disabling can interrupt an aim, and OnUpdate would not be there to finish the fade, so the
// overlay and the parts are reset at once.
void zk_SniperScope::OnDisable() {
    zk_PulseBehaviour::OnDisable();
    SetAlpha(0.0f);
    ShowParts(true);
}

void zk_SniperScope::SetAlpha(const float alpha) {
    m_alpha = alpha;
    if (sky::Image* image = zk_HudLinks::Current().SniperScope.get()) {
        image->gameObject().SetActive(alpha > 0.001f);
        sky::Color color = image->color();
        color.a = alpha;
        image->SetColor(color);
    }
}

void zk_SniperScope::ShowParts(const bool shown) {
    for (const sky::Ref<sky::GameObject>& part : OnScopeDisable) {
        if (sky::GameObject* object = part.get()) {
            object->SetActive(shown);
        }
    }
}

void zk_SniperScope::OnUpdate() {
    zk_Gun* gun = gameObject().GetComponent<zk_Gun>();
    if (gun == nullptr || Scope.empty()) {
        return;
    }
    const float dt = sky::Time::deltaTime();
    if (gun->isAmed) {
        // With the default 12, a 0.02 s frame covers 0.24 of the remaining way: alpha goes from 0
        // to 0.24, then to about 0.42.
        m_alpha = sky::Mathf::Lerp(m_alpha, 1.0f, dt * m_SmoothAppear);
        ShowParts(false);
        m_restored = false;
        if (m_show_distance) {
            // Cleared first so that a ray that hits nothing within Max_Distance shows 0 rather
            // than an old reading.
            m_distance = 0.0f;
            if (const sky::Camera* camera = sky::Camera::main()) {
                sky::RaycastHit hit;
                const sky::Transform& view = camera->transform();
                if (sky::Physics::Raycast(view.position(), view.forward(), hit, Max_Distance)) {
                    m_distance = hit.distance;
                }
            }
        }
    } else {
        m_alpha = sky::Mathf::Lerp(m_alpha, 0.0f, dt * m_SmoothAppear);
        // The flag makes this run once per aim, and it starts true so nothing is restored before
        // the first aim.
        if (m_alpha < 0.1f && !m_restored) {
            gun->SetToAim();
            ShowParts(true);
            m_restored = true;
        }
    }
    if (m_show_distance) {
        if (sky::Text* text = zk_HudLinks::Current().ScopeDistanceText.get()) {
            // Padded to two digits, so 7.4 shows as 07.
            text->SetText(fmt::format("{:02.0f}<size=10>m</size>", std::round(m_distance)));
        }
    }
    SetAlpha(m_alpha);
}
