/*
 * Assembles characters and projectiles out of components on an object the caller supplies, and
 * registers both as templates by name. Build puts movement, input, health and weapon components on
 * the root first, hangs the model under it next, and adds the weapons after that, because they go
 * into the model's right hand and into the holder already on the root. RegisterTemplates wraps the
 * same Build for player and bot, which differ in nothing but the options passed.
 */
#include "charkit/CharacterBuilder.h"

#include "charkit/CharacterAI.h"
#include "charkit/CharacterAnimator.h"
#include "charkit/CharacterHealth.h"
#include "charkit/CharacterMotor.h"
#include "charkit/CharacterSounds.h"
#include "charkit/GrenadeThrower.h"
#include "charkit/Gun.h"
#include "charkit/MeleeWeapon.h"
#include "charkit/Projectile.h"
#include "charkit/ThirdPersonInput.h"
#include "charkit/WeaponHolder.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Transform.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/engine/render/LineRenderer.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/Primitive.h"
#include "platform/engine/render/TrailRenderer.h"
#include "platform/relay/RelayTransformView.h"
#include "platform/relay/RelayView.h"

namespace sky {

namespace {

// One row of default figures, copied field by field into a Gun by AddWeapons. The rows below are
// filled by position, so a field added or moved here must change in all five of them.
struct GunStats {
    int gunType;
    int bodyValue;
    float damage;
    float fireRate;
    float spread;
    int magazine;
    int pellets;
    float range;
};

// Pistol, sniper, shotgun, rifle, automatic: the class objects after the melee one.
constexpr GunStats kGuns[] = {
    {3, 1, 18.0f, 4.0f, 1.2f, 12, 1, 80.0f},   {2, 2, 80.0f, 0.8f, 0.1f, 5, 1, 250.0f},
    {0, 3, 11.0f, 1.2f, 5.0f, 6, 8, 35.0f},    {4, 4, 20.0f, 7.0f, 1.4f, 30, 1, 150.0f},
    {1, 5, 14.0f, 11.0f, 2.4f, 35, 1, 120.0f},
};

void Tint(GameObject& object, const Color& color) {
    if (MeshRenderer* renderer = object.GetComponent<MeshRenderer>()) {
        if (auto material = renderer->material()) {
            material->SetColor(color);
        }
    }
}

GameObject& Part(GameObject& parent, PrimitiveType type, const char* name, const Vector3& position,
                 const Vector3& scale, const Color& color) {
    GameObject& part = CreatePrimitive(type);
    part.SetName(name);
    part.transform().SetParent(&parent.transform(), false);
    part.transform().SetLocalPosition(position);
    part.transform().SetLocalScale(scale);
    Tint(part, color);
    return part;
}

}  // namespace

void CharacterBuilder::Build(GameObject& root, const CharacterOptions& options) {
    CharacterController& controller = root.AddComponent<CharacterController>();
    controller.SetRadius(0.35f);
    controller.SetHeight(1.8f);
    controller.SetStepOffset(0.35f);
    // Null for a local character; the same pointer decides further down whether anything is
    // streamed.
    RelayView* view = options.networked ? &root.AddComponent<RelayView>() : nullptr;
    // The input runs before the motor in a frame, so the motor steps on this frame's commands.
    ThirdPersonInput& input = root.AddComponent<ThirdPersonInput>();
    CharacterHealth& health = root.AddComponent<CharacterHealth>();
    CharacterMotor& motor = root.AddComponent<CharacterMotor>();
    root.AddComponent<WeaponHolder>();
    root.AddComponent<GrenadeThrower>();
    // The fists sit on the root itself and are not entered in the holder's list. The melee weapon
    // of class 0 is a second MeleeWeapon, which keeps its own default damage.
    MeleeWeapon& fists = root.AddComponent<MeleeWeapon>();
    fists.Damage = 12.0f;
    fists.Owner = &root;
    if (options.bot) {
        input.Source = ThirdPersonInput::InputSource::Script;
        root.AddComponent<CharacterAI>();
    }
    if (view != nullptr) {
        RelayTransformView& sync = root.AddComponent<RelayTransformView>();
        // These four are what the view streams. State added to the holder, the thrower or the AI
        // would not travel unless that component is registered here too.
        view->AddObserved(sync);
        view->AddObserved(motor);
        view->AddObserved(health);
        view->AddObserved(input);
    }
    // The body must come before the weapons: AddWeapons looks for a CharacterModel under the root
    // and, finding none, leaves the hand at a fixed spot that does not follow the arm.
    AddBody(root, options);
    AddWeapons(root, options);
    root.AddComponent<CharacterSounds>();
}

void CharacterBuilder::AddWeapons(GameObject& root, const CharacterOptions& options) {
    // Build must already have added the WeaponHolder, and the GrenadeThrower used at the end; both
    // are dereferenced directly.
    WeaponHolder& holder = *root.GetComponent<WeaponHolder>();
    GameObject& hand = GameObject::Create("Hand");
    CharacterModel* model = root.GetComponentInChildren<CharacterModel>(true);
    if (model != nullptr) {
        model->SetPiece(CharacterSlot::RightHand, hand);
    } else {
        hand.transform().SetParent(&root.transform(), false);
        hand.transform().SetLocalPosition(Vector3(0.32f, 1.25f, 0.35f));
    }
    // One weapon is appended per class in ascending order, so on a list that starts empty a
    // weapon's index in Weapons equals its class number.
    for (int c = 0; c < WeaponHolder::kClassCount; ++c) {
        GameObject& weapon = GameObject::Create(WeaponHolder::ClassName(c));
        weapon.transform().SetParent(&hand.transform(), false);
        Transform* muzzle = options.weaponModel ? options.weaponModel(c, weapon.transform()) : nullptr;
        if (c == WeaponHolder::Melee) {
            MeleeWeapon& melee = weapon.AddComponent<MeleeWeapon>();
            melee.Owner = &root;
            if (muzzle == nullptr) {
                Part(weapon, PrimitiveType::Cube, "Blade", Vector3(0.0f, 0.0f, 0.25f),
                     Vector3(0.05f, 0.04f, 0.5f), Color{0.8f, 0.8f, 0.85f, 1.0f});
            }
        } else {
            // Class 0 is melee and has no row, so class c reads row c - 1: class 1 gets the first
            // row (gun type 3, body value 1) and class 5 the last (gun type 1, body value 5). The
            // gun type is therefore not the class number.
            const GunStats& stats = kGuns[c - 1];
            Gun& gun = weapon.AddComponent<Gun>();
            gun.GunType = stats.gunType;
            gun.BodyValue = stats.bodyValue;
            gun.Damage = stats.damage;
            gun.FireRate = stats.fireRate;
            gun.Spread = stats.spread;
            gun.MagazineSize = stats.magazine;
            gun.LoadedBullets = stats.magazine;
            gun.Pellets = stats.pellets;
            gun.Range = stats.range;
            gun.Owner = &root;
            gun.ProjectileTemplate = options.projectileTemplate;
            gun.NetworkProjectile = options.networkProjectiles;
            if (muzzle == nullptr) {
                // Later classes get longer barrels: class 1 gives 0.4, class 5 gives 0.8. The
                // block is centred at half its length so that it reaches forward from the hand,
                // and the muzzle lies 0.05 past its front, at 0.85 for class 5.
                const float length = 0.3f + static_cast<float>(c) * 0.1f;
                Part(weapon, PrimitiveType::Cube, "Barrel", Vector3(0.0f, 0.0f, length * 0.5f),
                     Vector3(0.07f, 0.1f, length), Color{0.12f, 0.12f, 0.14f, 1.0f});
                GameObject& tip = GameObject::Create("Muzzle");
                tip.transform().SetParent(&weapon.transform(), false);
                tip.transform().SetLocalPosition(Vector3(0.0f, 0.0f, length + 0.05f));
                muzzle = &tip.transform();
            }
            gun.Origin = muzzle;
        }
        // No weapon is active after building, so whatever equips one has to activate it.
        weapon.SetActive(false);
        holder.Weapons.emplace_back(weapon);
    }
    GameObject& arc = GameObject::Create("GrenadeArc");
    arc.transform().SetParent(&root.transform(), false);
    LineRenderer& line = arc.AddComponent<LineRenderer>();
    line.SetWidth(0.05f, 0.05f);
    line.SetColors(Color{1.0f, 0.85f, 0.2f, 1.0f}, Color{1.0f, 0.3f, 0.1f, 1.0f});
    line.SetEnabled(false);
    root.GetComponent<GrenadeThrower>()->ArcLine = &line;
}

void CharacterBuilder::AddBody(GameObject& root, const CharacterOptions& options) {
    GameObject& body = GameObject::Create("Model");
    body.transform().SetParent(&root.transform(), false);
    CharacterModel::Build(body, options.colors);
    CharacterAnimator& animation = CharacterAnimator::Attach(body);
    // Attach has already set the shared controller. A given one replaces it on this animator
    // alone, so other characters keep the shared one.
    if (options.controller) {
        if (Animator* animator = animation.animator()) {
            animator->SetController(options.controller);
        }
    }
}

void CharacterBuilder::BuildProjectile(GameObject& root) {
    root.SetTag("bala");
    SphereCollider& collider = root.AddComponent<SphereCollider>();
    collider.SetRadius(0.05f);
    collider.SetIsTrigger(true);
    Rigidbody& body = root.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetMass(0.02f);
    TrailRenderer& trail = root.AddComponent<TrailRenderer>();
    trail.SetTime(0.08f);
    trail.SetStartWidth(0.04f);
    trail.SetEndWidth(0.0f);
    trail.SetStartColor(Color{1.0f, 0.9f, 0.4f, 1.0f});
    trail.SetEndColor(Color{1.0f, 0.5f, 0.1f, 0.0f});
    root.AddComponent<Projectile>();
}

void CharacterBuilder::RegisterTemplates(App& app, const std::string& playerTemplate,
                                         const std::string& botTemplate) {
    app.templates().Register(kProjectileTemplate, [](GameObject& root) {
        // The view is added here and not in BuildProjectile, so a projectile built directly with
        // that method gets no relay view.
        root.AddComponent<RelayView>();
        BuildProjectile(root);
    });
    app.templates().Register(playerTemplate, [](GameObject& root) { Build(root, CharacterOptions{}); });
    app.templates().Register(botTemplate, [](GameObject& root) {
        // networked keeps its default of true, so bots stream just as players do.
        CharacterOptions options;
        options.bot = true;
        options.colors.shirt = Color{0.85f, 0.22f, 0.18f, 1.0f};
        options.colors.trousers = Color{0.3f, 0.28f, 0.2f, 1.0f};
        Build(root, options);
    });
}

}  // namespace sky
