/*
 * Points a HUD arrow at the place of the last hit while a timer runs down. AttackFrom stores the
 * place and starts the timer; OnUpdate then recomputes the angle every frame, so the arrow follows
 * as the player moves or turns.
 */
#include "player/zk_DamageIndicator.h"

#include "core/zk_PlayerHudLinks.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/render/Camera.h"

float zk_DamageIndicator::OffsetFor(const sky::Vector3& forward, const sky::Vector3& flatDirection) {
    // A hit from straight ahead gives 0, one from the right 90 and one from the left -90; from
    // behind the dot product is -1, giving 180 with a minus sign.
    const float turn = (1.0f - glm::dot(forward, flatDirection)) * 90.0f;
    return glm::cross(forward, flatDirection).y > 0.0f ? turn : -turn;
}

void zk_DamageIndicator::Awake() {
    zk_PulseBehaviour::Awake();
    const zk_PlayerHudLinks& hud = zk_PlayerHudLinks::Current();
    if (image.get() == nullptr) {
        image = hud.DamageIndicatorImage;
    }
    if (pivot.get() == nullptr) {
        pivot = hud.DamageIndicatorPivot;
    }
    if (target.get() == nullptr) {
        target = transform();
    }
}

void zk_DamageIndicator::AttackFrom(const sky::Vector3& direction) {
    // Despite its name this is a world position: OnUpdate subtracts the player's position from it.
    // A new hit replaces the old one and restarts the fade.
    m_attackDirection = direction;
    alpha = FadeTime;
}

void zk_DamageIndicator::OnDisable() {
    zk_PulseBehaviour::OnDisable();
    if (sky::Image* arrow = image.get()) {
        sky::Color color = arrow->color();
        color.a = 0.0f;
        arrow->SetColor(color);
    }
}

void zk_DamageIndicator::OnUpdate() {
    if (alpha <= 0.0f) {
        return;
    }
    alpha -= sky::Time::deltaTime();
    const sky::Transform* from = target.get();
    sky::Vector3 d = m_attackDirection - (from != nullptr ? from->position() : transform().position());
    d.y = 0.0f;
    // An attacker at the player's own spot leaves no direction, and normalizing a zero vector
    // would give NaN angles.
    if (glm::length(d) > 1e-6f) {
        d = glm::normalize(d);
    }
    const sky::Camera* camera = sky::Camera::main();
    const sky::Vector3 f = camera != nullptr ? camera->transform().forward() : transform().forward();
    rotationOffset = OffsetFor(f, d);
    if (sky::Image* arrow = image.get()) {
        sky::Color color = arrow->color();
        // The remaining seconds serve directly as opacity, so with a FadeTime of 3 the value drops
        // below 1 only in the last second.
        color.a = alpha;
        arrow->SetColor(color);
    }
    if (sky::Transform* turn = pivot.get()) {
        turn->SetLocalEulerAngles({0.0f, 0.0f, -rotationOffset});
    }
}
