/*
 * Replays another player's shots on the third-person weapon: projectile, sound, muzzle flash and
 * animation. The numbers and the sound come from LocalGun, the matching first-person gun, while
 * Info supplies the weapon type from the shared game data. OnEnable passes that type to the
 * player's animations. Fire, GrenadeFire and KnifeFire each replay one kind of attack, and Update
 * ends the flash that Fire began.
 */
#include "player/zk_NetworkGun.h"

#include <fmt/format.h>

#include "core/zk_GameData.h"
#include "core/zk_GunInfo.h"
#include "platform/engine/App.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/Rigidbody.h"
#include "player/zk_PlayerAnimations.h"
#include "player/zk_PlayerSync.h"
#include "weapons/zk_Bullet.h"
#include "weapons/zk_BulletSettings.h"
#include "weapons/zk_Grenade.h"
#include "weapons/zk_Gun.h"

namespace {

// How long the muzzle flash object stays on after a shot, in seconds.
constexpr float kNetFlashSeconds = 0.05f;

}  // namespace

zk_PlayerSync* zk_NetworkGun::PlayerSync() {
    // The lookup at the root is repeated until it succeeds, then the result is kept.
    if (m_PS.get() == nullptr) {
        m_PS = transform().root().gameObject().GetComponent<zk_PlayerSync>();
    }
    return m_PS.get();
}

const zk_GunInfo* zk_NetworkGun::Info() const {
    const zk_GameData* data = zk_GameData::Instance();
    if (data == nullptr || data->AllWeapons.empty()) {
        return nullptr;
    }
    // Without a linked gun or a valid WeaponID the first weapon stands in, so the result is null
    // only when there is no weapon data. The pointer leads into AllWeapons and must not be kept
    // across changes to that list.
    if (LocalGun.get() == nullptr || WeaponID < 0 || WeaponID >= static_cast<int>(data->AllWeapons.size())) {
        return &data->AllWeapons.front();
    }
    return &data->AllWeapons[static_cast<std::size_t>(WeaponID)];
}

void zk_NetworkGun::OnEnable() {
    SetUpType();
}

void zk_NetworkGun::SetUpType() {
    // An ID of -1 means unset and is taken from the linked gun. This has to come before Info,
    // which would otherwise fall back to the first weapon's type.
    if (WeaponID == -1 && LocalGun.get() != nullptr) {
        WeaponID = LocalGun->GunID;
        sky::Debug::Log("Gun type was not defined: " + gameObject().name());
    }
    if (LocalGun.get() == nullptr) {
        sky::Debug::Log("This tpv weapon: " + gameObject().name() + " has not been defined!");
    }
    zk_PlayerSync* sync = PlayerSync();
    const zk_GunInfo* info = Info();
    if (sync != nullptr && info != nullptr) {
        if (zk_PlayerAnimations* animation = sync->m_PlayerAnimation.get()) {
            animation->SetWeaponType(info->Type);
        }
    }
}

void zk_NetworkGun::Fire(const float spread, const sky::Vector3& position, const sky::Quaternion& rotation) {
    // Without a linked gun there is no projectile, sound or count, but the flash and the animation
    // still play.
    if (const zk_Gun* gun = LocalGun.get()) {
        // A missing bullet template skips only the projectile; the shot is still heard and
        // counted.
        if (!Bullet.empty() && app().templates().Has(Bullet)) {
            if (sky::GameObject* shot = sky::Templates::Instantiate(Bullet, position, rotation)) {
                if (zk_Bullet* flight = shot->GetComponent<zk_Bullet>()) {
                    zk_BulletSettings settings;
                    // Damage and force are zero because this bullet only shows a shot that was
                    // fired elsewhere.
                    settings.Damage = 0.0f;
                    settings.ImpactForce = 0.0f;
                    settings.MaxSpread = gun->maxSpread;
                    settings.Spread = spread;
                    settings.Speed = gun->bulletSpeed;
                    // This is the position of the player's root, not the muzzle position at which
                    // the bullet is created.
                    settings.Position = transform().root().position();
                    settings.isNetwork = true;
                    flight->SetUp(settings);
                    flight->SetTracer();
                }
            }
        }
        PlayFireSound();
        ++m_shots;
    }
    Flash();
    if (zk_PlayerSync* sync = PlayerSync()) {
        if (zk_PlayerAnimations* animation = sync->m_PlayerAnimation.get()) {
            animation->Fire();
        }
    }
}

