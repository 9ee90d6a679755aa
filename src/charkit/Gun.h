#pragma once

#include <functional>
#include <string>

#include "charkit/HitInfo.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"

namespace sky {

class Transform;
struct RaycastHit;

// A gun in a character's hand. It fires at `FireRate` shots a second from `Origin` towards `AimPoint`
// with up to `Spread` degrees of error, from a magazine of `MagazineSize` rounds (`LoadedBullets` in
// it, `BulletInventory` in reserve). With a `ProjectileTemplate` each shot creates a projectile (over
// the network when `NetworkProjectile` and in a room) that finds its own hit; without one the shot
// hits at once along a ray. Every hit becomes a hit record sent to the health it struck.
//
// Reloading takes `ReloadTime` seconds and then runs `ReloadStep`, replaceable (the default moves
// rounds from the reserve into the magazine); FullyLoaded follows.
class Gun : public Behaviour {
public:
    Gun();
    std::string TypeName() const override { return "Gun"; }

    int GunType = 0;
    // What the victim's hit reaction is told of the weapon ("body value").
    int BodyValue = 1;
    int MagazineSize = 10;
    int LoadedBullets = 10;
    int BulletInventory = 10000;
    float FireRate = 6.0f;
    float Spread = 1.0f;
    float Damage = 10.0f;
    float Range = 150.0f;
    float Force = 10.0f;
    int Pellets = 1;
    float ReloadTime = 1.2f;
    float ReactionDelay = 0.3f;
    // How far the shot is heard.
    float Loudness = 45.0f;
    std::string ProjectileTemplate;
    bool NetworkProjectile = false;
    float ProjectileSpeed = 160.0f;
    Ref<Transform> Origin;
    Vector3 AimPoint{0.0f, 0.0f, 100.0f};
    // The character that holds the gun; its colliders are never hit by its own shots.
    Ref<GameObject> Owner;
    std::function<void(Gun&)> ReloadStep;

    // The last projectile fired.
    Ref<GameObject> bullet;

    bool CanFire() const;
    // Fires one shot (all its pellets) if ready; true when it fired.
    bool Fire();
    bool Reload();
    bool isReloading() const { return m_reloadLeft > 0.0f; }
    void DefaultReload();
    Vector3 OriginPosition() const;

    Event<> Fired;
    Event<> FullyLoaded;
    Event<const HitInfo&> HitDone;

    void Update() override;
    void WriteState(nlohmann::json& out) const override;

    // Sends `hit` to the health of what `ray` struck, if it has one; used by guns and projectiles.
    static void Deliver(const RaycastHit& ray, const HitInfo& hit);
    // Pushes the body `ray` struck, if it has one that moves.
    static void Push(const RaycastHit& ray, const Vector3& impulse);
    // The nearest hit along a segment that is not part of `ignore` (nor a trigger).
    static bool CastIgnoring(const Vector3& from, const Vector3& to, const GameObject* ignore,
                             RaycastHit& hit);

private:
    void Shoot(const Vector3& direction);
    float m_nextShot = 0.0f;
    float m_reloadLeft = 0.0f;
};

}  // namespace sky
