/*
 * Launches a thrown body, runs its fuse and swaps it for an explosion. SetUp gives the body its
 * velocity and starts the repeating Countdown; the last count, or a collision when OnHit is set,
 * leads to Explode. The damage, weapon and network flag taken in SetUp are handed on to the
 * zk_Blast on the spawned object.
 */
#include "weapons/zk_Grenade.h"

#include <nlohmann/json.hpp>

#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/PhysicsTypes.h"
#include "platform/engine/physics/Rigidbody.h"
#include "weapons/zk_Blast.h"

zk_Grenade::zk_Grenade() {
    // InvokeRepeating and CancelInvoke refer to the method by this string, so the three must
    // match.
    RegisterOperation("Countdown", &zk_Grenade::Countdown);
}

void zk_Grenade::SetUp(const zk_BulletSettings& settings) {
    damage = settings.Damage;
    impactForce = settings.ImpactForce;
    maxInaccuracy = settings.MaxSpread;
    variableInaccuracy = settings.Spread;
    speed = settings.Speed;
    ID = settings.WeaponID;
    mName = settings.WeaponName;
    isNetwork = settings.isNetwork;
    direction = SpreadDirection(transform(), maxInaccuracy, variableInaccuracy);
    velocity = speed * transform().forward();
    if (sky::Rigidbody* body = gameObject().GetComponent<sky::Rigidbody>()) {
        body->SetVelocity(velocity + direction);
    }
    // The first count comes after one second, so a TimeToExploit of 3 explodes after about 3 s.
    InvokeRepeating("Countdown", 1.0f, 1.0f);
}

void zk_Grenade::Start() {
    // Keeps the full fuse length for the beeps, because Countdown lowers TimeToExploit as it goes.
    fuseTime = static_cast<float>(TimeToExploit);
    startTime = sky::Time::time();
    if (sky::AudioSource* source = gameObject().GetComponent<sky::AudioSource>()) {
        source->SetClip(BeepAudio);
    }
}

void zk_Grenade::Countdown() {
    --TimeToExploit;
    if (TimeToExploit <= 0) {
        CancelInvoke("Countdown");
        // This is the identity rotation, so a timed blast stands upright however the grenade has
        // rolled.
        Explode(transform().position(), sky::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

void zk_Grenade::Explode(const sky::Vector3& at, const sky::Quaternion& rotation) {
    // The fuse and a collision can both lead here; the flag lets only the first create a blast.
    if (m_exploded) {
        return;
    }
    m_exploded = true;
    if (!explosion.empty() && app().templates().Has(explosion)) {
        if (sky::GameObject* blastObject = sky::Templates::Instantiate(explosion, at, rotation)) {
            // Filled before its first frame, which is when it hurts.
            if (zk_Blast* blast = blastObject->GetComponent<zk_Blast>()) {
                // Without this, the blast of a replayed grenade would deal damage a second time.
                blast->isNetwork = isNetwork;
                blast->WeaponID = ID;
                blast->WeaponName = mName;
                blast->explosionDamage = damage;
            }
        }
    }
    sky::Object::Destroy(gameObject());
}

void zk_Grenade::FixedUpdate() {
    if (sky::Rigidbody* body = gameObject().GetComponent<sky::Rigidbody>()) {
        body->AddTorque(sky::Vec3::up * 12.0f);
    }
}

void zk_Grenade::Update() {
    sky::AudioSource* source = gameObject().GetComponent<sky::AudioSource>();
    if (!BeepAudio || source == nullptr || transform().childCount() == 0) {
        return;
    }
    // Beeps once the time since the last beep reaches the time left, so the gaps halve: a 4 s fuse
    // beeps at about 2 s, 3 s and 3.5 s.
    if (beepTimer >= fuseTime - (sky::Time::time() - startTime)) {
        source->PlayOneShot(BeepAudio, m_Volume);
        ++m_beeps;
        beepTimer = 0.0f;
    }
    beepTimer += sky::Time::deltaTime();
}

void zk_Grenade::OnCollisionEnter(const sky::Collision& collision) {
    if (!OnHit || m_exploded || collision.gameObject == nullptr ||
        collision.gameObject->CompareTag("Projectile")) {
        return;
    }
    // A collision may carry no contact points, in which case the grenade's own position serves.
    const sky::Vector3 at =
        collision.contacts.empty() ? transform().position() : collision.contacts.front().point;
    sky::Quaternion rotation = transform().rotation();
    if (const sky::Rigidbody* body = gameObject().GetComponent<sky::Rigidbody>()) {
        rotation = body->rotation();
    }
    if (sky::Rigidbody* other = collision.rigidbody) {
        other->AddForce(transform().forward() * impactForce, sky::ForceMode::Impulse);
    }
    Explode(at, rotation);
}

void zk_Grenade::WriteState(nlohmann::json& out) const {
    out["TimeToExploit"] = TimeToExploit;
    out["isNetwork"] = isNetwork;
    out["OnHit"] = OnHit;
    out["exploded"] = m_exploded;
}
