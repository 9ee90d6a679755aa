/*
 * Flies a bullet by casting rays between successive positions and turns the first hit into force,
 * damage, an effect and a sound. SetUp must run after the object is placed and turned, because it
 * takes the start point and forward direction from the transform. Update then advances the bullet,
 * and OnHit picks the reaction from the tag of the struck object. SetUp also schedules the
 * destroy, so a bullet that meets nothing still goes away.
 */
#include "weapons/zk_Bullet.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "core/zk_GameData.h"
#include "match/MatchStatics.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/relay/RelayNetwork.h"
#include "weapons/zk_AIDamageReceiver.h"
#include "weapons/zk_DamageReceiver.h"

namespace {

// The local nickname while connected, else "None".
std::string LocalNickname() {
    return sky::RelayNetwork::IsConnected() ? sky::RelayNetwork::NickName() : std::string("None");
}

// Starts at the object itself and climbs to the root, so the nearest match wins. The dynamic_cast
// lets T be a plain interface, such as zk_DamageReceiver, that does not derive from
// sky::Behaviour.
template <class T>
T* FindInParents(sky::GameObject& object) {
    for (sky::Transform* at = &object.transform(); at != nullptr; at = at->parent()) {
        for (sky::Behaviour* behaviour : at->gameObject().GetComponents<sky::Behaviour>()) {
            if (T* found = dynamic_cast<T*>(behaviour)) {
                return found;
            }
        }
    }
    return nullptr;
}

}  // namespace

void zk_Bullet::SetUp(const zk_BulletSettings& settings) {
    damage = settings.Damage;
    impactForce = settings.ImpactForce;
    maxInaccuracy = settings.MaxSpread;
    variableInaccuracy = settings.Spread;
    speed = settings.Speed;
    GunName = settings.WeaponName;
    OwnGunID = settings.WeaponID;
    DirectionFrom = settings.Position;
    isNetwork = settings.isNetwork;
    direction = SpreadDirection(transform(), maxInaccuracy, variableInaccuracy);
    // Both ends start at the transform, so the first ray begins where the bullet was placed.
    newPos = oldPos = transform().position();
    velocity = speed * transform().forward();
    const zk_GameData* data = zk_GameData::Instance();
    if (sky::TrailRenderer* trail = Trail.get();
        trail != nullptr && (data == nullptr || !data->BulletTracer)) {
        sky::Object::Destroy(*trail);
        Trail = nullptr;
    }
    // A bullet that hits nothing goes when its time is up, or once it has flown out of any fight.
    lifetime = settings.LifeTime;
    // At speed 2000 the distance cap gives 1000 / 2000 = 0.5 s, which replaces a lifetime of 1.5
    // s; at speed 500 it gives 2 s and the 1.5 s stands. A speed of zero skips the division.
    if (speed > 0.0f) {
        lifetime = std::min(lifetime, kMaxFlightDistance / speed);
    }
    sky::Object::Destroy(gameObject(), std::max(lifetime, 0.0f));
}

void zk_Bullet::Update() {
    if (hasHit) {
        return;
    }
    // The deviation is added to the velocity without being multiplied by speed, so the same spread
    // bends a fast bullet's path less than a slow one's.
    newPos += (velocity + direction) * sky::Time::deltaTime();
    const sky::Vector3 step = newPos - oldPos;
    const float length = glm::length(step);
    // A frame with zero delta time can leave no segment; skipping it avoids dividing by a zero
    // length.
    if (length > 0.0f) {
        sky::RaycastHit hit;
        if (sky::Physics::Raycast(oldPos, step / length, hit, length, sky::Physics::DefaultRaycastLayers,
                                  sky::QueryTriggerInteraction::Ignore)) {
            newPos = hit.point;
            OnHit(hit);
            // Keeps Update from moving or casting again if it is called before the object is gone.
            hasHit = true;
            transform().SetPosition(newPos);
            sky::Object::Destroy(gameObject());
            return;
        }
    }
    // Takes the position from before this frame's move, so from the second frame on a ray spans
    // the last two steps: after P0 and P1, the next ray runs from P0 to P2.
    oldPos = transform().position();
    transform().SetPosition(newPos);
}

