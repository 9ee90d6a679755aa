/*
 * Runs one held weapon: each frame it turns trigger, aim, reload and fire mode input into shots,
 * poses, sounds and messages to the sync view. OnUpdate calls InputUpdate, which picks the firing
 * method for the current gun type; PassGate and nextFireTime pace it, and FireOneShot sends a
 * bullet template or a ray. Bursts, launches and reloads run as routines that share flags such as
 * CanFire, isReloading, m_reloadRunning and grenadeFired, so stopping the routines also means
 * putting those flags right. Setup must run while the gun is at rest, because Aim returns to the
 * values it records.
 */
#include "weapons/zk_Gun.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "controls/PlayerInput.h"
#include "controls/zk_FirstPersonController.h"
#include "controls/zk_HudLinks.h"
#include "controls/zk_RoomMenuView.h"
#include "core/zk_EventHandler.h"
#include "core/zk_GameData.h"
#include "core/zk_GameTexts.h"
#include "platform/engine/App.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Random.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/LineRenderer.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/TrailRenderer.h"
#include "weapons/zk_Bullet.h"
#include "weapons/zk_DamageReceiver.h"
#include "weapons/zk_DelaySmooth.h"
#include "weapons/zk_Grenade.h"
#include "weapons/zk_GunBob.h"
#include "weapons/zk_GunManager.h"
#include "weapons/zk_Recoil.h"
#include "weapons/zk_UCrosshair.h"
#include "weapons/zk_WeaponAnin.h"
#include "weapons/zk_WeaponSyncView.h"

