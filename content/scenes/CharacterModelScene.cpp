#include "content/scenes/CharacterModelScene.h"

#include "charkit/CharacterModel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Transform.h"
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
using sky::HumanBodyBones;
using sky::Vector3;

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

void Add(GameObject& piece, GameObject& part) {
    part.transform().SetParent(&piece.transform(), false);
}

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
    Add(cap, Block(sky::PrimitiveType::Cube, color, {0.0f, -0.02f, 0.16f}, {0.22f, 0.015f, 0.1f}));
    return cap;
}

GameObject& Glasses() {
    GameObject& glasses = Piece("Glasses");
    const sky::Color black{0.05f, 0.05f, 0.06f, 1.0f};
    Add(glasses, Block(sky::PrimitiveType::Cube, black, {-0.05f, 0.0f, 0.0f}, {0.07f, 0.045f, 0.015f}));
    Add(glasses, Block(sky::PrimitiveType::Cube, black, {0.05f, 0.0f, 0.0f}, {0.07f, 0.045f, 0.015f}));
    Add(glasses, Block(sky::PrimitiveType::Cube, black, {0.0f, 0.01f, 0.0f}, {0.2f, 0.012f, 0.012f}));
    return glasses;
}

GameObject& Backpack() {
    GameObject& pack = Piece("Backpack");
    const sky::Color olive{0.35f, 0.42f, 0.2f, 1.0f};
    Add(pack, Block(sky::PrimitiveType::Cube, olive, {0.0f, -0.05f, -0.08f}, {0.3f, 0.36f, 0.16f}));
    Add(pack, Block(sky::PrimitiveType::Cube, {0.28f, 0.33f, 0.15f, 1.0f}, {0.0f, -0.15f, -0.17f},
                    {0.24f, 0.14f, 0.05f}));
    return pack;
}

void Pose(CharacterModel& model, HumanBodyBones bone, const Vector3& euler) {
    model.bone(bone)->SetLocalRotation(sky::Quat::Euler(euler.x, euler.y, euler.z));
}

CharacterModel& Character(const char* name, float x, float yaw, const CharacterColors& colors) {
    GameObject& root = GameObject::Create(name);
    root.transform().SetPosition({x, 0.0f, 0.0f});
    root.transform().SetRotation(sky::Quat::Euler(0.0f, yaw, 0.0f));
    return CharacterModel::Build(root, colors);
}

}  // namespace character_scene
}  // namespace

void BuildCharacterModelScene() {
    using namespace character_scene;
    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.transform().SetPosition({0.0f, 1.6f, 5.2f});
    cameraObject.transform().SetRotation(sky::Quat::Euler(10.0f, 180.0f, 0.0f));
    sky::Camera& camera = cameraObject.AddComponent<sky::Camera>();
    camera.SetClearFlags(sky::CameraClearFlags::SolidColor);
    camera.SetBackgroundColor({0.55f, 0.75f, 0.95f, 1.0f});
    camera.SetFieldOfView(50.0f);

    GameObject& sun = GameObject::Create("Directional Light");
    sun.transform().SetRotation(sky::Quat::Euler(45.0f, 150.0f, 0.0f));
    sun.AddComponent<sky::Light>().SetType(sky::LightType::Directional);

    Block(sky::PrimitiveType::Cube, {0.36f, 0.62f, 0.26f, 1.0f}, {0.0f, -0.05f, 0.0f}, {14.0f, 0.1f, 8.0f});

    // Standing at rest.
    Character("Standing", -2.4f, 10.0f, {});

    // Walking, with a cap and glasses.
    CharacterColors walker;
    walker.shirt = {0.85f, 0.2f, 0.2f, 1.0f};
    walker.trousers = {0.2f, 0.3f, 0.55f, 1.0f};
    walker.skin = {0.62f, 0.43f, 0.3f, 1.0f};
    walker.hair = {0.08f, 0.06f, 0.05f, 1.0f};
    CharacterModel& walking = Character("Walking", -0.8f, -20.0f, walker);
    walking.SetPiece(CharacterSlot::Head, Cap({0.95f, 0.75f, 0.1f, 1.0f}));
    walking.SetHairVisible(false);
    walking.SetPiece(CharacterSlot::Face, Glasses());
    Pose(walking, HumanBodyBones::LeftUpperArm, {0.0f, 0.0f, 75.0f});
    Pose(walking, HumanBodyBones::RightUpperArm, {0.0f, 0.0f, -75.0f});
    Pose(walking, HumanBodyBones::LeftUpperLeg, {-25.0f, 0.0f, 0.0f});
    Pose(walking, HumanBodyBones::LeftLowerLeg, {20.0f, 0.0f, 0.0f});
    Pose(walking, HumanBodyBones::RightUpperLeg, {20.0f, 0.0f, 0.0f});
    Pose(walking, HumanBodyBones::RightLowerLeg, {30.0f, 0.0f, 0.0f});

    // Aiming a rifle, with a backpack.
    CharacterColors soldier;
    soldier.shirt = {0.3f, 0.4f, 0.22f, 1.0f};
    soldier.trousers = {0.42f, 0.36f, 0.25f, 1.0f};
    soldier.shoes = {0.12f, 0.1f, 0.08f, 1.0f};
    soldier.hair = {0.85f, 0.7f, 0.35f, 1.0f};
    CharacterModel& aiming = Character("Aiming", 0.8f, 30.0f, soldier);
    aiming.SetPiece(CharacterSlot::RightHand, Rifle());
    aiming.SetPiece(CharacterSlot::Back, Backpack());
    Pose(aiming, HumanBodyBones::RightUpperArm, {0.0f, -80.0f, -10.0f});
    Pose(aiming, HumanBodyBones::RightLowerArm, {0.0f, -10.0f, 0.0f});
    Pose(aiming, HumanBodyBones::LeftUpperArm, {0.0f, 60.0f, -10.0f});
    Pose(aiming, HumanBodyBones::LeftLowerArm, {0.0f, 60.0f, 0.0f});

    // Crouching.
    CharacterColors crouch;
    crouch.shirt = {0.95f, 0.6f, 0.15f, 1.0f};
    crouch.trousers = {0.15f, 0.15f, 0.18f, 1.0f};
    crouch.hair = {0.6f, 0.2f, 0.1f, 1.0f};
    CharacterModel& crouching = Character("Crouching", 2.4f, -25.0f, crouch);
    crouching.bone(HumanBodyBones::Hips)->SetLocalPosition({0.0f, 0.62f, 0.0f});
    Pose(crouching, HumanBodyBones::Spine, {20.0f, 0.0f, 0.0f});
    Pose(crouching, HumanBodyBones::LeftUpperLeg, {-80.0f, 0.0f, 0.0f});
    Pose(crouching, HumanBodyBones::LeftLowerLeg, {100.0f, 0.0f, 0.0f});
    Pose(crouching, HumanBodyBones::RightUpperLeg, {-40.0f, 0.0f, 0.0f});
    Pose(crouching, HumanBodyBones::RightLowerLeg, {125.0f, 0.0f, 0.0f});
    Pose(crouching, HumanBodyBones::LeftUpperArm, {0.0f, 0.0f, 70.0f});
    Pose(crouching, HumanBodyBones::RightUpperArm, {0.0f, 0.0f, -70.0f});
}

}  // namespace content