void zk_Bullet::OnHit(const sky::RaycastHit& hit) {
    if (!isTracer && hit.rigidbody != nullptr && !hit.rigidbody->isKinematic()) {
        // Scales the force to the physics step, with 0.02 s as the reference: an impactForce of
        // 100 stays 100 at that step and becomes 200 at 0.01 s. A step of zero falls back to the
        // reference.
        const float step = sky::Time::fixedDeltaTime() > 0.0f ? sky::Time::fixedDeltaTime() : 0.02f;
        hit.rigidbody->AddForceAtPosition(transform().forward() * impactForce * 0.02f / step, hit.point);
    }
    if (hit.collider == nullptr) {
        return;
    }
    sky::GameObject& object = hit.collider->gameObject();
    const zk_GameData* data = zk_GameData::Instance();
    // Without game data, blood is shown.
    const bool blood = data == nullptr || data->ShowBlood;
    if (object.CompareTag("BodyPart")) {
        if (!isNetwork) {
            if (zk_DamageReceiver* part = FindInParents<zk_DamageReceiver>(object)) {
                part->GetDamage(damage, LocalNickname(), GunName, DirectionFrom, OwnGunID);
            }
        }
        if (blood) {
            Effect(bloodParticle, hit, true);
        }
    } else if (object.CompareTag("AI")) {
        if (!isNetwork) {
            // The bot interface is tried first and gets whole damage points, the fraction dropped,
            // with the shooter's view id. Only when no such receiver is found up the hierarchy
            // does the general one get the hit.
            if (zk_AIDamageReceiver* bot = FindInParents<zk_AIDamageReceiver>(object)) {
                bot->DoDamage(static_cast<int>(damage), Match().m_view);
            } else if (zk_DamageReceiver* other = FindInParents<zk_DamageReceiver>(object)) {
                // A bot that takes hits as any target does: it finds the shooter by name.
                other->GetDamage(damage, LocalNickname(), GunName, DirectionFrom, OwnGunID);
            }
        }
        Effect(bloodParticle, hit, true);
    } else if (object.CompareTag("Projectile")) {
        // Bullets pass through nothing and leave nothing on each other.
    } else if (object.CompareTag("Wood")) {
        Effect(woodParticle, hit, false);
        PlaySound(WoodSound);
    } else if (object.CompareTag("Concrete")) {
        Effect(concreteParticle, hit, false);
        PlaySound(ConcreteSound);
    } else if (object.CompareTag("Metal")) {
        Effect(metalParticle, hit, false);
        PlaySound(MetalSound);
    } else if (object.CompareTag("Water")) {
        Effect(waterParticle, hit, false);
        PlaySound(WaterSound);
    } else if (object.CompareTag("Dirt")) {
        Effect(sandParticle, hit, false);
        PlaySound(GenericSound);
    } else {
        Effect(genericParticle, hit, false);
        PlaySound(GenericSound);
    }
}

void zk_Bullet::Effect(const std::string& templateName, const sky::RaycastHit& hit, const bool fromUp) const {
    // An effect with no name or no registered template is skipped, so a bullet need not have every
    // particle filled in.
    if (templateName.empty() || !app().templates().Has(templateName) || hit.collider == nullptr) {
        return;
    }
    // Blood templates have their up axis turned onto the surface normal, while the other effects
    // have their forward axis look along it.
    const sky::Quaternion rotation =
        fromUp ? sky::Quat::FromToRotation(sky::Vec3::up, hit.normal) : sky::Quat::LookRotation(hit.normal);
    if (sky::GameObject* effect = sky::Templates::Instantiate(templateName, hit.point, rotation)) {
        effect->transform().SetParent(&hit.collider->transform(), true);
    }
}

void zk_Bullet::PlaySound(const Clip& clip) const {
    if (!clip) {
        return;
    }
    // The sound gets an object of its own because the bullet is destroyed right after the hit and
    // could not go on playing it.
    sky::GameObject& one = sky::GameObject::Create("One shot audio");
    one.transform().SetPosition(transform().position());
    sky::AudioSource& source = one.AddComponent<sky::AudioSource>();
    // The reference source only supplies the distance, pan and priority settings; without one the
    // new source keeps its defaults.
    if (const sky::AudioSource* reference = AudioReferences.get()) {
        source.SetMinDistance(reference->minDistance());
        source.SetMaxDistance(reference->maxDistance());
        source.SetPanStereo(reference->panStereo());
        source.SetSpatialBlend(reference->spatialBlend());
        source.SetRolloffMode(reference->rolloffMode());
        source.SetPriority(reference->priority());
    }
    source.SetClip(clip);
    source.SetVolume(1.0f);
    source.Play();
    // The delay follows the time scale: a 2 s clip at a scale of 0.5 gives 1 s.
    sky::Object::Destroy(one, clip->length() * sky::Time::timeScale());
}

void zk_Bullet::WriteState(nlohmann::json& out) const {
    out["damage"] = damage;
    out["speed"] = speed;
    out["isNetwork"] = isNetwork;
    out["hasHit"] = hasHit;
}
