/*
 * Assembles the first-person player in code, as a tree of objects under a given root. The body,
 * the head and the two cameras come first, then a chain of nested objects that each add one kind
 * of motion, and at its end the gun manager with a gun for each entry of the game data's weapon
 * list. Layers tie it together: a child takes its parent's layer when it is created, and the two
 * cameras split the scene by layer. A weapon's position in the list serves as its id and as its
 * place in the class loadouts.
 */
#include "content/player/FirstPersonPlayer.h"

#include <memory>
#include <string>
#include <vector>

#include "charkit/SoundNames.h"
#include "content/models/WeaponModels.h"
#include "content/player/PracticeGrenade.h"
#include "content/player/PracticeTarget.h"
#include "controls/zk_FirstPersonController.h"
#include "core/zk_GameData.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Transform.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/SoundBank.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "weapons/zk_CameraShaker.h"
#include "weapons/zk_DelaySmooth.h"
#include "weapons/zk_Gun.h"
#include "weapons/zk_GunBob.h"
#include "weapons/zk_GunManager.h"
#include "weapons/zk_HeadBob.h"
#include "weapons/zk_Recoil.h"
#include "weapons/zk_SniperScope.h"
#include "weapons/zk_TilHead.h"
#include "weapons/zk_WeaponAnin.h"
#include "weapons/zk_WeaponMovements.h"

