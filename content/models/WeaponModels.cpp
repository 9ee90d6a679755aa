/*
 * Keeps a fixed table of weapon models and builds one on request from coloured primitives.
 * BuildWeaponModel looks up a row by index, makes a root under the given parent and hands a
 * PartBuilder to the builder for the row's class, which adds the parts and returns the muzzle
 * position. Muzzle and sight points are then added, the latter at a height from SightHeight, whose
 * numbers repeat heights drawn in the builders. The lookup functions give out indices into the
 * same table, so the order of its rows matters to them.
 */
#include "content/models/WeaponModels.h"

#include <array>
#include <memory>
#include <string>

#include "platform/engine/Color.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"

namespace content {

namespace {

using sky::Color;
using sky::PrimitiveType;
using sky::Vector3;

// The shared palette: a few dark metals, woods and polymers, plus one saturated accent per model so
// that two guns of a class never look alike.
namespace palette {
constexpr Color kGunmetal{0.16f, 0.17f, 0.20f, 1};
constexpr Color kBlack{0.07f, 0.07f, 0.08f, 1};
constexpr Color kSteel{0.62f, 0.66f, 0.72f, 1};
constexpr Color kChrome{0.84f, 0.86f, 0.90f, 1};
constexpr Color kWood{0.55f, 0.30f, 0.14f, 1};
constexpr Color kDarkWood{0.36f, 0.19f, 0.09f, 1};
constexpr Color kTan{0.76f, 0.64f, 0.42f, 1};
constexpr Color kOlive{0.33f, 0.40f, 0.18f, 1};
constexpr Color kForest{0.16f, 0.33f, 0.20f, 1};
constexpr Color kNavy{0.14f, 0.20f, 0.36f, 1};
constexpr Color kRed{0.86f, 0.16f, 0.12f, 1};
constexpr Color kOrange{0.95f, 0.50f, 0.10f, 1};
constexpr Color kYellow{0.98f, 0.80f, 0.12f, 1};
constexpr Color kCyan{0.10f, 0.78f, 0.90f, 1};
constexpr Color kLens{0.20f, 0.55f, 0.95f, 1};
constexpr Color kGrip{0.22f, 0.16f, 0.12f, 1};
}  // namespace palette

// What sets one model apart from the others of its class: body and accent colours, a length factor
// and a variant number each class builder reads in its own way.
struct WeaponShape {
    // Views a string literal in kModels, so it stays valid for the whole run.
    std::string_view name;
    WeaponModelClass kind;
    Color body;
    Color accent;
    // Scales barrels, slides and some bodies, not the whole model: grips and stocks keep their
    // size, and the melee and grenade builders do not read it.
    float length;
    int variant;
};

using palette::kBlack, palette::kChrome, palette::kCyan, palette::kDarkWood, palette::kForest,
    palette::kGunmetal, palette::kNavy, palette::kOlive, palette::kOrange, palette::kRed, palette::kSteel,
    palette::kTan, palette::kWood, palette::kYellow;

// The row number is the model's index. WeaponModelIndexFor returns literal row numbers, so a row
// inserted or moved here means changing them too. Too many rows fail to compile, while too few
// leave nameless default rows at the end.
constexpr std::array<WeaponShape, kWeaponModelCount> kModels{{
    {"Combat Knife", WeaponModelClass::Melee, kSteel, kBlack, 1.0f, 0},
    {"Machete", WeaponModelClass::Melee, kSteel, kOrange, 1.0f, 1},
    {"Baseball Bat", WeaponModelClass::Melee, kWood, kRed, 1.0f, 2},
    {"Crowbar", WeaponModelClass::Melee, kRed, kBlack, 1.0f, 3},
    {"Fire Axe", WeaponModelClass::Melee, kRed, kWood, 1.0f, 4},
    {"Glock 17", WeaponModelClass::Pistol, kBlack, kGunmetal, 1.0f, 0},
    {"Desert Eagle", WeaponModelClass::Pistol, kChrome, kBlack, 1.25f, 1},
    {"Revolver", WeaponModelClass::Pistol, kSteel, kWood, 1.15f, 2},
    {"USP", WeaponModelClass::Pistol, kTan, kBlack, 1.05f, 3},
    {"AWP", WeaponModelClass::Sniper, kForest, kBlack, 1.0f, 0},
    {"Kar98", WeaponModelClass::Sniper, kWood, kGunmetal, 0.95f, 1},
    {"M870", WeaponModelClass::Shotgun, kGunmetal, kWood, 1.0f, 0},
    {"M4A1", WeaponModelClass::Rifle, kGunmetal, kBlack, 1.0f, 0},
    {"AK-47", WeaponModelClass::Rifle, kGunmetal, kWood, 1.0f, 1},
    {"FAMAS", WeaponModelClass::Rifle, kOlive, kBlack, 0.85f, 2},
    {"SCAR", WeaponModelClass::Rifle, kTan, kBlack, 1.02f, 0},
    {"AUG", WeaponModelClass::Rifle, kOlive, kGunmetal, 0.85f, 3},
    {"G36", WeaponModelClass::Rifle, kBlack, kNavy, 1.0f, 4},
    {"M16", WeaponModelClass::Rifle, kBlack, kGunmetal, 1.12f, 4},
    {"SKS", WeaponModelClass::Rifle, kWood, kGunmetal, 1.05f, 5},
    {"Groza", WeaponModelClass::Rifle, kGunmetal, kOrange, 0.82f, 3},
    {"MP5", WeaponModelClass::Automatic, kBlack, kGunmetal, 1.0f, 0},
    {"UMP", WeaponModelClass::Automatic, kGunmetal, kCyan, 1.05f, 1},
    {"Vector", WeaponModelClass::Automatic, kChrome, kBlack, 0.95f, 2},
    {"Uzi", WeaponModelClass::Automatic, kGunmetal, kYellow, 0.8f, 3},
    {"P90", WeaponModelClass::Automatic, kTan, kBlack, 1.0f, 4},
    {"M67 Grenade", WeaponModelClass::Grenade, kOlive, kYellow, 1.0f, 0},
}};

// Adds flat-coloured parts as direct children of a model's root, so no part inherits another's
// non-uniform scale.
class PartBuilder {
public:
    // Keeps a reference, so the root must outlive the builder. Parts copy the root's layer as they
    // are made, so the layer has to be set first.
    explicit PartBuilder(sky::GameObject& root) : m_root(root) {}

