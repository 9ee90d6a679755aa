/*
 * Eases an object toward a target and replaces it with a kit on arrival. SepUp stores the target,
 * speed and type and raises `InfoRecive`; until then OnUpdate does nothing. OnUpdate then moves
 * the carrier each frame and calls Arrive once it is close enough, which lowers the flag again and
 * ends with the carrier's destruction.
 */
#include "inventory/zk_AirInstance.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "inventory/zk_AmmoKit.h"
#include "inventory/zk_MedicalKit.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vectors.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/SoundBank.h"

namespace {

constexpr float kArrival = 0.02f;
constexpr float kApproach = 2.2f;

}  // namespace

void zk_AirInstance::SepUp(const sky::Vector3 t_pos, const float t_speed, const int type) {
    m_Position = t_pos;
    m_speed = t_speed;
    m_type = type;
    InfoRecive = true;
}

void zk_AirInstance::OnUpdate() {
    if (!InfoRecive) {
        return;
    }
    // The share of the remaining distance covered this frame: speed 10 and a 0.02 second frame
    // give 0.44. The clamp at 1 keeps a long frame or a high speed from overshooting the target.
    const float t = std::clamp(m_speed * sky::Time::deltaTime() * kApproach, 0.0f, 1.0f);
    const sky::Vector3 current = transform().localPosition();
    transform().SetLocalPosition(current + (m_Position - current) * t);
    // With a share below 1 the steps shrink along with the distance, so a small radius, not
    // equality, ends the flight.
    if (sky::Vec3::Distance(transform().position(), m_Position) <= kArrival) {
        Arrive();
    }
}

void zk_AirInstance::Arrive() {
    InfoRecive = false;
    const sky::Vector3 at = transform().position();
    const sky::Quaternion identity(1.0f, 0.0f, 0.0f, 0.0f);
    // Another type, or an empty template name, skips the kit, but the effect and sound below still
    // follow.
    const std::string& kit = m_type == 1 ? AmmoKit : m_type == 0 ? MedKit : std::string();
    if (!kit.empty()) {
        if (sky::GameObject* made = sky::Templates::Instantiate(kit, at, identity)) {
            if (zk_MedicalKit* medical = made->GetComponent<zk_MedicalKit>()) {
                medical->networkName = kitName;
            }
            if (zk_AmmoKit* ammo = made->GetComponent<zk_AmmoKit>()) {
                ammo->networkName = kitName;
            }
        }
    }
    if (!ImpactEffect.empty()) {
        sky::Templates::Instantiate(ImpactEffect, at, identity);
    }
    if (!ImpactSound.empty()) {
        if (auto clip = sky::SoundBank::Current().Get(ImpactSound)) {
            sky::AudioSource::PlayClipAtPoint(clip, at, 1.0f);
        }
    }
    sky::Object::Destroy(gameObject());
}

void zk_AirInstance::WriteState(nlohmann::json& out) const {
    out["InfoRecive"] = InfoRecive;
    out["m_type"] = m_type;
    out["m_speed"] = m_speed;
    out["kitName"] = kitName;
}
