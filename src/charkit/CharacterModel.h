#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"
#include "platform/engine/Ref.h"
#include "platform/engine/animation/HumanoidRig.h"

namespace sky {

class GameObject;
class Material;
class MeshRenderer;
class Transform;

// Where clothes and gear hang on a character. Each slot is an empty child of a bone; a piece put
// there keeps its own local position, rotation and scale as its offset inside the slot.
//   Head      top of the head (hats; a hat usually hides the hair, see SetHairVisible)
//   Face      in front of the eyes (glasses, masks)
//   Torso     the chest's centre (shirts, vests); moves with the chest
//   Legs      the hips' centre (trousers, belts); moves with the hips
//   Feet      the right foot's sole; the model hangs a mirrored copy under the left foot too
//   Back      between the shoulder blades (backpacks, parachute packs)
//   RightHand the right palm, +Z along the fingers and +Y the back of the hand (the weapon's grip:
//             a gun modelled pointing along +Z points where the arm points)
//   LeftHand  the left palm, mirrored
enum class CharacterSlot { Head, Face, Torso, Legs, Feet, Back, RightHand, LeftHand };

// The painted regions of the body.
enum class CharacterPaint { Skin, Shirt, Trousers, Shoes, Hair };

struct CharacterColors {
    Color skin{0.93f, 0.72f, 0.55f, 1.0f};
    Color shirt{0.16f, 0.45f, 0.85f, 1.0f};
    Color trousers{0.22f, 0.26f, 0.34f, 1.0f};
    Color shoes{0.32f, 0.2f, 0.12f, 1.0f};
    Color hair{0.28f, 0.17f, 0.08f, 1.0f};

    Color& operator[](CharacterPaint paint);
    const Color& operator[](CharacterPaint paint) const;
};

// The look of a character: a jointed low-poly humanoid of flat-coloured primitives built on the
// engine's HumanoidRig (so an Animator below the same object drives it), the attachment slots for
// clothes and gear, and the body colours.
//
//   CharacterModel& model = CharacterModel::Build(characterObject, colors);
//   model.SetPiece(CharacterSlot::RightHand, rifleObject);
//   model.SetColor(CharacterPaint::Shirt, red);
//
// Every body mesh is a child of the bone it moves with; none carries a collider. A copy of the
// character (a template) finds its own bones, slots and pieces.
class CharacterModel final : public Behaviour {
public:
    static constexpr std::array<CharacterSlot, 8> kSlots = {
        CharacterSlot::Head, CharacterSlot::Face, CharacterSlot::Torso,     CharacterSlot::Legs,
        CharacterSlot::Feet, CharacterSlot::Back, CharacterSlot::RightHand, CharacterSlot::LeftHand,
    };
    static constexpr std::array<CharacterPaint, 5> kPaints = {
        CharacterPaint::Skin,  CharacterPaint::Shirt, CharacterPaint::Trousers,
        CharacterPaint::Shoes, CharacterPaint::Hair,
    };
    // The character's height standing (the top of the hair), for capsules and cameras.
    static constexpr float kHeight = 1.9f;

    CharacterModel() = default;

    // Builds the rig, the body meshes and the slots under `root` and adds the model to it. On an
    // object that has a model already, repaints it and returns it.
    static CharacterModel& Build(GameObject& root, const CharacterColors& colors = {});

    // "Slot_Head", "Slot_Face", ...: the names of the slots' objects.
    static std::string_view SlotName(CharacterSlot slot);
    // "Skin", "Shirt", ...
    static std::string_view PaintName(CharacterPaint paint);

    Transform* slot(CharacterSlot which);
    const Transform* slot(CharacterSlot which) const;
    Transform* bone(HumanBodyBones which);

    // Hangs `piece` in the slot, destroying the piece that hung there. For Feet a mirrored copy of
    // the piece also goes under the left foot.
    void SetPiece(CharacterSlot which, GameObject& piece);
    // The piece in the slot, or null.
    GameObject* piece(CharacterSlot which);
    // Destroys the slot's piece (both shoes for Feet). Nothing hangs there afterwards.
    void ClearPiece(CharacterSlot which);

    const CharacterColors& colors() const { return m_colors; }
    void SetColors(const CharacterColors& colors);
    void SetColor(CharacterPaint paint, const Color& color);
    // The hair meshes (a hat or a helmet usually hides them).
    bool hairVisible() const { return m_hairVisible; }
    void SetHairVisible(bool visible);

    std::string TypeName() const override { return "CharacterModel"; }
    void WriteState(nlohmann::json& out) const override;

private:
    struct Painted {
        Ref<MeshRenderer> renderer;
        CharacterPaint paint = CharacterPaint::Skin;
    };

    void BuildBody(GameObject& root);
    Transform* LeftFootSlot();
    // The object named `name` below the model, remembered in `cache`: searched for again only when the
    // remembered one is gone, renamed or moved out of the model.
    Transform* Remembered(Ref<Transform>& cache, std::string_view name,
                          Transform* (*search)(Transform&, std::string_view));
    static void DestroyChildren(Transform& slot);

    CharacterColors m_colors;
    bool m_hairVisible = true;
    std::vector<Painted> m_painted;
    std::array<Ref<Transform>, HumanoidRig::kBoneSlots> m_bones;
    std::array<Ref<Transform>, kSlots.size()> m_slots;
    Ref<Transform> m_leftFootSlot;
};

}  // namespace sky
