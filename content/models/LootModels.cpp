/*
 * Builds the loot meshes on demand and hands callers only their names. A request picks a builder
 * by item number, and Ensure runs it once against an empty LowPolyMesh, then registers the result
 * in the current App's MeshLibrary under that name. The builders stack boxes, cylinders, cones and
 * domes upwards from y = 0, and those that set a placement reset it afterwards, because the shapes
 * that follow count on the identity. Weapons take a longer path: a temporary scene model is built,
 * its primitives are read as matrices and colours, and these are posed over a base. Item bases and
 * gear bodies draw on the same colour tables that LootKindColor and LootLevelColor expose.
 */
#include "content/models/LootModels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

#include <glm/gtc/matrix_transform.hpp>

#include "content/island/LowPolyMesh.h"
#include "content/models/WeaponModels.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshLibrary.h"
#include "platform/engine/render/MeshRenderer.h"

namespace content {

namespace {
// Named inside, so the helpers stay apart from other sources compiled in the same batch.
namespace loot_models {

using sky::Color;
using sky::Vector3;

constexpr float kPi = 3.14159265358979f;
// Height of the lower base slab, where the item models start. ItemBase adds a 0.01 plate on top of
// it, so a model starting at this height sinks slightly into the plate and shows no gap.
constexpr float kBaseHeight = 0.04f;

constexpr Color kWhite{0.95f, 0.95f, 0.93f, 1};
constexpr Color kRed{0.90f, 0.12f, 0.12f, 1};
constexpr Color kDark{0.12f, 0.12f, 0.14f, 1};
constexpr Color kBrass{0.88f, 0.68f, 0.20f, 1};
constexpr Color kCopper{0.80f, 0.42f, 0.18f, 1};
constexpr Color kYellow{0.98f, 0.82f, 0.10f, 1};
constexpr Color kOlive{0.36f, 0.44f, 0.18f, 1};
constexpr Color kCyan{0.20f, 0.85f, 0.95f, 1};

// Indexed by type - 1 with no bounds check, so callers must keep the type within 1 to 5. The
// ammunition boxes and LootKindColor both read it, which keeps a box and its reported colour the
// same.
constexpr std::array<Color, 5> kAmmoColors{{
    {0.98f, 0.78f, 0.10f, 1},  // type 1
    {0.25f, 0.80f, 0.30f, 1},  // type 2
    {0.90f, 0.20f, 0.20f, 1},  // type 3
    {0.98f, 0.50f, 0.10f, 1},  // type 4
    {0.20f, 0.50f, 0.95f, 1},  // type 5
}};

// Indexed by level - 1. LootLevelColor is the way in, since it clamps the level before reading.
constexpr std::array<Color, 6> kLevelColors{{
    {0.72f, 0.74f, 0.78f, 1},
    {0.30f, 0.78f, 0.30f, 1},
    {0.22f, 0.50f, 0.95f, 1},
    {0.62f, 0.30f, 0.90f, 1},
    {0.98f, 0.52f, 0.12f, 1},
    {0.98f, 0.80f, 0.15f, 1},
}};

// A triangle facing away from `inside`, whichever way its corners were listed.
void Outward(LowPolyMesh& mesh, const Vector3& a, const Vector3& b, const Vector3& c, const Color& color,
             const Vector3& inside) {
    // The cross product gives the side the corners face as listed, and its dot product with the
    // direction from `inside` to the triangle's middle tells whether that is outwards. If
    // negative, swapping b and c reverses the winding. `inside` only has to lie behind the face,
    // not at the exact centre. The test uses coordinates before placement, so a placement that
    // mirrors would turn the faces round again.
    const Vector3 normal = glm::cross(b - a, c - a);
    if (glm::dot(normal, (a + b + c) / 3.0f - inside) < 0.0f) {
        mesh.Triangle(a, c, b, color);
    } else {
        mesh.Triangle(a, b, c, color);
    }
}

// A closed cylinder of `sides` standing on `base`.
void Cylinder(LowPolyMesh& mesh, const Vector3& base, float radius, float height, int sides,
              const Color& color) {
    const Vector3 up{0.0f, height, 0.0f};
    const Vector3 centre = base + up * 0.5f;
    // Each step adds four triangles: two for the wall, one wedge of the top and one of the bottom,
    // so six sides give 24. The last step ends at a full turn and closes the ring. Walls alternate
    // in brightness to keep the facets visible, and an even side count avoids two equal neighbours
    // at the seam.
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(sides);
        const Vector3 p0 = base + Vector3{std::cos(a0) * radius, 0.0f, std::sin(a0) * radius};
        const Vector3 p1 = base + Vector3{std::cos(a1) * radius, 0.0f, std::sin(a1) * radius};
        const Color side = i % 2 == 0 ? color : Shade(color, 0.88f);
        Outward(mesh, p0, p0 + up, p1 + up, side, centre);
        Outward(mesh, p0, p1 + up, p1, side, centre);
        Outward(mesh, p0 + up, base + up, p1 + up, color, centre);
        Outward(mesh, p0, base, p1, Shade(color, 0.6f), centre);
    }
}

// A low-poly ellipsoid of radii `r` about `centre`: `sides` around, `rings` from pole to pole.
void Ball(LowPolyMesh& mesh, const Vector3& centre, const Vector3& r, const Color& color, int sides = 8,
          int rings = 4) {
    // Maps a grid position to the surface: ring 0 is the top pole, ring `rings` the bottom one,
    // and side runs once around. With 4 rings, ring 2 gives v = 90 degrees, the equator.
    auto at = [&](int ring, int side) {
        const float v = kPi * static_cast<float>(ring) / static_cast<float>(rings);
        const float u = 2.0f * kPi * static_cast<float>(side) / static_cast<float>(sides);
        return centre +
               Vector3{r.x * std::sin(v) * std::cos(u), r.y * std::cos(v), r.z * std::sin(v) * std::sin(u)};
    };
    for (int ring = 0; ring < rings; ++ring) {
        for (int side = 0; side < sides; ++side) {
            const Color shade = (ring + side) % 2 == 0 ? color : Shade(color, 0.9f);
            // Each grid cell is split into two triangles. In the top ring the first alone fills
            // the cap, and in the bottom ring the second does, because the other has two corners
            // at the pole.
            Outward(mesh, at(ring, side), at(ring + 1, side), at(ring + 1, side + 1), shade, centre);
            Outward(mesh, at(ring, side), at(ring + 1, side + 1), at(ring, side + 1), shade, centre);
        }
    }
}

// A dome (the top half of a ball) on `base`.
void Dome(LowPolyMesh& mesh, const Vector3& base, float radius, float height, const Color& color,
          int sides = 10) {
    constexpr int rings = 3;
    // A point above the floor and under the shell, so that Outward turns the panels up and out.
    // The dome has no floor, so it has to stand on something that covers the opening, as the
    // helmet's cylinder of equal radius and side count does.
    const Vector3 inside = base + Vector3{0.0f, height * 0.3f, 0.0f};
    auto at = [&](int ring, int side) {
        // Only a quarter turn, from the top at ring 0 to the rim at ring 3, where cos(v) is about
        // 0 and the points lie level with `base`.
        const float v = 0.5f * kPi * static_cast<float>(ring) / static_cast<float>(rings);
        const float u = 2.0f * kPi * static_cast<float>(side) / static_cast<float>(sides);
        return base + Vector3{radius * std::sin(v) * std::cos(u), height * std::cos(v),
                              radius * std::sin(v) * std::sin(u)};
    };
    for (int ring = 0; ring < rings; ++ring) {
        for (int side = 0; side < sides; ++side) {
            const Color shade = side % 2 == 0 ? color : Shade(color, 0.9f);
            Outward(mesh, at(ring, side), at(ring + 1, side), at(ring + 1, side + 1), shade, inside);
            Outward(mesh, at(ring, side), at(ring + 1, side + 1), at(ring, side + 1), shade, inside);
        }
    }
}

// The thin hexagonal base every item lies on, in its kind's colour.
void ItemBase(LowPolyMesh& mesh, float radius, const Color& color) {
    Cylinder(mesh, {0.0f, 0.0f, 0.0f}, radius, kBaseHeight, 6, Shade(color, 0.85f));
    // The paler plate is narrower than the slab, which leaves a darker border around it, and its
    // top is at 0.05.
    Cylinder(mesh, {0.0f, kBaseHeight, 0.0f}, radius * 0.82f, 0.01f, 6, MixColor(color, kWhite, 0.35f));
}

// Small white pips in a row along x at `at`, one per level.
void LevelPips(LowPolyMesh& mesh, const Vector3& at, int level, float pitch = 0.07f) {
    // Centres the row on `at`: for level 3 and pitch 0.07 it starts at -0.07, giving pips at
    // -0.07, 0 and 0.07. A pip is 0.045 wide, so the pitch has to stay above that for them to be
    // countable. A level of 0 draws none.
    const float start = -pitch * static_cast<float>(level - 1) * 0.5f;
    for (int i = 0; i < level; ++i) {
        mesh.Box(at + Vector3{start + pitch * static_cast<float>(i), 0.0f, 0.0f}, {0.045f, 0.045f, 0.02f},
                 kWhite);
    }
}

// --- weapons, baked from the weapon models ---

// The model of weapon `weapon` (1 to 29) and an accent that sets the three late automatics apart from
// the models they share.
struct WeaponLook {
    int model = 0;
    std::optional<Color> recolour;
};

// Weapons 1 to 26 map straight to models 0 to 25. Weapon 27 borrows model 21, which weapon 22 also
// uses, 28 borrows 22 and 29 borrows 24, each with its own accent. The last return takes any
// higher number, so Weapon handles 30 itself before calling this.
WeaponLook LookOf(const int weapon) {
    if (weapon <= 26) {
        return {weapon - 1, std::nullopt};
    }
    if (weapon == 27) {
        return {21, Color{0.85f, 0.20f, 0.55f, 1}};
    }
    if (weapon == 28) {
        return {22, Color{0.55f, 0.35f, 0.15f, 1}};
    }
    return {24, Color{0.25f, 0.75f, 0.35f, 1}};
}

// Draws one primitive at unit size and leaves its real size, turn and position to `placement`. The
// sizes here set how large a baked part comes out: cube side 1, sphere diameter 1, cylinder
// diameter 1 and height 2. A capsule is drawn as a plain cylinder, and other types become a thin
// flat slab.
void AddPrimitive(LowPolyMesh& mesh, sky::PrimitiveType type, const glm::mat4& placement,
                  const Color& color) {
    mesh.SetPlacement(placement);
    switch (type) {
        case sky::PrimitiveType::Cube:
            mesh.Box({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, color);
            break;
        case sky::PrimitiveType::Cylinder:
        case sky::PrimitiveType::Capsule:
            Cylinder(mesh, {0.0f, -1.0f, 0.0f}, 0.5f, 2.0f, 8, color);
            break;
        case sky::PrimitiveType::Sphere:
            Ball(mesh, {0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f}, color, 8, 4);
            break;
        default:
            mesh.Box({0.0f, 0.0f, 0.0f}, {1.0f, 0.02f, 1.0f}, color);
            break;
    }
    // Back to the identity, so later shapes in the same mesh are not drawn in this part's space.
    mesh.ResetPlacement();
}

// Holds plain values only, so it stays valid after the scene objects it was read from are
// destroyed.
struct BakedPart {
    sky::PrimitiveType type;
    glm::mat4 local;
    Color color;
};

// The parts of weapon model `model` relative to its root, read off a model built for the purpose.
std::vector<BakedPart> WeaponParts(const int model, const std::optional<Color>& recolour) {
    std::vector<BakedPart> parts;
    sky::GameObject& holder = sky::GameObject::Create("LootBake");
    const BuiltWeaponModel built = BuildWeaponModel(model, holder.transform());
    if (built.root != nullptr) {
        // Multiplying by the inverse of the root's world matrix cancels wherever the holder and
        // root stand, leaving each part's matrix relative to the root.
        const glm::mat4 toRoot = glm::inverse(built.root->transform().localToWorldMatrix());
        bool first = true;
        for (sky::MeshRenderer* renderer : built.root->GetComponentsInChildren<sky::MeshRenderer>(true)) {
            // Renderers without a primitive type cannot be redrawn by AddPrimitive. They are
            // skipped before `first` is cleared, so the accent goes to the first part that is
            // really baked.
            if (!renderer->primitive()) {
                continue;
            }
            // A part without a material falls back to the dark colour.
            Color color = renderer->sharedMaterial() ? renderer->sharedMaterial()->color() : kDark;
            // The first (largest) part is the body: it takes the accent.
            if (recolour && first) {
                color = *recolour;
            }
            first = false;
            parts.push_back(
                {*renderer->primitive(), toRoot * renderer->transform().localToWorldMatrix(), color});
        }
    }
    // The holder exists only for this reading and must not stay in the scene. It goes after the
    // loop, since the renderers are used until then, and it is removed as well when no model was
    // built.
    sky::Object::DestroyImmediate(holder);
    return parts;
}

void Weapon(LowPolyMesh& mesh, const int weapon) {
    // The grenade, number 30, uses model 26 and no accent. It also stays upright below, while the
    // other weapons are laid down.
    const WeaponLook look = weapon == 30 ? WeaponLook{26, std::nullopt} : LookOf(weapon);
    const std::vector<BakedPart> parts = WeaponParts(look.model, look.recolour);
    const bool grenade = weapon == 30;
    // Lying on its side, the barrel across the base, a little larger than life so it reads from afar.
    const float scale = grenade ? 2.2f : weapon <= 9 ? 2.1f : 1.5f;
    // Each later step is multiplied on the left, so the model is scaled first, then tipped 90
    // degrees about z, then turned 45 degrees about y. Another order would send the barrel in a
    // different direction.
    glm::mat4 pose = glm::scale(glm::mat4(1.0f), Vector3(scale));
    if (!grenade) {
        pose = glm::rotate(glm::mat4(1.0f), 0.5f * kPi, Vector3{0.0f, 0.0f, 1.0f}) * pose;
        pose = glm::rotate(glm::mat4(1.0f), 0.25f * kPi, Vector3{0.0f, 1.0f, 0.0f}) * pose;
    }
    // Lift it so its lowest corner rests on the base, and centre it over the base.
    Vector3 lo(std::numeric_limits<float>::max());
    // Both bounds start inverted so that the first corner replaces them. If no parts were baked
    // they stay that way, the reach becomes hugely negative, and the clamp below still yields a
    // base of radius 0.3 with nothing on it.
    Vector3 hi(std::numeric_limits<float>::lowest());
    for (const BakedPart& part : parts) {
        // The three bits of `corner` choose the sign on x, y and z, which visits all eight corners
        // of a unit cube: corner 5 is (0.5, -0.5, 0.5).
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 c{(corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                            (corner & 4) ? 0.5f : -0.5f};
            const Vector3 p = Vector3(pose * part.local * sky::Vector4(c, 1.0f));
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    // Bounds are taken in posed space, so `lift` has to be applied after `pose`. With lo.y = -0.2
    // it raises the model by 0.25, which puts that level at 0.05, the top of the base plate.
    const Vector3 centre = (lo + hi) * 0.5f;
    const glm::mat4 lift =
        glm::translate(glm::mat4(1.0f), Vector3{-centre.x, kBaseHeight + 0.01f - lo.y, -centre.z});
    // Half the longer horizontal extent plus a margin of 0.08 sets the base radius: a weapon 1.0
    // long gets 0.58. The limits keep small items on a visible base and long ones from getting an
    // oversized one.
    const float reach = std::max(hi.x - lo.x, hi.z - lo.z) * 0.5f;
    ItemBase(mesh, std::clamp(reach + 0.08f, 0.3f, 0.75f), LootKindColor(weapon));
    for (const BakedPart& part : parts) {
        AddPrimitive(mesh, part.type, lift * pose * part.local, part.color);
    }
}

// --- consumables ---

void FirstAid(LowPolyMesh& mesh) {
    ItemBase(mesh, 0.34f, LootKindColor(31));
    const float y = kBaseHeight;
    mesh.Box({0.0f, y + 0.12f, 0.0f}, {0.42f, 0.24f, 0.3f}, kWhite);
    // The box top is at y + 0.24 and this bar spans y + 0.239 to y + 0.251. Sinking it a little
    // and letting it stand out keeps the two surfaces from sharing a plane and flickering. The
    // front cross does the same at z = -0.15.
    mesh.Box({0.0f, y + 0.245f, 0.0f}, {0.26f, 0.012f, 0.07f}, kRed);
    mesh.Box({0.0f, y + 0.245f, 0.0f}, {0.07f, 0.012f, 0.2f}, kRed);
    mesh.Box({0.0f, y + 0.12f, -0.155f}, {0.16f, 0.05f, 0.012f}, kRed);
    mesh.Box({0.0f, y + 0.12f, -0.155f}, {0.05f, 0.16f, 0.012f}, kRed);
    mesh.Box({0.0f, y + 0.27f, 0.0f}, {0.14f, 0.04f, 0.04f}, kDark);
}

// `type` must be 1 to 5, which LootItemMesh ensures by its range check before passing itemNumber -
// 50.
void AmmoBox(LowPolyMesh& mesh, const int type) {
    const Color color = kAmmoColors[static_cast<std::size_t>(type - 1)];
    ItemBase(mesh, 0.34f, color);
    const float y = kBaseHeight;
    mesh.Box({0.0f, y + 0.1f, 0.0f}, {0.4f, 0.2f, 0.26f}, Shade(kOlive, 1.1f));
    mesh.Box({0.0f, y + 0.1f, -0.131f}, {0.3f, 0.08f, 0.01f}, color);
    mesh.Box({0.0f, y + 0.21f, 0.0f}, {0.42f, 0.03f, 0.28f}, Shade(kOlive, 0.8f));
    // Rounds standing on the lid, as many as the type's number, so types read apart.
    const int rounds = type + 1;
    for (int i = 0; i < rounds; ++i) {
        // Spreads the rounds evenly from x = -0.15 to 0.15: type 1 has two, at the ends, and type
        // 4 has five, 0.075 apart. The max keeps the divisor from being zero for a single round.
        const float x = -0.15f + 0.3f * static_cast<float>(i) / static_cast<float>(std::max(1, rounds - 1));
        const float height = type == 4 ? 0.1f : 0.12f;
        // The cases start at y + 0.225, the top of the lid, and each cone starts where its case
        // ends and rises 0.045. Type 4 is drawn thicker, shorter and in red with a brass tip.
        Cylinder(mesh, {x, y + 0.225f, 0.0f}, type == 4 ? 0.03f : 0.022f, height, 6,
                 type == 4 ? kRed : kBrass);
        mesh.Cone({x, y + 0.225f + height, 0.0f}, type == 4 ? 0.03f : 0.022f, {x, y + 0.27f + height, 0.0f},
                  6, type == 4 ? kBrass : kCopper);
    }
}

// --- gear ---

void Backpack(LowPolyMesh& mesh, const int level) {
    const Color color = LootLevelColor(level);
    ItemBase(mesh, 0.42f, color);
    const float y = kBaseHeight;
    mesh.Box({0.0f, y + 0.3f, 0.0f}, {0.46f, 0.6f, 0.28f}, color);
    mesh.Box({0.0f, y + 0.62f, 0.01f}, {0.48f, 0.1f, 0.31f}, Shade(color, 0.75f));
    mesh.Box({0.0f, y + 0.2f, -0.17f}, {0.34f, 0.26f, 0.08f}, Shade(color, 1.15f));
    mesh.Box({-0.15f, y + 0.33f, 0.15f}, {0.06f, 0.5f, 0.03f}, kDark);
    mesh.Box({0.15f, y + 0.33f, 0.15f}, {0.06f, 0.5f, 0.03f}, kDark);
    mesh.Box({-0.25f, y + 0.28f, 0.0f}, {0.06f, 0.3f, 0.2f}, Shade(color, 0.85f));
    mesh.Box({0.25f, y + 0.28f, 0.0f}, {0.06f, 0.3f, 0.2f}, Shade(color, 0.85f));
    // A rolled mat on top grows with the level: the bigger packs look bigger.
    if (level >= 3) {
        // The quarter turn about z lays the upright cylinder along x, and starting it at -0.26
        // with length 0.52 centres it on the pack. At level 3 its radius of 0.07 makes it just
        // touch the flap's top at y + 0.67, and at level 6 the radius is 0.10.
        mesh.SetPlacement(glm::rotate(glm::translate(glm::mat4(1.0f), Vector3{0.0f, y + 0.74f, 0.0f}),
                                      0.5f * kPi, Vector3{0.0f, 0.0f, 1.0f}));
        Cylinder(mesh, {0.0f, -0.26f, 0.0f}, 0.07f + 0.01f * static_cast<float>(level - 3), 0.52f, 8, kOlive);
        mesh.ResetPlacement();
    }
    // Has to follow the placement reset, or the pips of level 3 and up would be turned along with
    // the mat.
    LevelPips(mesh, {0.0f, y + 0.2f, -0.215f}, level);
}

void Vest(LowPolyMesh& mesh, const int level) {
    const Color color = LootLevelColor(level);
    ItemBase(mesh, 0.44f, color);
    const float y = kBaseHeight;
    // Front and back plates, shoulder straps and a row of pouches.
    mesh.Box({0.0f, y + 0.3f, -0.09f}, {0.52f, 0.56f, 0.08f}, color);
    mesh.Box({0.0f, y + 0.3f, 0.09f}, {0.52f, 0.56f, 0.08f}, Shade(color, 0.8f));
    mesh.Box({-0.18f, y + 0.6f, 0.0f}, {0.1f, 0.05f, 0.26f}, Shade(color, 0.7f));
    mesh.Box({0.18f, y + 0.6f, 0.0f}, {0.1f, 0.05f, 0.26f}, Shade(color, 0.7f));
    mesh.Box({-0.28f, y + 0.25f, 0.0f}, {0.05f, 0.4f, 0.22f}, Shade(color, 0.85f));
    mesh.Box({0.28f, y + 0.25f, 0.0f}, {0.05f, 0.4f, 0.22f}, Shade(color, 0.85f));
    for (int i = 0; i < 3; ++i) {
        mesh.Box({-0.16f + 0.16f * static_cast<float>(i), y + 0.16f, -0.15f}, {0.13f, 0.14f, 0.06f}, kDark);
    }
    // The layers step forward in z so that each shows: the plate ends at -0.13, this panel at
    // -0.141 and the pips at -0.155.
    mesh.Box({0.0f, y + 0.44f, -0.135f}, {0.3f, 0.14f, 0.012f}, Shade(color, 1.2f));
    LevelPips(mesh, {0.0f, y + 0.44f, -0.145f}, level);
}

void HelmetModel(LowPolyMesh& mesh, const int level) {
    // Level 4 has a near-black shell of its own, so the base takes the level's violet instead.
    // That level also shows a visor and crest in place of the brow plate and pips.
    const Color color = level == 4 ? Color{0.15f, 0.15f, 0.18f, 1} : LootLevelColor(level);
    ItemBase(mesh, 0.34f, level == 4 ? LootLevelColor(4) : color);
    const float y = kBaseHeight;
    Cylinder(mesh, {0.0f, y, 0.0f}, 0.25f, 0.03f, 10, Shade(color, 0.7f));
    Cylinder(mesh, {0.0f, y + 0.03f, 0.0f}, 0.21f, 0.1f, 10, color);
    // Starts exactly at the top of the shell cylinder, with the same radius and its default of 10
    // sides, so the rims meet and the open underside is hidden.
    Dome(mesh, {0.0f, y + 0.13f, 0.0f}, 0.21f, 0.15f, color);
    if (level == 4) {
        // The level-4 helmet: a full visor and a violet crest.
        mesh.Box({0.0f, y + 0.13f, -0.2f}, {0.3f, 0.1f, 0.04f}, kCyan);
        mesh.Box({0.0f, y + 0.28f, 0.0f}, {0.05f, 0.05f, 0.34f}, LootLevelColor(4));
    } else {
        mesh.Box({0.0f, y + 0.16f, -0.2f}, {0.16f, 0.06f, 0.03f}, Shade(color, 1.2f));
        LevelPips(mesh, {0.0f, y + 0.08f, -0.215f}, level, 0.06f);
    }
}

// --- what comes down ---

void SupplyCrate(LowPolyMesh& mesh, const float size) {
    // The body stands on y = 0 with its centre at half its size. Most dimensions scale with
    // `size`, while the small overhangs are fixed: the bands stand out by 0.01 and the lid by 0.03
    // on each side.
    const float h = size * 0.5f;
    const Color body{0.18f, 0.42f, 0.88f, 1};
    const Color band = kYellow;
    mesh.Box({0.0f, h, 0.0f}, {size, size, size}, body);
    mesh.Box({0.0f, size * 0.3f, 0.0f}, {size + 0.02f, size * 0.1f, size + 0.02f}, band);
    mesh.Box({0.0f, size * 0.7f, 0.0f}, {size + 0.02f, size * 0.1f, size + 0.02f}, band);
    mesh.Box({0.0f, size + 0.03f, 0.0f}, {size + 0.06f, 0.06f, size + 0.06f}, Color{0.95f, 0.45f, 0.10f, 1});
    // A white star-like cross on each side reads as "supplies" from the air.
    for (int side = 0; side < 4; ++side) {
        const float yaw = 0.5f * kPi * static_cast<float>(side);
        // Turns the same front cross to each of the four sides in steps of 90 degrees. This
        // replaces the current placement and then resets it, so the crate is always built around
        // the origin and a caller cannot move it with a placement set beforehand.
        mesh.SetPlacement(glm::rotate(glm::mat4(1.0f), yaw, Vector3{0.0f, 1.0f, 0.0f}));
        // Lies from 0.001 to 0.021 in front of the wall, further out than the bands, so the cross
        // stays on top where the two overlap.
        mesh.Box({0.0f, h, -h - 0.011f}, {size * 0.36f, size * 0.1f, 0.02f}, kWhite);
        mesh.Box({0.0f, h, -h - 0.011f}, {size * 0.1f, size * 0.36f, 0.02f}, kWhite);
        mesh.ResetPlacement();
    }
}

void MedicalKit(LowPolyMesh& mesh) {
    mesh.Box({0.0f, 0.25f, 0.0f}, {0.8f, 0.5f, 0.5f}, kWhite);
    mesh.Box({0.0f, 0.505f, 0.0f}, {0.5f, 0.015f, 0.14f}, kRed);
    mesh.Box({0.0f, 0.505f, 0.0f}, {0.14f, 0.015f, 0.4f}, kRed);
    // Front and back carry the same cross, sunk slightly into walls at z = -0.25 and 0.25. The
    // bars overlap each other, which does not show because both are the same red.
    for (const float z : {-0.256f, 0.256f}) {
        mesh.Box({0.0f, 0.25f, z}, {0.3f, 0.1f, 0.015f}, kRed);
        mesh.Box({0.0f, 0.25f, z}, {0.1f, 0.3f, 0.015f}, kRed);
    }
    mesh.Box({0.0f, 0.56f, 0.0f}, {0.26f, 0.06f, 0.06f}, kDark);
    mesh.Box({0.0f, 0.02f, 0.0f}, {0.84f, 0.04f, 0.54f}, Shade(kWhite, 0.7f));
}

void AmmunitionKit(LowPolyMesh& mesh) {
    mesh.Box({0.0f, 0.22f, 0.0f}, {0.9f, 0.44f, 0.5f}, kOlive);
    mesh.Box({0.0f, 0.22f, -0.256f}, {0.7f, 0.1f, 0.015f}, kYellow);
    mesh.Box({0.0f, 0.22f, 0.256f}, {0.7f, 0.1f, 0.015f}, kYellow);
    mesh.Box({0.0f, 0.455f, 0.0f}, {0.94f, 0.03f, 0.54f}, Shade(kOlive, 0.75f));
    for (int i = 0; i < 3; ++i) {
        const float x = -0.22f + 0.22f * static_cast<float>(i);
        // The cases stand on the lid, whose top is at 0.455 + 0.015 = 0.47, and the cones begin at
        // 0.47 + 0.22 = 0.69.
        Cylinder(mesh, {x, 0.47f, 0.0f}, 0.06f, 0.22f, 8, kBrass);
        mesh.Cone({x, 0.69f, 0.0f}, 0.06f, {x, 0.8f, 0.0f}, 8, kCopper);
    }
}

void Beacon(LowPolyMesh& mesh) {
    Cylinder(mesh, {0.0f, 0.0f, 0.0f}, 0.07f, 0.28f, 8, kRed);
    // Only 0.005 wider than the red body, just enough to show as a band around it.
    Cylinder(mesh, {0.0f, 0.12f, 0.0f}, 0.075f, 0.05f, 8, kWhite);
    mesh.Cone({0.0f, 0.28f, 0.0f}, 0.07f, {0.0f, 0.36f, 0.0f}, 8, kYellow);
}

void Carrier(LowPolyMesh& mesh) {
    SupplyCrate(mesh, 1.0f);
    // Cords from the crate's corners up to the canopy's rim.
    const float rim = 2.4f;
    const float canopyBase = 4.2f;
    for (int corner = 0; corner < 4; ++corner) {
        // Corners lie at 45, 135, 225 and 315 degrees. Each cord starts 0.45 from the axis at the
        // top of the crate's body and ends 2.16 out at the canopy's base height, a little inside
        // the rim of 2.4.
        const float angle = 0.25f * kPi + 0.5f * kPi * static_cast<float>(corner);
        const Vector3 from{0.45f * std::cos(angle), 1.0f, 0.45f * std::sin(angle)};
        const Vector3 to{rim * 0.9f * std::cos(angle), canopyBase, rim * 0.9f * std::sin(angle)};
        const Vector3 mid = (from + to) * 0.5f;
        const Vector3 along = to - from;
        const float length = glm::length(along);
        glm::mat4 place = glm::translate(glm::mat4(1.0f), mid);
        // The cord is modelled as an upright box and tilted onto its line: the axis is
        // perpendicular to both up and the cord, and the angle comes from the cord's vertical
        // share. Here it is about 3.63 long and rises 3.2, so the tilt is about 28 degrees. The
        // clamp keeps rounding from pushing acos out of its range.
        const Vector3 axis = glm::cross(Vector3{0.0f, 1.0f, 0.0f}, along / length);
        const float tilt = std::acos(std::clamp(along.y / length, -1.0f, 1.0f));
        // A vertical cord would give a zero axis, and normalizing that yields no usable direction.
        // Such a cord needs no turn, so the box is left upright.
        if (glm::length(axis) > 1e-5f) {
            place = glm::rotate(place, tilt, glm::normalize(axis));
        }
        mesh.SetPlacement(place);
        mesh.Box({0.0f, 0.0f, 0.0f}, {0.03f, length, 0.03f}, kWhite);
        mesh.ResetPlacement();
    }
    // The canopy: a dome of alternating red and white gores.
    constexpr int gores = 12;
    const Vector3 top{0.0f, canopyBase + 1.3f, 0.0f};
    // A point below the canopy, which makes Outward turn the upper panels to the sky.
    const Vector3 inside{0.0f, canopyBase - 1.0f, 0.0f};
    for (int i = 0; i < gores; ++i) {
        const float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(gores);
        const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(gores);
        const Color gore = i % 2 == 0 ? kRed : kWhite;
        const Vector3 r0{rim * std::cos(a0), canopyBase, rim * std::sin(a0)};
        const Vector3 r1{rim * std::cos(a1), canopyBase, rim * std::sin(a1)};
        // The middle ring, at 70 percent of the rim's radius and 0.95 up, gives the canopy its
        // rounded profile between the rim and the top at 1.3.
        const Vector3 m0{rim * 0.7f * std::cos(a0), canopyBase + 0.95f, rim * 0.7f * std::sin(a0)};
        const Vector3 m1{rim * 0.7f * std::cos(a1), canopyBase + 0.95f, rim * 0.7f * std::sin(a1)};
        Outward(mesh, r0, m0, m1, gore, inside);
        Outward(mesh, r0, m1, r1, gore, inside);
        Outward(mesh, m0, top, m1, gore, inside);
        // The underside, seen from below as the drop comes down.
        Outward(mesh, r0, m1, m0, Shade(gore, 0.7f), top + Vector3{0.0f, 2.0f, 0.0f});
        Outward(mesh, r0, r1, m1, Shade(gore, 0.7f), top + Vector3{0.0f, 2.0f, 0.0f});
    }
}

// Registers the mesh `name` in the current App's library, built by `build`, unless it is there.
std::string Ensure(const std::string& name, const std::function<void(LowPolyMesh&)>& build) {
    sky::MeshLibrary& library = sky::MeshLibrary::Current();
    if (!library.Contains(name)) {
        LowPolyMesh mesh;
        build(mesh);
        library.Register(mesh.Finish(name));
    }
    return name;
}

// A type of its own for the App's slot, so that the loot material is kept per App and apart from
// other data stored there.
struct SharedMaterial {
    std::shared_ptr<sky::Material> material;
};

}  // namespace loot_models
}  // namespace

// The ranges do not overlap, so the order of the checks does not matter. Gear numbers are shifted
// to a level first: 35 is a backpack of level 4, 40 a vest of level 3 and 47 the level 4 helmet.
// Numbers that match no range, among them 30 and 31, come out white.
sky::Color LootKindColor(const int itemNumber) {
    using namespace loot_models;
    if (itemNumber >= 1 && itemNumber <= 5) {
        return {0.92f, 0.22f, 0.20f, 1};
    }
    if (itemNumber >= 6 && itemNumber <= 9) {
        return {0.98f, 0.82f, 0.15f, 1};
    }
    if (itemNumber == 10 || itemNumber == 11) {
        return {0.65f, 0.30f, 0.95f, 1};
    }
    if (itemNumber == 12) {
        return {0.98f, 0.52f, 0.12f, 1};
    }
    if (itemNumber >= 13 && itemNumber <= 21) {
        return {0.25f, 0.82f, 0.30f, 1};
    }
    if (itemNumber >= 22 && itemNumber <= 29) {
        return {0.15f, 0.80f, 0.92f, 1};
    }
    if (itemNumber >= 51 && itemNumber <= 55) {
        return kAmmoColors[static_cast<std::size_t>(itemNumber - 51)];
    }
    if (itemNumber >= 32 && itemNumber <= 37) {
        return LootLevelColor(itemNumber - 31);
    }
    if (itemNumber >= 38 && itemNumber <= 43) {
        return LootLevelColor(itemNumber - 37);
    }
    if (itemNumber >= 44 && itemNumber <= 46) {
        return LootLevelColor(itemNumber - 43);
    }
    if (itemNumber == 47) {
        return LootLevelColor(4);
    }
    return kWhite;
}

sky::Color LootLevelColor(const int level) {
    // Out-of-range levels take the nearest end instead of reading outside the table: 0 gives the
    // level 1 colour and 9 the level 6 colour.
    return loot_models::kLevelColors[static_cast<std::size_t>(std::clamp(level, 1, 6) - 1)];
}

// Numbers are turned into each builder's own count, so item 34 builds backpack level 3 and item 52
// ammunition type 2. These ranges also guard the builders, which do not check their argument. An
// unknown number returns an empty name and registers nothing.
std::string LootItemMesh(const int itemNumber) {
    using namespace loot_models;
    const std::string name = "Loot/Item" + std::to_string(itemNumber);
    if ((itemNumber >= 1 && itemNumber <= 30)) {
        return Ensure(name, [itemNumber](LowPolyMesh& mesh) { Weapon(mesh, itemNumber); });
    }
    if (itemNumber == 31) {
        return Ensure(name, FirstAid);
    }
    if (itemNumber >= 32 && itemNumber <= 37) {
        return Ensure(name, [itemNumber](LowPolyMesh& mesh) { Backpack(mesh, itemNumber - 31); });
    }
    if (itemNumber >= 38 && itemNumber <= 43) {
        return Ensure(name, [itemNumber](LowPolyMesh& mesh) { Vest(mesh, itemNumber - 37); });
    }
    if (itemNumber >= 44 && itemNumber <= 47) {
        return Ensure(name, [itemNumber](LowPolyMesh& mesh) { HelmetModel(mesh, itemNumber - 43); });
    }
    if (itemNumber >= 51 && itemNumber <= 55) {
        return Ensure(name, [itemNumber](LowPolyMesh& mesh) { AmmoBox(mesh, itemNumber - 50); });
    }
    return {};
}

std::string LootCrateMesh() {
    // Edge length 1.2, slightly larger than the crate of 1.0 that Carrier builds into its own
    // mesh.
    return loot_models::Ensure("Loot/Caixa", [](LowPolyMesh& mesh) { loot_models::SupplyCrate(mesh, 1.2f); });
}

std::string SupplyKitMesh(const int type) {
    // Any type other than 0 gives the ammunition kit.
    return type == 0 ? loot_models::Ensure("Loot/MedKit", loot_models::MedicalKit)
                     : loot_models::Ensure("Loot/AmmoKit", loot_models::AmmunitionKit);
}

std::string KitBeaconMesh() {
    return loot_models::Ensure("Loot/KitBeacon", loot_models::Beacon);
}

std::string AirCarrierMesh() {
    return loot_models::Ensure("Loot/AirCarrier", loot_models::Carrier);
}

std::shared_ptr<sky::Material> LootMaterial() {
    // Held by reference, so the material created on the first call is stored in the App's slot and
    // later calls return the same one.
    auto& shared = sky::App::Current().Slot<loot_models::SharedMaterial>();
    if (!shared.material) {
        shared.material = sky::Material::Create("Loot/VertexColor");
        // White leaves the vertex colours as they were baked, where another colour would tint all
        // loot at once.
        shared.material->SetColor(sky::Color::White());
    }
    return shared.material;
}

}  // namespace content