namespace {

// How far a shot's ray reaches: the distance a bullet flies in its lifetime, within reason.
constexpr float kMaxShotDistance = 1000.0f;
constexpr float kTracerSeconds = 0.05f;
constexpr float kImpactSeconds = 6.0f;

float Clamp01(const float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

// Tests every behaviour under root with dynamic_cast, so T can be a plain interface that does not
// derive from sky::Behaviour. The first match wins, and the result is null when nothing implements
// T. The tree is walked again on each call.
template <class T>
T* FindInterface(sky::GameObject& root) {
    for (sky::Behaviour* behaviour : root.GetComponentsInChildren<sky::Behaviour>(true)) {
        if (T* found = dynamic_cast<T*>(behaviour)) {
            return found;
        }
    }
    return nullptr;
}

// A short-lived streak from the muzzle to where the shot ended.
void DrawTracer(const sky::Vector3& from, const sky::Vector3& to) {
    sky::GameObject& tracer = sky::GameObject::Create("Tracer");
    sky::LineRenderer& line = tracer.AddComponent<sky::LineRenderer>();
    // The end points are world positions, so the line must not be read relative to the new object.
    line.SetUseWorldSpace(true);
    line.SetPositions({from, to});
    line.SetWidth(0.025f, 0.01f);
    line.SetColors({1.0f, 0.9f, 0.45f, 0.95f}, {1.0f, 0.7f, 0.2f, 0.4f});
    sky::Object::Destroy(tracer, kTracerSeconds);
}

// A dark chip where a shot struck, standing a hair off the surface.
void MarkImpact(const sky::RaycastHit& hit) {
    sky::GameObject& mark = sky::GameObject::Create("Impact");
    mark.SetLayer(2);
    sky::MeshRenderer& renderer = mark.AddComponent<sky::MeshRenderer>(sky::PrimitiveType::Cube);
    std::shared_ptr<sky::Material> material = sky::Material::Create("Impact");
    material->SetColor({0.12f, 0.1f, 0.08f, 1.0f});
    renderer.SetSharedMaterial(std::move(material));
    // The cube is 0.01 thick along the normal and its centre sits 0.01 out, which leaves its near
    // face 0.005 off the surface, so the two do not flicker through each other.
    mark.transform().SetPosition(hit.point + hit.normal * 0.01f);
    // Turns the cube's thin z axis along the surface normal, so that the chip lies flat.
    mark.transform().SetRotation(sky::Quat::LookRotation(hit.normal));
    mark.transform().SetLocalScale({0.07f, 0.07f, 0.01f});
    sky::Object::Destroy(mark, kImpactSeconds);
}

}  // namespace

// --- set-up and lifecycle ---

void zk_Gun::Awake() {
    // The spread limits are saved before Aim can halve them, and the bob and sway components are
    // looked up before Setup, which reads their resting values.
    zk_PulseBehaviour::Awake();
    DefaultSpreat = baseSpread;
    DefaultMaxSpread = maxSpread;
    sky::GameObject& root = Root().gameObject();
    m_bob = root.GetComponentInChildren<zk_GunBob>(true);
    m_sway = root.GetComponentInChildren<zk_DelaySmooth>(true);
    m_recoil = root.GetComponentInChildren<zk_Recoil>(true);
    m_source = gameObject().GetComponent<sky::AudioSource>();
    Setup(false);
}

// Hands over a stored ammunition count instead of a full clip. The flag lasts for one Setup: after
// GiveAmmo(3, 7) the next Setup keeps the 7 rounds, and a later one without a new GiveAmmo refills
// to bulletsPerClip.
void zk_Gun::GiveAmmo(const int clips, const int bullets) {
    numberOfClips = clips;
    bulletsLeft = bullets;
    m_ammoGiven = true;
}

// Records the resting pose, field of view and sway that Aim goes back to, and binds Info. It reads
// them from the live objects, so a call while the gun is aimed would store the aimed values as the
// resting ones.
void zk_Gun::Setup(const bool initial) {
    if (!m_ammoGiven) {
        bulletsLeft = bulletsPerClip;
    }
    m_ammoGiven = false;
    DefaultPos = transform().localPosition();
    CurrentPos = DefaultPos;
    if (sky::Camera* camera = MainCamera()) {
        DefaultFog = camera->fieldOfView();
        CurrentFog = DefaultFog;
        // The weapon camera is taken from the main camera's first child. It may be null, and
        // OnUpdate checks for that.
        sky::Transform* first = camera->transform().GetChild(0);
        m_weaponCamera = first != nullptr ? first->gameObject().GetComponent<sky::Camera>() : nullptr;
    }
    // Aim overwrites the bob and sway amounts while the gun runs, so their defaults are taken only
    // when initial is false, as in the call from Awake.
    if (!initial) {
        if (const zk_GunBob* bob = m_bob.get()) {
            DefaultSway = bob->bobbingAmount;
        }
        if (const zk_DelaySmooth* sway = m_sway.get()) {
            DefaultAmountSway = sway->amount;
            DeafultSmoothSway = sway->smooth;
        }
    }
    CanAim = true;
    zk_GameData* data = zk_GameData::Instance();
    if (data != nullptr && !data->AllWeapons.empty()) {
        const int count = static_cast<int>(data->AllWeapons.size());
        // Info points into the shared table, not at a copy: a fire mode change is written to the
        // table entry, and the entries must stay in place while a gun holds the pointer. A GunID
        // outside the table falls back to entry 0.
        Info = &data->AllWeapons[static_cast<size_t>(GunID >= 0 && GunID < count ? GunID : 0)];
    } else {
        Info = &m_ownInfo;
    }
}

void zk_Gun::OnEnable() {
    zk_PulseBehaviour::OnEnable();
    // The firing methods read Info without a null check, so it has to point at something before
    // the gun can be used.
    if (Info == nullptr) {
        Info = &m_ownInfo;
    }
    Play(TakeSound);
    if (zk_WeaponAnin* animation = Animat()) {
        animation->DrawWeapon();
    }
    CanFire = true;
    CanAim = true;
    // The handlers capture this, so the subscriptions are kept in members and OnDisable resets
    // them.
    m_kitAmmo =
        zk_EventHandler::Instance().OnKitAmmo.Subscribe([this](const int clips) { OnPickUpAmmo(clips); });
    m_roundEnd = zk_EventHandler::Instance().OnRoundEnd.Subscribe([this] { OnRoundEnd(); });
    ApplyCrosshairStyle();
    // Takes up a reload that was cut short when the gun was put away. inReloadMode is still set,
    // so reload refills the clip without charging for it again.
    if (inReloadMode) {
        StartReload(0.2f);
    }
}

void zk_Gun::OnDisable() {
    zk_PulseBehaviour::OnDisable();
    m_kitAmmo = {};
    m_roundEnd = {};
    // A stopped routine does not reach its closing lines, so each flag it would have cleared is
    // cleared here. A burst cut off halfway, for instance, would otherwise leave isBursting set
    // and block the next one.
    StopAllRoutines();
    m_reloadRunning = false;
    // isReloading means the clip has already been paid for. The debt moves to inReloadMode, which
    // OnEnable looks at: with 2 clips, a reload cut short leaves 1, and the resumed one still
    // leaves 1.
    if (isReloading) {
        inReloadMode = true;
        isReloading = false;
    }
    isBursting = false;
    alreadyKnife = false;
    grenadeFired = false;
    isFiring = false;
    // OnUpdate is what normally puts the flash out, so one still lit is hidden here and does not
    // show when the gun comes back.
    if (sky::GameObject* flash = MuzzleFlashObject.get()) {
        flash->SetActive(false);
    }
}

// Blocks aiming and firing and plays the hide animation; the object itself stays active. An
// unfinished reload is remembered in inReloadMode for the next OnEnable.
void zk_Gun::DisableWeapon(const bool isFastKill) {
    CanAim = false;
    if (isReloading) {
        inReloadMode = true;
        isReloading = false;
    }
    CanFire = false;
    if (zk_WeaponAnin* animation = Animat()) {
        animation->HideWeapon();
    }
    // Puts the hands back to state 0, because ReloadSoundIE may be stopped below before it does so
    // itself.
    HandsReload(0);
    // IEFastKnife calls this from inside one of the gun's own routines and still has a callback to
    // run, so a fast kill must leave the routines going.
    if (!isFastKill) {
        StopAllRoutines();
        m_reloadRunning = false;
    }
}

void zk_Gun::OnPickUpAmmo(const int clips) {
    // Tops up to the limit: with a maximum of 5, 4 clips plus 3 gives 5. The outer test keeps a
    // count already above the limit, which GiveAmmo can set, from being cut down.
    if (numberOfClips < maxNumberOfClips) {
        numberOfClips = std::min(maxNumberOfClips, numberOfClips + clips);
    }
}

void zk_Gun::SetToAim() {
    transform().SetLocalPosition(AimPosition);
}

// --- checks ---

GunType zk_Gun::type() const {
    // Read through Info so that a change made by ChangeTypeFire counts at once; m_ownInfo answers
    // until Info is bound.
    return Info != nullptr ? Info->Type : m_ownInfo.Type;
}

bool zk_Gun::FireWhileRun() const {
    const zk_GameData* data = zk_GameData::Instance();
    // Without game data the gun may fire on the run, and without a player controller the player
    // counts as not running.
    if (data == nullptr || data->CanFireWhileRunning) {
        return true;
    }
    const zk_FirstPersonController* player = controller();
    return player == nullptr || player->State != PlayerState::Running;
}

bool zk_Gun::m_CanFire() const {
    // CanFire is off during a reload's opening wait as well, before isReloading is set. The round
    // count applies to the knife too, although Knife_Fire leaves bulletsLeft alone.
    return bulletsLeft > 0 && CanFire && !isReloading && FireWhileRun();
}

bool zk_Gun::m_CamAim() const {
    const zk_FirstPersonController* player = controller();
    return CanAim && (player == nullptr || player->State != PlayerState::Running);
}

bool zk_Gun::m_CanReload() const {
    const zk_FirstPersonController* player = controller();
    const bool running = player != nullptr && player->State == PlayerState::Running;
    // A full clip, no spare clips or a running player rules out a manual reload. Reloads begun by
    // AutoReloadCheck do not pass through here.
    bool can = bulletsLeft < bulletsPerClip && numberOfClips > 0 && !running;
    if (type() == GunType::Knife) {
        can = can && nextFireTime >= sky::Time::time();
    }
    return can;
}

zk_FirstPersonController* zk_Gun::controller() const {
    return Root().gameObject().GetComponent<zk_FirstPersonController>();
}

zk_GunManager* zk_Gun::GManager() const {
    return Root().gameObject().GetComponentInChildren<zk_GunManager>(true);
}

zk_WeaponAnin* zk_Gun::Animat() const {
    // The lookup needs a non-const object, while this getter is const so that const methods can
    // use it.
    return const_cast<sky::GameObject&>(gameObject()).GetComponentInChildren<zk_WeaponAnin>(true);
}

sky::Transform& zk_Gun::Root() const {
    return const_cast<sky::Transform&>(transform()).root();
}

sky::Camera* zk_Gun::MainCamera() const {
    return sky::Camera::main();
}

sky::Vector3 zk_Gun::MuzzlePosition() const {
    if (const sky::Transform* muzzle = muzzlePoint.get()) {
        return muzzle->position();
    }
    return transform().position();
}

sky::Quaternion zk_Gun::ParentRotation() const {
    // Shots follow the parent's rotation, so a local turn of the gun itself, such as from an
    // animation, does not bend their direction.
    const sky::Transform* parent = transform().parent();
    return parent != nullptr ? parent->rotation() : transform().rotation();
}

// --- each frame ---

void zk_Gun::OnUpdate() {
    // Runs before the early returns, so a flash lit just before a menu opens still goes out on
    // time.
    HideFlashWhenDue();
    if (!PlayerInput::GameplayActive()) {
        if (sky::Camera* weaponCamera = m_weaponCamera.get()) {
            // While play is paused by a menu, the weapon camera follows the menu's setting, so a
            // change can be seen at once.
            if (const zk_RoomMenuView* menu = zk_RoomMenuView::Current()) {
                weaponCamera->SetFieldOfView(static_cast<float>(menu->WeaponCameraFog()));
            }
        }
        return;
    }
    if (!m_enable) {
        return;
    }
    // Shots go out here, before the spread step below, so they use the spread that OnLateUpdate
    // clamped in the frame before. Aim and SyncState follow because they read the isAmed and
    // isFiring that InputUpdate sets.
    InputUpdate();
    Aim();
    SyncState();
    // One step is added or taken per frame, which may pass either limit until OnLateUpdate pulls
    // it back.
    spread += isFiring ? spreadPerSecond : -decreaseSpreadPerSec;
    if (type() == GunType::Grenade) {
        OnLauncherNotAmmo();
    }
}

void zk_Gun::OnLateUpdate() {
    // The limits move when aiming starts or ends, so the clamp also brings a wide hip spread down
    // to the aimed maximum. When both limits are 0.01, as for an aimed sniper, spread is held at
    // exactly 0.01.
    if (spread >= maxSpread) {
        spread = maxSpread;
    } else if (spread <= baseSpread) {
        spread = baseSpread;
    }
}

void zk_Gun::InputUpdate() {
    const GunType gunType = type();
    const bool pressed = PlayerInput::FireDown();
    // The click sounds for any refused press, not just an empty clip, but stays quiet for the
    // knife and while a reload is under way.
    if (pressed && !m_CanFire() && gunType != GunType::Knife && DryFireSound && !m_reloadRunning) {
        Play(DryFireSound);
    }
    const bool canFire = m_CanFire();
    switch (gunType) {
        case GunType::Shotgun:
            if (pressed && canFire) {
                ShotGun_Fire();
            }
            break;
        case GunType::Machinegun:
            if (PlayerInput::FireHeld() && canFire) {
                MachineGun_Fire();
            }
            break;
        case GunType::Pistol:
            if (pressed && canFire) {
                MachineGun_Fire();
            }
            break;
        case GunType::Sniper:
            if (pressed && canFire) {
                Sniper_Fire();
            }
            break;
        case GunType::Burst:
            // These guards stop a second press from starting another routine while the first is
            // waiting between rounds; the grenade and knife cases do the same with their own
            // flags.
            if (pressed && canFire && !isBursting) {
                StartRoutine(Burst_Fire());
            }
            break;
        case GunType::Grenade:
            if (pressed && canFire && !grenadeFired) {
                GrenadeFire();
            }
            break;
        case GunType::Knife:
            if (pressed && canFire && !alreadyKnife) {
                Knife_Fire();
            }
            break;
        default:
            if (pressed) {
                sky::Debug::LogWarning("Unknown gun type");
            }
            break;
    }
    // Set after the switch, so a shot fired in this frame still uses the aim state of the previous
    // one.
    isAmed = PlayerInput::AimHeld() && m_CamAim();
    if (zk_UCrosshair* crosshair = zk_UCrosshair::Instance()) {
        crosshair->OnAim(isAmed);
    }
    if (PlayerInput::ReloadDown() && m_CanReload()) {
        StartReload(0.2f);
    }
    if (gunType == GunType::Machinegun || gunType == GunType::Pistol || gunType == GunType::Burst) {
        if (PlayerInput::FireModeDown()) {
            ChangeTypeFire();
        }
    }
    // The launcher and the knife set isFiring themselves around their routines, and writing it
    // here would wipe that out on the next frame.
    if (gunType != GunType::Grenade && gunType != GunType::Knife) {
        isFiring = PlayerInput::FireHeld() && m_CanFire();
    }
}

// Picks the aimed or resting targets and moves the gun and the camera part of the way there each
// frame. The bob, sway and spread limits switch at once.
void zk_Gun::Aim() {
    zk_GunBob* bob = m_bob.get();
    zk_DelaySmooth* sway = m_sway.get();
    if (isAmed) {
        CurrentPos = AimPosition;
        CurrentFog = AimFog;
        if (bob != nullptr) {
            bob->transform().SetLocalPosition(sky::Vector3(0.0f));
            bob->bobbingAmount = AimSway;
        }
        if (sway != nullptr) {
            sway->smooth = DeafultSmoothSway * 2.5f;
            sway->amount = AimSwayAmount;
        }
        if (type() == GunType::Sniper) {
            baseSpread = 0.01f;
            maxSpread = 0.01f;
        } else {
            // Always worked out from the saved defaults, since this runs every frame: a default of
            // 1.0 stays at 0.5 while aimed, where halving the current value would go on shrinking
            // it.
            baseSpread = DefaultSpreat * 0.5f;
            maxSpread = DefaultMaxSpread * 0.5f;
        }
    } else {
        CurrentPos = DefaultPos;
        CurrentFog = DefaultFog;
        if (bob != nullptr) {
            bob->bobbingAmount = DefaultSway;
        }
        if (sway != nullptr) {
            sway->smooth = DeafultSmoothSway;
            sway->amount = DefaultAmountSway;
        }
        baseSpread = DefaultSpreat;
        maxSpread = DefaultMaxSpread;
    }
    const float dt = sky::Time::deltaTime();
    // The smooth way closes a share of the gap each frame and so slows near the target: with dt
    // 0.02 and AimSmooth 5 the share is 0.1. The clamp keeps a long frame from overshooting.
    if (useSmooth) {
        transform().SetLocalPosition(
            glm::mix(transform().localPosition(), CurrentPos, Clamp01(dt * AimSmooth)));
    } else {
        const sky::Vector3 position = transform().localPosition();
        const sky::Vector3 toTarget = CurrentPos - position;
        const float distance = glm::length(toTarget);
        const float reach = dt * AimSmooth;
        // Constant speed instead: with a reach of 0.1, a gap of 0.25 becomes 0.15, then 0.05, then
        // snaps to the target. The snap also covers a distance of zero, which must not be divided
        // by.
        transform().SetLocalPosition(distance <= reach ? CurrentPos : position + toTarget / distance * reach);
    }
    if (sky::Camera* camera = MainCamera()) {
        const zk_FirstPersonController* player = controller();
        // The controller's offset is added to the target and not to the camera, so aiming and the
        // offset blend in one movement.
        const float target = CurrentFog + (player != nullptr ? player->FovKickOffset() : 0.0f);
        const float factor = useSmooth ? dt * AimSmooth * 3.0f : dt * AimSmooth;
        camera->SetFieldOfView(sky::Mathf::Lerp(camera->fieldOfView(), target, factor));
    }
}

void zk_Gun::SyncState() {
    const zk_FirstPersonController* player = controller();
    // The order of the tests is the priority, with reloading first. m_reloadRunning is included
    // because isReloading stays false during the wait before a reload proper.
    if (isReloading || m_reloadRunning) {
        WeaponState = "Reloading";
    } else if (isFiring) {
        WeaponState = "Firing";
    } else if (isAmed) {
        WeaponState = "Aimed";
    } else if (player != nullptr && player->State == PlayerState::Running) {
        WeaponState = "Running";
    } else {
        WeaponState = "Idle";
    }
    if (zk_WeaponSyncView* sync = FindInterface<zk_WeaponSyncView>(Root().gameObject())) {
        sync->SetWeaponState(WeaponState);
    }
}

// Steps through Burst, Pistol, Machinegun and back to Burst by rewriting Info->Type. When Info
// points into the shared table, every gun bound to the same entry changes with it.
void zk_Gun::ChangeTypeFire() {
    std::string_view label;
    switch (type()) {
        case GunType::Burst:
            Info->Type = GunType::Pistol;
            label = zk_GameTexts::FireTypeSingle;
            break;
        case GunType::Pistol:
            Info->Type = GunType::Machinegun;
            label = zk_GameTexts::FireTypeAuto;
            break;
        case GunType::Machinegun:
            Info->Type = GunType::Burst;
            label = zk_GameTexts::FireTypeSemi;
            break;
        default:
            return;
    }
    if (sky::AudioSource* source = m_source.get(); source != nullptr && source->enabled() && ReloadSound) {
        source->SetClip(ReloadSound);
        source->Play();
    }
    if (sky::Text* text = zk_HudLinks::Current().FireTypeText.get()) {
        text->SetText(std::string(label));
    }
}

void zk_Gun::OnLauncherNotAmmo() {
    // A running reload counts as loaded, so the round is shown again while it is being put in.
    const bool loaded = bulletsLeft > 0 || m_reloadRunning;
    for (const sky::Ref<sky::GameObject>& object : OnAmmoLauncher) {
        if (sky::GameObject* shown = object.get()) {
            shown->SetActive(loaded);
        }
    }
    // The objects are set every frame, but the sync view is told only when the state flips.
    if (loaded != activeGrenade) {
        activeGrenade = loaded;
        if (zk_WeaponSyncView* sync = FindInterface<zk_WeaponSyncView>(Root().gameObject())) {
            sync->SyncOffAmmoGrenade(loaded);
        }
    }
}

void zk_Gun::ApplyCrosshairStyle() {
    zk_UCrosshair* crosshair = zk_UCrosshair::Instance();
    if (crosshair == nullptr) {
        return;
    }
    const GunType gunType = type();
    crosshair->Change(gunType == GunType::Grenade || gunType == GunType::Shotgun ? 2
                      : gunType == GunType::Knife                                ? 1
                                                                                 : 0);
}

// --- firing ---

void zk_Gun::PassGate() {
    // Caps how much firing time can be owed, since the callers loop until nextFireTime catches up.
    // With a rate of 0.1, a frame of 0.02 and time 10, a gun idle since 8 moves to 9.98 and fires
    // once, leaving 10.08; uncapped, it would owe 20 shots. A value of 9.95 is kept, so the small
    // delay carries over and the average rate holds.
    const float now = sky::Time::time();
    const float rate = Info != nullptr ? Info->FireRate : m_ownInfo.FireRate;
    if (nextFireTime < now - rate) {
        nextFireTime = now - sky::Time::deltaTime();
    }
}

void zk_Gun::ShotGun_Fire() {
    PassGate();
    while (nextFireTime < sky::Time::time()) {
        // All pellets together cost one round, but each is synced on its own and counts towards
        // the next tracer.
        for (int pellet = 0; pellet < pelletsPerShot; ++pellet) {
            FireOneShot();
            Sync("Shotgun", spread, MuzzlePosition());
            ++shotsFired;
        }
        StartRoutine(DelayFireSound());
        if (zk_WeaponAnin* animation = Animat()) {
            animation->Fire();
        }
        Shake(0.25f, 0.03f);
        EjectShell();
        nextFireTime += Info->FireRate;
        --bulletsLeft;
        Kick();
        // The wait lets the delayed second sound be heard before the reload begins.
        AutoReloadCheck(delayForSecondFireSound + 0.3f);
    }
}

void zk_Gun::MachineGun_Fire() {
    PassGate();
    // A loop and not a single test: when a frame lasts longer than the fire rate, the shots that
    // fell due within it are fired together.
    while (nextFireTime < sky::Time::time()) {
        FireOneShot();
        if (zk_WeaponAnin* animation = Animat()) {
            isAmed ? animation->AimFire() : animation->Fire();
        }
        Sync("Machinegun", spread, MuzzlePosition());
        PlayFire(true);
        ++shotsFired;
        --bulletsLeft;
        nextFireTime += Info->FireRate;
        EjectShell();
        Kick();
        Shake(0.25f, 0.03f);
        PlayMuzzleFlash();
        AutoReloadCheck(0.2f);
    }
}

void zk_Gun::Sniper_Fire() {
    PassGate();
    while (nextFireTime < sky::Time::time()) {
        FireOneShot();
        if (zk_WeaponAnin* animation = Animat()) {
            animation->Fire();
        }
        Sync("Sniper", spread, MuzzlePosition());
        StartRoutine(DelayFireSound());
        ++shotsFired;
        --bulletsLeft;
        nextFireTime += Info->FireRate;
        EjectShell();
        Kick();
        Shake(0.25f, 0.03f);
        if (!isAmed) {
            PlayMuzzleFlash();
        }
        AutoReloadCheck(delayForSecondFireSound + 0.2f);
    }
}

// Fires one burst across several frames. isBursting stays set from the first round until the end,
// which keeps InputUpdate from starting a second burst in between.
sky::Routine zk_Gun::Burst_Fire() {
    PassGate();
    while (nextFireTime < sky::Time::time()) {
        // The rounds of a burst come out as long as the clip holds any: a burst never spends
        // rounds the clip does not have.
        for (int counter = 0; counter < roundsPerBurst && bulletsLeft > 0; ++counter) {
            isBursting = true;
            FireOneShot();
            ++shotsFired;
            --bulletsLeft;
            Kick();
            EjectShell();
            Shake(0.25f, 0.03f);
            PlayMuzzleFlash();
            Sync("Burst", spread, MuzzlePosition());
            if (zk_WeaponAnin* animation = Animat()) {
                animation->Fire();
            }
            Play(FireSound);
            co_await sky::Seconds(lagBetweenShots);
        }
        // One burst per trigger pull: the time the burst itself took is not owed as further bursts.
        nextFireTime = std::max(nextFireTime + Info->FireRate, sky::Time::time());
        AutoReloadCheck(0.2f);
    }
    isBursting = false;
}

void zk_Gun::GrenadeFire() {
    if (grenadeFired) {
        return;
    }
    // InputUpdate requires a loaded round before it calls this, so the branch serves callers that
    // do not check.
    if (bulletsLeft == 0 && numberOfClips > 0) {
        StartReload(1.0f);
        return;
    }
    isFiring = true;
    // Set before the routine starts, so a second press during DelayFire is refused.
    grenadeFired = true;
    StartRoutine(Launcher_Fire());
}

sky::Routine zk_Gun::Launcher_Fire() {
    PassGate();
    // The flags raised by GrenadeFire are taken back when the shot is not due yet; otherwise the
    // launcher would stay locked.
    if (!(nextFireTime < sky::Time::time())) {
        grenadeFired = false;
        isFiring = false;
        co_return;
    }
    nextFireTime += Info->FireRate;
    if (zk_WeaponAnin* animation = Animat()) {
        animation->Fire();
    }
    co_await sky::Seconds(DelayFire);
    // Drawn once and used for both the local body and the sync message, so that both are given the
    // same spin.
    const sky::Vector3 spin = sky::Random::onUnitSphere() * 10.0f;
    FireOneProjectile(spin);
    --bulletsLeft;
    Kick();
    if (zk_WeaponSyncView* sync = FindInterface<zk_WeaponSyncView>(Root().gameObject())) {
        sync->FiringGrenade(spread, MuzzlePosition(), ParentRotation(), spin);
    }
    Play(FireSound);
    zk_EventHandler::PlayerLocalShakeEvent(ShakeIntense, 0.75f, 0.07f, isAmed);
    isFiring = false;
    AutoReloadCheck(1.2f);
}

// Strikes along the camera's view and returns the length of the animation, or 0 when the strike
// was not due or there is no animator. IEFastKnife uses that length as its timing.
float zk_Gun::Knife_Fire() {
    PassGate();
    float length = 0.0f;
    while (nextFireTime < sky::Time::time()) {
        isFiring = true;
        alreadyKnife = true;
        StartRoutine(KnifeSendFire());
        if (const sky::Camera* camera = MainCamera()) {
            const sky::Transform& view = camera->transform();
            sky::RaycastHit hit;
            if (sky::Physics::Raycast(view.position(), view.forward(), hit, static_cast<float>(Info->Range),
                                      sky::Physics::DefaultRaycastLayers,
                                      sky::QueryTriggerInteraction::Ignore) &&
                hit.collider != nullptr && hit.collider->gameObject().CompareTag("BodyPart")) {
                // The receiver may sit on a parent of the body part that was struck, so the search
                // goes upwards.
                if (auto* part = hit.collider->gameObject().GetComponentInParent<zk_DamageReceiver>()) {
                    part->GetDamage(static_cast<float>(Info->Damage), Root().gameObject().name(), Info->Name,
                                    transform().position(), GunID);
                }
            }
        }
        if (zk_WeaponAnin* animation = Animat()) {
            length = animation->KnifeFire();
        }
        const sky::Camera* camera = MainCamera();
        Sync("Knife", 0.0f, camera != nullptr ? camera->transform().position() : transform().position());
        PlayFire(true);
        nextFireTime += Info->FireRate;
        Kick();
        Shake(0.25f, 0.03f);
        if (zk_UCrosshair* crosshair = zk_UCrosshair::Instance()) {
            crosshair->OnFire();
        }
        isFiring = false;
    }
    return length;
}

// Holds alreadyKnife for half a second after a strike, which is the shortest time between two
// strikes by trigger even if FireRate is lower.
sky::Routine zk_Gun::KnifeSendFire() {
    co_await sky::Seconds(0.5);
    isFiring = false;
    alreadyKnife = false;
}

void zk_Gun::FastKnifeFire(std::function<void()> callback) {
    StartRoutine(IEFastKnife(std::move(callback)));
}

// The callback is taken by value, so the routine owns it across its waits; a reference could
// outlive the caller's object. A strike of length 1.0 leads to hiding the gun after 0.7 seconds
// and the callback 0.5 seconds later.
sky::Routine zk_Gun::IEFastKnife(std::function<void()> callback) {
    const float length = Knife_Fire();
    co_await sky::Seconds(0.7f * length);
    DisableWeapon(true);
    co_await sky::Seconds(0.5);
    if (callback) {
        callback();
    }
}

sky::Routine zk_Gun::DelayFireSound() {
    PlayFire(false);
    co_await sky::Seconds(delayForSecondFireSound);
    if (sky::AudioSource* delayed = DelaySource.get()) {
        PlayOn(delayed, ReloadSound3);
    } else {
        Play(ReloadSound3);
    }
}

// Position is that of the root and not the muzzle. LifeTime is left at its default here, and
// FireOneShot fills it in for bullets.
zk_BulletSettings zk_Gun::ShotSettings() const {
    zk_BulletSettings settings;
    settings.Damage = static_cast<float>(Info->Damage);
    settings.ImpactForce = static_cast<float>(impactForce);
    settings.MaxSpread = maxSpread;
    settings.Spread = spread;
    settings.Speed = bulletSpeed;
    settings.WeaponName = Info->Name;
    settings.Position = Root().position();
    settings.isNetwork = false;
    settings.WeaponID = GunID;
    return settings;
}

// Sends one bullet or ray from the camera's position along the parent's rotation. The firing loops
// take the round off bulletsLeft only after this returns, so the count here still includes it.
void zk_Gun::FireOneShot() {
    sky::Vector3 origin = transform().position();
    if (const sky::Camera* camera = MainCamera()) {
        origin = camera->transform().position();
    }
    const sky::Quaternion rotation = ParentRotation();
    const sky::Vector3 forward = rotation * sky::Vec3::forward;
    m_lastShotForward = forward;
    ++m_shotsSent;
    // The callers add to shotsFired after each shot. With roundsPerTracer at 3, the count reaches
    // 3 after three shots, so the 4th is a tracer and resets it; the 7th and 10th follow.
    const bool tracer = type() != GunType::Grenade && shotsFired >= roundsPerTracer;
    if (tracer) {
        shotsFired = 0;
    }
    if (!bullet.empty() && app().templates().Has(bullet)) {
        if (sky::GameObject* shot = sky::Templates::Instantiate(bullet, origin, rotation)) {
            if (zk_Bullet* flight = shot->GetComponent<zk_Bullet>()) {
                zk_BulletSettings settings = ShotSettings();
                settings.LifeTime = static_cast<float>(Info->Range);
                flight->SetUp(settings);
                m_lastShotDirection = glm::normalize(flight->velocity + flight->direction);
            }
            for (sky::Renderer* renderer : shot->GetComponentsInChildren<sky::Renderer>(true)) {
                // Ordinary rounds fly with their mesh hidden, while trails keep their own setting.
                if (dynamic_cast<sky::TrailRenderer*>(renderer) == nullptr) {
                    renderer->SetEnabled(tracer);
                }
            }
        }
    } else {
        // The path a bullet of this gun would fly: its speed along the view plus a deviation drawn
        // within the spread, in the view's own axes.
        const float r1 = sky::Random::Range(-maxSpread, maxSpread);
        const float r2 = sky::Random::Range(-maxSpread, maxSpread);
        // The sideways part is at most maxSpread times spread. With maxSpread 2, spread 1 and
        // bulletSpeed 100, it is up to 2 against 101 forward on each axis, or about 1.1 degrees.
        const sky::Vector3 deviation = rotation * sky::Vector3(r1 * spread, r2 * spread, 1.0f);
        m_lastShotDirection = glm::normalize(forward * bulletSpeed + deviation);
        FireOneRay(origin, m_lastShotDirection, tracer);
    }
    if (zk_UCrosshair* crosshair = zk_UCrosshair::Instance()) {
        crosshair->OnFire();
    }
    if (type() != GunType::Grenade) {
        PlayFire(false);
    }
    if (bulletsLeft == 0) {
        StartReload(0.2f);
    }
}

void zk_Gun::FireOneRay(const sky::Vector3& origin, const sky::Vector3& direction, const bool tracer) {
    // Range serves as a lifetime in seconds, as it does for bullets. A speed of 75 and a range of
    // 5 reach 375; a speed of 300 would give 1500 and is cut to 1000. A range below 1 counts as
    // one second.
    const float reach =
        std::min(kMaxShotDistance, bulletSpeed * static_cast<float>(std::max(Info->Range, 1)));
    sky::RaycastHit hit;
    sky::Vector3 end = origin + direction * reach;
    if (sky::Physics::Raycast(origin, direction, hit, reach, sky::Physics::DefaultRaycastLayers,
                              sky::QueryTriggerInteraction::Ignore)) {
        end = hit.point;
        if (hit.rigidbody != nullptr && !hit.rigidbody->isKinematic()) {
            hit.rigidbody->AddForceAtPosition(direction * static_cast<float>(impactForce) * 0.02f, hit.point,
                                              sky::ForceMode::Impulse);
        }
        if (hit.collider != nullptr) {
            if (auto* receiver = hit.collider->gameObject().GetComponentInParent<zk_DamageReceiver>()) {
                receiver->GetDamage(static_cast<float>(Info->Damage), Root().gameObject().name(), Info->Name,
                                    Root().position(), GunID);
            }
        }
        MarkImpact(hit);
    }
    if (tracer) {
        // The ray starts at the camera but the streak starts at the muzzle, so it appears to leave
        // the gun.
        DrawTracer(MuzzlePosition(), end);
    }
}

void zk_Gun::FireOneProjectile(const sky::Vector3& spin) {
    if (!grenade.empty() && app().templates().Has(grenade)) {
        if (sky::GameObject* launched =
                sky::Templates::Instantiate(grenade, MuzzlePosition(), ParentRotation())) {
            sky::Rigidbody* body = launched->GetComponent<sky::Rigidbody>();
            if (body != nullptr) {
                body->SetAngularVelocity(spin);
            }
            if (zk_Grenade* launchedShell = launched->GetComponent<zk_Grenade>()) {
                // A zk_Grenade gets its flight from SetUp; the branch below launches templates
                // that have only a body.
                launchedShell->SetUp(ShotSettings());
            } else if (body != nullptr) {
                // Lobbed a little above the line of the view.
                const sky::Vector3 lob = glm::normalize(sky::Vec3::forward + sky::Vector3(0.0f, 0.25f, 0.0f));
                // The 0.25 rise lifts the throw by about 14 degrees, and a bulletSpeed of 200
                // gives a speed of 20.
                body->SetVelocity(ParentRotation() * lob * bulletSpeed * 0.1f);
            }
        }
    }
    // Launcher_Fire takes the round off after this call, so firing the last one still counts 1
    // here and releases the lock. Its AutoReloadCheck then sees the empty clip.
    if (bulletsLeft != 0 || numberOfClips <= 0) {
        grenadeFired = false;
    } else {
        StartReload(0.2f);
    }
}

// --- reloading ---

void zk_Gun::StartReload(const float waitTime) {
    StartRoutine(reload(waitTime));
}

void zk_Gun::AutoReloadCheck(const float waitTime) {
    if (bulletsLeft <= 0 && numberOfClips > 0 && AutoReload) {
        StartReload(waitTime);
    }
}

// Waits, charges one clip, waits out ReloadTime and fills the gun. Rounds left in the old clip are
// not kept: 12 of 30 becomes 30 for one clip.
sky::Routine zk_Gun::reload(const float waitTime) {
    isAmed = false;
    CanFire = false;
    // A second request ends here. CanFire may stay off because the reload already running turns it
    // on again when it finishes.
    if (m_reloadRunning) {
        co_return;
    }
    m_reloadRunning = true;
    co_await sky::Seconds(waitTime);
    // A resumed reload goes ahead even with no clips left, because its clip was taken the first
    // time. With neither, nothing is filled and the flags below are simply restored.
    if (numberOfClips > 0 || inReloadMode) {
        if (zk_WeaponAnin* animation = Animat()) {
            if (type() == GunType::Shotgun) {
                animation->ReloadRepeat(Info->ReloadTime, bulletsPerClip - bulletsLeft);
            } else {
                animation->Reload(Info->ReloadTime);
            }
        }
        if (!SoundReloadByAnim) {
            StartRoutine(ReloadSoundIE());
        }
        isReloading = true;
        if (!inReloadMode) {
            --numberOfClips;
        }
        co_await sky::Seconds(Info->ReloadTime);
        bulletsLeft = bulletsPerClip;
    }
    isReloading = false;
    CanAim = true;
    CanFire = true;
    inReloadMode = false;
    m_reloadRunning = false;
}

sky::Routine zk_Gun::ReloadSoundIE() {
    // Splits the reload into thirds so that the sounds keep pace with ReloadTime. A missing clip
    // skips its wait and its hand state along with the sound.
    const float third = Info->ReloadTime / 3.0f;
    if (ReloadSound) {
        Play(ReloadSound);
        HandsReload(1);
    }
    if (ReloadSound2) {
        if (type() == GunType::Shotgun) {
            // reload fills bulletsLeft only at the end, so this is still the number of missing
            // shells. With a ReloadTime of 3 and 4 shells, each waits 0.25 + 0.025 seconds. With
            // none missing the loop does not run, so there is no division by zero.
            const int shells = bulletsPerClip - bulletsLeft;
            for (int i = 0; i < shells; ++i) {
                co_await sky::Seconds(third / static_cast<float>(shells) + 0.025f);
                Play(ReloadSound2);
            }
        } else {
            co_await sky::Seconds(third);
            Play(ReloadSound2);
        }
    }
    if (ReloadSound3) {
        co_await sky::Seconds(third);
        Play(ReloadSound3);
        HandsReload(2);
    }
    co_await sky::Seconds(0.65);
    HandsReload(0);
}

// --- effects ---

void zk_Gun::Shake(const float duration, const float intense) {
    zk_EventHandler::PlayerLocalShakeEvent(ShakeIntense, duration, intense, isAmed);
}

void zk_Gun::Kick() {
    if (zk_Recoil* recoil = m_recoil.get()) {
        recoil->SetRecoil(RecoilAmount, RecoilSpeed);
    }
}

void zk_Gun::EjectShell() {
    if (sky::ParticleSystem* particles = shell.get()) {
        particles->Emit(1);
    }
}

void zk_Gun::PlayMuzzleFlash() {
    if (sky::ParticleSystem* particles = muzzleFlash.get()) {
        particles->Emit(6);
    }
    if (sky::GameObject* flash = MuzzleFlashObject.get()) {
        // A random roll makes repeated flashes look different from one another.
        flash->transform().SetLocalEulerAngles({0.0f, 0.0f, sky::Random::Range(0.0f, 90.0f)});
        flash->SetActive(true);
        // Each shot pushes the end time back, so rapid fire keeps the flash lit. It is a time and
        // not a routine, so StopAllRoutines cannot leave the flash on.
        m_flashUntil = sky::Time::time() + MuzzleFlashSeconds;
    }
}

void zk_Gun::HideFlashWhenDue() {
    sky::GameObject* flash = MuzzleFlashObject.get();
    if (flash != nullptr && flash->activeSelf() && sky::Time::time() >= m_flashUntil) {
        flash->SetActive(false);
    }
}

void zk_Gun::Sync(const std::string& typeName, const float shotSpread, const sky::Vector3& position) {
    if (zk_WeaponSyncView* sync = FindInterface<zk_WeaponSyncView>(Root().gameObject())) {
        // Sends the same parent rotation that the local shot used as its base direction.
        sync->Firing(typeName, shotSpread, position, ParentRotation());
    }
}

void zk_Gun::PlayFire(const bool randomPitch) {
    sky::AudioSource* source = m_source.get();
    if (source == nullptr || !FireSound) {
        return;
    }
    source->SetSpread(sky::Random::Range(1.0f, 1.5f));
    // Without a random pitch, the source keeps the one it was last given.
    if (randomPitch) {
        source->SetPitch(sky::Random::Range(1.0f, 1.05f));
    }
    source->PlayOneShot(FireSound);
}

void zk_Gun::Play(const Clip& clip) {
    PlayOn(m_source.get(), clip);
}

void zk_Gun::PlayOn(sky::AudioSource* source, const Clip& clip) {
    // A missing source or clip means silence, so callers can pass optional sounds without checking
    // them.
    if (source != nullptr && clip) {
        source->PlayOneShot(clip);
    }
}

void zk_Gun::HandsReload(const int state) {
    if (zk_GunManager* manager = GManager()) {
        manager->heatReloadAnim(state);
    }
}

void zk_Gun::WriteState(nlohmann::json& out) const {
    out["GunID"] = GunID;
    // Taken from type(), so a fire mode chosen by the player shows up here.
    out["type"] = ToText(type());
    out["bulletsLeft"] = bulletsLeft;
    out["numberOfClips"] = numberOfClips;
    out["spread"] = spread;
    out["isAmed"] = isAmed;
    out["WeaponState"] = WeaponState;
}