namespace content {

namespace {

using sky::GameObject;
using sky::Vector3;
namespace names = sky::SoundNames;

constexpr sky::Color kSkin{0.86f, 0.64f, 0.48f, 1.0f};
constexpr sky::Color kSleeve{0.20f, 0.62f, 0.28f, 1.0f};
constexpr sky::Color kGlove{0.16f, 0.16f, 0.18f, 1.0f};
// The held models are drawn a little under life size, as a view model is, so they leave the view open.
constexpr float kHeldScale = 0.8f;

// The layer is copied once, at creation, so a parent must have its final layer before children are
// added; a later change on the parent does not reach them through this helper. The position is in
// the parent's space.
GameObject& Child(GameObject& parent, const std::string& name, const Vector3& position = Vector3(0.0f)) {
    GameObject& child = GameObject::Create(name);
    child.SetLayer(parent.layer());
    child.transform().SetParent(&parent.transform(), false);
    child.transform().SetLocalPosition(position);
    return child;
}

void Shape(GameObject& parent, const sky::PrimitiveType type, const Vector3& position, const Vector3& scale,
           const sky::Color& color, const sky::Quaternion& rotation = sky::Quat::Identity()) {
    GameObject& part = Child(parent, std::string(sky::PrimitiveName(type)), position);
    part.transform().SetLocalScale(scale);
    part.transform().SetLocalRotation(rotation);
    sky::MeshRenderer& renderer = part.AddComponent<sky::MeshRenderer>(type);
    // Each part gets a material of its own, so setting the colour here does not tint the other
    // parts.
    std::shared_ptr<sky::Material> material = sky::Material::Create("Arms");
    material->SetColor(color);
    renderer.SetSharedMaterial(std::move(material));
}

// A forearm from the hand back towards the elbow: a sleeve capsule, the wrist and a gloved hand.
void Arm(GameObject& parent, const Vector3& hand, const Vector3& elbow) {
    // The vector is left unnormalised on purpose: the factors below are fractions of the forearm's
    // length, measured from the hand. For the right arm built in BuildGun it is (0.09, -0.19,
    // -0.33), about 0.39 long, which gives the sleeve a Y scale of about 0.176.
    const Vector3 along = elbow - hand;
    const float length = glm::length(along);
    // Turns the shapes' own up axis onto the forearm's direction, so that stretching them in Y
    // follows the arm. The hand cube is given no rotation and stays square to the weapon.
    const sky::Quaternion rotation = sky::Quat::FromToRotation(sky::Vec3::up, along);
    Shape(parent, sky::PrimitiveType::Capsule, hand + along * 0.55f, {0.07f, length * 0.45f, 0.07f}, kSleeve,
          rotation);
    Shape(parent, sky::PrimitiveType::Cylinder, hand + along * 0.12f, {0.055f, 0.03f, 0.055f}, kSkin,
          rotation);
    Shape(parent, sky::PrimitiveType::Cube, hand, {0.05f, 0.06f, 0.075f}, kGlove);
}

// How each kind of weapon sits in the hands and spends its rounds.
struct Handling {
    int clip = 30;
    int clips = 4;
    Vector3 hip{0.15f, -0.19f, 0.42f};
    Vector3 aim{0.0f, -0.085f, 0.26f};
    float aimFov = 45.0f;
    // The left hand's place on the model, or none.
    bool twoHanded = true;
    Vector3 leftHand{0.0f, -0.01f, 0.26f};
};

// Starts from the defaults of Handling and overrides only what differs, so a type keeps the
// default for whatever its case leaves out: the shotgun and the sniper, for instance, keep 4
// clips. Burst and machine guns keep all of them, except that a model of the Automatic class
// brings the left hand closer.
Handling HandlingFor(const GunType type, const WeaponModelClass kind) {
    Handling h;
    switch (type) {
        case GunType::Pistol:
            h.clip = 12;
            h.clips = 5;
            h.hip = {0.14f, -0.16f, 0.4f};
            h.aim = {0.0f, -0.066f, 0.3f};
            h.aimFov = 55.0f;
            h.leftHand = {-0.012f, -0.05f, -0.005f};
            break;
        case GunType::Shotgun:
            h.clip = 8;
            h.hip = {0.15f, -0.19f, 0.42f};
            h.aim = {0.0f, -0.075f, 0.22f};
            h.aimFov = 50.0f;
            h.leftHand = {0.0f, -0.01f, 0.36f};
            break;
        case GunType::Sniper:
            h.clip = 5;
            h.hip = {0.15f, -0.19f, 0.42f};
            h.aim = {0.0f, -0.105f, 0.12f};
            h.aimFov = 20.0f;
            h.leftHand = {0.0f, -0.01f, 0.34f};
            break;
        case GunType::Grenade:
            h.clip = 1;
            h.clips = 3;
            h.hip = {0.17f, -0.17f, 0.38f};
            // Aiming keeps the item at its hip place; BuildGun relies on this y value for grenades
            // and knives, as it does not use a sight for them.
            h.aim = h.hip;
            h.aimFov = 60.0f;
            h.twoHanded = false;
            break;
        case GunType::Knife:
            h.clip = 1;
            h.clips = 0;
            h.hip = {0.18f, -0.19f, 0.38f};
            h.aim = h.hip;
            h.aimFov = 60.0f;
            h.twoHanded = false;
            break;
        case GunType::Burst:
        case GunType::Machinegun:
            if (kind == WeaponModelClass::Automatic) {
                h.leftHand = {0.0f, -0.02f, 0.18f};
            }
            break;
    }
    return h;
}

// Chosen by the model's class, not by the gun's type. Rifle leaves the switch and shares the final
// return, which also serves as the fallback for a value outside the list.
std::string_view ShotSound(const WeaponModelClass kind) {
    switch (kind) {
        case WeaponModelClass::Melee:
            return names::kShotMelee;
        case WeaponModelClass::Pistol:
            return names::kShotPistol;
        case WeaponModelClass::Sniper:
            return names::kShotSniper;
        case WeaponModelClass::Shotgun:
            return names::kShotShotgun;
        case WeaponModelClass::Automatic:
            return names::kShotAutomatic;
        case WeaponModelClass::Grenade:
            return names::kGrenadeThrow;
        case WeaponModelClass::Rifle:
            break;
    }
    return names::kShotRifle;
}

// The clips the weapon animation plays; their poses come from zk_WeaponAnin.
void AddClips(GameObject& object, zk_WeaponAnin& anin, const GunType type) {
    sky::Animation& clips = object.AddComponent<sky::Animation>();
    // Keeps the clips from starting by themselves when the object comes to life; playback is left
    // to whoever asks for a clip by name.
    clips.SetPlayAutomatically(false);
    clips.AddClip("Draw", 0.45f);
    clips.AddClip("Hide", 0.35f);
    // The knife's swing and the sniper's shot get long clips of 0.45 and 0.5; the other types
    // share the short 0.16.
    clips.AddClip("Fire", type == GunType::Knife ? 0.45f : type == GunType::Sniper ? 0.5f : 0.16f);
    clips.AddClip("Reload", 1.0f);
    // These strings must match the names given to AddClip exactly, since the names are the only
    // link between the two components.
    anin.DrawName = "Draw";
    anin.TakeOut = "Hide";
    anin.FireName = "Fire";
    anin.ReloadName = "Reload";
    // Only the shotgun has its reload split into a start, an insert and an end clip, in addition
    // to the plain Reload clip that each gun gets.
    if (type == GunType::Shotgun) {
        clips.AddClip("ReloadStart", 0.3f);
        clips.AddClip("ReloadInsert", 0.35f);
        clips.AddClip("ReloadEnd", 0.4f);
        anin.StartReloadAnim = "ReloadStart";
        anin.InsertAnim = "ReloadInsert";
        anin.AfterReloadAnim = "ReloadEnd";
    }
}

// A star of light at the muzzle: a hot core and two crossed orange blades, hidden until a shot.
void MuzzleFlash(GameObject& muzzle, zk_Gun& gun) {
    GameObject& flash = Child(muzzle, "MuzzleFlash", {0.0f, 0.0f, 0.03f});
    Shape(flash, sky::PrimitiveType::Sphere, sky::Vector3(0.0f), {0.035f, 0.035f, 0.05f},
          {1.0f, 0.95f, 0.6f, 1.0f});
    Shape(flash, sky::PrimitiveType::Cube, sky::Vector3(0.0f), {0.1f, 0.014f, 0.008f},
          {1.0f, 0.62f, 0.15f, 1.0f});
    Shape(flash, sky::PrimitiveType::Cube, sky::Vector3(0.0f), {0.014f, 0.1f, 0.008f},
          {1.0f, 0.62f, 0.15f, 1.0f});
    Shape(flash, sky::PrimitiveType::Cube, {0.0f, 0.0f, 0.03f}, {0.02f, 0.02f, 0.06f},
          {1.0f, 0.78f, 0.25f, 1.0f});
    // Switching off the parent hides all four shapes at once, so the gun needs a reference to this
    // one object only.
    flash.SetActive(false);
    gun.MuzzleFlashObject = flash;
}

// One gun of the rig: the gun object at its hip place, the sprint pose, the animated holder with the
// model and the arms.
zk_Gun& BuildGun(GameObject& manager, const int id, const zk_GunInfo& info) {
    sky::SoundBank& sounds = sky::SoundBank::Current();
    // The weapon's own model is looked up by name first, and a name without one falls back on the
    // model for its type. The resulting index must be one that WeaponModelInfoAt knows, because
    // its result is dereferenced directly on the next line.
    const int modelIndex = WeaponModelIndexByName(info.Name).value_or(WeaponModelIndexFor(info.Type));
    const WeaponModelClass kind = WeaponModelInfoAt(modelIndex)->kind;
    const Handling handling = HandlingFor(info.Type, kind);

    // Gun, Pose and Anim are nested so that the gun's placement, the sprint pose and the clips
    // each have a transform of their own and do not overwrite one another.
    GameObject& object = Child(manager, "Gun " + info.Name, handling.hip);
    object.AddComponent<sky::AudioSource>().SetSpatialBlend(0.0f);
    GameObject& pose = Child(object, "Pose");
    pose.AddComponent<zk_WeaponMovements>();
    GameObject& holder = Child(pose, "Anim");
    // The scale applies to everything under the holder, so the model and the arms shrink together
    // and the hands stay on the grips.
    holder.transform().SetLocalScale(sky::Vector3(kHeldScale));
    zk_WeaponAnin& anin = holder.AddComponent<zk_WeaponAnin>();
    AddClips(holder, anin, info.Type);
    const BuiltWeaponModel model = BuildWeaponModel(modelIndex, holder.transform());
    Arm(holder, {0.0f, -0.05f, -0.01f}, {0.09f, -0.24f, -0.34f});
    if (handling.twoHanded) {
        // The elbow is kept 0.3 behind the hand in Z, so the forearm keeps its slant wherever a
        // weapon is held: a hand at 0.36 on the shotgun puts the elbow at 0.06.
        Arm(holder, handling.leftHand, {-0.16f, -0.25f, handling.leftHand.z - 0.3f});
    }

    zk_Gun& gun = object.AddComponent<zk_Gun>();
    gun.GunID = id;
    gun.bulletsPerClip = handling.clip;
    gun.numberOfClips = handling.clips;
    // Aiming puts the model's sight on the view's axis.
    const float sight = info.Type == GunType::Grenade || info.Type == GunType::Knife
                            ? -handling.aim.y
                            : model.sight->localPosition().y * kHeldScale;
    // The sight's height is taken in the unscaled holder, hence the factor above: a sight 0.1 up
    // ends 0.08 up, and the gun drops to y = -0.08 to bring it level with the eye. For a grenade
    // or knife the two minus signs cancel and y is simply handling.aim.y, such as -0.17 for the
    // grenade.
    gun.AimPosition = {handling.aim.x, -sight, handling.aim.z};
    gun.AimFog = handling.aimFov;
    gun.AimSmooth = 12.0f;
    gun.AimSway = 0.004f;
    gun.muzzlePoint = *model.muzzle;
    // The flash hangs under the model's muzzle, so it follows the weapon through each pose and
    // clip.
    MuzzleFlash(model.muzzle->gameObject(), gun);
    gun.FireSound = sounds.Get(ShotSound(kind));
    gun.DryFireSound = sounds.Get(names::kDryFire);
    gun.ReloadSound = sounds.Get(names::kReload);
    gun.TakeSound = sounds.Get(names::kWeaponDraw);
    gun.RecoilAmount = 2.0f;
    gun.RecoilSpeed = 8.0f;
    // Runs after the common values are set, because its cases replace some of them: recoil is 2
    // unless the type is a pistol (3), a shotgun or a sniper (5).
    switch (info.Type) {
        case GunType::Shotgun:
            gun.pelletsPerShot = 8;
            gun.baseSpread = 3.0f;
            gun.maxSpread = 6.0f;
            gun.RecoilAmount = 5.0f;
            gun.ReloadSound2 = sounds.Get(names::kReloadShell);
            gun.ReloadSound3 = sounds.Get(names::kBolt);
            break;
        case GunType::Sniper: {
            gun.RecoilAmount = 5.0f;
            gun.ReloadSound3 = sounds.Get(names::kBolt);
            zk_SniperScope& scope = object.AddComponent<zk_SniperScope>();
            scope.OnScopeDisable.emplace_back(*model.root);
            break;
        }
        case GunType::Burst:
            gun.roundsPerBurst = 3;
            gun.lagBetweenShots = 0.08f;
            break;
        case GunType::Pistol:
            gun.RecoilAmount = 3.0f;
            break;
        case GunType::Grenade:
            // A template name, which must match the one registered in
            // RegisterFirstPersonTemplates.
            gun.grenade = "PracticeGrenade";
            gun.bulletSpeed = 140.0f;
            gun.DelayFire = 0.35f;
            gun.OnAmmoLauncher.emplace_back(*model.root);
            break;
        case GunType::Knife:
            // Overrides the sound picked from the model's class, so a knife sounds like a melee
            // weapon even if its name led to some other model.
            gun.FireSound = sounds.Get(names::kShotMelee);
            break;
        case GunType::Machinegun:
            break;
    }
    return gun;
}

// Each object below is the child of the one before, so the motions add up on the way down and
// reach every gun together. A new kind of motion needs its own link in this chain rather than a
// second component writing to the same transform.
void BuildWeapons(GameObject& camera) {
    GameObject& view = Child(camera, "WeaponView");
    // Set before any child is created, since Child copies the layer. The camera itself is on layer
    // 2, and without this line the hands would inherit that and be drawn by the view camera.
    view.SetLayer(kWeaponLayer);
    view.AddComponent<zk_Recoil>();
    GameObject& tilt = Child(view, "TiltHead");
    tilt.AddComponent<zk_TilHead>();
    GameObject& sway = Child(tilt, "Sway");
    sway.AddComponent<zk_DelaySmooth>();
    GameObject& stride = Child(sway, "Stride");
    zk_HeadBob& headBob = stride.AddComponent<zk_HeadBob>();
    GameObject& bobObject = Child(stride, "GunBob");
    headBob.head = bobObject.transform();
    headBob.headBobHeight = 0.012f;
    headBob.headBobSideMovement = 0.008f;
    headBob.jumpLandMove = 0.15f;
    headBob.jumpLandTilt = 12.0f;
    zk_GunBob& bob = bobObject.AddComponent<zk_GunBob>();
    bob.bobbingAmount = 0.006f;
    bob.RunbobbingAmount = 0.014f;
    bob.smooth = 6.0f;
    bob.RunSmooth = 8.0f;
    GameObject& managerObject = Child(bobObject, "GunManager");
    zk_GunManager& manager = managerObject.AddComponent<zk_GunManager>();
    manager.TrowPoint = Child(managerObject, "TrowPoint", {0.0f, -0.3f, 1.2f}).transform();
    const zk_GameData* data = zk_GameData::Instance();
    // Without game data no guns are built and AllGuns stays empty.
    if (data != nullptr) {
        for (size_t i = 0; i < data->AllWeapons.size(); ++i) {
            // No entry is skipped, so the id given to a gun, its place in AllGuns and its place in
            // the weapon list are the same number. The loadouts below depend on that.
            manager.AllGuns.emplace_back(BuildGun(managerObject, static_cast<int>(i), data->AllWeapons[i]));
        }
    }
    // Indices into AllGuns, which follows the game data's weapon list: M4A1, AK-47, MP5, FAMAS, M870,
    // AWP, Desert Eagle, Glock 17, M67 Grenade, Combat Knife.
    manager.m_AssaultClass = {0, 7, 9, 8};
    // Each of the four loadouts ends with 9, 8, the shared knife and grenade, while the two
    // entries before them belong to that class alone. Reordering the game data's list changes what
    // these numbers select.
    manager.m_ReconClass = {5, 6, 9, 8};
    manager.m_SupportClass = {1, 3, 9, 8};
    manager.m_EngineerClass = {4, 2, 9, 8};
}

}  // namespace

void BuildFirstPersonPlayer(GameObject& root) {
    sky::SoundBank& sounds = sky::SoundBank::Current();
    // Comes first so that the head and camera objects inherit layer 2; only the weapon branch
    // replaces it.
    root.SetLayer(2);
    sky::CharacterController& capsule = root.AddComponent<sky::CharacterController>();
    capsule.SetRadius(0.4f);
    root.AddComponent<sky::AudioSource>().SetSpatialBlend(0.0f);
    GameObject& cameraRoot = Child(root, "CameraRoot", {0.0f, 0.8f, 0.0f});
    GameObject& head = Child(cameraRoot, "HeatRoot");
    GameObject& cameraObject = Child(head, "Main Camera");
    cameraObject.SetTag("MainCamera");
    sky::Camera& camera = cameraObject.AddComponent<sky::Camera>();
    camera.SetFieldOfView(65.0f);
    camera.SetNearClipPlane(0.05f);
    // This mask and the weapon camera's are exact complements: with kWeaponLayer 8 the weapon
    // camera takes only bit 0x100 and this one takes all the others, so no layer is drawn twice.
    camera.SetCullingMask(~(1u << kWeaponLayer));
    cameraObject.AddComponent<sky::AudioListener>();
    cameraObject.AddComponent<zk_CameraShaker>();
    // The weapon camera is the view camera's first child: it draws the hands over the world.
    GameObject& weaponCameraObject = Child(cameraObject, "Weapon Camera");
    sky::Camera& weaponCamera = weaponCameraObject.AddComponent<sky::Camera>();
    weaponCamera.SetDepth(1.0f);
    // Clearing depth but not colour keeps the world already drawn and forgets its distances, so a
    // wall close to the player cannot cut into the weapon.
    weaponCamera.SetClearFlags(sky::CameraClearFlags::Depth);
    weaponCamera.SetCullingMask(1u << kWeaponLayer);
    // The weapon is held less than half a unit from the eye and the sleeves come closer still, so
    // this camera needs a nearer clip plane than the view camera's 0.05.
    weaponCamera.SetNearClipPlane(0.01f);
    weaponCamera.SetFarClipPlane(10.0f);
    weaponCamera.SetFieldOfView(60.0f);

    zk_FirstPersonController& controller = root.AddComponent<zk_FirstPersonController>();
    // The controller gets direct references to these two transforms, so they have to be built
    // before it is set up.
    controller.HeatRoot = head.transform();
    controller.CameraRoot = cameraRoot.transform();
    controller.m_StepInterval = 2.4f;
    controller.m_ClimbSpeed = 2.2f;
    controller.m_JumpSpeed = 6.0f;
    controller.m_FootstepSounds = {sounds.Get(names::kFootstepGrass1), sounds.Get(names::kFootstepGrass2),
                                   sounds.Get(names::kFootstepDirt1), sounds.Get(names::kFootstepDirt2)};
    controller.WatertepSounds = {sounds.Get(names::kFootstepWater1), sounds.Get(names::kFootstepWater2)};
    controller.MetalStepSounds = {sounds.Get(names::kFootstepMetal1), sounds.Get(names::kFootstepMetal2)};
    controller.m_JumpSound = sounds.Get(names::kJump);
    controller.m_LandSound = sounds.Get(names::kLand);
    // Stays after the weapon camera's creation: WeaponView becomes another child of the view
    // camera, and the weapon camera has to remain the first.
    BuildWeapons(cameraObject);
}

// Only the builders are registered here. The sound bank and the game data are read when a builder
// runs, so they must be available at that point and not necessarily now.
void RegisterFirstPersonTemplates(sky::App& app) {
    // The game data's Player1: the first-person player of team Recon and of players without a team.
    app.templates().Register("PlayerRecon", [](GameObject& root) { BuildFirstPersonPlayer(root); });
    app.templates().Register("PracticeTarget", [](GameObject& root) { BuildPracticeTarget(root); });
    app.templates().Register("PracticeGrenade", [](GameObject& root) { BuildPracticeGrenade(root); });
}

}  // namespace content
