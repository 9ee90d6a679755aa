/*
 * Flies a shot in a straight line and finds its hit by casting ahead on every fixed step. Launch
 * sets the course, FixedUpdate follows it until something is struck or MaxDistance is covered, and
 * Update ends it by age. A rigidbody, when present, does the moving; otherwise the transform is
 * moved here.
 */
#include "charkit/Projectile.h"

#include "charkit/CharacterMotor.h"
#include "charkit/Gun.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vectors.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/PhysicsTypes.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/TrailRenderer.h"
#include "platform/relay/RelayView.h"

namespace sky {

void Projectile::Awake() {
    m_body = gameObject().GetComponent<Rigidbody>();
}

void Projectile::Start() {
    // Only for a projectile nobody launched; after Launch the shooter's speed must not be replaced
    // by Speed.
    if (!m_launched) {
        Launch(transform().position(), transform().forward(), Speed);
    }
}

void Projectile::Launch(const Vector3& from, const Vector3& direction, const float speed) {
    // A direction too short to normalise falls back to world forward.
    const Vector3 dir = Vec3::SqrMagnitude(direction) > 1e-8f ? Vec3::Normalized(direction) : Vec3::forward;
    m_velocity = dir * speed;
    m_launched = true;
    transform().SetPositionAndRotation(from, Quat::LookRotation(dir, Vec3::up));
    if (m_body != nullptr) {
        m_body->SetUseGravity(false);
        m_body->SetVelocity(m_velocity);
    }
    if (TrailRenderer* trail = gameObject().GetComponentInChildren<TrailRenderer>()) {
        // Drops the points recorded before the move, which would otherwise draw a streak to the
        // muzzle.
        trail->Clear();
    }
}

Vector3 Projectile::direction() const {
    return Vec3::SqrMagnitude(m_velocity) > 1e-8f ? Vec3::Normalized(m_velocity) : transform().forward();
}

bool Projectile::DealsDamage() const {
    const RelayView* view = gameObject().GetComponent<RelayView>();
    // Without a network view the projectile exists only here and deals its own damage; with one,
    // only the owner's copy does, so a hit is not counted once per client.
    return view == nullptr || view->isMine();
}

void Projectile::FixedUpdate() {
    if (m_hit || !m_launched) {
        return;
    }
    const float dt = Time::fixedDeltaTime();
    if (m_body != nullptr) {
        // Read back from the body so that drag or a collision is reflected in the segment cast
        // below.
        m_velocity = m_body->velocity();
    }
    // The segment the coming step moves it along.
    const Vector3 from = transform().position();
    const Vector3 to = from + m_velocity * dt;
    RaycastHit ray;
    // Casting the whole segment keeps fast shots from skipping thin colliders: at 160 units a
    // second, a 0.02 s step covers 3.2 units.
    if (Gun::CastIgnoring(from, to, Shooter.get(), ray)) {
        m_travelled += ray.distance;
        m_hit = true;
        HitInfo hit;
        hit.position = ray.point;
        hit.normal = ray.normal;
        hit.damage = Damage;
        hit.attacker = Shooter;
        hit.type = Type;
        hit.reactionDelay = ReactionDelay;
        if (ray.transform != nullptr) {
            target = &ray.transform->gameObject();
        }
        transform().SetPosition(ray.point);
        if (m_body != nullptr) {
            // Stops the body but leaves m_velocity alone, because direction() still needs it for
            // the push below.
            m_body->SetVelocity(Vec3::zero);
        }
        if (DealsDamage()) {
            Gun::Deliver(ray, hit);
            Gun::Push(ray, direction() * Force);
        }
        // The character struck feels the shot touch it on every client, as a trigger contact would.
        if (ray.collider != nullptr) {
            if (CharacterMotor* struck = ray.collider->gameObject().GetComponentInParent<CharacterMotor>()) {
                if (Collider* own = gameObject().GetComponent<Collider>()) {
                    struck->ReceiveContact(*own);
                }
            }
        }
        // Raised on copies that deal no damage too, and before the object is destroyed.
        Impact.Invoke(hit);
        Finish();
        return;
    }
    m_travelled += Vec3::Magnitude(to - from);
    // With a body the physics step makes this move; doing it here as well would count it twice.
    if (m_body == nullptr) {
        transform().SetPosition(to);
    }
    if (m_travelled >= MaxDistance) {
        Finish();
    }
}

void Projectile::Update() {
    m_age += Time::deltaTime();
    if (m_age >= LifeTime && !m_hit) {
        // Stops FixedUpdate from casting again; expiring by age raises no Impact.
        m_hit = true;
        Finish();
    }
}

void Projectile::Finish() {
    Object::Destroy(gameObject());
}

}  // namespace sky
