/*
 * Assembles the networked fighter, its ragdoll and the pickup manager from engine and game
 * components, and registers the first two as templates by name. The fighter starts as the
 * first-person rig, then gains sync, a body with hit boxes on its limbs, damage handling and
 * third-person guns, and ends with lists of what is switched off for the owner and for remote
 * copies. The ragdoll reuses the same model, colours and limb table but leaves the limbs to
 * physics. The order of steps matters, as later ones look up or reference components that earlier
 * ones added.
 */
#include "content/player/NetworkPlayer.h"

#include <memory>
#include <string>
#include <vector>

#include "charkit/CharacterAnimator.h"
#include "charkit/CharacterModel.h"
#include "charkit/SoundNames.h"
#include "content/models/WeaponModels.h"
#include "content/player/FirstPersonPlayer.h"
#include "content/player/NetworkEffects.h"
#include "controls/zk_FirstPersonController.h"
#include "core/zk_GameData.h"
#include "match/zk_CTFPlayerLogic.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Transform.h"
#include "platform/engine/animation/HumanoidRig.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/SoundBank.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/CharacterJoint.h"
#include "platform/engine/physics/HingeJoint.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/relay/RelayView.h"
#include "player/zk_BodyPartManager.h"
#include "player/zk_DamageIndicator.h"
#include "player/zk_DrawName.h"
#include "player/zk_KillCam.h"
#include "player/zk_NetworkGun.h"
#include "player/zk_PlayerAnimations.h"
#include "player/zk_PlayerDamageManager.h"
#include "player/zk_PlayerSettings.h"
#include "player/zk_PlayerSync.h"
#include "player/zk_Ragdoll.h"
#include "player/zk_SyncWeapon.h"
#include "weapons/zk_Gun.h"
#include "weapons/zk_GunManager.h"
#include "weapons/zk_GunPickUp.h"
#include "weapons/zk_PickGunManager.h"

