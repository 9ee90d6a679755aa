#include "content/player/ArenaDemo.h"

#include <algorithm>
#include <cmath>

#include "match/MatchStatics.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/InputState.h"
#include "platform/engine/KeyCode.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayView.h"
#include "player/zk_PlayerDamageManager.h"

namespace content {

namespace arenademo {

bool Within(const float t, const float from, const float to) {
    return t >= from && t < to;
}

// The nearest living copy of another player, or null.
sky::Transform* NearestEnemy(const sky::Vector3& from) {
    sky::Transform* best = nullptr;
    float bestDistance = 1e9f;
    for (sky::GameObject* other : sky::GameObject::FindGameObjectsWithTag("Remote")) {
        const zk_PlayerDamageManager* damage = other->GetComponent<zk_PlayerDamageManager>();
        if (damage == nullptr || damage->dead) {
            continue;
        }
        const float distance = glm::distance(other->transform().position(), from);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = &other->transform();
        }
    }
    return best;
}

}  // namespace arenademo

void ArenaDemo::Aim(const float gain, const bool lob) {
    sky::InputState& input = app().input();
    const sky::RelayView* view = sky::RelayNetwork::GetRelayView(Match().m_view);
    const sky::Camera* camera = sky::Camera::main();
    if (view == nullptr || camera == nullptr) {
        input.SetAxis("Mouse X", 0.0f);
        input.SetAxis("Mouse Y", 0.0f);
        return;
    }
    const sky::Transform& self = view->gameObject().transform();
    const sky::Transform* enemy = arenademo::NearestEnemy(self.position());
    if (enemy == nullptr) {
        input.SetAxis("Mouse X", 0.3f);
        input.SetAxis("Mouse Y", 0.0f);
        return;
    }
    // Aim at the chest: the copy's root stands at its middle.
    sky::Vector3 to = enemy->position() + sky::Vector3(0.0f, 0.3f, 0.0f) - camera->transform().position();
    float raise = 0.0f;
    if (lob) {
        // A lob lands a few metres short of the target, at the angle that carries a 14 m/s shell there.
        const float flat = std::sqrt(to.x * to.x + to.z * to.z);
        const float reach = std::max(flat - 4.0f, 2.0f);
        raise = 0.5f * std::asin(std::min(1.0f, 9.81f * reach / (14.0f * 14.0f))) * sky::Mathf::Rad2Deg;
        to.y = 0.0f;
    }
    const float wantedYaw = std::atan2(to.x, to.z) * sky::Mathf::Rad2Deg;
    const float wantedPitch = -std::atan2(to.y, std::sqrt(to.x * to.x + to.z * to.z)) * sky::Mathf::Rad2Deg;
    const sky::Vector3 forward = camera->transform().forward();
    const float yaw = std::atan2(forward.x, forward.z) * sky::Mathf::Rad2Deg;
    const float pitch = -std::asin(std::clamp(forward.y, -1.0f, 1.0f)) * sky::Mathf::Rad2Deg;
    const float yawError = sky::Mathf::DeltaAngle(yaw, wantedYaw);
    // A lob goes up first.
    const float pitchError = wantedPitch - raise - pitch;
    // The look turns by axis × sensitivity (2) a frame.
    input.SetAxis("Mouse X", std::clamp(yawError * gain * 0.5f, -6.0f, 6.0f));
    input.SetAxis("Mouse Y", std::clamp(-pitchError * gain * 0.5f, -6.0f, 6.0f));
}

void ArenaDemo::Update() {
    using arenademo::Within;
    sky::InputState& input = app().input();
    if (Match().m_view != m_view) {
        // A new body (the first spawn or a respawn): the round starts over.
        m_view = Match().m_view;
        m_time = 0.0f;
    }
    if (m_view < 0) {
        return;
    }
    input.SetCursorLockState(sky::CursorLockMode::Locked);
    const float before = m_time;
    m_time += sky::Time::deltaTime();
    const float t = std::fmod(m_time, RoundSeconds);
    const float was = std::fmod(before, RoundSeconds);
    const auto crossed = [&](const float at) { return was < at && t >= at; };

    // The round: draw the launcher and lob a grenade at the other player on the way in, take the
    // rifle back, then strafe and fire in bursts.
    const bool lobbing = Within(t, 1.5f, 3.8f);
    Aim(Within(t, 1.5f, 3.8f) || Within(t, 5.0f, 16.0f) ? 0.5f : 0.15f, lobbing);
    input.SetKey(sky::KeyCode::W, Within(t, 0.3f, 1.5f) || Within(t, 9.0f, 10.5f));
    input.SetKey(sky::KeyCode::A, Within(t, 4.0f, 5.0f) || Within(t, 10.5f, 11.5f));
    input.SetKey(sky::KeyCode::D, Within(t, 7.0f, 8.0f));
    input.SetKey(sky::KeyCode::LeftShift, Within(t, 0.3f, 1.0f));
    const bool burst =
        Within(t, 5.5f, 6.1f) || Within(t, 8.2f, 8.8f) || Within(t, 12.0f, 12.8f) || Within(t, 14.0f, 14.8f);
    const bool lob = Within(t, 2.9f, 3.0f);
    input.SetMouseButton(0, burst || lob);
    const struct {
        float at;
        sky::KeyCode key;
    } presses[] = {{0.2f, sky::KeyCode::Alpha3}, {4.2f, sky::KeyCode::Alpha1}};
    for (const auto& press : presses) {
        if (crossed(press.at)) {
            input.SetKey(press.key, true);
        } else if (crossed(press.at + 0.05f)) {
            input.SetKey(press.key, false);
        }
    }
}

}  // namespace content
