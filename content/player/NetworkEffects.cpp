/*
 * Builds the objects that networked shooting leaves in the world: bullets, grenades, explosions,
 * impact puffs, weapon pickups and the muzzle flash. Most are registered as named templates, and
 * they refer to one another by name: a bullet names its impact templates and a grenade names its
 * explosion, so a renamed template must be renamed in both places. The pickups are registered from
 * the game data's weapon list, one for each entry that names a pickup template. The muzzle flash
 * is the exception, built directly onto a muzzle that the caller supplies.
 */
#include "content/player/NetworkEffects.h"

#include <string>

#include "charkit/SoundNames.h"
#include "content/models/WeaponModels.h"
#include "content/player/BlastFireball.h"
#include "content/templates/LowPoly.h"
#include "core/zk_GameData.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/SoundBank.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/TrailRenderer.h"
#include "weapons/zk_Blast.h"
#include "weapons/zk_Bullet.h"
#include "weapons/zk_Grenade.h"
#include "weapons/zk_GunPickUp.h"

namespace content {

namespace neteffects {

using sky::GameObject;
using sky::PrimitiveType;
using sky::Vector3;
namespace names = sky::SoundNames;

constexpr float kImpactSeconds = 4.0f;

// The streak is centred 0.35 behind the root and is 0.7 long, so its front end sits at the
// bullet's own position and the rest trails behind.
void BuildBullet(GameObject& root) {
    root.SetLayer(2);
    root.SetTag("Projectile");
    // A hot streak along the flight: drawn for tracer rounds, hidden for the others.
    lowpoly::Part(root, PrimitiveType::Cube, "Streak", {0.0f, 0.0f, -0.35f}, {0.025f, 0.025f, 0.7f},
                  {1.0f, 0.86f, 0.3f, 1.0f});
    zk_Bullet& bullet = root.AddComponent<zk_Bullet>();
    sky::SoundBank& sounds = sky::SoundBank::Current();
    bullet.ConcreteSound = sounds.Get(names::kImpactConcrete);
    bullet.MetalSound = sounds.Get(names::kImpactMetal);
    bullet.WoodSound = sounds.Get(names::kImpactWood);
    bullet.WaterSound = sounds.Get(names::kImpactWater);
    bullet.GenericSound = sounds.Get(names::kImpactDirt);
    // These seven names must match the Impact templates registered in
    // RegisterNetworkEffectTemplates.
    bullet.woodParticle = "ImpactWood";
    bullet.metalParticle = "ImpactMetal";
    bullet.concreteParticle = "ImpactConcrete";
    bullet.sandParticle = "ImpactSand";
    bullet.waterParticle = "ImpactWater";
    bullet.genericParticle = "ImpactGeneric";
    bullet.bloodParticle = "ImpactBlood";
    sky::TrailRenderer& trail = root.AddComponent<sky::TrailRenderer>();
    // A trail's length is speed times this time: at a speed of 60 it reaches back about 4.8 units.
    // It narrows to zero width and fades to zero alpha, so it has no hard end.
    trail.SetTime(0.08f);
    trail.SetStartWidth(0.03f);
    trail.SetEndWidth(0.0f);
    trail.SetStartColor({1.0f, 0.9f, 0.5f, 0.9f});
    trail.SetEndColor({1.0f, 0.6f, 0.2f, 0.0f});
    bullet.Trail = trail;
}

void BuildGrenade(GameObject& root) {
    root.SetTag("Projectile");
    lowpoly::Part(root, PrimitiveType::Sphere, "Shell", Vector3(0.0f), {0.1f, 0.12f, 0.1f},
                  {0.33f, 0.4f, 0.18f, 1.0f});
    lowpoly::Part(root, PrimitiveType::Cube, "Band", Vector3(0.0f), {0.105f, 0.025f, 0.105f},
                  {0.95f, 0.78f, 0.12f, 1.0f});
    // Half of the shell's 0.12 height, so the collider reaches the tips of the slightly long
    // shell.
    root.AddComponent<sky::SphereCollider>().SetRadius(0.06f);
    sky::Rigidbody& body = root.AddComponent<sky::Rigidbody>();
    body.SetMass(0.4f);
    body.SetDrag(0.1f);
    body.SetAngularDrag(0.5f);
    sky::AudioSource& source = root.AddComponent<sky::AudioSource>();
    source.SetSpatialBlend(1.0f);
    zk_Grenade& grenade = root.AddComponent<zk_Grenade>();
    // The name of the template registered below, built by BuildExplosion.
    grenade.explosion = "Explosion";
    grenade.TimeToExploit = 3;
    grenade.OnHit = false;
    grenade.BeepAudio = sky::SoundBank::Current().Get(names::kGrenadeBeep);
}

// A ball of the explosion: it swells and shrinks away, casting no shadow.
void Ball(GameObject& root, const char* name, const sky::Color& color, const float size, const float grow,
          const float fade) {
    // The scale of 0.3 is only a starting value; BlastFireball overwrites it on its first update.
    GameObject& ball = lowpoly::Part(root, PrimitiveType::Sphere, name, Vector3(0.0f), Vector3(0.3f), color);
    if (sky::MeshRenderer* renderer = ball.GetComponent<sky::MeshRenderer>()) {
        renderer->SetCastShadows(false);
    }
    BlastFireball& swell = ball.AddComponent<BlastFireball>();
    swell.Size = size;
    swell.GrowSeconds = grow;
    swell.FadeSeconds = fade;
}

void BuildExplosion(GameObject& root) {
    zk_Blast& blast = root.AddComponent<zk_Blast>();
    blast.explosionRadius = 8.0f;
    blast.explosionForce = 14.0f;
    blast.DisappearIn = 5.0f;
    // Grow and fade times add up to each ball's life: 2.3 seconds for the smoke, 1.15 for the
    // fireball and 0.65 for the core. The bright parts therefore vanish first and leave the smoke,
    // and all three are over before the blast's DisappearIn of 5. A longer ball needs that value
    // checked too.
    Ball(root, "Smoke", {0.32f, 0.3f, 0.28f, 0.85f}, 5.5f, 0.7f, 1.6f);
    Ball(root, "Fireball", {1.0f, 0.55f, 0.1f, 0.9f}, 5.0f, 0.25f, 0.9f);
    Ball(root, "Core", {1.0f, 0.92f, 0.45f, 1.0f}, 3.0f, 0.15f, 0.5f);
    sky::AudioSource& source = root.AddComponent<sky::AudioSource>();
    source.SetSpatialBlend(1.0f);
    source.SetMinDistance(5.0f);
    source.SetMaxDistance(200.0f);
    source.SetClip(sky::SoundBank::Current().Get(names::kExplosion));
    // Nothing here calls Play; the sound starts by itself when the explosion comes to life, so the
    // clip has to be in place by then.
    source.SetPlayOnAwake(true);
}

// A puff of chips of one colour where a bullet struck, standing off the surface along +Z (or +Y).
void BuildImpact(GameObject& root, const sky::Color& color, const bool alongUp) {
    // The axis that points away from the surface. The mark is thin along the same axis and lifted
    // by 0.01, so that it does not flicker against the surface it lies on.
    const Vector3 out = alongUp ? Vector3(0.0f, 1.0f, 0.0f) : Vector3(0.0f, 0.0f, 1.0f);
    lowpoly::Part(root, PrimitiveType::Cube, "Mark", out * 0.01f,
                  alongUp ? Vector3(0.08f, 0.01f, 0.08f) : Vector3(0.08f, 0.08f, 0.01f),
                  {color.r * 0.4f, color.g * 0.4f, color.b * 0.4f, 1.0f});
    for (int i = 0; i < 4; ++i) {
        // The chips step outwards by 0.03 with a jitter of up to 0.05 on each axis: the first lies
        // between -0.01 and 0.09 from the surface, the last between 0.08 and 0.18.
        const Vector3 at = out * (0.04f + 0.03f * static_cast<float>(i)) +
                           Vector3(sky::Random::Range(-0.05f, 0.05f), sky::Random::Range(-0.05f, 0.05f),
                                   sky::Random::Range(-0.05f, 0.05f));
        lowpoly::Part(root, PrimitiveType::Cube, "Chip", at, Vector3(0.025f), color);
    }
    // Removal is scheduled at build time, so a puff cleans itself up and whoever spawned it need
    // not keep track of it.
    sky::Object::Destroy(root, kImpactSeconds);
}

// A weapon on the ground: its model on a solid, light body, and a trigger around it that offers it.
void BuildPickUp(GameObject& root, const int gunId, const zk_GunInfo& info) {
    // The same lookup as for the held gun, so a weapon looks alike in the hands and on the ground.
    const int modelIndex = WeaponModelIndexByName(info.Name).value_or(WeaponModelIndexFor(info.Type));
    GameObject& holder = GameObject::Create("Model");
    holder.transform().SetParent(&root.transform(), false);
    // A quarter turn about the barrel's axis lays the weapon on its side; only the holder turns,
    // not the body or its collider.
    holder.transform().SetLocalRotation(sky::Quat::Euler(0.0f, 0.0f, 90.0f));
    BuildWeaponModel(modelIndex, holder.transform());
    sky::BoxCollider& box = root.AddComponent<sky::BoxCollider>();
    box.SetSize({0.12f, 0.25f, 0.8f});
    sky::Rigidbody& body = root.AddComponent<sky::Rigidbody>();
    body.SetMass(2.0f);
    body.SetAngularDrag(2.0f);
    zk_GunPickUp& pickup = root.AddComponent<zk_GunPickUp>();
    // The weapon's position in the game data's list, the same number that BuildGun stores in
    // GunID.
    pickup.GunID = gunId;
    pickup.Info.Clips = 2;
    pickup.Info.Bullets = 30;
    // The trigger is a separate child so that it can have its own layer and a wide radius of 1.4,
    // while the small box on the root stays solid and rests on the ground.
    GameObject& trigger = GameObject::Create("PickUpTrigger");
    trigger.transform().SetParent(&root.transform(), false);
    trigger.SetLayer(2);
    sky::SphereCollider& zone = trigger.AddComponent<sky::SphereCollider>();
    zone.SetRadius(1.4f);
    zone.SetIsTrigger(true);
}

}  // namespace neteffects

// The flash takes the muzzle's layer, so the cameras that draw the weapon draw it as well. It is
// returned inactive, and the caller has to switch it on for a shot.
sky::GameObject& BuildMuzzleFlash(sky::GameObject& muzzle) {
    using namespace neteffects;
    sky::GameObject& flash = sky::GameObject::Create("MuzzleFlash");
    flash.SetLayer(muzzle.layer());
    flash.transform().SetParent(&muzzle.transform(), false);
    flash.transform().SetLocalPosition({0.0f, 0.0f, 0.04f});
    lowpoly::Part(flash, PrimitiveType::Sphere, "Core", Vector3(0.0f), {0.06f, 0.06f, 0.1f},
                  {1.0f, 0.95f, 0.6f, 1.0f});
    lowpoly::Part(flash, PrimitiveType::Cube, "Blade", Vector3(0.0f), {0.16f, 0.02f, 0.01f},
                  {1.0f, 0.62f, 0.15f, 1.0f});
    lowpoly::Part(flash, PrimitiveType::Cube, "Blade", Vector3(0.0f), {0.02f, 0.16f, 0.01f},
                  {1.0f, 0.62f, 0.15f, 1.0f});
    flash.SetActive(false);
    return flash;
}

void RegisterNetworkEffectTemplates(sky::App& app) {
    using namespace neteffects;
    sky::Templates& templates = app.templates();
    templates.Register("Bullet", [](sky::GameObject& root) { BuildBullet(root); });
    templates.Register("Grenade", [](sky::GameObject& root) { BuildGrenade(root); });
    templates.Register("Explosion", [](sky::GameObject& root) { BuildExplosion(root); });
    templates.Register("ImpactGeneric", [](sky::GameObject& root) {
        BuildImpact(root, {0.55f, 0.5f, 0.42f, 1.0f}, false);
    });
    templates.Register("ImpactWood", [](sky::GameObject& root) {
        BuildImpact(root, {0.62f, 0.42f, 0.2f, 1.0f}, false);
    });
    templates.Register("ImpactMetal", [](sky::GameObject& root) {
        BuildImpact(root, {1.0f, 0.85f, 0.4f, 1.0f}, false);
    });
    templates.Register("ImpactConcrete", [](sky::GameObject& root) {
        BuildImpact(root, {0.7f, 0.7f, 0.68f, 1.0f}, false);
    });
    templates.Register("ImpactSand", [](sky::GameObject& root) {
        BuildImpact(root, {0.8f, 0.68f, 0.42f, 1.0f}, false);
    });
    templates.Register("ImpactWater", [](sky::GameObject& root) {
        BuildImpact(root, {0.5f, 0.75f, 1.0f, 1.0f}, false);
    });
    // Blood alone passes true: its chips stand off along +Y, while the other impacts use +Z.
    templates.Register("ImpactBlood", [](sky::GameObject& root) {
        BuildImpact(root, {0.75f, 0.05f, 0.05f, 1.0f}, true);
    });
    // The weapon list names the pickups; it is this App's, read with the App current.
    const sky::App::Scope scope(app);
    const zk_GameData* data = zk_GameData::Instance();
    // The fixed templates above are registered by now, so a missing weapon list costs only the
    // pickups.
    if (data == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < data->AllWeapons.size(); ++i) {
        const zk_GunInfo& info = data->AllWeapons[i];
        // Skipped entries still count in i, so ids keep matching the list: if entry 1 has no
        // pickup, entry 2 still gets id 2.
        if (info.PickUpPrefab.empty()) {
            continue;
        }
        // The builder runs later, after this loop has ended, so it captures the id and a copy of
        // the weapon's info instead of references.
        const int id = static_cast<int>(i);
        templates.Register(info.PickUpPrefab,
                           [id, info](sky::GameObject& root) { BuildPickUp(root, id, info); });
    }
}

}  // namespace content