void zk_NetworkGun::GrenadeFire(const float spread, const sky::Vector3& position,
                                const sky::Quaternion& rotation, const sky::Vector3& angular) {
    const zk_Gun* gun = LocalGun.get();
    // Unlike Fire, nothing at all happens without a linked gun, and a throw triggers neither flash
    // nor fire animation here.
    if (gun == nullptr) {
        return;
    }
    if (!Bullet.empty() && app().templates().Has(Bullet)) {
        if (sky::GameObject* shot = sky::Templates::Instantiate(Bullet, position, rotation)) {
            if (sky::Rigidbody* body = shot->GetComponent<sky::Rigidbody>()) {
                // The spin is handed in by the caller, so this copy can tumble like the thrown
                // one.
                body->SetAngularVelocity(angular);
            }
            if (zk_Grenade* grenade = shot->GetComponent<zk_Grenade>()) {
                zk_BulletSettings settings;
                settings.MaxSpread = gun->maxSpread;
                settings.Spread = spread;
                settings.Speed = gun->bulletSpeed;
                settings.Position = transform().root().position();
                settings.isNetwork = true;
                // Fire leaves the weapon ID out, but a grenade takes it along; damage is not set
                // here and keeps the default of zk_BulletSettings.
                settings.WeaponID = WeaponID;
                grenade->SetUp(settings);
            }
        }
    }
    PlayFireSound();
    ++m_shots;
}

void zk_NetworkGun::KnifeFire() {
    if (LocalGun.get() != nullptr) {
        // A knife attack is only heard: it does not raise m_shots and starts no animation here.
        PlayFireSound();
    }
}

void zk_NetworkGun::DesactiveGrenade(const bool shown) {
    const zk_GunInfo* info = Info();
    if (info != nullptr && info->Type == GunType::Grenade) {
        if (sky::GameObject* grenade = DesactiveOnOffAmmo.get()) {
            // The flag goes straight to SetActive, so true shows the grenade in the hand and false
            // hides it.
            grenade->SetActive(shown);
        }
        return;
    }
    sky::Debug::Log("Gun type is not grenade, can't desactive it: " +
                    (info != nullptr ? ToText(info->Type) : std::string("none")));
}

void zk_NetworkGun::PlayFireSound() {
    sky::AudioSource* source = Source.get();
    const zk_Gun* gun = LocalGun.get();
    if (source == nullptr || gun == nullptr || !gun->FireSound) {
        return;
    }
    // A slightly different spread for each shot keeps repeated shots from sounding identical.
    source->SetSpread(sky::Random::Range(1.0f, 1.5f));
    source->PlayOneShot(gun->FireSound);
}

void zk_NetworkGun::Flash() {
    if (sky::ParticleSystem* particles = MuzzleFlash.get()) {
        particles->Play();
    }
    if (sky::GameObject* flash = MuzzleFlashObject.get()) {
        flash->SetActive(true);
        // Each shot moves the end time: shots at 10.00 and 10.03 keep the flash on until 10.08.
        m_flashUntil = sky::Time::time() + kNetFlashSeconds;
    }
}

void zk_NetworkGun::Update() {
    sky::GameObject* flash = MuzzleFlashObject.get();
    // The end time is checked once a frame, so the flash lasts until the first update at or after
    // it. Testing activeSelf avoids switching off an object that is already off.
    if (flash != nullptr && flash->activeSelf() && sky::Time::time() >= m_flashUntil) {
        flash->SetActive(false);
    }
}
