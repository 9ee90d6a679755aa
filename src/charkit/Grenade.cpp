/*
 * Builds a small physics ball, ages it every frame and, once the fuse has run out, hits the
 * characters around it. Create attaches the behaviour last and returns it, so the caller can set
 * its fuse, radius, damage and thrower. The physics engine does the flying; Update only counts
 * time and leads to Explode, which takes effect once and ends by destroying the object.
 */
#include "charkit/Grenade.h"

#include <algorithm>

#include "charkit/CharacterHealth.h"
#include "charkit/CharacterMotor.h"
#include "charkit/CharacterRegistry.h"
#include "charkit/Gun.h"
#include "platform/engine/App.h"
#include "platform/engine/Color.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vectors.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/Primitive.h"

namespace sky {

Grenade& Grenade::Create(const Vector3& position, const Vector3& velocity) {
    GameObject& object = CreatePrimitive(PrimitiveType::Sphere);
    object.SetName("Grenade");
    object.transform().SetPosition(position);
    object.transform().SetLocalScale(Vector3(0.22f));
    if (MeshRenderer* renderer = object.GetComponent<MeshRenderer>()) {
        if (auto material = renderer->material()) {
            material->SetColor(Color{0.2f, 0.45f, 0.15f, 1.0f});
        }
    }
    object.AddComponent<SphereCollider>().SetRadius(0.5f);
    Rigidbody& body = object.AddComponent<Rigidbody>();
    body.SetMass(0.4f);
    body.SetDrag(0.2f);
    body.SetVelocity(velocity);
    return object.AddComponent<Grenade>();
}

void Grenade::Update() {
    m_age += Time::deltaTime();
    if (m_age >= Fuse && !m_exploded) {
        Explode();
    }
}

void Grenade::Explode() {
    if (m_exploded) {
        return;
    }
    // Set before any hit goes out, so a handler that calls Explode again returns at once.
    m_exploded = true;
    const Vector3 centre = transform().position();
    // Without damage the event and the destruction below still happen, so a copy ends its flight
    // the same way.
    if (DealsDamage) {
        // The thrower is not skipped and can be hurt by its own grenade.
        for (CharacterMotor* character : CharacterRegistry::Of(app()).characters()) {
            CharacterHealth* health = character->health();
            const Vector3 chest = character->transform().position() + Vector3(0.0f, 1.0f, 0.0f);
            const float distance = Vec3::Distance(centre, chest);
            if (health == nullptr || distance > Radius) {
                continue;
            }
            // Walls shelter: the blast reaches only what it can see.
            RaycastHit blocker;
            // The cast leaves out the grenade, where it starts. Anything else nearer than the
            // chest shelters, another character included; only the target's own colliders do not
            // count as cover.
            if (Gun::CastIgnoring(centre, chest, &gameObject(), blocker) && blocker.collider != nullptr &&
                !blocker.collider->gameObject().IsDescendantOf(character->gameObject()) &&
                &blocker.collider->gameObject() != &character->gameObject()) {
                continue;
            }
            HitInfo hit;
            hit.position = chest;
            // The small upward nudge keeps a blast exactly at the chest from normalising a zero
            // vector.
            hit.normal = Vec3::Normalized(chest - centre + Vector3(0.0f, 1e-3f, 0.0f));
            // Falls off linearly to a floor of a tenth. With damage 90 and radius 5, a chest 2
            // units away takes 90 * 0.6 = 54, and one at 4.8 takes 9 rather than 3.6.
            hit.damage = Damage * std::clamp(1.0f - distance / Radius, 0.1f, 1.0f);
            hit.attacker = Thrower;
            hit.target = &character->gameObject();
            hit.type = 5;
            hit.reactionDelay = 0.8f;
            health->ApplyHit(hit);
        }
    }
    Exploded.Invoke(centre);
    Object::Destroy(gameObject());
}

}  // namespace sky