namespace content {

namespace netplayer {

using sky::GameObject;
using sky::HumanBodyBones;
using sky::Vector3;
namespace names = sky::SoundNames;

// The colours of team Recon's fighters (the game data's Player1).
const sky::CharacterColors kReconColors{{0.86f, 0.64f, 0.48f, 1.0f},
                                        {0.2f, 0.56f, 0.3f, 1.0f},
                                        {0.24f, 0.3f, 0.22f, 1.0f},
                                        {0.16f, 0.13f, 0.1f, 1.0f},
                                        {0.2f, 0.14f, 0.08f, 1.0f}};

// Makes an empty object in the parent's local space. The layer is read from the parent at this
// moment, so set the parent's layer first if the child is to share it.
GameObject& Child(GameObject& parent, const std::string& name, const Vector3& position = Vector3(0.0f)) {
    GameObject& child = GameObject::Create(name);
    child.SetLayer(parent.layer());
    child.transform().SetParent(&parent.transform(), false);
    child.transform().SetLocalPosition(position);
    return child;
}

// One limb of the body: its collider (a hit box while alive), its body (kinematic while animated) and
// the joint to the limb it hangs from.
struct LimbSpec {
    HumanBodyBones bone;
    // A limb that names itself as parent is the root of the joint tree and gets no joint; in the
    // table that is the hips.
    HumanBodyBones parent;
    enum class Shape { Box, Sphere, CapsuleX, CapsuleY } shape;
    // Offset in the bone's own space, since the collider is added to the bone's object.
    Vector3 center;
    Vector3 size;  // box size; x is the radius and y the height of capsules and spheres
    float mass;
    // True gives a joint that bends about one axis, used for elbows and knees; false gives one
    // that swings and twists.
    bool hinge;
    // Passed on to the limb's hit box as its m_Multipler: 10 for the head, 2 for the chest, 1 for
    // the hips and 0 for arms and legs. The ragdoll makes no use of it.
    float multiplier;
};

constexpr float kNoParent = 0.0f;

// Parents must stand before their children: AddLimbs walks the table once and joins a limb to the
// rigid body its parent received earlier in the same walk. Arms run along x, negative on the left
// and positive on the right, and legs run down y. A capsule's centre lies about half its height
// from the bone, so that it covers the stretch to the next joint: an upper arm of height 0.3 is
// centred at 0.15.
const LimbSpec kLimbs[] = {
    {HumanBodyBones::Hips,
     HumanBodyBones::Hips,
     LimbSpec::Shape::Box,
     {0.0f, 0.0f, 0.0f},
     {0.34f, 0.22f, 0.22f},
     3.0f,
     false,
     1.0f},
    {HumanBodyBones::Chest,
     HumanBodyBones::Hips,
     LimbSpec::Shape::Box,
     {0.0f, 0.12f, 0.0f},
     {0.38f, 0.36f, 0.24f},
     4.0f,
     false,
     2.0f},
    {HumanBodyBones::Head,
     HumanBodyBones::Chest,
     LimbSpec::Shape::Sphere,
     {0.0f, 0.12f, 0.0f},
     {0.13f, 0.0f, 0.0f},
     1.0f,
     false,
     10.0f},
    {HumanBodyBones::LeftUpperArm,
     HumanBodyBones::Chest,
     LimbSpec::Shape::CapsuleX,
     {-0.15f, 0.0f, 0.0f},
     {0.06f, 0.3f, 0.0f},
     1.0f,
     false,
     0.0f},
    {HumanBodyBones::LeftLowerArm,
     HumanBodyBones::LeftUpperArm,
     LimbSpec::Shape::CapsuleX,
     {-0.14f, 0.0f, 0.0f},
     {0.05f, 0.28f, 0.0f},
     0.8f,
     true,
     0.0f},
    {HumanBodyBones::RightUpperArm,
     HumanBodyBones::Chest,
     LimbSpec::Shape::CapsuleX,
     {0.15f, 0.0f, 0.0f},
     {0.06f, 0.3f, 0.0f},
     1.0f,
     false,
     0.0f},
    {HumanBodyBones::RightLowerArm,
     HumanBodyBones::RightUpperArm,
     LimbSpec::Shape::CapsuleX,
     {0.14f, 0.0f, 0.0f},
     {0.05f, 0.28f, 0.0f},
     0.8f,
     true,
     0.0f},
    {HumanBodyBones::LeftUpperLeg,
     HumanBodyBones::Hips,
     LimbSpec::Shape::CapsuleY,
     {0.0f, -0.22f, 0.0f},
     {0.08f, 0.44f, 0.0f},
     2.0f,
     false,
     0.0f},
    {HumanBodyBones::LeftLowerLeg,
     HumanBodyBones::LeftUpperLeg,
     LimbSpec::Shape::CapsuleY,
     {0.0f, -0.24f, 0.0f},
     {0.065f, 0.46f, 0.0f},
     1.5f,
     true,
     0.0f},
    {HumanBodyBones::RightUpperLeg,
     HumanBodyBones::Hips,
     LimbSpec::Shape::CapsuleY,
     {0.0f, -0.22f, 0.0f},
     {0.08f, 0.44f, 0.0f},
     2.0f,
     false,
     0.0f},
    {HumanBodyBones::RightLowerLeg,
     HumanBodyBones::RightUpperLeg,
     LimbSpec::Shape::CapsuleY,
     {0.0f, -0.24f, 0.0f},
     {0.065f, 0.46f, 0.0f},
     1.5f,
     true,
     0.0f},
};

// Adds the collider the limb's shape asks for and returns it; the bone's object holds the
// component. Both capsule shapes leave the switch and share the code below it, differing only in
// direction.
sky::Collider& LimbCollider(GameObject& bone, const LimbSpec& limb) {
    switch (limb.shape) {
        case LimbSpec::Shape::Box: {
            sky::BoxCollider& box = bone.AddComponent<sky::BoxCollider>();
            box.SetCenter(limb.center);
            box.SetSize(limb.size);
            return box;
        }
        case LimbSpec::Shape::Sphere: {
            sky::SphereCollider& sphere = bone.AddComponent<sky::SphereCollider>();
            sphere.SetCenter(limb.center);
            sphere.SetRadius(limb.size.x);
            return sphere;
        }
        case LimbSpec::Shape::CapsuleX:
        case LimbSpec::Shape::CapsuleY:
            break;
    }
    sky::CapsuleCollider& capsule = bone.AddComponent<sky::CapsuleCollider>();
    capsule.SetCenter(limb.center);
    capsule.SetRadius(limb.size.x);
    capsule.SetHeight(limb.size.y);
    // Direction 0 lays the capsule along the bone's x axis, for arms, and 1 along y, for legs.
    capsule.SetDirection(limb.shape == LimbSpec::Shape::CapsuleX ? 0 : 1);
    return capsule;
}

// What AddLimbs reports for a limb, so that the caller can make a hit box of it. The collider is a
// plain pointer to a component on the bone and is valid only as long as that component lives.
struct BuiltLimb {
    sky::Collider* collider = nullptr;
    float multiplier = 1.0f;
    bool head = false;
};

// Bodies, colliders and joints on the model's bones: the hit boxes of a living player and the ragdoll
// of a dead one. Limbs of one body do not collide with the limbs they are jointed to.
std::vector<BuiltLimb> AddLimbs(GameObject& model, const bool kinematic) {
    sky::Transform& root = model.transform();
    std::vector<BuiltLimb> built;
    for (const LimbSpec& limb : kLimbs) {
        sky::Transform* bone = sky::HumanoidRig::Find(root, limb.bone);
        // A model without this bone simply lacks the limb, so the result can be shorter than the
        // table and must not be matched to it by index.
        if (bone == nullptr) {
            continue;
        }
        GameObject& object = bone->gameObject();
        sky::Rigidbody& body = object.AddComponent<sky::Rigidbody>();
        body.SetMass(limb.mass);
        // Kinematic bodies follow the animated bones; with false, gravity and the joints move them
        // and the model goes limp.
        body.SetIsKinematic(kinematic);
        body.SetDrag(0.05f);
        body.SetAngularDrag(0.4f);
        sky::Collider& collider = LimbCollider(object, limb);
        // Recorded before the joint checks below, so the hips and a limb whose parent is missing
        // still count as limbs.
        built.push_back({&collider, limb.multiplier, limb.bone == HumanBodyBones::Head});
        if (limb.bone == limb.parent) {
            continue;
        }
        sky::Transform* parentBone = sky::HumanoidRig::Find(root, limb.parent);
        sky::Rigidbody* parentBody =
            parentBone != nullptr ? parentBone->gameObject().GetComponent<sky::Rigidbody>() : nullptr;
        // Without a parent body there is nothing to hang from, and the limb stays unjointed.
        if (parentBody == nullptr) {
            continue;
        }
        if (limb.hinge) {
            sky::HingeJoint& joint = object.AddComponent<sky::HingeJoint>();
            joint.SetConnectedBody(parentBody);
            // The hinge axis lies across the limb: y for a forearm that runs along x, x for a shin
            // that runs along y.
            joint.SetAxis(limb.shape == LimbSpec::Shape::CapsuleX ? Vector3(0.0f, 1.0f, 0.0f)
                                                                  : Vector3(1.0f, 0.0f, 0.0f));
            joint.SetUseLimits(true);
            joint.SetLimits({limb.shape == LimbSpec::Shape::CapsuleX ? -120.0f : 0.0f,
                             limb.shape == LimbSpec::Shape::CapsuleX ? 0.0f : 120.0f});
        } else {
            sky::CharacterJoint& joint = object.AddComponent<sky::CharacterJoint>();
            joint.SetConnectedBody(parentBody);
            // Here the first axis runs along the limb, so the twist limits allow it to roll 20
            // degrees either way about its own length.
            joint.SetAxis(limb.shape == LimbSpec::Shape::CapsuleX ? Vector3(1.0f, 0.0f, 0.0f)
                                                                  : Vector3(0.0f, 1.0f, 0.0f));
            joint.SetSwingAxis({0.0f, 0.0f, 1.0f});
            joint.SetTwistLimits(-20.0f, 20.0f);
            // The head gets half the first swing limit of the other limbs, 30 degrees against 60.
            joint.SetSwingLimits(limb.bone == HumanBodyBones::Head ? 30.0f : 60.0f, 40.0f);
        }
    }
    (void)kNoParent;
    return built;
}

// The third-person weapons in the body's right hand: one per gun of the first-person rig, each
// replaying that gun's shots.
void AddNetworkGuns(sky::CharacterModel& model, zk_GunManager& manager, zk_PlayerSync& sync) {
    // The guns hang from the hand so that they move with the animated arm; a model without that
    // slot gets none.
    sky::Transform* hand = model.slot(sky::CharacterSlot::RightHand);
    if (hand == nullptr) {
        return;
    }
    GameObject& root = Child(hand->gameObject(), "NetGuns");
    for (const sky::Ref<zk_Gun>& ref : manager.AllGuns) {
        zk_Gun* gun = ref.get();
        if (gun == nullptr) {
            continue;
        }
        const zk_GameData* data = zk_GameData::Instance();
        // A gun whose ID lies past the end of the weapon list, or a game without data, has no info
        // and is treated as a machine gun below.
        const zk_GunInfo* info = data != nullptr && gun->GunID < static_cast<int>(data->AllWeapons.size())
                                     ? &data->AllWeapons[static_cast<std::size_t>(gun->GunID)]
                                     : nullptr;
        const GunType type = info != nullptr ? info->Type : GunType::Machinegun;
        // The weapon's name picks its own model where there is one; otherwise the model for its
        // type stands in.
        const int modelIndex = info != nullptr
                                   ? WeaponModelIndexByName(info->Name).value_or(WeaponModelIndexFor(type))
                                   : WeaponModelIndexFor(type);
        GameObject& holder = Child(root, "NetGun " + std::to_string(gun->GunID));
        const BuiltWeaponModel built = BuildWeaponModel(modelIndex, holder.transform());
        zk_NetworkGun& net = holder.AddComponent<zk_NetworkGun>();
        // Ties the third-person gun to its first-person counterpart; the shared GunID is the key
        // that identifies the pair.
        net.LocalGun = *gun;
        net.WeaponID = gun->GunID;
        // These are template names and must match those that RegisterNetworkEffectTemplates
        // registers. UseNetworkProjectiles gives the first-person guns the same two.
        net.Bullet = type == GunType::Grenade ? "Grenade" : "Bullet";
        sky::AudioSource& source = holder.AddComponent<sky::AudioSource>();
        // Fully positional sound, so a shot is heard from where the other player stands.
        source.SetSpatialBlend(1.0f);
        source.SetMinDistance(2.0f);
        source.SetMaxDistance(120.0f);
        net.Source = source;
        // A model without a muzzle leaves both the muzzle and its flash unset.
        if (built.muzzle != nullptr) {
            net.Muzzle = *built.muzzle;
            net.MuzzleFlashObject = BuildMuzzleFlash(built.muzzle->gameObject());
        }
        // For a launcher the whole model is handed over as the object tied to its ammunition.
        if (type == GunType::Grenade && built.root != nullptr) {
            net.DesactiveOnOffAmmo = *built.root;
        }
        // Built hidden, after its parts are in place; otherwise all the guns would show in the
        // hand at once.
        holder.SetActive(false);
        // Empty entries of AllGuns are skipped, so positions in the two lists can differ: if
        // AllGuns[1] is empty, the gun at AllGuns[2] becomes NetworkGuns[1]. Match them by
        // WeaponID.
        sync.NetworkGuns.emplace_back(net);
    }
}

// The guns fire the networked projectiles: bullets, and the launcher's fused grenade.
void UseNetworkProjectiles(zk_GunManager& manager) {
    for (const sky::Ref<zk_Gun>& ref : manager.AllGuns) {
        zk_Gun* gun = ref.get();
        if (gun == nullptr) {
            continue;
        }
        gun->bullet = "Bullet";
        const zk_GameData* data = zk_GameData::Instance();
        // Without game data the type is unknown, so a launcher then keeps the grenade, speed and
        // spread it was built with.
        if (data != nullptr && gun->GunID < static_cast<int>(data->AllWeapons.size()) &&
            data->AllWeapons[static_cast<std::size_t>(gun->GunID)].Type == GunType::Grenade) {
            gun->grenade = "Grenade";
            // A lob: slow, and nearly where the sights point (the spread adds to a slow shell's flight).
            gun->bulletSpeed = 14.0f;
            gun->baseSpread = 0.05f;
            gun->maxSpread = 0.3f;
        }
    }
}

}  // namespace netplayer

void BuildNetworkPlayer(sky::GameObject& root) {
    using namespace netplayer;
    // Must come first: the camera root, gun manager, controller and camera looked up below are all
    // parts of this rig.
    BuildFirstPersonPlayer(root);
    sky::SoundBank& sounds = sky::SoundBank::Current();
    sky::RelayView& view = root.AddComponent<sky::RelayView>();
    view.spatial = true;
    root.AddComponent<zk_CTFPlayerLogic>();  // tells the flags of capture the flag its team

    sky::Transform* cameraRoot = root.transform().Find("CameraRoot");
    zk_GunManager* manager = root.GetComponentInChildren<zk_GunManager>(true);
    zk_FirstPersonController* controller = root.GetComponent<zk_FirstPersonController>();

    // What the view streams and where the head looks.
    zk_PlayerSync& sync = root.AddComponent<zk_PlayerSync>();
    view.AddObserved(sync);
    // The target sits four units in front of the camera as its child, so its position carries both
    // the turn and the pitch of the view.
    if (sky::Camera* camera = root.GetComponentInChildren<sky::Camera>(true)) {
        sync.HeatTarget = Child(camera->gameObject(), "HeatTarget", {0.0f, 0.0f, 4.0f}).transform();
    }
    root.AddComponent<zk_SyncWeapon>();

    // The body the others see: the kit's model, animated from the stream, with hit boxes on its limbs.
    GameObject& body = Child(root, "Body", {0.0f, -1.0f, 0.0f});
    // Child copied the player's layer; the body is moved to layer 0 before the model is built
    // beneath it.
    body.SetLayer(0);
    sky::CharacterModel& model = sky::CharacterModel::Build(body, kReconColors);
    sky::CharacterAnimator::Attach(body);
    zk_PlayerAnimations& animation = body.AddComponent<zk_PlayerAnimations>();
    animation.PlayerRoot = root.transform();
    zk_BodyPartManager& parts = body.AddComponent<zk_BodyPartManager>();
    parts.PlayerAnimation = animation;
    sync.m_PlayerAnimation = animation;
    // Kinematic, because the animator drives the bones of a living player. The bones exist only
    // once the model has been built.
    const std::vector<BuiltLimb> limbs = AddLimbs(body, true);

    zk_PlayerDamageManager& damage = root.AddComponent<zk_PlayerDamageManager>();
    // The name under which RegisterNetworkPlayerTemplates registers the ragdoll; change both
    // together.
    damage.m_Ragdoll = "RagdollRecon";
    damage.mBodyManager = parts;
    damage.HitsSound = {sounds.Get(names::kBodyHit)};
    // Turns the limbs into hit boxes. The tag marks the colliders as body parts, and the bone
    // object's name becomes the name of the box.
    for (const BuiltLimb& limb : limbs) {
        limb.collider->gameObject().SetTag("BodyPart");
        zk_BodyPartManager::HitBox box;
        box.name = limb.collider->gameObject().name();
        box.m_Collider = *limb.collider;
        box.m_Multipler = limb.multiplier;
        box.m_HeatShot = limb.head;
        parts.HitBoxs.push_back(std::move(box));
    }
    // Called after the loop, when the list of boxes is complete, to connect them with the damage
    // manager.
    parts.SetUpHitBoxes(damage);
    root.AddComponent<zk_DamageIndicator>();

    zk_DrawName& plate = root.AddComponent<zk_DrawName>();
    plate.m_Target = Child(root, "NameTarget", {0.0f, 1.25f, 0.0f}).transform();
    // The name plate starts disabled and is also listed below among the scripts to disable for the
    // owner, who needs no label over their own head.
    plate.SetEnabled(false);

    // A rig without a gun manager still gives a working body, with no third-person guns and no
    // manager in the sync.
    if (manager != nullptr) {
        UseNetworkProjectiles(*manager);
        AddNetworkGuns(model, *manager, sync);
        sync.m_GunManager = *manager;
    }

    // The lists split the two views of one player: the owner loses the body and name plate, while
    // remote copies lose the camera root and the controller, so that they neither render through
    // this camera nor react to local input.
    zk_PlayerSettings& settings = root.AddComponent<zk_PlayerSettings>();
    settings.Local_DesactiveObjects.emplace_back(body);
    if (cameraRoot != nullptr) {
        settings.RemoteDesactiveObjects.emplace_back(cameraRoot->gameObject());
    }
    if (controller != nullptr) {
        settings.RemoteDisabledScripts.emplace_back(*controller);
    }
    settings.LocalDisabledScripts.emplace_back(plate);
}

// The dying local player's body: the same model on free jointed limbs, with the kill camera above it.
void BuildRagdoll(sky::GameObject& root) {
    using namespace netplayer;
    sky::CharacterModel& model = sky::CharacterModel::Build(root, kReconColors);
    // The limb list is dropped, since a ragdoll gets no hit boxes. False leaves the limbs to
    // physics from the start.
    AddLimbs(root, false);
    zk_Ragdoll& ragdoll = root.AddComponent<zk_Ragdoll>();
    if (sky::Transform* hand = model.slot(sky::CharacterSlot::RightHand)) {
        ragdoll.RightHand = *hand;
    }
    // The camera stands 3.2 above and 4.5 behind the ragdoll's root and tilts down 25 degrees.
    // Over that distance the line of sight drops about 2.1, so it passes roughly 1.1 above the
    // root.
    GameObject& cameraObject = Child(root, "KillCam", {0.0f, 3.2f, -4.5f});
    cameraObject.SetTag("MainCamera");
    cameraObject.transform().SetLocalRotation(sky::Quat::Euler(25.0f, 0.0f, 0.0f));
    sky::Camera& camera = cameraObject.AddComponent<sky::Camera>();
    camera.SetFieldOfView(60.0f);
    camera.SetNearClipPlane(0.05f);
    cameraObject.AddComponent<sky::AudioListener>();
    zk_KillCam& cam = cameraObject.AddComponent<zk_KillCam>();
    cam.Provide = root.transform();
    cam.TagTargets = "Remote";
    // Only the script starts disabled; the camera and listener are active at once. The ragdoll
    // keeps a reference to the script so that it can be switched on later.
    cam.SetEnabled(false);
    ragdoll.KillCam = cam;
}

// The view goes on before the manager that works through it. No component is added to the view's
// observed list here, unlike the player's.
sky::GameObject& BuildPickUpManager() {
    sky::GameObject& object = sky::GameObject::Create("PickUpManager");
    object.AddComponent<sky::RelayView>();
    object.AddComponent<zk_PickGunManager>();
    return object;
}

// The builders run when a template is instantiated, not here, and receive the object they have to
// fill. The effects are registered along with them because the guns refer to their projectiles by
// name.
void RegisterNetworkPlayerTemplates(sky::App& app) {
    app.templates().Register("PlayerRecon", [](sky::GameObject& root) { BuildNetworkPlayer(root); });
    app.templates().Register("RagdollRecon", [](sky::GameObject& root) { BuildRagdoll(root); });
    RegisterNetworkEffectTemplates(app);
}

}  // namespace content
