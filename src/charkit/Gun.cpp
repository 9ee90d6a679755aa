/*
 * Fires, reloads and resolves hits for a held gun. Fire spends a round and calls Shoot once per
 * pellet, which either spawns a projectile or casts a ray and settles the hit on the spot. Reload
 * only starts a countdown; Update finishes it and runs ReloadStep. The static helpers keep no
 * state: projectiles use all three, and grenades use CastIgnoring to look for cover.
 */
#include "charkit/Gun.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "charkit/CharacterHealth.h"
#include "charkit/CharacterMotor.h"
#include "charkit/CharacterRegistry.h"
#include "charkit/Projectile.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vectors.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/relay/RelayClient.h"

namespace sky {

Gun::Gun() {
    // The gun comes in as an argument instead of being captured, so the step works on whichever
    // gun runs it.
    ReloadStep = [](Gun& gun) { gun.DefaultReload(); };
}

bool Gun::CanFire() const {
    // A reload blocks firing even while rounds remain in the magazine.
    return LoadedBullets > 0 && !isReloading() && Time::time() >= m_nextShot;
}

Vector3 Gun::OriginPosition() const {
    const Transform* origin = Origin.get();
    return origin != nullptr ? origin->position() : transform().position();
}

bool Gun::Fire() {
    if (!CanFire()) {
        return false;
    }
    // The floor avoids dividing by zero: a rate of 6 gives a gap of about 0.17 s, and a rate of 0
    // gives 100 s.
    m_nextShot = Time::time() + 1.0f / std::max(FireRate, 0.01f);
    // One round per call, however many pellets it sends out.
    --LoadedBullets;
    const Vector3 from = OriginPosition();
    Vector3 aim = AimPoint - from;
    // An aim point on the muzzle gives no direction, so the gun's own forward stands in.
    if (Vec3::SqrMagnitude(aim) < 1e-6f) {
        aim = transform().forward();
    }
    aim = Vec3::Normalized(aim);
    for (int i = 0; i < std::max(Pellets, 1); ++i) {
        // A random tilt within the spread cone.
        const Vector2 r = Random::insideUnitCircle() * Spread;
        // Aiming straight up or down makes the cross product zero; the nudge then turns the side
        // vector into the x axis.
        const Vector3 side = Vec3::Normalized(Vec3::Cross(Vec3::up, aim) + Vector3(1e-4f, 0.0f, 0.0f));
        const Vector3 up = Vec3::Cross(aim, side);
        const Quaternion tilt = Quat::AngleAxis(r.x, up) * Quat::AngleAxis(r.y, side);
        Shoot(Quat::Rotate(tilt, aim));
    }
    CharacterMotor* shooter = Owner.get() != nullptr ? Owner->GetComponent<CharacterMotor>() : nullptr;
    if (shooter != nullptr) {
        shooter->SetAnimatorTrigger("Fire");
    }
    // Reported once per Fire, after its pellets, and with a null shooter when no character holds
    // the gun.
    CharacterRegistry::Of(app()).ReportShot({shooter, from, Loudness});
    Fired.Invoke();
    return true;
}

void Gun::Shoot(const Vector3& direction) {
    const Vector3 from = OriginPosition();
    if (!ProjectileTemplate.empty()) {
        GameObject* created = nullptr;
        const Quaternion rotation = Quat::LookRotation(direction, Vec3::up);
        RelayClient* client = app().FindService<RelayClient>();
        if (NetworkProjectile && client != nullptr && client->inRoom()) {
            created = client->Instantiate(ProjectileTemplate, from, rotation, 0, {}, false);
        } else {
            created = app().templates().Create(ProjectileTemplate, from, rotation);
        }
        if (created == nullptr) {
            return;
        }
        // With several pellets this ends up as the last one created.
        bullet = created;
        if (Projectile* projectile = created->GetComponent<Projectile>()) {
            RaycastHit predicted;
            // Only a forecast for whoever reads target and distance; the projectile casts again on
            // every fixed step and replaces target when it really hits.
            const bool willHit = CastIgnoring(from, from + direction * Range, Owner.get(), predicted);
            projectile->Shooter = Owner;
            projectile->Damage = Damage;
            projectile->Type = GunType;
            projectile->ReactionDelay = ReactionDelay;
            projectile->MaxDistance = Range;
            projectile->Force = Force;
            projectile->target =
                willHit && predicted.transform != nullptr ? &predicted.transform->gameObject() : nullptr;
            projectile->distance = willHit ? predicted.distance : Range;
            projectile->Launch(from, direction, ProjectileSpeed);
        }
        return;
    }
    RaycastHit ray;
    if (!CastIgnoring(from, from + direction * Range, Owner.get(), ray)) {
        return;
    }
    HitInfo hit;
    hit.position = ray.point;
    hit.normal = ray.normal;
    hit.damage = Damage;
    hit.attacker = Owner;
    hit.type = GunType;
    hit.reactionDelay = ReactionDelay;
    Deliver(ray, hit);
    Push(ray, direction * Force);
    // Raised for ray hits only: a miss has returned above, and a projectile announces its hit
    // through its own Impact.
    HitDone.Invoke(hit);
}

bool Gun::CastIgnoring(const Vector3& from, const Vector3& to, const GameObject* ignore, RaycastHit& hit) {
    const Vector3 delta = to - from;
    const float length = Vec3::Magnitude(delta);
    // Too short to give a direction; also keeps the division below away from zero.
    if (length < 1e-5f) {
        return false;
    }
    float best = std::numeric_limits<float>::max();
    bool found = false;
    // All hits are fetched because the nearest may belong to the ignored object, which would hide
    // what lies behind it. The loop keeps the smallest distance, so it does not depend on the
    // order of the results, and `hit` stays untouched when nothing qualifies.
    for (const RaycastHit& candidate : Physics::RaycastAll(
             from, delta / length, length, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore)) {
        if (candidate.collider == nullptr || candidate.distance >= best) {
            continue;
        }
        const GameObject& object = candidate.collider->gameObject();
        if (ignore != nullptr && (&object == ignore || object.IsDescendantOf(*ignore))) {
            continue;
        }
        best = candidate.distance;
        hit = candidate;
        found = true;
    }
    return found;
}

void Gun::Deliver(const RaycastHit& ray, const HitInfo& hit) {
    if (ray.collider == nullptr) {
        return;
    }
    GameObject& struck = ray.collider->gameObject();
    // The collider struck may sit on a child object, so the health is looked up through its
    // parents.
    if (CharacterHealth* health = struck.GetComponentInParent<CharacterHealth>()) {
        // A copy, so that the target can be filled in while the caller's record stays as it was.
        HitInfo toHealth = hit;
        toHealth.target = &health->gameObject();
        health->ApplyHit(toHealth);
    }
}

void Gun::Push(const RaycastHit& ray, const Vector3& impulse) {
    if (ray.rigidbody != nullptr && !ray.rigidbody->isKinematic()) {
        ray.rigidbody->AddForceAtPosition(impulse, ray.point, ForceMode::Impulse);
    }
}

bool Gun::Reload() {
    if (isReloading() || LoadedBullets >= MagazineSize || BulletInventory <= 0) {
        return false;
    }
    // Kept above zero so that even a ReloadTime of 0 counts as reloading until the next Update
    // completes it.
    m_reloadLeft = std::max(ReloadTime, 1e-3f);
    if (CharacterMotor* holder = Owner.get() != nullptr ? Owner->GetComponent<CharacterMotor>() : nullptr) {
        holder->SetAnimatorTrigger("Reload");
    }
    return true;
}

void Gun::DefaultReload() {
    // Limited by both the reserve and the free space: with 3 of 10 loaded and 5 in reserve it
    // moves 5, leaving 8 loaded and none in reserve.
    const int take = std::min(BulletInventory, MagazineSize - LoadedBullets);
    if (take <= 0) {
        return;
    }
    LoadedBullets += take;
    BulletInventory -= take;
}

void Gun::Update() {
    if (m_reloadLeft <= 0.0f) {
        return;
    }
    m_reloadLeft -= Time::deltaTime();
    if (m_reloadLeft <= 0.0f) {
        // The gun no longer counts as reloading here, so ReloadStep and the listeners of
        // FullyLoaded can start another reload.
        m_reloadLeft = 0.0f;
        if (ReloadStep) {
            ReloadStep(*this);
        }
        // Follows every finished countdown, even when ReloadStep is empty or the reserve was too
        // small to fill the magazine.
        FullyLoaded.Invoke();
    }
}

void Gun::WriteState(nlohmann::json& out) const {
    out["GunType"] = GunType;
    out["LoadedBullets"] = LoadedBullets;
    out["BulletInventory"] = BulletInventory;
    out["reloading"] = isReloading();
}

}  // namespace sky
