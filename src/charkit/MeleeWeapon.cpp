/*
 * Resolves a swing in a single call: Attack picks one living character in front of the holder and
 * sends a hit to its health. The cooldown, the Swung event and the animation are spent whether or
 * not the swing lands. A false result therefore means either not ready or nobody struck.
 */
#include "charkit/MeleeWeapon.h"

#include "charkit/CharacterHealth.h"
#include "charkit/CharacterMotor.h"
#include "charkit/CharacterRegistry.h"
#include "platform/engine/App.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vectors.h"

namespace sky {

bool MeleeWeapon::ready() const {
    return Time::time() >= m_next;
}

bool MeleeWeapon::Attack() {
    if (!ready()) {
        return false;
    }
    m_next = Time::time() + Cooldown;
    Swung.Invoke();
    GameObject* owner = Owner.get();
    if (CharacterMotor* motor = owner != nullptr ? owner->GetComponent<CharacterMotor>() : nullptr) {
        motor->SetAnimatorTrigger("Melee");
    }
    const Transform& from = owner != nullptr ? owner->transform() : transform();
    const Vector3 origin = from.position() + Vector3(0.0f, 1.0f, 0.0f);
    CharacterMotor* best = nullptr;
    // Starts at Reach and shrinks with each match, so one test serves as both range limit and
    // nearest search.
    float bestDistance = Reach;
    for (CharacterMotor* character : CharacterRegistry::Of(app()).characters()) {
        if (&character->gameObject() == owner || character->isDead()) {
            continue;
        }
        const Vector3 to = character->transform().position() + Vector3(0.0f, 1.0f, 0.0f) - origin;
        const float distance = Vec3::Magnitude(to);
        // Distance includes height but the angle is taken on the flat; an Arc of 100 allows 50
        // degrees to either side.
        if (distance > bestDistance || Vec3::Angle(from.forward(), Vector3(to.x, 0.0f, to.z)) > Arc * 0.5f) {
            continue;
        }
        best = character;
        bestDistance = distance;
    }
    // The nearest character takes up the swing even without health; the next one is not tried.
    if (best == nullptr || best->health() == nullptr) {
        return false;
    }
    HitInfo hit;
    hit.position = best->transform().position() + Vector3(0.0f, 1.0f, 0.0f);
    hit.normal = Vec3::Normalized(origin - hit.position + Vector3(0.0f, 1e-4f, 0.0f));
    hit.damage = Damage;
    hit.attacker = Owner;
    hit.target = &best->gameObject();
    hit.type = GunType;
    hit.reactionDelay = ReactionDelay;
    best->health()->ApplyHit(hit);
    return true;
}

}  // namespace sky
