/*
 * Builds a character's visible body out of primitive meshes hung on the humanoid rig, and lets it
 * be recoloured and dressed. Build makes the rig, BuildBody turns the tables kParts and
 * kSlotAnchors into child objects, and SetColors then gives the painted meshes their materials.
 * Slots and bones are found again by object name below the model and remembered, so the names used
 * at creation are also the search keys. Whatever hangs under a slot object counts as the piece
 * worn there, and SetPiece, piece, ClearPiece and WriteState all read the children rather than a
 * separate record.
 */
#include "charkit/CharacterModel.h"

#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"

namespace sky {

namespace {
// Named inside, so the helpers stay apart from other sources compiled in the same batch.
namespace character_model {

using Bone = HumanBodyBones;

// One mesh of the body: the bone it moves with, its paint (none for the fixed eye colour), its shape
// and its pose under the bone. The rig stands in a T-pose facing +Z, arms along ±X.
struct LimbMesh {
    const char* name;
    Bone bone;
    int paint;  // a CharacterPaint, or kEyes / kMouth for their fixed colours
    PrimitiveType shape;
    // Offset from the bone, in the bone's own space.
    Vector3 centre;
    // Used as the local scale, so a capsule's Y value is half its length: the upper arm's 0.17
    // gives 0.34, and centred at 0.14 it reaches from 0.03 behind the joint to 0.31 along the arm.
    Vector3 size;
    // Degrees; 90 about Z lays a capsule, which stands along Y, along the X axis of the arms.
    Vector3 euler;
};

// Negative, so that neither value can match a CharacterPaint, whose values serve as array indices
// from 0.
constexpr int kEyes = -1;
constexpr int kMouth = -2;
// Constexpr, so that the table below can be a compile-time constant.
constexpr int Paint(CharacterPaint paint) {
    return static_cast<int>(paint);
}

constexpr int kSkin = Paint(CharacterPaint::Skin);
constexpr int kShirt = Paint(CharacterPaint::Shirt);
constexpr int kTrousers = Paint(CharacterPaint::Trousers);
constexpr int kShoes = Paint(CharacterPaint::Shoes);
constexpr int kHair = Paint(CharacterPaint::Hair);

// Limbs are capsules, so a bent elbow or knee stays closed; the trunk, head, hands and feet are
// boxes. A capsule is 1 wide and 2 high at scale 1, standing along its Y axis.
constexpr LimbMesh kParts[] = {
    {"Pelvis", Bone::Hips, kTrousers, PrimitiveType::Cube, {0.0f, -0.03f, 0.0f}, {0.3f, 0.18f, 0.19f}, {}},
    {"Belt", Bone::Hips, kShoes, PrimitiveType::Cube, {0.0f, 0.065f, 0.0f}, {0.31f, 0.04f, 0.2f}, {}},
    {"Belly", Bone::Spine, kShirt, PrimitiveType::Cube, {0.0f, 0.1f, 0.0f}, {0.28f, 0.24f, 0.17f}, {}},
    {"Torso", Bone::Chest, kShirt, PrimitiveType::Cube, {0.0f, 0.13f, 0.0f}, {0.38f, 0.27f, 0.21f}, {}},
    {"Collar", Bone::Chest, kShirt, PrimitiveType::Cube, {0.0f, 0.245f, 0.0f}, {0.22f, 0.05f, 0.16f}, {}},
    {"NeckMesh", Bone::Neck, kSkin, PrimitiveType::Cylinder, {0.0f, 0.04f, 0.0f}, {0.12f, 0.06f, 0.12f}, {}},
    {"Skull", Bone::Head, kSkin, PrimitiveType::Cube, {0.0f, 0.12f, 0.01f}, {0.21f, 0.24f, 0.22f}, {}},
    {"Nose", Bone::Head, kSkin, PrimitiveType::Cube, {0.0f, 0.1f, 0.125f}, {0.04f, 0.05f, 0.04f}, {}},
    {"LeftEar", Bone::Head, kSkin, PrimitiveType::Cube, {-0.11f, 0.12f, 0.0f}, {0.03f, 0.06f, 0.045f}, {}},
    {"RightEar", Bone::Head, kSkin, PrimitiveType::Cube, {0.11f, 0.12f, 0.0f}, {0.03f, 0.06f, 0.045f}, {}},
    {"Mouth", Bone::Head, kMouth, PrimitiveType::Cube, {0.0f, 0.05f, 0.118f}, {0.06f, 0.014f, 0.01f}, {}},
    {"LeftEye", Bone::Head, kEyes, PrimitiveType::Cube, {-0.05f, 0.14f, 0.118f}, {0.035f, 0.035f, 0.02f}, {}},
    {"RightEye", Bone::Head, kEyes, PrimitiveType::Cube, {0.05f, 0.14f, 0.118f}, {0.035f, 0.035f, 0.02f}, {}},
    {"HairTop", Bone::Head, kHair, PrimitiveType::Cube, {0.0f, 0.245f, -0.005f}, {0.23f, 0.06f, 0.24f}, {}},
    {"HairBack", Bone::Head, kHair, PrimitiveType::Cube, {0.0f, 0.15f, -0.1f}, {0.23f, 0.19f, 0.05f}, {}},
    {"HairLeft",
     Bone::Head,
     kHair,
     PrimitiveType::Cube,
     {-0.11f, 0.19f, -0.025f},
     {0.025f, 0.11f, 0.19f},
     {}},
    {"HairRight",
     Bone::Head,
     kHair,
     PrimitiveType::Cube,
     {0.11f, 0.19f, -0.025f},
     {0.025f, 0.11f, 0.19f},
     {}},
    {"HairFringe", Bone::Head, kHair, PrimitiveType::Cube, {0.0f, 0.215f, 0.11f}, {0.23f, 0.04f, 0.03f}, {}},
    {"LeftUpperArmMesh",
     Bone::LeftUpperArm,
     kShirt,
     PrimitiveType::Capsule,
     {-0.14f, 0.0f, 0.0f},
     {0.12f, 0.17f, 0.12f},
     {0.0f, 0.0f, 90.0f}},
    {"LeftLowerArmMesh",
     Bone::LeftLowerArm,
     kSkin,
     PrimitiveType::Capsule,
     {-0.12f, 0.0f, 0.0f},
     {0.095f, 0.14f, 0.095f},
     {0.0f, 0.0f, 90.0f}},
    {"LeftHandMesh",
     Bone::LeftHand,
     kSkin,
     PrimitiveType::Cube,
     {-0.06f, 0.0f, 0.0f},
     {0.11f, 0.05f, 0.09f},
     {}},
    {"RightUpperArmMesh",
     Bone::RightUpperArm,
     kShirt,
     PrimitiveType::Capsule,
     {0.14f, 0.0f, 0.0f},
     {0.12f, 0.17f, 0.12f},
     {0.0f, 0.0f, 90.0f}},
    {"RightLowerArmMesh",
     Bone::RightLowerArm,
     kSkin,
     PrimitiveType::Capsule,
     {0.12f, 0.0f, 0.0f},
     {0.095f, 0.14f, 0.095f},
     {0.0f, 0.0f, 90.0f}},
    {"RightHandMesh",
     Bone::RightHand,
     kSkin,
     PrimitiveType::Cube,
     {0.06f, 0.0f, 0.0f},
     {0.11f, 0.05f, 0.09f},
     {}},
    {"LeftUpperLegMesh",
     Bone::LeftUpperLeg,
     kTrousers,
     PrimitiveType::Capsule,
     {0.0f, -0.22f, 0.0f},
     {0.16f, 0.25f, 0.17f},
     {}},
    {"LeftLowerLegMesh",
     Bone::LeftLowerLeg,
     kTrousers,
     PrimitiveType::Capsule,
     {0.0f, -0.21f, 0.0f},
     {0.13f, 0.24f, 0.14f},
     {}},
    {"LeftFootMesh",
     Bone::LeftFoot,
     kShoes,
     PrimitiveType::Cube,
     {0.0f, -0.01f, 0.05f},
     {0.12f, 0.08f, 0.25f},
     {}},
    {"RightUpperLegMesh",
     Bone::RightUpperLeg,
     kTrousers,
     PrimitiveType::Capsule,
     {0.0f, -0.22f, 0.0f},
     {0.16f, 0.25f, 0.17f},
     {}},
    {"RightLowerLegMesh",
     Bone::RightLowerLeg,
     kTrousers,
     PrimitiveType::Capsule,
     {0.0f, -0.21f, 0.0f},
     {0.13f, 0.24f, 0.14f},
     {}},
    {"RightFootMesh",
     Bone::RightFoot,
     kShoes,
     PrimitiveType::Cube,
     {0.0f, -0.01f, 0.05f},
     {0.12f, 0.08f, 0.25f},
     {}},
};

// The bone a slot object hangs from and its pose under that bone. BuildBody picks the row by the
// slot's enum value, so a slot added or moved in CharacterSlot needs its row added or moved here
// as well. The two hand rows mirror each other in X and in their turn about Y.
struct SlotAnchor {
    Bone bone;
    Vector3 position;
    Vector3 euler;
};

// Indexed by CharacterSlot.
constexpr SlotAnchor kSlotAnchors[] = {
    {Bone::Head, {0.0f, 0.25f, 0.0f}, {}},
    {Bone::Head, {0.0f, 0.14f, 0.12f}, {}},
    {Bone::Chest, {0.0f, 0.12f, 0.0f}, {}},
    {Bone::Hips, {0.0f, 0.0f, 0.0f}, {}},
    {Bone::RightFoot, {0.0f, -0.05f, 0.05f}, {}},
    {Bone::Chest, {0.0f, 0.14f, -0.11f}, {}},
    {Bone::RightHand, {0.07f, 0.0f, 0.0f}, {0.0f, 90.0f, 0.0f}},
    {Bone::LeftHand, {-0.07f, 0.0f, 0.0f}, {0.0f, -90.0f, 0.0f}},
};

// Shoes need an anchor on each foot, but CharacterSlot has one entry for both. The entry's own
// anchor is on the right foot; this extra object serves the left and is reached through
// LeftFootSlot.
constexpr std::string_view kLeftFootSlot = "Slot_LeftFoot";
constexpr Color kEyeColor{0.08f, 0.07f, 0.1f, 1.0f};
constexpr Color kMouthColor{0.45f, 0.16f, 0.14f, 1.0f};

// Looks through all direct children before going deeper, so a match right below the node wins over
// one nested inside an earlier sibling. Deeper down, the first child's whole subtree is searched
// before the next one's. The node itself is never tested, and null means that no object below it
// has the name.
Transform* FindBelow(Transform& node, std::string_view name) {
    for (Transform* child : node.children()) {
        if (child->gameObject().name() == name) {
            return child;
        }
    }
    for (Transform* child : node.children()) {
        if (Transform* found = FindBelow(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

// Keeps the same search order as the overload above, so that both slot() overloads agree when a
// name occurs twice.
const Transform* FindBelow(const Transform& node, std::string_view name) {
    for (const Transform* child : node.children()) {
        if (child->gameObject().name() == name) {
            return child;
        }
    }
    for (const Transform* child : node.children()) {
        if (const Transform* found = FindBelow(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

// The pose is set after parenting because it is meant in the parent's space. The scale is left
// alone; BuildBody sets it for meshes, while slot objects keep theirs.
GameObject& MakeChild(Transform& parent, std::string name, const Vector3& position, const Vector3& euler) {
    GameObject& object = parent.gameObject().world().CreateObject(std::move(name));
    object.transform().SetParent(&parent, false);
    object.transform().SetLocalPosition(position);
    object.transform().SetLocalRotation(Quat::Euler(euler.x, euler.y, euler.z));
    return object;
}

// Each call makes a new material, so meshes share one only when the caller hands the same pointer
// to them.
std::shared_ptr<Material> MakeMaterial(std::string_view name, const Color& color) {
    auto material = Material::Create("Character" + std::string(name));
    material->SetColor(color);
    return material;
}

}  // namespace character_model
}  // namespace

// A value outside the enum falls through to skin, since a reference has to refer to some colour.
Color& CharacterColors::operator[](CharacterPaint paint) {
    switch (paint) {
        case CharacterPaint::Skin:
            return skin;
        case CharacterPaint::Shirt:
            return shirt;
        case CharacterPaint::Trousers:
            return trousers;
        case CharacterPaint::Shoes:
            return shoes;
        case CharacterPaint::Hair:
            return hair;
    }
    return skin;
}

// The other overload only picks a member and writes nothing, so casting const away here changes no
// colour and keeps the mapping in one place.
const Color& CharacterColors::operator[](CharacterPaint paint) const {
    return const_cast<CharacterColors&>(*this)[paint];
}

// The string names the slot object in BuildBody, is the key slot() searches for and labels the
// piece in WriteState, so it has to be unique below the model. A value outside the enum gives an
// empty view.
std::string_view CharacterModel::SlotName(CharacterSlot slot) {
    switch (slot) {
        case CharacterSlot::Head:
            return "Slot_Head";
        case CharacterSlot::Face:
            return "Slot_Face";
        case CharacterSlot::Torso:
            return "Slot_Torso";
        case CharacterSlot::Legs:
            return "Slot_Legs";
        case CharacterSlot::Feet:
            return "Slot_Feet";
        case CharacterSlot::Back:
            return "Slot_Back";
        case CharacterSlot::RightHand:
            return "Slot_RightHand";
        case CharacterSlot::LeftHand:
            return "Slot_LeftHand";
    }
    return {};
}

// Used for the material names ("Skin" becomes "CharacterSkin") and as the colour keys in
// WriteState.
std::string_view CharacterModel::PaintName(CharacterPaint paint) {
    switch (paint) {
        case CharacterPaint::Skin:
            return "Skin";
        case CharacterPaint::Shirt:
            return "Shirt";
        case CharacterPaint::Trousers:
            return "Trousers";
        case CharacterPaint::Shoes:
            return "Shoes";
        case CharacterPaint::Hair:
            return "Hair";
    }
    return {};
}

// Can be called again on the same root: a model that is already there is only repainted, and its
// meshes, slots and worn pieces stay as they are.
CharacterModel& CharacterModel::Build(GameObject& root, const CharacterColors& colors) {
    if (CharacterModel* existing = root.GetComponent<CharacterModel>()) {
        existing->SetColors(colors);
        return *existing;
    }
    HumanoidRig::Build(root);
    CharacterModel& model = root.AddComponent<CharacterModel>();
    model.BuildBody(root);
    // Has to come after BuildBody, which fills the m_painted list that SetColors walks; the other
    // way round the body would be left without these materials.
    model.SetColors(colors);
    return model;
}

// Adds a full set of meshes and slot objects each time it runs, so it relies on Build calling it
// only for a new model. Every bone named in the two tables must exist in the rig, because the
// lookups are dereferenced directly.
void CharacterModel::BuildBody(GameObject& root) {
    const HumanoidRig rig = HumanoidRig::Build(root);
    // One material serves both eyes. Eyes and mouth stay out of m_painted, so repainting never
    // touches them.
    const auto eyes = character_model::MakeMaterial("Eyes", character_model::kEyeColor);
    const auto mouth = character_model::MakeMaterial("Mouth", character_model::kMouthColor);
    for (const character_model::LimbMesh& part : character_model::kParts) {
        GameObject& mesh =
            character_model::MakeChild(*rig.bone(part.bone), part.name, part.centre, part.euler);
        mesh.transform().SetLocalScale(part.size);
        MeshRenderer& renderer = mesh.AddComponent<MeshRenderer>(part.shape);
        if (part.paint == character_model::kEyes) {
            renderer.SetSharedMaterial(eyes);
        } else if (part.paint == character_model::kMouth) {
            renderer.SetSharedMaterial(mouth);
        } else {
            // No material is set yet; SetColors does that. The cast back to CharacterPaint holds
            // because the two negative markers were handled above.
            m_painted.push_back({Ref<MeshRenderer>(renderer), static_cast<CharacterPaint>(part.paint)});
        }
    }
    for (const CharacterSlot which : kSlots) {
        const character_model::SlotAnchor& anchor = character_model::kSlotAnchors[static_cast<size_t>(which)];
        character_model::MakeChild(*rig.bone(anchor.bone), std::string(SlotName(which)), anchor.position,
                                   anchor.euler);
    }
    // The left foot reuses the pose of the Feet row unchanged, which works because that row has no
    // sideways offset to mirror.
    const character_model::SlotAnchor& feet =
        character_model::kSlotAnchors[static_cast<size_t>(CharacterSlot::Feet)];
    character_model::MakeChild(*rig.bone(character_model::Bone::LeftFoot),
                               std::string(character_model::kLeftFootSlot), feet.position, feet.euler);
}

// Returns the cached object only while it still exists, still has the name and still sits below
// this model; otherwise it searches again and stores the result. The checks matter when an object
// is renamed, moved away or belongs to another character. A failed search stores null, so the next
// call searches anew. The type of the search parameter also picks the non-const overload of
// FindBelow.
Transform* CharacterModel::Remembered(Ref<Transform>& cache, const std::string_view name,
                                      Transform* (*search)(Transform&, std::string_view)) {
    Transform* found = cache.get();
    if (found == nullptr || found->gameObject().name() != name || found == &transform() ||
        !found->IsChildOf(transform())) {
        found = search(transform(), name);
        cache = found;
    }
    return found;
}

Transform* CharacterModel::slot(CharacterSlot which) {
    return Remembered(m_slots[static_cast<size_t>(which)], SlotName(which), character_model::FindBelow);
}

// A const model cannot refresh the cache, so this searches the hierarchy on each call.
const Transform* CharacterModel::slot(CharacterSlot which) const {
    return character_model::FindBelow(transform(), SlotName(which));
}

Transform* CharacterModel::LeftFootSlot() {
    return Remembered(m_leftFootSlot, character_model::kLeftFootSlot, character_model::FindBelow);
}

// An empty bone name ends the lookup before the value is used as an index into m_bones.
Transform* CharacterModel::bone(HumanBodyBones which) {
    const std::string_view name = HumanoidRig::BoneName(which);
    if (name.empty()) {
        return nullptr;
    }
    return Remembered(m_bones[static_cast<size_t>(which)], name, character_model::FindBelow);
}

void CharacterModel::DestroyChildren(Transform& slot) {
    // Detached and hidden at once, so the slot reads as empty before the destruction at frame end.
    while (!slot.children().empty()) {
        GameObject& child = slot.children().back()->gameObject();
        child.SetActive(false);
        // Detaching is what shortens the child list and lets the loop end.
        child.transform().SetParent(nullptr, false);
        Object::Destroy(child);
    }
}

// Hangs the given object itself in the slot, not a copy, and destroys what was worn there before.
// For Feet the object goes on the right foot and a copy of it on the left.
void CharacterModel::SetPiece(CharacterSlot which, GameObject& piece) {
    Transform* target = slot(which);
    // The slot object cannot be worn in itself, so that case is dropped along with a slot that was
    // not found.
    if (target == nullptr || &piece == &target->gameObject()) {
        return;
    }
    // Already the only piece there: going on would needlessly rebuild the left shoe for Feet.
    if (piece.transform().parent() == target && target->children().size() == 1) {
        return;
    }
    // Taken out first, because a piece that already hangs in this slot beside others would be
    // destroyed by ClearPiece.
    piece.transform().SetParent(nullptr, true);
    ClearPiece(which);
    piece.transform().SetParent(target, false);
    if (which != CharacterSlot::Feet) {
        return;
    }
    if (Transform* left = LeftFootSlot()) {
        GameObject& copy = GameObject::Instantiate(piece, left);
        // Gives both shoes the same name, whatever the copy was called.
        copy.SetName(piece.name());
        // Only the sideways offset is mirrored: a shoe at (0.02, 0, 0.01) on the right sits at
        // (-0.02, 0, 0.01) on the left. Rotation and scale are taken over as they are.
        const Vector3 p = piece.transform().localPosition();
        copy.transform().SetLocalPosition({-p.x, p.y, p.z});
        copy.transform().SetLocalRotation(piece.transform().localRotation());
        copy.transform().SetLocalScale(piece.transform().localScale());
    }
}

// The first child of the slot, or null when the slot is missing or empty. For Feet this is the
// right shoe.
GameObject* CharacterModel::piece(CharacterSlot which) {
    Transform* target = slot(which);
    if (target == nullptr || target->children().empty()) {
        return nullptr;
    }
    return &target->children().front()->gameObject();
}

void CharacterModel::ClearPiece(CharacterSlot which) {
    if (Transform* target = slot(which)) {
        DestroyChildren(*target);
    }
    // The left shoe hangs under its own object, so it has to be cleared separately or it would
    // stay on alone.
    if (which == CharacterSlot::Feet) {
        if (Transform* left = LeftFootSlot()) {
            DestroyChildren(*left);
        }
    }
}

void CharacterModel::SetColors(const CharacterColors& colors) {
    m_colors = colors;
    // Fresh materials each time: a copied character shares its original's until it is repainted.
    std::array<std::shared_ptr<Material>, kPaints.size()> materials;
    // One material per paint, shared by all meshes of that paint. The enum value is the index here
    // and in the loop below, so the paints must number from 0 without gaps.
    for (const CharacterPaint paint : kPaints) {
        materials[static_cast<size_t>(paint)] =
            character_model::MakeMaterial(PaintName(paint), m_colors[paint]);
    }
    for (const Painted& painted : m_painted) {
        // A body mesh that has been destroyed since leaves an empty reference and is skipped.
        if (MeshRenderer* renderer = painted.renderer.get()) {
            renderer->SetSharedMaterial(materials[static_cast<size_t>(painted.paint)]);
        }
    }
}

// Goes through SetColors with one entry changed, so the materials of the other paints are replaced
// as well, and a material fetched from a mesh earlier is no longer the one in use.
void CharacterModel::SetColor(CharacterPaint paint, const Color& color) {
    CharacterColors colors = m_colors;
    colors[paint] = color;
    SetColors(colors);
}

// Picks the meshes by their paint rather than by name, so anything in kParts painted kHair
// follows, the fringe included. The choice is kept in m_hairVisible for WriteState, and repainting
// does not change it.
void CharacterModel::SetHairVisible(bool visible) {
    m_hairVisible = visible;
    for (const Painted& painted : m_painted) {
        if (MeshRenderer* renderer = painted.renderer.get();
            renderer != nullptr && painted.paint == CharacterPaint::Hair) {
            renderer->gameObject().SetActive(visible);
        }
    }
}

void CharacterModel::WriteState(nlohmann::json& out) const {
    nlohmann::json colors = nlohmann::json::object();
    for (const CharacterPaint paint : kPaints) {
        colors[std::string(PaintName(paint))] = m_colors[paint].ToHexRGBA();
    }
    out["colors"] = std::move(colors);
    out["hairVisible"] = m_hairVisible;
    nlohmann::json pieces = nlohmann::json::object();
    // Empty slots are left out, so a character wearing nothing writes an empty object. The left
    // shoe is not listed, as it is only the copy of the piece under Feet.
    for (const CharacterSlot which : kSlots) {
        const Transform* target = slot(which);
        if (target != nullptr && !target->children().empty()) {
            pieces[std::string(SlotName(which))] = target->children().front()->gameObject().name();
        }
    }
    out["pieces"] = std::move(pieces);
}

}  // namespace sky