    // A box centred at `centre` with edge lengths `size`, turned by `euler` degrees.
    void Box(const Vector3& centre, const Vector3& size, const Color& color, const Vector3& euler = {}) {
        Part(PrimitiveType::Cube, centre, size, color, euler);
    }
    // A cylinder of `diameter` and `length` lying along +Z, then turned by `euler`.
    void TubeZ(const Vector3& centre, float diameter, float length, const Color& color) {
        // The cylinder primitive is two units tall, hence half the length: a tube of 0.6 gets a y
        // scale of 0.3. The turn of 90 degrees about x lays its y axis along z.
        Part(PrimitiveType::Cylinder, centre, {diameter, length * 0.5f, diameter}, color,
             {90.0f, 0.0f, 0.0f});
    }
    // A cylinder standing along +Y.
    void TubeY(const Vector3& centre, float diameter, float length, const Color& color,
               const Vector3& euler = {}) {
        Part(PrimitiveType::Cylinder, centre, {diameter, length * 0.5f, diameter}, color, euler);
    }
    void Ball(const Vector3& centre, const Vector3& size, const Color& color) {
        Part(PrimitiveType::Sphere, centre, size, color, {});
    }
    sky::Transform& Point(const char* name, const Vector3& at) {
        // An empty marker without a mesh. It serves for the sight as well as the muzzle.
        sky::GameObject& muzzle = sky::GameObject::Create(name);
        muzzle.SetLayer(m_root.layer());
        muzzle.transform().SetParent(&m_root.transform(), false);
        muzzle.transform().SetLocalPosition(at);
        return muzzle.transform();
    }

private:
    // All the shapes end here. Position, size and turn are local to the root, and a MeshRenderer
    // is the one component added.
    void Part(PrimitiveType type, const Vector3& centre, const Vector3& size, const Color& color,
              const Vector3& euler) {
        sky::GameObject& part = sky::GameObject::Create(std::string(sky::PrimitiveName(type)));
        part.SetLayer(m_root.layer());
        sky::MeshRenderer& renderer = part.AddComponent<sky::MeshRenderer>(type);
        // A new material for each part, named after the weapon. If the parts shared one, they
        // would all take the colour set last.
        std::shared_ptr<sky::Material> material = sky::Material::Create(std::string(m_root.name()));
        material->SetColor(color);
        renderer.SetSharedMaterial(std::move(material));
        sky::Transform& transform = part.transform();
        transform.SetParent(&m_root.transform(), false);
        transform.SetLocalPosition(centre);
        transform.SetLocalScale(size);
        transform.SetLocalRotation(sky::Quat::Euler(euler));
    }

