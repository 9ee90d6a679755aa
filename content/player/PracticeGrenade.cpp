/*
 * Runs a practice grenade from fuse to fireball. Start launches the Burn routine, which waits out
 * the fuse, calls Burst once for damage, push, sound and camera shake, then grows a blast sphere
 * over several frames and destroys both objects. The builder supplies the shell, collider and
 * rigid body that let it bounce until then.
 */
#include "content/player/PracticeGrenade.h"

#include <algorithm>

#include "charkit/SoundNames.h"
#include "content/templates/LowPoly.h"
#include "core/zk_EventHandler.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/SoundBank.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/MeshRenderer.h"
#include "weapons/zk_DamageReceiver.h"

namespace content {

namespace {
// Time the fireball takes to grow to full size.
constexpr float kBlastSeconds = 0.35f;
}

void PracticeGrenade::Start() {
    StartRoutine(Burn());
}

sky::Routine PracticeGrenade::Burn() {
    co_await sky::Seconds(Fuse);
    Burst();
    sky::GameObject& blast =
        lowpoly::Part(gameObject(), sky::PrimitiveType::Sphere, "Blast", sky::Vector3(0.0f),
                      sky::Vector3(0.2f), {1.0f, 0.62f, 0.12f, 0.85f});
    // Detached so that the ball grows in world space and keeps its place; it therefore has to be
    // destroyed separately at the end.
    blast.transform().SetParent(nullptr);
    if (sky::Rigidbody* body = gameObject().GetComponent<sky::Rigidbody>()) {
        // Stops the shell where it burst while the routine finishes.
        body->SetIsKinematic(true);
    }
    for (float t = 0.0f; t < 1.0f;) {
        // Clamped so that the last step lands exactly on full size and ends the loop. With a
        // radius of 6 the ball grows from 0.2 to 0.2 + 6 * 0.7 = 4.4.
        t = std::min(1.0f, t + sky::Time::deltaTime() / kBlastSeconds);
        blast.transform().SetLocalScale(sky::Vector3(0.2f + Radius * 0.7f * t));
        co_await sky::NextFrame();
    }
    sky::Object::Destroy(blast);
    sky::Object::Destroy(gameObject());
}

void PracticeGrenade::Burst() {
    const sky::Vector3 centre = transform().position();
    for (sky::Collider* collider : sky::Physics::OverlapSphere(centre, Radius)) {
        // The receiver may sit on a parent of the collider that was hit.
        if (auto* receiver = collider->gameObject().GetComponentInParent<zk_DamageReceiver>()) {
            receiver->GetDamage(Damage, "", "M67 Grenade", centre, -1);
        }
        // Kinematic bodies ignore forces, and the grenade must not push itself.
        if (sky::Rigidbody* body = collider->gameObject().GetComponent<sky::Rigidbody>();
            body != nullptr && !body->isKinematic() && &body->gameObject() != &gameObject()) {
            const sky::Vector3 away = collider->transform().position() - centre;
            // The floor of 0.5 prevents a division by zero for a body right at the centre.
            const float distance = std::max(glm::length(away), 0.5f);
            body->AddForce(
                away / distance * Force * (1.0f - std::min(distance / Radius, 1.0f)) + sky::Vec3::up * 2.0f,
                sky::ForceMode::Impulse);
        }
    }
    sky::AudioSource::PlayClipAtPoint(sky::SoundBank::Current().Get(sky::SoundNames::kExplosion), centre);
    if (const sky::Camera* camera = sky::Camera::main()) {
        const float distance = glm::length(camera->transform().position() - centre);
        // The shake reaches three times the blast radius, 18 units by default, and weakens
        // linearly: at 9 units its last factor is 0.06, half of 0.12.
        if (distance < Radius * 3.0f) {
            zk_EventHandler::PlayerLocalShakeEvent(0.1f, 0.6f, 0.12f * (1.0f - distance / (Radius * 3.0f)),
                                                   false);
        }
    }
}

void BuildPracticeGrenade(sky::GameObject& root) {
    root.SetTag("Projectile");
    lowpoly::Part(root, sky::PrimitiveType::Sphere, "Shell", sky::Vector3(0.0f), {0.11f, 0.13f, 0.11f},
                  {0.33f, 0.40f, 0.18f, 1.0f});
    lowpoly::Part(root, sky::PrimitiveType::Cube, "Lever", {0.0f, 0.07f, -0.03f}, {0.02f, 0.06f, 0.01f},
                  {0.98f, 0.80f, 0.12f, 1.0f});
    root.AddComponent<sky::SphereCollider>().SetRadius(0.07f);
    sky::Rigidbody& body = root.AddComponent<sky::Rigidbody>();
    body.SetMass(0.4f);
    root.AddComponent<PracticeGrenade>();
}

}  // namespace content
