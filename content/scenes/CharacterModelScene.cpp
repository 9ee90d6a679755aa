/*
 * Sets up a still line-up of characters, each held in one state of the shared animation
 * controller. For each one, Character builds the coloured body, gear made of boxes is hung in its
 * slots, and Animate attaches the animator, whose parameters then pick the pose. Gear pieces are
 * modelled about their own origin with +Z as the front, so a slot can carry them without further
 * offsets here.
 */
#include "content/scenes/CharacterModelScene.h"

#include <string>

#include "charkit/CharacterAnimator.h"
#include "charkit/CharacterModel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Transform.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"

namespace content {

namespace {
// Named inside, so the helpers stay apart from other sources compiled in the same batch.
namespace character_scene {

using sky::CharacterColors;
using sky::CharacterModel;
using sky::CharacterSlot;
using sky::GameObject;
using sky::Vector3;

// Sets local values, so a block that Add later parents keeps them as its offset within the piece.
// The lawn has no parent, so there they are world values. Angles are in degrees and default to no
// turn.
GameObject& Block(sky::PrimitiveType shape, const sky::Color& color, const Vector3& position,
                  const Vector3& scale, const Vector3& euler = {}) {
    GameObject& object = sky::CreatePrimitive(shape);
    object.transform().SetLocalPosition(position);
    object.transform().SetLocalScale(scale);
    object.transform().SetLocalRotation(sky::Quat::Euler(euler.x, euler.y, euler.z));
    auto material = sky::Material::Create("Prop");
    material->SetColor(color);
    object.GetComponent<sky::MeshRenderer>()->SetSharedMaterial(material);
    return object;
}

// A small gear piece made of boxes under one empty object, ready to hang in a slot.
GameObject& Piece(const char* name) {
    return GameObject::Create(name);
}

// The false keeps the part's local position, rotation and scale as they are, now measured from the
// piece. The piece can thus be moved into a slot as a whole.
void Add(GameObject& piece, GameObject& part) {
    part.transform().SetParent(&piece.transform(), false);
}

// The boxes run along +Z and overlap by 0.02 so that no gap shows: the stock from -0.23 to -0.01,
// the body from -0.03 to 0.47 and the barrel from 0.45 to 0.75. The last box hangs below the body,
// tilted by 15 degrees.
GameObject& Rifle() {
    GameObject& rifle = Piece("Rifle");
    const sky::Color dark{0.18f, 0.18f, 0.2f, 1.0f};
    const sky::Color wood{0.45f, 0.28f, 0.14f, 1.0f};
    Add(rifle, Block(sky::PrimitiveType::Cube, dark, {0.0f, 0.03f, 0.22f}, {0.05f, 0.07f, 0.5f}));
    Add(rifle, Block(sky::PrimitiveType::Cube, dark, {0.0f, 0.04f, 0.6f}, {0.025f, 0.025f, 0.3f}));
    Add(rifle, Block(sky::PrimitiveType::Cube, wood, {0.0f, -0.02f, -0.12f}, {0.045f, 0.1f, 0.22f}));
    Add(rifle, Block(sky::PrimitiveType::Cube, dark, {0.0f, -0.06f, 0.2f}, {0.035f, 0.12f, 0.05f},
                     {15.0f, 0.0f, 0.0f}));
    return rifle;
}

GameObject& Cap(const sky::Color& color) {
    GameObject& cap = Piece("Cap");
    Add(cap, Block(sky::PrimitiveType::Cube, color, {0.0f, 0.0f, 0.0f}, {0.24f, 0.06f, 0.25f}));
    // The brim starts at z = 0.11, inside the crown's front face at 0.125, and reaches forward to
    // 0.21.
    Add(cap, Block(sky::PrimitiveType::Cube, color, {0.0f, -0.02f, 0.16f}, {0.22f, 0.015f, 0.1f}));
    return cap;
}

GameObject& Glasses() {
    GameObject& glasses = Piece("Glasses");
    const sky::Color black{0.05f, 0.05f, 0.06f, 1.0f};
    Add(glasses, Block(sky::PrimitiveType::Cube, black, {-0.05f, 0.0f, 0.0f}, {0.07f, 0.045f, 0.015f}));
    Add(glasses, Block(sky::PrimitiveType::Cube, black, {0.05f, 0.0f, 0.0f}, {0.07f, 0.045f, 0.015f}));
    // The lenses leave a gap of 0.03 between them. This bar bridges it and runs 0.015 past the
    // outer edge of each lens.
    Add(glasses, Block(sky::PrimitiveType::Cube, black, {0.0f, 0.01f, 0.0f}, {0.2f, 0.012f, 0.012f}));
    return glasses;
}

GameObject& Backpack() {
    GameObject& pack = Piece("Backpack");
    const sky::Color olive{0.35f, 0.42f, 0.2f, 1.0f};
    // Ends at z = 0, so the whole pack lies behind the slot's origin. The pocket below sinks 0.015
    // into its rear face at -0.16.
    Add(pack, Block(sky::PrimitiveType::Cube, olive, {0.0f, -0.05f, -0.08f}, {0.3f, 0.36f, 0.16f}));
    Add(pack, Block(sky::PrimitiveType::Cube, {0.28f, 0.33f, 0.15f, 1.0f}, {0.0f, -0.15f, -0.17f},
                    {0.24f, 0.14f, 0.05f}));
    return pack;
}

// Places the root before the model is built on it. A yaw of 0 faces +Z, towards this scene's
// camera, so the small yaws used below turn the characters slightly aside.
CharacterModel& Character(const char* name, const Vector3& position, float yaw,
                          const CharacterColors& colors) {
    GameObject& root = GameObject::Create(name);
    root.transform().SetPosition(position);
    root.transform().SetRotation(sky::Quat::Euler(0.0f, yaw, 0.0f));
    return CharacterModel::Build(root, colors);
}

// The character's animator on the model, playing the shared character controller.
sky::Animator& Animate(CharacterModel& model) {
    // Attach works on the model's own object, so the model has to be built first. The caller sets
    // the pose on the animator returned here.
    return *sky::CharacterAnimator::Attach(model.gameObject()).animator();
}

// Fills in the four colours that vary here; anything else in CharacterColors keeps its default.
CharacterColors Outfit(const sky::Color& shirt, const sky::Color& trousers, const sky::Color& skin,
                       const sky::Color& hair) {
    CharacterColors colors;
    colors.shirt = shirt;
    colors.trousers = trousers;
    colors.skin = skin;
    colors.hair = hair;
    return colors;
}

}  // namespace character_scene
}  // namespace

void BuildCharacterModelScene() {
    using namespace character_scene;
    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.transform().SetPosition({0.0f, 2.0f, 6.5f});
    // Turned round to look along -Z and tilted 10 degrees down. Over the 6.5 units to the front
    // row the view drops about 1.15, from 2.0 to 0.85, so it centres on the bodies.
    cameraObject.transform().SetRotation(sky::Quat::Euler(10.0f, 180.0f, 0.0f));
    sky::Camera& camera = cameraObject.AddComponent<sky::Camera>();
    camera.SetClearFlags(sky::CameraClearFlags::SolidColor);
    camera.SetBackgroundColor({0.55f, 0.75f, 0.95f, 1.0f});
    camera.SetFieldOfView(50.0f);

    GameObject& sun = GameObject::Create("Directional Light");
    sun.transform().SetRotation(sky::Quat::Euler(45.0f, 150.0f, 0.0f));
    sun.AddComponent<sky::Light>().SetType(sky::LightType::Directional);

    // The slab is 0.1 thick with its centre at -0.05, which puts the top at 0, where the standing
    // characters have their feet.
    Block(sky::PrimitiveType::Cube, {0.36f, 0.62f, 0.26f, 1.0f}, {0.0f, -0.05f, 0.0f}, {14.0f, 0.1f, 8.0f});

    using A = sky::CharacterAnimator;
    const sky::Color fair{0.95f, 0.76f, 0.6f, 1.0f};
    const sky::Color brown{0.62f, 0.43f, 0.3f, 1.0f};
    const sky::Color dark{0.4f, 0.27f, 0.18f, 1.0f};
    const sky::Color black{0.08f, 0.06f, 0.05f, 1.0f};
    const sky::Color blond{0.85f, 0.7f, 0.35f, 1.0f};
    const sky::Color ginger{0.6f, 0.2f, 0.1f, 1.0f};
    const sky::Color denim{0.2f, 0.3f, 0.55f, 1.0f};
    const sky::Color khaki{0.42f, 0.36f, 0.25f, 1.0f};
    const sky::Color charcoal{0.15f, 0.15f, 0.18f, 1.0f};

    // The front row walks the locomotion blend: standing, walking, running, crouching, aiming.
    CharacterModel& idle = Character("Idle", {-2.8f, 0.0f, 0.0f}, 10.0f, {});
    // No parameter is set, so this one shows the controller's resting state, in the default
    // colours.
    Animate(idle);

    CharacterModel& walker = Character("Walking", {-1.4f, 0.0f, 0.0f}, -25.0f,
                                       Outfit({0.85f, 0.2f, 0.2f, 1.0f}, denim, brown, black));
    walker.SetPiece(CharacterSlot::Head, Cap({0.95f, 0.75f, 0.1f, 1.0f}));
    // The cap takes up the same place on the head, and the hair would show through it.
    walker.SetHairVisible(false);
    walker.SetPiece(CharacterSlot::Face, Glasses());
    // The forward value picks the place in the blend: 1 walks here, and 2 makes the next character
    // run.
    Animate(walker).SetFloat(std::string(A::kForward), 1.0f);

    CharacterModel& runner = Character("Running", {0.0f, 0.0f, 0.0f}, 60.0f,
                                       Outfit({0.95f, 0.6f, 0.15f, 1.0f}, charcoal, fair, ginger));
    runner.SetPiece(CharacterSlot::Back, Backpack());
    Animate(runner).SetFloat(std::string(A::kForward), 2.0f);

    CharacterModel& croucher = Character("Crouching", {1.4f, 0.0f, 0.0f}, -20.0f,
                                         Outfit({0.55f, 0.25f, 0.65f, 1.0f}, khaki, dark, black));
    sky::Animator& crouch = Animate(croucher);
    crouch.SetBool(std::string(A::kCrouch), true);
    // A small speed on top of the crouch flag.
    crouch.SetFloat(std::string(A::kSpeed), 0.4f);

    CharacterModel& soldier =
        Character("Aiming", {2.8f, 0.0f, 0.0f}, 25.0f, Outfit({0.3f, 0.4f, 0.22f, 1.0f}, khaki, fair, blond));
    soldier.SetPiece(CharacterSlot::RightHand, Rifle());
    soldier.SetPiece(CharacterSlot::Back, Backpack());
    sky::Animator& aim = Animate(soldier);
    // Both flags are set for this pose: one for having a weapon in hand, the other for raising it.
    // The vertical value then tilts the aim.
    aim.SetBool(std::string(A::kIsEquipped), true);
    aim.SetBool(std::string(A::kAim), true);
    aim.SetFloat(std::string(A::kAimVertical), 10.0f);

    // The back row: the descent and a fallen character.
    CharacterModel& diver = Character("Skydiving", {-2.2f, 2.1f, -2.5f}, 0.0f,
                                      Outfit({0.1f, 0.65f, 0.7f, 1.0f}, charcoal, brown, dark));
    // The position above lifts this character 2.1 off the lawn, and the next one 1.6, as both are
    // shown in the air.
    Animate(diver).SetBool(std::string(A::kSkydive), true);

    CharacterModel& jumper = Character("Parachuting", {0.3f, 1.6f, -2.5f}, 0.0f,
                                       Outfit({0.9f, 0.9f, 0.85f, 1.0f}, denim, fair, ginger));
    Animate(jumper).SetBool(std::string(A::kParachute), true);

    CharacterModel& fallen = Character("Dead", {2.4f, 0.0f, -2.5f}, -70.0f,
                                       Outfit({0.7f, 0.15f, 0.3f, 1.0f}, charcoal, dark, black));
    // A trigger, unlike the flags above, is fired once and not held.
    Animate(fallen).SetTrigger(std::string(A::kIsDead));
}

}  // namespace content