    sky::GameObject& m_root;
};

// Every builder draws its model with the grip at the origin, the barrel along +Z, and returns the
// muzzle's local position.

Vector3 BuildMelee(PartBuilder& b, const WeaponShape& m) {
    // Melee sizes are fixed, and the returned muzzle is the tip or striking end of the weapon.
    switch (m.variant) {
        case 0: {  // knife: short blade over a guard and a wrapped handle
            b.Box({0, 0, -0.02f}, {0.03f, 0.035f, 0.11f}, m.accent);
            b.Box({0, 0, 0.04f}, {0.06f, 0.05f, 0.015f}, palette::kGunmetal);
            b.Box({0, 0.005f, 0.12f}, {0.008f, 0.04f, 0.15f}, m.body);
            // The main blade ends at z 0.195; this smaller tilted box carries it on to a point.
            b.Box({0, -0.008f, 0.2f}, {0.008f, 0.022f, 0.03f}, m.body, {-30, 0, 0});
            return {0, 0, 0.21f};
        }
        case 1: {  // machete: long broad blade with a bright handle
            b.Box({0, 0, -0.03f}, {0.035f, 0.04f, 0.14f}, m.accent);
            b.Box({0, 0.01f, 0.25f}, {0.006f, 0.07f, 0.42f}, m.body);
            b.Box({0, 0.03f, 0.44f}, {0.006f, 0.05f, 0.06f}, m.body, {20, 0, 0});
            return {0, 0.02f, 0.47f};
        }
        case 2: {  // bat: a handle widening into the barrel, taped grip
            b.TubeZ({0, 0, 0.05f}, 0.035f, 0.3f, m.body);
            // Starts at 0.175, inside the handle's end at 0.2, so no gap shows where the bat
            // widens. It ends at 0.625, just short of the returned point.
            b.TubeZ({0, 0, 0.4f}, 0.065f, 0.45f, m.body);
            b.TubeZ({0, 0, -0.05f}, 0.04f, 0.12f, m.accent);
            b.TubeZ({0, 0, -0.12f}, 0.055f, 0.02f, m.body);
            return {0, 0, 0.63f};
        }
        case 3: {  // crowbar: a painted bar bent at both ends
            b.TubeZ({0, 0, 0.2f}, 0.032f, 0.6f, m.body);
            b.Box({0, 0.04f, 0.52f}, {0.02f, 0.1f, 0.02f}, m.body, {-35, 0, 0});
            b.Box({0, -0.02f, -0.12f}, {0.03f, 0.01f, 0.06f}, m.accent, {15, 0, 0});
            return {0, 0.08f, 0.55f};
        }
        default: {  // axe: wooden haft with a red head and steel edge
            b.Box({0, 0, 0.2f}, {0.035f, 0.035f, 0.6f}, m.accent);
            b.Box({0, 0.07f, 0.46f}, {0.03f, 0.14f, 0.1f}, m.body);
            b.Box({0, 0.155f, 0.46f}, {0.02f, 0.04f, 0.13f}, palette::kChrome);
            b.Box({0, -0.05f, 0.46f}, {0.025f, 0.06f, 0.04f}, m.body);
            // The point lies at the cutting edge, whose top is at y 0.175, and not at the end of
            // the haft.
            return {0, 0.17f, 0.46f};
        }
    }
}

Vector3 BuildPistol(PartBuilder& b, const WeaponShape& m) {
    const float s = m.length;
    // 0.19 is the slide at factor 1; a factor of 1.25 gives 0.2375.
    const float slideLength = 0.19f * s;
    // The revolver has no slide, so it shares none of the parts below and returns with a muzzle of
    // its own.
    if (m.variant == 2) {  // revolver: a drum behind a long round barrel, wooden grip
        b.Box({0, 0.03f, 0.0f}, {0.035f, 0.05f, 0.08f}, m.body);
        b.TubeZ({0, 0.035f, 0.05f}, 0.05f, 0.06f, palette::kGunmetal);
        b.TubeZ({0, 0.045f, 0.15f}, 0.022f, 0.16f * s, m.body);
        b.Box({0, 0.062f, 0.2f}, {0.006f, 0.012f, 0.01f}, palette::kBlack);
        b.Box({0, -0.04f, -0.035f}, {0.032f, 0.1f, 0.045f}, m.accent, {-15, 0, 0});
        b.Box({0, -0.005f, 0.02f}, {0.008f, 0.025f, 0.03f}, palette::kGunmetal);
        return {0, 0.045f, 0.07f + 0.16f * s};
    }
    // Half the length minus 0.04 keeps the slide's rear end at z = -0.04 for any length, so it
    // grows forwards only and stays in line with the grip. The front end is then slideLength -
    // 0.04, which is the plain muzzle.
    b.Box({0, 0.045f, slideLength * 0.5f - 0.04f}, {0.032f, 0.035f, slideLength}, m.body);
    // The frame has the same rear end but nine tenths of the length, so the slide juts out in
    // front of it.
    b.Box({0, 0.018f, slideLength * 0.45f - 0.04f}, {0.03f, 0.02f, slideLength * 0.9f}, m.accent);
    b.Box({0, -0.04f, -0.025f}, {0.03f, 0.1f, 0.045f}, m.accent, {-15, 0, 0});
    b.Box({0, -0.005f, 0.025f}, {0.008f, 0.025f, 0.035f}, palette::kGunmetal);
    // Front and rear sight both top out at 0.066 + 0.004 = 0.07, the height SightHeight gives for
    // the pistols with a slide.
    b.Box({0, 0.066f, slideLength - 0.05f}, {0.006f, 0.008f, 0.008f}, palette::kOrange);
    b.Box({0, 0.066f, -0.035f}, {0.02f, 0.008f, 0.008f}, palette::kOrange);
    if (m.variant == 1) {  // the heavy pistol's big triangular barrel
        b.Box({0, 0.07f, slideLength * 0.5f - 0.04f}, {0.02f, 0.012f, slideLength}, m.body);
    }
    if (m.variant == 3) {  // a suppressor
        // Reaches from slideLength - 0.07, over the end of the slide, to slideLength + 0.03, so
        // the muzzle moves to its far end. At factor 1.05 that is 0.2295.
        b.TubeZ({0, 0.045f, slideLength - 0.02f}, 0.03f, 0.1f, palette::kBlack);
        return {0, 0.045f, slideLength + 0.03f};
    }
    return {0, 0.045f, slideLength - 0.04f};
}

// A telescopic sight: a tube with bells at both ends and blue lenses, on two rings.
void Scope(PartBuilder& b, float height, float z, float length, float bell, const Color& body) {
    // The tube's centre line is what one looks along, so the 0.105 passed by BuildSniper is also
    // the sniper value in SightHeight.
    b.TubeZ({0, height, z}, 0.035f, length, body);
    b.TubeZ({0, height, z + length * 0.5f}, bell, 0.06f, body);
    b.TubeZ({0, height, z - length * 0.5f}, bell * 0.85f, 0.05f, body);
    // The bell ends 0.03 beyond the tube's end and the lens, 0.004 thick, is centred at 0.032, so
    // the glass lies on the bell's face and not inside it. The rear pair does the same with 0.025
    // and 0.027.
    b.TubeZ({0, height, z + length * 0.5f + 0.032f}, bell * 0.8f, 0.004f, palette::kLens);
    b.TubeZ({0, height, z - length * 0.5f - 0.027f}, bell * 0.7f, 0.004f, palette::kLens);
    // The rings stand a quarter of the length either side of the middle, at z 0.015 and 0.145 for
    // the sniper rifles.
    b.Box({0, height - 0.03f, z - length * 0.25f}, {0.02f, 0.03f, 0.02f}, palette::kBlack);
    b.Box({0, height - 0.03f, z + length * 0.25f}, {0.02f, 0.03f, 0.02f}, palette::kBlack);
}

Vector3 BuildSniper(PartBuilder& b, const WeaponShape& m) {
    const float s = m.length;
    // Must stay above 0.27, where the receiver ends, or the barrel would get a negative length.
    // The factors in use give 0.85 and 0.8075.
    const float barrelEnd = 0.85f * s;
    b.Box({0, 0.02f, 0.1f}, {0.05f, 0.07f, 0.34f}, m.body);
    // Spans from the receiver's front to barrelEnd: the centre is the mean of the two and the
    // length their difference. At factor 1 that is centre 0.56 and length 0.58.
    b.TubeZ({0, 0.035f, (0.27f + barrelEnd) * 0.5f}, 0.024f, barrelEnd - 0.27f, m.accent);
    b.Box({0, -0.05f, -0.02f}, {0.035f, 0.09f, 0.045f}, m.body, {-20, 0, 0});
    b.Box({0, 0.0f, -0.26f}, {0.045f, 0.1f, 0.3f}, m.body);
    b.Box({0, -0.015f, -0.42f}, {0.05f, 0.14f, 0.03f}, palette::kBlack);
    b.Box({0.035f, 0.04f, 0.0f}, {0.04f, 0.012f, 0.012f}, palette::kChrome);
    b.Ball({0.058f, 0.04f, 0.0f}, {0.02f, 0.02f, 0.02f}, palette::kChrome);
    Scope(b, 0.105f, 0.08f, 0.26f, 0.055f, palette::kBlack);
    if (m.variant == 0) {  // a muzzle brake and folded bipod legs under the barrel
        b.Box({0, 0.035f, barrelEnd + 0.02f}, {0.04f, 0.03f, 0.05f}, palette::kBlack);
        b.Box({0.012f, -0.01f, 0.4f}, {0.01f, 0.01f, 0.16f}, palette::kBlack);
        b.Box({-0.012f, -0.01f, 0.4f}, {0.01f, 0.01f, 0.16f}, palette::kBlack);
        b.Box({0, -0.02f, 0.06f}, {0.03f, 0.06f, 0.05f}, palette::kBlack);
        // The brake's front is at barrelEnd + 0.02 + 0.025, so the muzzle moves out to it; left at
        // barrelEnd it would lie inside the brake.
        return {0, 0.035f, barrelEnd + 0.045f};
    }
    // The other variant has a fore-end under the barrel from z 0.23 to 0.53, which laps over the
    // receiver so that no seam opens.
    b.Box({0, 0.0f, 0.38f}, {0.045f, 0.05f, 0.3f}, m.body);
    return {0, 0.035f, barrelEnd};
}

Vector3 BuildShotgun(PartBuilder& b, const WeaponShape& m) {
    const float barrelEnd = 0.72f * m.length;
    b.Box({0, 0.025f, 0.08f}, {0.05f, 0.07f, 0.22f}, m.body);
    b.TubeZ({0, 0.05f, (0.19f + barrelEnd) * 0.5f}, 0.032f, barrelEnd - 0.19f, m.body);
    // The tube under the barrel also starts at 0.19 but stops 0.05 short of the muzzle: with
    // barrelEnd at 0.72 it ends at 0.67.
    b.TubeZ({0, 0.012f, (0.19f + barrelEnd - 0.05f) * 0.5f}, 0.03f, barrelEnd - 0.24f, palette::kGunmetal);
    b.Box({0, 0.012f, 0.36f}, {0.05f, 0.05f, 0.17f}, m.accent);
    // Four grooves at z 0.3, 0.34, 0.38 and 0.42, inside the fore-end's 0.275 to 0.445. They are
    // 0.002 wider than it so that they show at its sides.
    for (int i = 0; i < 4; ++i) {
        b.Box({0, -0.014f, 0.3f + 0.04f * static_cast<float>(i)}, {0.052f, 0.006f, 0.012f},
              palette::kDarkWood);
    }
    b.Box({0, -0.05f, -0.02f}, {0.035f, 0.09f, 0.045f}, m.accent, {-22, 0, 0});
    b.Box({0, -0.01f, -0.24f}, {0.045f, 0.09f, 0.3f}, m.accent, {-6, 0, 0});
    b.Box({0, -0.03f, -0.39f}, {0.05f, 0.13f, 0.03f}, palette::kBlack, {-6, 0, 0});
    // The bead tops out at 0.08, the shotgun's value in SightHeight.
    b.Box({0, 0.075f, barrelEnd - 0.02f}, {0.008f, 0.01f, 0.01f}, palette::kRed);
    return {0, 0.05f, barrelEnd};
}

// Rifles: 0 flat-top carbine with a red dot, 1 curved-magazine wooden rifle, 2 bullpup with a carry
// handle, 3 bullpup with a built-in sight, 4 carry-handle rifle, 5 wooden carbine with a fixed magazine.
Vector3 BuildRifle(PartBuilder& b, const WeaponShape& m) {
    const float s = m.length;
    // A bullpup has its magazine behind the grip. This one flag moves the receiver back, shortens
    // the barrel, shifts the magazine and replaces the stock.
    const bool bullpup = m.variant == 2 || m.variant == 3;
    // At factor 1 a plain rifle's barrel ends at 0.62; a bullpup with factor 0.85 ends at 0.4675.
    const float barrelEnd = (bullpup ? 0.55f : 0.62f) * s;
    // The grip is at z -0.01, so -0.12 lies behind it and 0.08 in front.
    const float magazineZ = bullpup ? -0.12f : 0.08f;
    // receiver and upper
    b.Box({0, 0.03f, bullpup ? -0.05f : 0.06f}, {0.05f, 0.07f, bullpup ? 0.42f : 0.26f}, m.body);
    // handguard and barrel
    const float guardStart = bullpup ? 0.16f : 0.19f;
    // The guard starts at the receiver's front and leaves the last 0.12 to the bare barrel, so
    // with barrelEnd at 0.62 it runs from 0.19 to 0.5. A length factor small enough to bring
    // guardEnd below guardStart would give it a negative length.
    const float guardEnd = barrelEnd - 0.12f;
    b.Box({0, 0.032f, (guardStart + guardEnd) * 0.5f}, {0.048f, 0.055f, guardEnd - guardStart},
          m.variant == 1 || m.variant == 5 ? m.accent : m.body);
    b.TubeZ({0, 0.035f, (guardEnd + barrelEnd) * 0.5f}, 0.018f, barrelEnd - guardEnd, palette::kBlack);
    // The front of this block is at barrelEnd - 0.01 + 0.015, which is the muzzle returned at the
    // end.
    b.Box({0, 0.035f, barrelEnd - 0.01f}, {0.028f, 0.028f, 0.03f}, palette::kBlack);
    // pistol grip and trigger
    b.Box({0, -0.045f, -0.01f}, {0.035f, 0.09f, 0.045f}, m.accent, {-18, 0, 0});
    b.Box({0, -0.012f, 0.03f}, {0.008f, 0.022f, 0.03f}, palette::kGunmetal);
    // magazine: curved ones tilt forward
    if (m.variant == 1) {
        // Two boxes make the curve: the lower one is turned twice as far, 36 degrees against 18,
        // and shifted 0.03 forward.
        b.Box({0, -0.06f, magazineZ}, {0.03f, 0.11f, 0.05f}, palette::kOrange, {18, 0, 0});
        b.Box({0, -0.12f, magazineZ + 0.03f}, {0.03f, 0.05f, 0.05f}, palette::kOrange, {36, 0, 0});
    } else if (m.variant == 5) {
        // The fixed magazine reaches down to y -0.045 and is not tilted, where the detachable ones
        // hang to about -0.13 or lower.
        b.Box({0, -0.02f, magazineZ}, {0.035f, 0.05f, 0.08f}, m.accent);
    } else {
        b.Box({0, -0.065f, magazineZ}, {0.03f, 0.13f, 0.055f}, m.variant == 4 ? m.accent : palette::kGunmetal,
              {8, 0, 0});
    }
    // stock
    if (bullpup) {
        // A bullpup needs no separate stock: the receiver itself reaches back to -0.26, so a butt
        // and a pad close it off.
        b.Box({0, 0.0f, -0.28f}, {0.05f, 0.1f, 0.06f}, m.body);
        b.Box({0, -0.02f, -0.31f}, {0.05f, 0.12f, 0.02f}, palette::kBlack);
    } else if (m.variant == 1 || m.variant == 5) {
        b.Box({0, -0.01f, -0.2f}, {0.04f, 0.07f, 0.26f}, m.accent, {-8, 0, 0});
        b.Box({0, -0.03f, -0.33f}, {0.045f, 0.11f, 0.025f}, palette::kDarkWood, {-8, 0, 0});
    } else {
        b.Box({0, 0.025f, -0.14f}, {0.025f, 0.025f, 0.16f}, palette::kBlack);
        b.Box({0, 0.005f, -0.25f}, {0.045f, 0.08f, 0.12f}, m.body);
        b.Box({0, -0.005f, -0.315f}, {0.048f, 0.1f, 0.015f}, palette::kBlack);
    }
    // sights
    switch (m.variant) {
        case 0: {  // red dot on a rail: an open square window with the dot in its middle
            b.Box({0, 0.07f, 0.05f}, {0.022f, 0.008f, 0.2f}, palette::kBlack);
            b.Box({0, 0.078f, 0.05f}, {0.03f, 0.01f, 0.05f}, palette::kBlack);
            // Four bars centred 0.019 from the middle leave an opening 0.033 wide, with the dot at
            // its centre. The middle, y 0.1, is also this variant's SightHeight, so window, dot
            // and sight line have to move together.
            b.Box({0, 0.1f + 0.019f, 0.06f}, {0.042f, 0.005f, 0.008f}, palette::kBlack);
            b.Box({0, 0.1f - 0.019f, 0.06f}, {0.042f, 0.005f, 0.008f}, palette::kBlack);
            b.Box({-0.019f, 0.1f, 0.06f}, {0.005f, 0.042f, 0.008f}, palette::kBlack);
            b.Box({0.019f, 0.1f, 0.06f}, {0.005f, 0.042f, 0.008f}, palette::kBlack);
            b.Box({0, 0.1f, 0.062f}, {0.003f, 0.003f, 0.002f}, palette::kRed);
            b.Box({0, 0.082f, guardEnd - 0.02f}, {0.01f, 0.03f, 0.01f}, palette::kBlack);
            break;
        }
        case 2:  // bullpup carry handle along the top
        case 4: {
            // The handle is 0.26 long on the bullpup and 0.16 on variant 4. Two posts 0.02 in from
            // its ends hold it up, so a gap stays open under it.
            const float z0 = bullpup ? -0.12f : -0.02f;
            const float z1 = bullpup ? 0.14f : 0.14f;
            b.Box({0, 0.1f, (z0 + z1) * 0.5f}, {0.018f, 0.015f, z1 - z0}, m.body);
            b.Box({0, 0.08f, z0 + 0.02f}, {0.018f, 0.03f, 0.02f}, m.body);
            b.Box({0, 0.08f, z1 - 0.02f}, {0.018f, 0.03f, 0.02f}, m.body);
            b.Box({0, 0.082f, guardEnd - 0.02f}, {0.01f, 0.035f, 0.01f}, palette::kBlack);
            break;
        }
        case 3: {  // built-in optic
            b.TubeZ({0, 0.1f, -0.02f}, 0.04f, 0.14f, m.accent);
            // The tube ends at z 0.05, so the lens, centred at 0.052 and 0.004 thick, lies on its
            // front face.
            b.TubeZ({0, 0.1f, 0.052f}, 0.032f, 0.004f, palette::kLens);
            b.Box({0, 0.075f, -0.02f}, {0.02f, 0.03f, 0.06f}, m.accent);
            break;
        }
        default: {  // iron sights
            // Variants 1 and 5 land here. The rear sight's top, 0.08 + 0.0125 = 0.0925, is their
            // SightHeight.
            b.Box({0, 0.08f, -0.02f}, {0.012f, 0.025f, 0.02f}, palette::kBlack);
            b.Box({0, 0.065f, guardEnd}, {0.01f, 0.035f, 0.01f}, palette::kBlack);
            break;
        }
    }
    if (m.variant == 1 || m.variant == 5) {
        b.Box({0, 0.06f, 0.15f}, {0.02f, 0.012f, 0.18f}, palette::kGunmetal);
    }
    return {0, 0.035f, barrelEnd + 0.005f};
}

// Automatics: 0 classic submachine gun with a drum-less curved magazine, 1 boxy polymer one, 2 angled
// receiver, 3 compact one with the magazine in the grip, 4 bullpup with the magazine on top.
Vector3 BuildAutomatic(PartBuilder& b, const WeaponShape& m) {
    const float s = m.length;
    // The bullpup shares none of the parts below, so it is finished here with its own muzzle.
    if (m.variant == 4) {
        b.Box({0, 0.02f, 0.0f}, {0.055f, 0.09f, 0.4f * s}, m.body);
        b.Box({0, 0.082f, 0.0f}, {0.045f, 0.02f, 0.3f * s}, palette::kLens);
        b.Box({0, -0.05f, 0.1f}, {0.035f, 0.07f, 0.04f}, m.accent, {-10, 0, 0});
        b.Box({0, -0.045f, -0.06f}, {0.04f, 0.05f, 0.14f}, m.body);
        b.TubeZ({0, 0.03f, 0.22f * s + 0.03f}, 0.02f, 0.06f, palette::kBlack);
        b.Box({0, 0.115f, 0.02f}, {0.02f, 0.03f, 0.06f}, m.accent);
        // The front end of the barrel tube, which is 0.06 long and centred 0.03 behind this point.
        return {0, 0.03f, 0.22f * s + 0.06f};
    }
    const float barrelEnd = 0.34f * s;
    b.Box({0, 0.035f, 0.07f}, {0.045f, 0.065f, 0.3f * s}, m.body, {m.variant == 2 ? -6.0f : 0.0f, 0, 0});
    // The front of the body, half its length ahead of its centre at 0.07: 0.22 at factor 1 and
    // 0.19 at factor 0.8.
    const float bodyEnd = 0.07f + 0.15f * s;
    // The extra 0.02 pushes the tube 0.01 into the body and 0.01 past barrelEnd, which closes the
    // joint. At factor 1 it runs from 0.21 to 0.35, and the muzzle returned is at 0.36.
    b.TubeZ({0, 0.04f, (bodyEnd + barrelEnd) * 0.5f}, 0.02f, barrelEnd - bodyEnd + 0.02f, palette::kBlack);
    b.Box({0, -0.045f, -0.01f}, {0.034f, 0.09f, 0.042f}, m.accent, {-12, 0, 0});
    b.Box({0, -0.012f, 0.035f}, {0.008f, 0.022f, 0.03f}, palette::kGunmetal);
    switch (m.variant) {
        case 0:
            b.Box({0, -0.06f, 0.11f}, {0.026f, 0.12f, 0.04f}, palette::kGunmetal, {14, 0, 0});
            b.Box({0, 0.03f, -0.17f}, {0.012f, 0.012f, 0.16f}, palette::kGunmetal);
            b.Box({0, -0.005f, -0.25f}, {0.04f, 0.07f, 0.015f}, palette::kGunmetal);
            b.TubeZ({0, 0.085f, 0.12f}, 0.018f, 0.03f, palette::kBlack);
            break;
        case 1:
            b.Box({0, -0.06f, 0.12f}, {0.03f, 0.11f, 0.05f}, m.accent);
            b.Box({0, 0.01f, -0.16f}, {0.04f, 0.075f, 0.15f}, m.body);
            b.Box({0, 0.078f, 0.07f}, {0.018f, 0.01f, 0.18f}, palette::kBlack);
            break;
        case 2:
            b.Box({0, -0.075f, 0.14f}, {0.028f, 0.13f, 0.04f}, m.accent, {10, 0, 0});
            b.Box({0, 0.02f, -0.15f}, {0.035f, 0.06f, 0.15f}, palette::kBlack);
            b.Box({0, 0.09f, 0.06f}, {0.02f, 0.025f, 0.06f}, palette::kRed);
            break;
        default:
            // Continues the grip downwards at the same tilt of -12 degrees, so the magazine seems
            // to come out of it.
            b.Box({0, -0.13f, -0.015f}, {0.028f, 0.07f, 0.036f}, m.accent, {-12, 0, 0});
            b.Box({0, 0.02f, -0.12f}, {0.01f, 0.01f, 0.12f}, palette::kGunmetal);
            b.Box({0, 0.075f, 0.0f}, {0.012f, 0.02f, 0.012f}, palette::kBlack);
            break;
    }
    return {0, 0.04f, barrelEnd + 0.02f};
}

Vector3 BuildGrenade(PartBuilder& b, const WeaponShape& m) {
    b.Ball({0, 0.0f, 0.0f}, {0.065f, 0.075f, 0.065f}, m.body);
    b.TubeY({0, 0.045f, 0.0f}, 0.03f, 0.025f, palette::kGunmetal);
    b.Box({0.0f, 0.02f, -0.03f}, {0.014f, 0.06f, 0.006f}, palette::kGunmetal, {-15, 0, 0});
    // Turned 90 degrees about z, so the thin disc stands upright beside the fuse like a pull ring.
    b.TubeY({0.025f, 0.05f, 0.0f}, 0.028f, 0.004f, m.accent, {0, 0, 90});
    // 0.002 wider than the body, so it shows as a band round the middle instead of vanishing
    // inside.
    b.TubeY({0, 0.0f, 0.0f}, 0.067f, 0.006f, m.accent);
    // With no barrel to end at, the muzzle is a point just above the fuse cap, whose top is at y
    // 0.0575.
    return {0, 0.06f, 0.0f};
}

// Where the line of sight runs above the grip: the top of a pistol's slide, the middle of a scope or a
// sight window, the top of the iron sights.
float SightHeight(const WeaponShape& m) {
    // These values are copied from the builders, not measured from the parts, so moving a sight
    // there means changing the number here too. The revolver's 0.068, for one, is the 0.062 +
    // 0.006 of its front sight.
    switch (m.kind) {
        case WeaponModelClass::Pistol:
            return m.variant == 2 ? 0.068f : 0.07f;
        case WeaponModelClass::Sniper:
            return 0.105f;
        case WeaponModelClass::Shotgun:
            return 0.08f;
        case WeaponModelClass::Rifle:
            switch (m.variant) {
                case 0:
                case 3:
                    return 0.1f;
                case 2:
                case 4:
                    return 0.108f;
                default:
                    return 0.0925f;
            }
        case WeaponModelClass::Automatic:
            switch (m.variant) {
                case 2:
                    return 0.1f;
                case 4:
                    // The top of the box that stands on the upper magazine, 0.115 + 0.015.
                    return 0.13f;
                default:
                    return 0.085f;
            }
        case WeaponModelClass::Melee:
        case WeaponModelClass::Grenade:
            break;
    }
    // Melee weapons and grenades have no sights, but BuildWeaponModel still makes a sight point
    // for them, at this height.
    return 0.05f;
}

}  // namespace

// Valid indices run from 0 to kWeaponModelCount - 1; any other gives an empty optional instead of
// reading past the table.
std::optional<WeaponModelInfo> WeaponModelInfoAt(const int index) {
    if (index < 0 || index >= kWeaponModelCount) {
        return std::nullopt;
    }
    const WeaponShape& shape = kModels[static_cast<size_t>(index)];
    return WeaponModelInfo{shape.name, shape.kind};
}

// Compares whole names, case included, in table order and returns the first match. The result can
// go straight to BuildWeaponModel.
std::optional<int> WeaponModelIndexByName(const std::string_view name) {
    for (int i = 0; i < kWeaponModelCount; ++i) {
        if (kModels[static_cast<size_t>(i)].name == name) {
            return i;
        }
    }
    return std::nullopt;
}

// Gives a gun type its standing model by row number: 5 is the first pistol, 9 the first sniper
// rifle and 14 a bullpup rifle. The literals depend on the order of kModels, and nothing checks
// them against it.
int WeaponModelIndexFor(const GunType type) {
    switch (type) {
        case GunType::Knife:
            return 0;
        case GunType::Pistol:
            return 5;
        case GunType::Sniper:
            return 9;
        case GunType::Shotgun:
            return 11;
        case GunType::Burst:
            return 14;
        case GunType::Grenade:
            return 26;
        // A machine gun gets the first rifle, row 12, as does any value not listed here.
        case GunType::Machinegun:
            break;
    }
    return 12;
}

BuiltWeaponModel BuildWeaponModel(const int index, sky::Transform& parent) {
    // An index out of range gives a default result and creates nothing, so the caller has to check
    // what it gets before using it.
    if (index < 0 || index >= kWeaponModelCount) {
        return {};
    }
    const WeaponShape& shape = kModels[static_cast<size_t>(index)];
    sky::GameObject& root = sky::GameObject::Create(std::string(shape.name));
    // Set before the builder runs, because the parts copy the layer from the root. Done
    // afterwards, they would keep the layer a new object starts with.
    root.SetLayer(parent.gameObject().layer());
    root.transform().SetParent(&parent, false);
    PartBuilder builder(root);
    Vector3 muzzle{};
    switch (shape.kind) {
        case WeaponModelClass::Melee:
            muzzle = BuildMelee(builder, shape);
            break;
        case WeaponModelClass::Pistol:
            muzzle = BuildPistol(builder, shape);
            break;
        case WeaponModelClass::Sniper:
            muzzle = BuildSniper(builder, shape);
            break;
        case WeaponModelClass::Shotgun:
            muzzle = BuildShotgun(builder, shape);
            break;
        case WeaponModelClass::Rifle:
            muzzle = BuildRifle(builder, shape);
            break;
        case WeaponModelClass::Automatic:
            muzzle = BuildAutomatic(builder, shape);
            break;
        case WeaponModelClass::Grenade:
            muzzle = BuildGrenade(builder, shape);
            break;
    }
    sky::Transform& muzzlePoint = builder.Point("Muzzle", muzzle);
    // The sight point takes a height alone; x and z stay 0, straight above the grip. The pointers
    // refer to objects in the scene under `parent`, so they hold as long as the weapon exists
    // there.
    return {&root, &muzzlePoint, &builder.Point("Sight", {0.0f, SightHeight(shape), 0.0f})};
}

}  // namespace content
