/*
 * Builds wearable items out of coloured primitive shapes and hangs them on a character model as
 * hidden objects. AddOutfitItems sets the undressed colours, makes mounts next to the model's
 * slots, then runs the builders over the catalogue's numbers. A builder gets an OutfitPiece object
 * from Item and fills it with shapes; parts that must follow another bone go through Linked, and
 * the piece shows and hides those itself. The pieces share one painter table and carry the same
 * undressed colours, both held in Mounts, so Mounts must be complete before the first item is
 * made.
 */
#include "content/models/OutfitModels.h"

#include <array>
#include <memory>
#include <string>

#include "charkit/CharacterModel.h"
#include "content/models/OutfitPiece.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "store/StoreCatalogue.h"

namespace content {

namespace {
// Named inside, so the helpers stay apart from other sources compiled in the same batch.
namespace outfit_models {

using sky::CharacterModel;
using sky::CharacterPaint;
using sky::CharacterSlot;
using sky::Color;
using sky::GameObject;
using sky::HumanBodyBones;
using sky::PrimitiveType;
using sky::Transform;
using sky::Vector3;

// Saturated garment colours; an item's colour and its accent are picked from here by its number.
constexpr std::array<Color, 12> kPalette{{
    {0.86f, 0.16f, 0.14f, 1},
    {0.96f, 0.52f, 0.12f, 1},
    {0.98f, 0.82f, 0.15f, 1},
    {0.52f, 0.82f, 0.18f, 1},
    {0.12f, 0.62f, 0.30f, 1},
    {0.10f, 0.65f, 0.65f, 1},
    {0.20f, 0.62f, 0.95f, 1},
    {0.15f, 0.30f, 0.85f, 1},
    {0.52f, 0.26f, 0.80f, 1},
    {0.95f, 0.40f, 0.65f, 1},
    {0.94f, 0.94f, 0.92f, 1},
    {0.14f, 0.14f, 0.16f, 1},
}};
constexpr Color kWhite{0.95f, 0.95f, 0.93f, 1};
constexpr Color kBlack{0.08f, 0.08f, 0.10f, 1};
constexpr Color kGold{0.95f, 0.75f, 0.15f, 1};
constexpr Color kDenim{0.20f, 0.32f, 0.62f, 1};
constexpr Color kOlive{0.36f, 0.42f, 0.20f, 1};
constexpr Color kTan{0.74f, 0.62f, 0.40f, 1};
constexpr Color kLens{0.15f, 0.55f, 0.90f, 1};

// Indexed directly by body variant through SkinTone, so the order of the tones is the order of the
// variants.
constexpr std::array<Color, 6> kSkinTones{{
    {0.98f, 0.82f, 0.70f, 1},
    {0.93f, 0.72f, 0.55f, 1},
    {0.80f, 0.58f, 0.40f, 1},
    {0.64f, 0.43f, 0.28f, 1},
    {0.46f, 0.30f, 0.19f, 1},
    {0.33f, 0.21f, 0.13f, 1},
}};
// HairColor uses the whole table by style number, while BodyAndHead takes brows from the first
// five entries, so a new colour put among those five would also turn up on brows and beards.
constexpr std::array<Color, 7> kHairColors{{
    {0.30f, 0.18f, 0.08f, 1},
    {0.08f, 0.07f, 0.07f, 1},
    {0.93f, 0.78f, 0.35f, 1},
    {0.72f, 0.26f, 0.10f, 1},
    {0.20f, 0.12f, 0.06f, 1},
    {0.88f, 0.30f, 0.62f, 1},
    {0.10f, 0.09f, 0.08f, 1},
}};

// What a dressed character shows with nothing on: a light vest, grey shorts, dark socks.
constexpr Color kBareShirt{0.88f, 0.88f, 0.84f, 1};
constexpr Color kBareTrousers{0.36f, 0.37f, 0.40f, 1};
constexpr Color kBareShoes{0.22f, 0.22f, 0.25f, 1};

// Walks the palette in strides and wraps round: number 3 with step 5 and offset 4 gives 19 % 12 =
// 7, the deep blue. The steps in use, 5 and 7, share no factor with 12, so twelve numbers in a row
// give twelve different colours; a step of 6 would give two. The number must not be negative,
// since a negative remainder would become a huge index.
Color Pick(const int number, const int step, const int offset) {
    return kPalette[static_cast<std::size_t>((number * step + offset) % static_cast<int>(kPalette.size()))];
}

// The places the items of a model hang, beside its slots.
struct Mounts {
    // Filled in by AddOutfitItems; the helpers and builders dereference this and the mounts below
    // without a check.
    CharacterModel* model = nullptr;
    Transform* head = nullptr;
    Transform* face = nullptr;
    Transform* torso = nullptr;
    Transform* legs = nullptr;
    Transform* back = nullptr;
    Transform* rightFoot = nullptr;
    Transform* leftFoot = nullptr;
    // Made once for the whole set and then shared, so that a shirt can tell that another shirt has
    // repainted its region. With a table for each item, no piece would see another's claim.
    std::shared_ptr<OutfitPiece::Painters> painters = std::make_shared<OutfitPiece::Painters>();
    // Copied into each piece by Item, so a change made here later does not reach the items already
    // built.
    sky::CharacterColors bare;
};

// Makes an empty object on the bone. The position is set after the parent, so it counts in the
// bone's own space.
Transform& MountAt(Transform& bone, const char* name, const Vector3& position) {
    GameObject& mount = GameObject::Create(name);
    mount.transform().SetParent(&bone, false);
    mount.transform().SetLocalPosition(position);
    return mount.transform();
}

// A mount on the bone that carries the slot, at the slot's own place.
Transform& MountBeside(CharacterModel& model, const CharacterSlot slot, const char* name) {
    // Both the slot and its parent are dereferenced, so the slot must exist and hang on something.
    Transform& at = *model.slot(slot);
    Transform& mount = MountAt(*at.parent(), name, at.localPosition());
    // The slot's turn is copied along with its place, or items would sit askew wherever a slot is
    // rotated. Its scale is not copied.
    mount.SetLocalRotation(at.localRotation());
    return mount;
}

// Base of the other shape helpers. Position, size and turn are local to `parent`, the turn in
// degrees. `size` goes in as scale, and a cylinder is two units tall at scale 1, so its y value is
// half the height: the top hat's 0.11 makes a crown 0.22 tall.
GameObject& Shape(Transform& parent, const PrimitiveType shape, const Vector3& position, const Vector3& size,
                  const Color& color, const Vector3& euler = {}) {
    GameObject& part = sky::CreatePrimitive(shape);
    part.transform().SetParent(&parent, false);
    part.transform().SetLocalPosition(position);
    part.transform().SetLocalScale(size);
    part.transform().SetLocalRotation(sky::Quat::Euler(euler.x, euler.y, euler.z));
    // The primitive must come with a MeshRenderer, as the result is used unchecked.
    part.GetComponent<sky::MeshRenderer>()->material()->SetColor(color);
    return part;
}

GameObject& Box(Transform& parent, const Vector3& position, const Vector3& size, const Color& color,
                const Vector3& euler = {}) {
    return Shape(parent, PrimitiveType::Cube, position, size, color, euler);
}

// An item: a hidden object under `mount` that paints `paints` while shown.
GameObject& Item(Mounts& mounts, Transform& mount, const std::string& name,
                 std::vector<OutfitPiece::Paint> paints = {}) {
    GameObject& item = GameObject::Create(name);
    // Hidden before the component is added, so the piece is first enabled when the item is put on,
    // by which time its model, paints and colours are set. Enabled earlier, it would find no model
    // and paint nothing.
    item.SetActive(false);
    item.transform().SetParent(&mount, false);
    OutfitPiece& piece = item.AddComponent<OutfitPiece>();
    piece.model = *mounts.model;
    piece.paints = std::move(paints);
    piece.bare = mounts.bare;
    piece.painters = mounts.painters;
    // The caller adds its shapes below this object, and they show and hide with it through the
    // hierarchy.
    return item;
}

// A part of `item` that hangs on another bone and comes and goes with it.
GameObject& Linked(GameObject& item, Transform& bone, const PrimitiveType shape, const Vector3& position,
                   const Vector3& size, const Color& color, const Vector3& euler = {}) {
    // The part is a child of the bone, not of the item, so hiding the item alone would leave it in
    // view; the piece's `linked` list carries the change over.
    GameObject& part = Shape(bone, shape, position, size, color, euler);
    // Must start hidden like the item, or the part would show on a character that wears nothing.
    part.SetActive(false);
    // `item` has to come from Item, which gives it the OutfitPiece dereferenced here.
    item.GetComponent<OutfitPiece>()->linked.emplace_back(part);
    return part;
}

Transform& BoneOf(Mounts& mounts, const HumanBodyBones bone) {
    return *mounts.model->bone(bone);
}

// --- shirts: the colour goes on the torso, belly and sleeves; the cut adds its own parts ---

void Shirt(Mounts& m, const std::string& name, const int number, const Color& color, const Color& accent) {
    GameObject& shirt = Item(m, *m.torso, name, {{CharacterPaint::Shirt, color}});
    Transform& t = shirt.transform();
    // The remainder picks the cut, so six numbers in a row go through all six, and 7 has the cut
    // of 1 again.
    switch (number % 6) {
        case 0:  // crew neck with a contrasting band
            Box(t, {0, 0.135f, 0}, {0.24f, 0.035f, 0.19f}, accent);
            break;
        case 1:  // two stripes round the chest
            Box(t, {0, 0.05f, 0}, {0.39f, 0.04f, 0.22f}, accent);
            Box(t, {0, -0.04f, 0}, {0.39f, 0.04f, 0.22f}, accent);
            break;
        case 2:  // polo: collar flaps and buttons
            Box(t, {-0.05f, 0.13f, 0.1f}, {0.08f, 0.05f, 0.02f}, accent, {0, 0, 25});
            Box(t, {0.05f, 0.13f, 0.1f}, {0.08f, 0.05f, 0.02f}, accent, {0, 0, -25});
            // The buttons run down the front in steps of 0.04: y 0.08, 0.04 and 0.
            for (int i = 0; i < 3; ++i) {
                Box(t, {0, 0.08f - 0.04f * static_cast<float>(i), 0.108f}, {0.02f, 0.02f, 0.01f}, kWhite);
            }
            break;
        case 3: {  // open jacket over a white shirt, long sleeves
            Box(t, {0, 0.0f, 0.107f}, {0.1f, 0.26f, 0.01f}, kWhite);
            // The lapels' front face is at 0.109 + 0.005 = 0.114, just ahead of the white panel's
            // 0.112. At equal depth the two surfaces would flicker.
            Box(t, {-0.07f, 0.09f, 0.109f}, {0.05f, 0.12f, 0.01f}, accent, {0, 0, -15});
            Box(t, {0.07f, 0.09f, 0.109f}, {0.05f, 0.12f, 0.01f}, accent, {0, 0, 15});
            // Forearm sleeves hang on the lower arm bones so that they bend with the elbows. The
            // 90 degree turn about z lays the capsule's long axis along x, the direction in which
            // the part is offset from its bone.
            for (const auto& [bone, x] : {std::pair{HumanBodyBones::LeftLowerArm, -0.12f},
                                          std::pair{HumanBodyBones::RightLowerArm, 0.12f}}) {
                Linked(shirt, BoneOf(m, bone), PrimitiveType::Capsule, {x, 0, 0}, {0.105f, 0.13f, 0.105f},
                       color, {0, 0, 90});
            }
            break;
        }
        case 4:  // emblem on the chest
            Box(t, {0.08f, 0.05f, 0.108f}, {0.09f, 0.09f, 0.012f}, accent);
            // The white square is turned into a diamond, and its front reaches 0.117 against the
            // accent's 0.114, which keeps it visible on top.
            Box(t, {0.08f, 0.05f, 0.112f}, {0.045f, 0.045f, 0.01f}, kWhite, {0, 0, 45});
            break;
        default: {  // hoodie: hood, pocket, strings, long sleeves
            Box(t, {0, 0.14f, -0.1f}, {0.25f, 0.11f, 0.08f}, color);
            Box(t, {0, -0.1f, 0.109f}, {0.22f, 0.07f, 0.012f}, accent);
            Box(t, {-0.03f, 0.07f, 0.108f}, {0.012f, 0.1f, 0.01f}, kWhite);
            Box(t, {0.03f, 0.07f, 0.108f}, {0.012f, 0.1f, 0.01f}, kWhite);
            // Same sleeve parts as the open jacket's; a change to their size or place belongs in
            // both cases.
            for (const auto& [bone, x] : {std::pair{HumanBodyBones::LeftLowerArm, -0.12f},
                                          std::pair{HumanBodyBones::RightLowerArm, 0.12f}}) {
                Linked(shirt, BoneOf(m, bone), PrimitiveType::Capsule, {x, 0, 0}, {0.105f, 0.13f, 0.105f},
                       color, {0, 0, 90});
            }
            break;
        }
    }
}

// --- trousers: the colour goes on the pelvis and legs ---

void SideStripes(GameObject& item, Mounts& m, const Color& color) {
    // Four stripes, two for each leg, because thigh and shin turn apart at the knee and one long
    // stripe would stand off a bent leg.
    for (const auto& [upper, lower, x] :
         {std::tuple{HumanBodyBones::LeftUpperLeg, HumanBodyBones::LeftLowerLeg, -0.081f},
          std::tuple{HumanBodyBones::RightUpperLeg, HumanBodyBones::RightLowerLeg, 0.081f}}) {
        Linked(item, BoneOf(m, upper), PrimitiveType::Cube, {x, -0.22f, 0}, {0.012f, 0.42f, 0.04f}, color);
        // The shin stripe sits closer in: 0.081 * 0.82 is about 0.066. Multiplying keeps the sign,
        // so it works on both sides.
        Linked(item, BoneOf(m, lower), PrimitiveType::Cube, {x * 0.82f, -0.21f, 0}, {0.012f, 0.4f, 0.04f},
               color);
    }
}

void Trousers(Mounts& m, const std::string& name, const int cut, const Color& color, const Color& accent) {
    GameObject& trousers = Item(m, *m.legs, name, {{CharacterPaint::Trousers, color}});
    Transform& t = trousers.transform();
    // Cut 0 lines up with ItemColor, which gives female trousers denim whenever the number divides
    // by 4, so their jeans cut comes out blue. If one changes, the other must follow.
    switch (cut % 4) {
        case 0:  // jeans: a buckle and back pockets
            Box(t, {0, 0.065f, 0.103f}, {0.05f, 0.035f, 0.01f}, kGold);
            Box(t, {-0.07f, -0.03f, -0.098f}, {0.08f, 0.08f, 0.01f}, accent);
            Box(t, {0.07f, -0.03f, -0.098f}, {0.08f, 0.08f, 0.01f}, accent);
            break;
        case 1:  // skirt over leggings
            // The skirt hangs on the legs mount and not on the leg bones, so it stays rigid while
            // the painted leggings move. Different x and z scales make the cylinder oval, and it
            // spans y 0 to -0.2.
            Shape(t, PrimitiveType::Cylinder, {0, -0.1f, 0}, {0.37f, 0.1f, 0.27f}, accent);
            // A white hem over the lowest 0.02 of the skirt, 0.02 wider so that it stands out from
            // it.
            Shape(t, PrimitiveType::Cylinder, {0, -0.19f, 0}, {0.39f, 0.01f, 0.29f}, kWhite);
            break;
        case 2:  // track trousers with side stripes
            SideStripes(trousers, m, accent);
            break;
        default:  // cargo: thigh pockets
            // The pockets go on the thigh bones, or they would stay behind when a leg is raised.
            for (const auto& [bone, x] : {std::pair{HumanBodyBones::LeftUpperLeg, -0.085f},
                                          std::pair{HumanBodyBones::RightUpperLeg, 0.085f}}) {
                Linked(trousers, BoneOf(m, bone), PrimitiveType::Cube, {x, -0.25f, 0.0f},
                       {0.03f, 0.11f, 0.1f}, accent);
            }
            break;
    }
}

// --- shoes: a right one and its mirrored left one, named "sapatoN" and "sapatoNb" ---

void OneShoe(Transform& t, const int cut, const Color& color, const Color& accent) {
    // The sole. All parts of a shoe are centred on x = 0, so the same code fits either foot with
    // no mirroring.
    Box(t, {0, 0.0f, 0.0f}, {0.135f, 0.03f, 0.27f}, cut == 1 ? kBlack : kWhite);
    // `cut` is compared as it is, so the caller has to reduce the item number first; Shoes passes
    // number % 3.
    switch (cut) {
        case 0:  // trainer: toe cap and a flash on the side
            Box(t, {0, 0.05f, 0.09f}, {0.13f, 0.06f, 0.09f}, color);
            // Slightly wider than the toe cap, 0.132 against 0.13, so the slanted flash stays
            // visible where the two overlap.
            Box(t, {0, 0.05f, -0.01f}, {0.132f, 0.025f, 0.12f}, accent, {20, 0, 0});
            break;
        case 1:  // boot: a shaft round the ankle
            Box(t, {0, 0.08f, -0.04f}, {0.14f, 0.14f, 0.15f}, color);
            Box(t, {0, 0.12f, -0.04f}, {0.145f, 0.02f, 0.155f}, accent);
            break;
        default:  // high-top: ankle collar and a stripe
            Box(t, {0, 0.1f, -0.05f}, {0.135f, 0.1f, 0.12f}, color);
            Box(t, {0, 0.05f, 0.02f}, {0.137f, 0.02f, 0.2f}, accent);
            break;
    }
}

void Shoes(Mounts& m, const int number) {
    const Color color = ItemColor(BuyType::shoes, number);
    const Color accent = Pick(number, 5, 4);
    const int cut = number % 3;
    // The right shoe alone paints the Shoes region. The left one is an item of its own with no
    // paints, so whoever dresses the character has to show and hide both.
    OneShoe(Item(m, *m.rightFoot, "sapato" + std::to_string(number), {{CharacterPaint::Shoes, color}})
                .transform(),
            cut, color, accent);
    OneShoe(Item(m, *m.leftFoot, "sapato" + std::to_string(number) + "b").transform(), cut, color, accent);
}

// --- hair, on the top of the head (the skull's top is just below the mount) ---

void Hair(Mounts& m, const int number) {
    const Color color = HairColor(number);
    Transform& t = Item(m, *m.head, "cabelo" + std::to_string(number)).transform();
    // Shared base of styles 1 to 5: a plate on the crown and one down the back of the head.
    const auto cap = [&] {
        Box(t, {0, 0.0f, -0.005f}, {0.235f, 0.05f, 0.245f}, color);
        Box(t, {0, -0.09f, -0.11f}, {0.235f, 0.17f, 0.04f}, color);
    };
    switch (number) {
        case 1:  // short, with a fringe
            cap();
            Box(t, {0, -0.03f, 0.115f}, {0.235f, 0.04f, 0.03f}, color);
            break;
        case 2:  // spikes
            cap();
            // Five spikes from x -0.08 to 0.08 in steps of 0.04. They lean 20 degrees about z and
            // the sign switches at x > 0, so the middle one at 0 leans the way the two at negative
            // x do.
            for (int i = 0; i < 5; ++i) {
                const float x = -0.08f + 0.04f * static_cast<float>(i);
                Box(t, {x, 0.05f, 0.0f}, {0.05f, 0.07f, 0.05f}, color,
                    {0, 45, 20.0f * (x > 0 ? -1.0f : 1.0f)});
            }
            break;
        case 3:  // long, to the shoulders
            cap();
            Box(t, {0, -0.2f, -0.1f}, {0.25f, 0.34f, 0.06f}, color);
            Box(t, {-0.115f, -0.12f, 0.0f}, {0.03f, 0.22f, 0.2f}, color);
            Box(t, {0.115f, -0.12f, 0.0f}, {0.03f, 0.22f, 0.2f}, color);
            break;
        case 4:  // ponytail
            cap();
            Shape(t, PrimitiveType::Capsule, {0, -0.1f, -0.16f}, {0.07f, 0.1f, 0.07f}, color, {25, 0, 0});
            break;
        case 5:  // bun
            cap();
            Shape(t, PrimitiveType::Sphere, {0, 0.05f, -0.07f}, {0.12f, 0.11f, 0.12f}, color);
            break;
        case 6:  // mohawk
            // No cap here: the strip alone leaves the sides of the head bare.
            Box(t, {0, 0.04f, -0.02f}, {0.05f, 0.09f, 0.25f}, color);
            break;
        default:  // afro
            // Any number above 6 becomes an afro, so raising the hair count without a new case
            // repeats this style in the next hair colour.
            Shape(t, PrimitiveType::Sphere, {0, -0.02f, -0.02f}, {0.36f, 0.3f, 0.36f}, color);
            break;
    }
}

// --- store hats, on the top of the head ---

void Hat(Mounts& m, const int number) {
    const Color color = ItemColor(BuyType::hat, number);
    // Never equal to the main colour: the palette places are 5n + 5 and 7n + 6 modulo 12, and
    // their difference 2n + 1 is odd, so it is never a multiple of 12. Hat 1 gets places 10 and 1.
    const Color accent = Pick(number, 7, 6);
    Transform& t = Item(m, *m.head, "hat" + std::to_string(number)).transform();
    switch (number) {
        case 1:  // cap
            Box(t, {0, 0.02f, 0}, {0.25f, 0.07f, 0.26f}, color);
            Box(t, {0, -0.005f, 0.17f}, {0.22f, 0.015f, 0.12f}, accent);
            break;
        case 2:  // beanie with a bobble
            Box(t, {0, 0.02f, 0}, {0.25f, 0.1f, 0.26f}, color);
            Box(t, {0, -0.04f, 0}, {0.26f, 0.03f, 0.27f}, accent);
            Shape(t, PrimitiveType::Sphere, {0, 0.1f, 0}, {0.07f, 0.07f, 0.07f}, accent);
            break;
        case 3:  // cowboy
            Shape(t, PrimitiveType::Cylinder, {0, -0.005f, 0}, {0.5f, 0.008f, 0.5f}, color);
            Box(t, {0, 0.06f, 0}, {0.22f, 0.12f, 0.24f}, color);
            Box(t, {0, 0.02f, 0}, {0.23f, 0.025f, 0.25f}, accent);
            break;
        case 4:  // top hat
            Shape(t, PrimitiveType::Cylinder, {0, 0.0f, 0}, {0.34f, 0.008f, 0.34f}, kBlack);
            Shape(t, PrimitiveType::Cylinder, {0, 0.11f, 0}, {0.22f, 0.11f, 0.22f}, kBlack);
            // For the top hat the item's colour goes on the band alone, 0.005 wider than the crown
            // so that it shows round it.
            Shape(t, PrimitiveType::Cylinder, {0, 0.04f, 0}, {0.225f, 0.02f, 0.225f}, color);
            break;
        case 5:  // bucket hat
            Shape(t, PrimitiveType::Cylinder, {0, -0.01f, 0}, {0.36f, 0.015f, 0.36f}, color);
            Shape(t, PrimitiveType::Cylinder, {0, 0.04f, 0}, {0.26f, 0.05f, 0.26f}, color);
            break;
        case 6:  // beret
            Shape(t, PrimitiveType::Sphere, {0.03f, 0.02f, 0}, {0.3f, 0.07f, 0.28f}, color, {0, 0, -10});
            break;
        case 7:  // headband
            Box(t, {0, -0.05f, 0.005f}, {0.225f, 0.035f, 0.235f}, color);
            break;
        case 8:  // party cone
            for (int i = 0; i < 4; ++i) {
                // The tiers shrink from 0.16 to 0.125, 0.09 and 0.055 wide. They are 0.04 tall and
                // 0.04 apart, so they stack without gaps. A fifth would still be 0.02 wide, but a
                // sixth would get a negative width.
                const float w = 0.16f - 0.035f * static_cast<float>(i);
                Box(t, {0, 0.025f + 0.04f * static_cast<float>(i), 0}, {w, 0.04f, w},
                    i % 2 == 0 ? color : accent, {0, 45, 0});
            }
            break;
        case 9:  // crown
            Box(t, {0, 0.02f, 0}, {0.23f, 0.05f, 0.24f}, kGold);
            for (int i = 0; i < 3; ++i) {
                // Three points at x -0.08, 0 and 0.08 along the front edge, turned 45 degrees to
                // stand on a corner.
                Box(t, {-0.08f + 0.08f * static_cast<float>(i), 0.07f, 0.11f}, {0.03f, 0.05f, 0.02f}, kGold,
                    {0, 0, 45});
            }
            Box(t, {0, 0.02f, 0.122f}, {0.03f, 0.03f, 0.01f}, kPalette[0]);
            break;
        default:  // hard hat
            Shape(t, PrimitiveType::Sphere, {0, 0.0f, 0}, {0.27f, 0.2f, 0.28f}, color);
            Box(t, {0, -0.03f, 0.02f}, {0.3f, 0.015f, 0.31f}, color);
            break;
    }
}

// --- match armour: helmets on the head, vests on the torso, backpacks on the back ---

void Helmet(Mounts& m, const int level) {
    // Indexed by level - 1, so the level must be 1 to 4. A longer helmet count in the catalogue
    // needs a colour added here first, as the index is not checked.
    constexpr std::array<Color, 4> kShells{
        {{0.55f, 0.58f, 0.36f, 1}, kOlive, {0.2f, 0.22f, 0.24f, 1}, kGold}};
    const Color shell = kShells[static_cast<std::size_t>(level - 1)];
    Transform& t = Item(m, *m.head, "hat" + std::to_string(level)).transform();
    Shape(t, PrimitiveType::Sphere, {0, -0.02f, -0.005f}, {0.28f, 0.22f, 0.29f}, shell);
    Box(t, {0, -0.06f, -0.005f}, {0.29f, 0.03f, 0.3f}, kBlack);
    // A visor sets the two upper levels, 3 and 4, apart from the plain shells.
    if (level >= 3) {
        Box(t, {0, -0.09f, 0.15f}, {0.22f, 0.06f, 0.02f}, kLens, {-15, 0, 0});
    }
}

void Vest(Mounts& m, const int level) {
    // Six colours for levels 1 to 6, taken unchecked as in Helmet.
    constexpr std::array<Color, 6> kVests{
        {kTan, kOlive, {0.2f, 0.2f, 0.22f, 1}, {0.18f, 0.24f, 0.38f, 1}, {0.42f, 0.36f, 0.24f, 1}, kBlack}};
    const Color color = kVests[static_cast<std::size_t>(level - 1)];
    Transform& t = Item(m, *m.torso, "colete" + std::to_string(level)).transform();
    // The front face at 0.1225 lies ahead of the shirts' chest details, which reach 0.117 at most,
    // so they do not poke through the vest.
    Box(t, {0, 0.0f, 0}, {0.41f, 0.25f, 0.245f}, color);
    // Integer division: level 1 gives one pouch, 2 and 3 give two, 4 and 5 three, and 6 four.
    const int pouches = 1 + level / 2;
    for (int i = 0; i < pouches; ++i) {
        // Spreads the pouches evenly from -0.12 to 0.12, so three land at -0.12, 0 and 0.12. The
        // max avoids dividing by zero for a single pouch, which the next line centres instead of
        // leaving it at the left end.
        const float x = -0.12f + 0.24f * static_cast<float>(i) / static_cast<float>(std::max(1, pouches - 1));
        Box(t, {pouches == 1 ? 0.0f : x, -0.05f, 0.13f}, {0.07f, 0.08f, 0.03f}, kBlack);
    }
}

void Backpack(Mounts& m, const int level) {
    const Color color = Pick(level, 5, 1);
    // Size gained by level: level 3 gains 0.075, for a bag 0.335 wide, 0.45 tall and 0.195 deep.
    const float grow = 0.025f * static_cast<float>(level);
    Transform& t = Item(m, *m.back, "mochila" + std::to_string(level)).transform();
    // Moving the centre back by half the growth keeps the face on the wearer's side at z = -0.01
    // for any level, so bigger bags extend backwards and not into the body.
    Box(t, {0, -0.05f, -0.07f - grow / 2}, {0.26f + grow, 0.3f + grow * 2, 0.12f + grow}, color);
    // The lid is centred on the bag's top edge, which is at -0.05 + 0.15 + grow.
    Box(t, {0, 0.1f + grow, -0.07f - grow / 2}, {0.27f + grow, 0.04f, 0.13f + grow}, kBlack);
    // The pocket follows the rear face at -0.13 - grow and sinks 0.005 into it. Offsets 1 and 7
    // are half a palette apart, so pocket and bag differ in colour.
    Box(t, {0, -0.12f, -0.14f - grow}, {0.16f, 0.1f, 0.03f}, Pick(level, 5, 7));
}

// --- masks and glasses, in front of the eyes ---

void Mask(Mounts& m, const int number) {
    const Color color = ItemColor(BuyType::mask, number);
    Transform& t = Item(m, *m.face, "mask" + std::to_string(number)).transform();
    // Builds a pair of spectacles for the eyes at x -0.05 and 0.05. The frame is 0.015 larger than
    // the glass, and the glass stands 0.004 further forward, so a rim shows round it. Size 0.05
    // gives glass of 0.05 by 0.04 in a frame of 0.065 by 0.055.
    const auto lenses = [&](const Color& frame, const Color& glass, const float size) {
        for (const float x : {-0.05f, 0.05f}) {
            Box(t, {x, 0, 0.01f}, {size + 0.015f, size * 0.8f + 0.015f, 0.01f}, frame);
            Box(t, {x, 0, 0.016f}, {size, size * 0.8f, 0.006f}, glass);
        }
        // The bridge, then the two arms, which run back along the head from z 0.005 to -0.105.
        Box(t, {0, 0.005f, 0.012f}, {0.04f, 0.01f, 0.01f}, frame);
        Box(t, {-0.112f, 0.0f, -0.05f}, {0.01f, 0.012f, 0.11f}, frame);
        Box(t, {0.112f, 0.0f, -0.05f}, {0.01f, 0.012f, 0.11f}, frame);
    };
    switch (number) {
        case 1:  // glasses
            lenses(kBlack, {0.75f, 0.88f, 0.95f, 1}, 0.05f);
            break;
        case 2:  // sunglasses
            lenses(color, kBlack, 0.055f);
            break;
        case 3:  // ski goggles
            Box(t, {0, 0, 0.012f}, {0.2f, 0.06f, 0.02f}, color);
            Box(t, {0, 0, 0.02f}, {0.17f, 0.045f, 0.01f}, kLens);
            Box(t, {0, 0, -0.05f}, {0.23f, 0.025f, 0.13f}, kBlack);
            break;
        case 4:  // bandana over mouth and nose
            Box(t, {0, -0.08f, 0.0f}, {0.225f, 0.09f, 0.03f}, color);
            Box(t, {0, -0.12f, 0.01f}, {0.08f, 0.04f, 0.03f}, color, {0, 0, 45});
            break;
        case 5:  // face mask
            Box(t, {0, -0.075f, 0.005f}, {0.13f, 0.07f, 0.02f}, kWhite);
            Box(t, {-0.09f, -0.06f, -0.04f}, {0.01f, 0.01f, 0.09f}, kWhite);
            Box(t, {0.09f, -0.06f, -0.04f}, {0.01f, 0.01f, 0.09f}, kWhite);
            break;
        case 6:  // eye patch
            Box(t, {0.05f, 0, 0.008f}, {0.05f, 0.045f, 0.012f}, kBlack);
            Box(t, {0, 0.04f, 0.004f}, {0.23f, 0.01f, 0.01f}, kBlack, {0, 0, -18});
            break;
        case 7:  // visor
            Box(t, {0, 0.01f, 0.03f}, {0.24f, 0.05f, 0.01f}, {color.r, color.g, color.b, 1});
            Box(t, {0, 0.04f, 0.0f}, {0.24f, 0.012f, 0.06f}, kBlack);
            break;
        case 8:  // clown nose
            Shape(t, PrimitiveType::Sphere, {0, -0.04f, 0.03f}, {0.06f, 0.06f, 0.06f}, kPalette[0]);
            break;
        case 9:  // gas mask
            Box(t, {0, -0.03f, 0.01f}, {0.17f, 0.13f, 0.03f}, {0.2f, 0.22f, 0.2f, 1});
            // Turned 90 degrees about x so that the flat end of the cylinder faces forward; the
            // lenses below are turned the same way.
            Shape(t, PrimitiveType::Cylinder, {0, -0.09f, 0.05f}, {0.07f, 0.03f, 0.07f}, color, {90, 0, 0});
            for (const float x : {-0.045f, 0.045f}) {
                Shape(t, PrimitiveType::Cylinder, {x, 0.0f, 0.03f}, {0.05f, 0.01f, 0.05f}, kLens, {90, 0, 0});
            }
            break;
        default:  // hockey mask
            Box(t, {0, -0.03f, 0.01f}, {0.19f, 0.22f, 0.02f}, kWhite);
            // The details are centred at z 0.022, over the mask's front face at 0.02, so they show
            // on top of it.
            for (const float x : {-0.05f, 0.05f}) {
                Box(t, {x, 0, 0.022f}, {0.04f, 0.025f, 0.005f}, kBlack);
            }
            Box(t, {0, -0.02f, 0.022f}, {0.012f, 0.1f, 0.005f}, kPalette[0]);
            break;
    }
}

// --- body and head variants: the skin tone and the face's features ---

void BodyAndHead(Mounts& m, const bool male, const int variant) {
    // Variant 2 gives the suffix M2 or F2, shared by a body item and a head item that are shown
    // and hidden apart.
    const std::string suffix = (male ? "M" : "F") + std::to_string(variant);
    // The body has no shapes: being shown is what paints the skin. The head item paints nothing,
    // so the tone follows the body variant.
    Item(m, *m.torso, "corpo" + suffix, {{CharacterPaint::Skin, SkinTone(variant)}});
    Transform& face = Item(m, *m.face, "cabeca" + suffix).transform();
    // Brows and beards in the natural hair colours only.
    const Color brows = kHairColors[static_cast<std::size_t>((variant * 2 + (male ? 1 : 0)) % 5)];
    for (const float x : {-0.05f, 0.05f}) {
        // The tilt changes sign with the side, so the brows mirror each other.
        Box(face, {x, 0.035f, 0.003f}, {0.05f, 0.012f, 0.01f}, brows, {0, 0, x < 0 ? 6.0f : -6.0f});
    }
    if (male) {
        Box(face, {0, -0.075f, 0.003f}, {0.06f, 0.012f, 0.01f}, {0.45f, 0.2f, 0.18f, 1});
        // Variants 1 and 4 get a beard, 2 and 5 a moustache, and 0 and 3 stay shaven.
        if (variant % 3 == 1) {  // beard
            Box(face, {0, -0.1f, -0.005f}, {0.2f, 0.07f, 0.03f}, brows);
        } else if (variant % 3 == 2) {  // moustache
            Box(face, {0, -0.06f, 0.006f}, {0.08f, 0.018f, 0.012f}, brows);
        }
    } else {
        Box(face, {0, -0.075f, 0.004f}, {0.055f, 0.016f, 0.01f}, {0.8f, 0.2f, 0.3f, 1});
        for (const float x : {-0.05f, 0.05f}) {
            Box(face, {x, 0.0f, 0.004f}, {0.045f, 0.008f, 0.008f}, kBlack);
        }
    }
}

// Calls `build` with 1 to `count`, both included, because the catalogue's items are numbered from
// 1. A count of zero builds nothing.
void Numbered(const int count, const auto& build) {
    for (int n = 1; n <= count; ++n) {
        build(n);
    }
}

}  // namespace outfit_models
}  // namespace

using namespace outfit_models;

// The builders take their main colour from here as well, so changing a formula moves the swatch
// and the garment together. A type that is not listed gets white.
sky::Color ItemColor(const BuyType type, const int number) {
    switch (type) {
        case BuyType::fshirt:
            return Pick(number, 7, 0);
        case BuyType::mshirt:
            return Pick(number, 5, 3);
        case BuyType::fpent:
            // Numbers 4, 8 and so on are denim, the same ones that Trousers builds as jeans.
            return number % 4 == 0 ? kDenim : Pick(number, 5, 8);
        case BuyType::mpent:
            // Goes with the cuts chosen in AddOutfitItems: denim for the jeans, olive for the
            // cargo pair, black from number 3 on.
            return number == 1 ? kDenim : number == 2 ? kOlive : kBlack;
        case BuyType::shoes:
            return Pick(number, 7, 2);
        case BuyType::hat:
            return Pick(number, 5, 5);
        case BuyType::mask:
            return Pick(number, 7, 9);
    }
    return kWhite;
}

// Numbers below 1 count as 1, and after seven the colours start again, so 0, 1 and 8 all give the
// first. The 7 has to stay equal to the size of kHairColors.
sky::Color HairColor(const int number) {
    return kHairColors[static_cast<std::size_t>((std::max(number, 1) - 1) % 7)];
}

// Clamps where HairColor wraps: -1 gives the lightest tone and 9 the darkest. The 5 is the last
// index of kSkinTones and has to move with it.
sky::Color SkinTone(const int variant) {
    return kSkinTones[static_cast<std::size_t>(std::clamp(variant, 0, 5))];
}

// Meant to run once for a model: a second call would hang another set under the same names, with a
// painter table of its own that knows nothing of the first.
void AddOutfitItems(sky::CharacterModel& model, const OutfitSet set) {
    using namespace StoreCatalogue;
    // Lives for this call only. The pieces keep the model, a copy of the bare colours and a share
    // of the painter table, so nothing in them points back here.
    Mounts m;
    m.model = &model;
    // Starts from the model's own colours so that regions not overridden below, such as the skin,
    // keep theirs.
    m.bare = model.colors();
    m.bare.shirt = kBareShirt;
    m.bare.trousers = kBareTrousers;
    m.bare.shoes = kBareShoes;
    // Applied at once, so the model looks the same before anything is worn as after it comes off.
    model.SetColors(m.bare);
    model.SetHairVisible(false);
    m.head = &MountBeside(model, CharacterSlot::Head, "Outfit_Head");
    m.face = &MountBeside(model, CharacterSlot::Face, "Outfit_Face");
    m.torso = &MountBeside(model, CharacterSlot::Torso, "Outfit_Torso");
    m.legs = &MountBeside(model, CharacterSlot::Legs, "Outfit_Legs");
    m.back = &MountBeside(model, CharacterSlot::Back, "Outfit_Back");
    m.rightFoot = &MountBeside(model, CharacterSlot::Feet, "Outfit_RightFoot");
    // One Feet slot serves two feet: the right mount goes beside it, and the left bone borrows its
    // local position, without its rotation.
    m.leftFoot = &MountAt(*model.bone(HumanBodyBones::LeftFoot), "Outfit_LeftFoot",
                          model.slot(CharacterSlot::Feet)->localPosition());

    Numbered(kFemaleShirts, [&](const int n) {
        // The accent is half the palette away from the colour, since offsets 0 and 6 go with the
        // same step. The male shirts do the same with 3 and 9, so neither set has a shirt whose
        // accent vanishes into it.
        Shirt(m, "camisa" + std::to_string(n), n, ItemColor(BuyType::fshirt, n), Pick(n, 7, 6));
    });
    Numbered(kMaleShirts, [&](const int n) {
        // Adding 3 shifts the cut, so equal numbers look different in the two sets: female shirt 1
        // is striped, while male shirt 1 has the emblem.
        Shirt(m, "M_camisa" + std::to_string(n), n + 3, ItemColor(BuyType::mshirt, n), Pick(n, 5, 9));
    });
    Numbered(kFemaleTrousers, [&](const int n) {
        Trousers(m, "calca" + std::to_string(n), n, ItemColor(BuyType::fpent, n), Pick(n, 7, 10));
    });
    Numbered(kMaleTrousers, [&](const int n) {
        // Numbers 1, 2 and 3 become jeans, cargo and track trousers, in step with the male colours
        // in ItemColor. A higher number falls back to jeans.
        Trousers(m, "M_calca" + std::to_string(n),
                 n == 3   ? 2
                 : n == 2 ? 3
                          : 0,
                 ItemColor(BuyType::mpent, n), kWhite);
    });
    Numbered(kShoes, [&](const int n) { Shoes(m, n); });
    Numbered(kHair, [&](const int n) { Hair(m, n); });
    Numbered(kMasks, [&](const int n) { Mask(m, n); });
    // Variants count from 0, unlike the numbered items, so Numbered does not fit here.
    for (int variant = 0; variant < kBodyVariants; ++variant) {
        BodyAndHead(m, false, variant);
        BodyAndHead(m, true, variant);
    }
    // Hats and helmets are both named `hat` plus a number, so building both would leave two
    // objects with one name on the same mount. The return keeps the sets apart.
    if (set == OutfitSet::Store) {
        Numbered(kHats, [&](const int n) { Hat(m, n); });
        return;
    }
    Numbered(kHelmets, [&](const int n) { Helmet(m, n); });
    Numbered(kVests, [&](const int n) { Vest(m, n); });
    Numbered(kBackpacks, [&](const int n) { Backpack(m, n); });
}

}  // namespace content
