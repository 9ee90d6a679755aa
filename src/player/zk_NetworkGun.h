#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/render/ParticleSystem.h"

class zk_Gun;
class zk_PlayerSync;
struct zk_GunInfo;

// A third-person weapon of a player's copy: it replays the owner's shots as damage-free projectiles
// with the matching first-person gun's spread, speed and sound, and shows or hides the loaded grenade
// of a launcher.
class zk_NetworkGun final : public sky::Behaviour {
public:
    sky::Ref<zk_Gun> LocalGun;
    // Template of the shot object: a bullet, or a grenade for a launcher.
    std::string Bullet;
    sky::Ref<sky::ParticleSystem> MuzzleFlash;
    // A flash model shown for a moment at each replayed shot (when there is no particle system).
    sky::Ref<sky::GameObject> MuzzleFlashObject;
    sky::Ref<sky::GameObject> DesactiveOnOffAmmo;
    sky::Ref<sky::AudioSource> Source;
    sky::Ref<sky::Transform> Muzzle;
    int WeaponID = -1;

    void Fire(float spread, const sky::Vector3& position, const sky::Quaternion& rotation);
    void GrenadeFire(float spread, const sky::Vector3& position, const sky::Quaternion& rotation,
                     const sky::Vector3& angular);
    void KnifeFire();
    void DesactiveGrenade(bool shown);
    // Chosen as the copy's weapon: the animation takes its type.
    void SetUpType();
    const zk_GunInfo* Info() const;

    int shotsFired() const { return m_shots; }

    void OnEnable() override;
    void Update() override;

    std::string TypeName() const override { return "zk_NetworkGun"; }

private:
    zk_PlayerSync* PlayerSync();
    void PlayFireSound();
    void Flash();

    sky::Ref<zk_PlayerSync> m_PS;
    int m_shots = 0;
    float m_flashUntil = 0.0f;
};
