#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "weapons/zk_DamageReceiver.h"

namespace sky {
class GameObject;
class Transform;
}  // namespace sky

namespace content {

// A practice target on a hinge: a hit knocks it flat, and it stands up again a moment later. It
// counts the hits and the damage it took.
class PracticeTarget final : public sky::Behaviour, public zk_DamageReceiver {
public:
    sky::Ref<sky::Transform> Hinge;
    float DownSeconds = 1.5f;

    int hits() const { return m_hits; }
    float damageTaken() const { return m_damage; }
    bool down() const { return m_down; }

    void GetDamage(float damage, const std::string& attacker, const std::string& weaponName,
                   const sky::Vector3& from, int weaponId) override;

    std::string TypeName() const override { return "PracticeTarget"; }
    void WriteState(nlohmann::json& out) const override;

private:
    sky::Routine Knock();

    int m_hits = 0;
    float m_damage = 0.0f;
    bool m_down = false;
};

// A round red-and-white target board on a post, its centre at eye height (1.7 m), facing -Z.
void BuildPracticeTarget(sky::GameObject& root);

}  // namespace content
