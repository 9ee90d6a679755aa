#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/GameEnums.h"
#include "core/zk_GunInfo.h"
#include "core/zk_PulseBehaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Subscription.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/ParticleSystem.h"
#include "weapons/zk_BulletSettings.h"

class zk_DelaySmooth;
class zk_FirstPersonController;
class zk_GunBob;
class zk_GunManager;
class zk_Recoil;
class zk_WeaponAnin;
class zk_WeaponSyncView;

// One weapon in the local player's hands. The gun manager keeps one active; the active gun reads the
// fire, aim and reload controls, passes its fire-rate gate, runs the fire routine of its type (volley,
// automatic, single shot, burst, grenade launcher, knife), spends and reloads its clips, moves between
// the hip and the sights with the camera's field of view, grows and settles its spread, plays its
// sounds and effects, and reports each shot to the weapon sync when the player has one. Its shots are
// bullets that find their own hits (zk_Bullet); whatever they hit that takes damage is told.
class zk_Gun final : public zk_PulseBehaviour {
public:
    using Clip = std::shared_ptr<const sky::AudioClip>;

    // --- identity ---
    int GunID = 0;
    // The weapon list's entry, shared with every gun of this id; a copy when there is no game data.
    zk_GunInfo* Info = nullptr;

    // --- ammunition ---
    int bulletsPerClip = 50;
    int bulletsLeft = 0;
    int numberOfClips = 5;
    int maxNumberOfClips = 10;
    bool AutoReload = true;

    // --- firing ---
    int pelletsPerShot = 10;
    int roundsPerBurst = 3;
    float lagBetweenShots = 0.5f;
    float DelayFire = 0.85f;
    float delayForSecondFireSound = 0.45f;
    float nextFireTime = 0.0f;
    int shotsFired = 0;
    int roundsPerTracer = 1;
    int impactForce = 50;
    float bulletSpeed = 200.0f;

    // --- spread ---
    float baseSpread = 1.0f;
    float maxSpread = 4.0f;
    float spreadPerSecond = 0.2f;
    float decreaseSpreadPerSec = 0.5f;
    float spread = 0.0f;
    float DefaultSpreat = 1.0f;
    float DefaultMaxSpread = 4.0f;

    // --- aim ---
    sky::Vector3 AimPosition{0.0f};
    sky::Vector3 DefaultPos{0.0f};
    sky::Vector3 CurrentPos{0.0f};
    float AimFog = 50.0f;
    float DefaultFog = 60.0f;
    float CurrentFog = 60.0f;
    float AimSmooth = 10.0f;
    bool useSmooth = true;
    float AimSway = 0.01f;
    float AimSwayAmount = 0.01f;
    float DefaultSway = 0.0f;
    float DefaultAmountSway = 0.0f;
    float DeafultSmoothSway = 0.0f;

    // --- feedback ---
    float ShakeIntense = 0.03f;
    float RecoilAmount = 5.0f;
    float RecoilSpeed = 2.0f;
    Clip TakeSound;
    Clip FireSound;
    Clip DryFireSound;
    Clip ReloadSound;
    Clip ReloadSound2;
    Clip ReloadSound3;
    sky::Ref<sky::AudioSource> DelaySource;
    bool SoundReloadByAnim = false;

    // --- objects ---
    // Templates by name: the bullet of each shot (a zk_Bullet) and the launched grenade of a launcher
    // (a zk_Grenade, or any body). A gun without a bullet template shoots rays.
    std::string bullet;
    std::string grenade;
    sky::Ref<sky::Transform> muzzlePoint;
    sky::Ref<sky::ParticleSystem> muzzleFlash;
    sky::Ref<sky::ParticleSystem> shell;
    // A flash model shown for a moment at each muzzle flash, turned at random about the barrel.
    sky::Ref<sky::GameObject> MuzzleFlashObject;
    float MuzzleFlashSeconds = 0.05f;
    std::vector<sky::Ref<sky::GameObject>> OnAmmoLauncher;

    // --- state ---
    bool CanFire = true;
    bool CanAim = true;
    bool isAmed = false;
    bool isFiring = false;
    bool isBursting = false;
    bool isReloading = false;
    bool inReloadMode = false;
    bool grenadeFired = false;
    bool alreadyKnife = false;
    bool activeGrenade = true;
    bool m_enable = true;
    // "Reloading", "Firing", "Aimed", "Running" or "Idle", refreshed each frame.
    std::string WeaponState = "Idle";

    void Setup(bool initial);
    void DisableWeapon(bool isFastKill);
    void FastKnifeFire(std::function<void()> callback);
    void SetToAim();
    void OnPickUpAmmo(int clips);
    void OnRoundEnd() { m_enable = false; }
    // Hands the gun the clips and rounds of a weapon taken from the ground; they hold even if the gun
    // wakes for the first time afterwards.
    void GiveAmmo(int clips, int bullets);

    bool m_CanFire() const;
    bool FireWhileRun() const;
    bool m_CamAim() const;
    bool m_CanReload() const;
    // A reload routine is under way (waiting or reloading).
    bool reloadRunning() const { return m_reloadRunning; }
    // How many shots this gun has sent since it was made, pellets counted one by one.
    int shotsSent() const { return m_shotsSent; }
    // The direction of the last shot or pellet.
    const sky::Vector3& lastShotDirection() const { return m_lastShotDirection; }
    // Where the last shot's ray started and which way the view looked then.
    const sky::Vector3& lastShotForward() const { return m_lastShotForward; }

    GunType type() const;
    zk_FirstPersonController* controller() const;
    zk_GunManager* GManager() const;
    zk_WeaponAnin* Animat() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void OnLateUpdate() override;

    std::string TypeName() const override { return "zk_Gun"; }
    void WriteState(nlohmann::json& out) const override;

private:
    void InputUpdate();
    void Aim();
    void SyncState();
    void ChangeTypeFire();
    void OnLauncherNotAmmo();
    void ApplyCrosshairStyle();

    // Moves nextFireTime up to now after an idle spell, so no shots are banked.
    void PassGate();
    void ShotGun_Fire();
    void MachineGun_Fire();
    void Sniper_Fire();
    void GrenadeFire();
    float Knife_Fire();
    sky::Routine Burst_Fire();
    sky::Routine Launcher_Fire();
    sky::Routine KnifeSendFire();
    sky::Routine IEFastKnife(std::function<void()> callback);
    sky::Routine DelayFireSound();
    sky::Routine reload(float waitTime);
    sky::Routine ReloadSoundIE();

    void FireOneShot();
    void FireOneRay(const sky::Vector3& origin, const sky::Vector3& direction, bool tracer);
    zk_BulletSettings ShotSettings() const;
    void FireOneProjectile(const sky::Vector3& spin);
    void StartReload(float waitTime);
    void AutoReloadCheck(float waitTime);
    void Shake(float duration, float intense);
    void Kick();
    void EjectShell();
    void PlayMuzzleFlash();
    void HideFlashWhenDue();
    void Sync(const std::string& typeName, float shotSpread, const sky::Vector3& position);
    void PlayFire(bool randomPitch);
    void Play(const Clip& clip);
    void PlayOn(sky::AudioSource* source, const Clip& clip);
    void HandsReload(int state);
    sky::Camera* MainCamera() const;
    sky::Transform& Root() const;
    sky::Vector3 MuzzlePosition() const;
    sky::Quaternion ParentRotation() const;

    zk_GunInfo m_ownInfo;
    sky::Ref<zk_GunBob> m_bob;
    sky::Ref<zk_DelaySmooth> m_sway;
    sky::Ref<zk_Recoil> m_recoil;
    sky::Ref<sky::AudioSource> m_source;
    sky::Ref<sky::Camera> m_weaponCamera;
    sky::Subscription m_kitAmmo;
    sky::Subscription m_roundEnd;
    bool m_reloadRunning = false;
    bool m_ammoGiven = false;
    float m_flashUntil = 0.0f;
    int m_shotsSent = 0;
    sky::Vector3 m_lastShotDirection{0.0f, 0.0f, 1.0f};
    sky::Vector3 m_lastShotForward{0.0f, 0.0f, 1.0f};
};
