/*
 * Builds a field on which several camera and input helpers can be tried together, and moves the
 * aircraft that one of them follows. BuildCameraHelpersScene creates the objects and wires the
 * helpers to them through their public fields. CircleFlight takes its centre from the object's
 * local position in Start, so the aircraft has to be parented and placed before that runs.
 */
#include "content/scenes/CameraHelpersScene.h"

#include <cmath>

#include "content/models/WeaponModels.h"
#include "content/scenes/MenuWidgets.h"
#include "controls/cameraMovements.h"
#include "controls/localcerto.h"
#include "controls/rotate1.h"
#include "controls/seguidor.h"
#include "controls/zk_FrameRate.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/Primitive.h"
#include "platform/engine/ui/Text.h"

namespace content {

namespace {
// Named inside, so the helpers stay apart from the other scenes compiled in the same batch.
namespace camera_helpers_scene {

using sky::Color;
using sky::GameObject;
using sky::Vector3;

// The cube's scale serves as its size, so `centre` and `size` read as world units. Each block gets
// a material of its own, so colouring one leaves the others alone.
GameObject& Block(const std::string& name, const Vector3& centre, const Vector3& size, const Color& color) {
    GameObject& block = sky::CreatePrimitive(sky::PrimitiveType::Cube);
    block.SetName(name);
    block.transform().SetPosition(centre);
    block.transform().SetLocalScale(size);
    auto material = sky::Material::Create(name);
    material->SetColor(color);
    block.GetComponent<sky::MeshRenderer>()->SetSharedMaterial(material);
    return block;
}

}  // namespace camera_helpers_scene
}  // namespace

// Keeps only x and z; the height is read back every frame, so it can be changed from outside
// during the flight.
void CircleFlight::Start() {
    const sky::Vector3 at = transform().localPosition();
    m_centerX = at.x;
    m_centerZ = at.z;
}

// Turns the angle into a point on the circle. With the default radius of 12, an angle of 0 gives
// the centre plus 12 on x, so the first update moves the object from the centre out to the rim. At
// 30 degrees a second a lap takes 12 seconds.
void CircleFlight::Update() {
    m_angle += degreesPerSecond * sky::Time::deltaTime();
    // The factor is pi / 180, as std::cos and std::sin take radians.
    const float radians = m_angle * 0.017453292f;
    const sky::Vector3 at = transform().localPosition();
    transform().SetLocalPosition(
        {m_centerX + std::cos(radians) * radius, at.y, m_centerZ + std::sin(radians) * radius});
    // The minus sign keeps the object's +Z along its path: at 90 degrees it is at the far z side
    // of the circle and moving towards -X, which is where a yaw of -90 points it.
    transform().SetLocalRotation(sky::Quat::Euler(0.0f, -m_angle, 0.0f));
}

void BuildCameraHelpersScene() {
    using namespace camera_helpers_scene;
    GameObject& sun = GameObject::Create("Directional Light");
    sun.transform().SetRotation(sky::Quat::Euler(50.0f, 25.0f, 0.0f));
    sun.AddComponent<sky::Light>().SetType(sky::LightType::Directional);
    Block("Floor", {-8.0f, -0.5f, 60.0f}, {90.0f, 1.0f, 110.0f}, {0.38f, 0.64f, 0.28f, 1.0f});

    // Nine crates, scattered over the field as the scene starts.
    localcerto& scatter = GameObject::Create("Scatter").AddComponent<localcerto>();
    for (int i = 0; i < localcerto::kPlaced; ++i) {
        // The casts keep this from being an integer division, which would give 0 for each crate.
        // With nine crates it runs from 0 to 8/9, so red falls from 0.9 to about 0.46 while green
        // and blue rise.
        const float hue = static_cast<float>(i) / static_cast<float>(localcerto::kPlaced);
        scatter.bot.emplace_back(Block("Crate" + std::to_string(i), {0.0f, 2.0f, 0.0f}, {2.0f, 4.0f, 2.0f},
                                       {0.9f - 0.5f * hue, 0.35f + 0.4f * hue, 0.2f + 0.6f * hue, 1.0f}));
    }

    // A model on a stand, turned by dragging it.
    Block("Stand", {-8.0f, 1.0f, 22.0f}, {1.6f, 2.0f, 1.6f}, {0.86f, 0.80f, 0.66f, 1.0f});
    GameObject& turntable = GameObject::Create("Turntable");
    // The stand's top is at 1.0 + 1.0 = 2.0, so the model's origin floats 0.6 above it.
    turntable.transform().SetPosition({-8.0f, 2.6f, 22.0f});
    turntable.transform().SetLocalScale({2.5f, 2.5f, 2.5f});
    turntable.transform().SetRotation(sky::Quat::Euler(0.0f, 90.0f, 0.0f));
    BuildWeaponModel(13, turntable.transform());
    sky::BoxCollider& grip = turntable.AddComponent<sky::BoxCollider>();
    grip.SetSize({0.4f, 0.5f, 1.2f});
    turntable.AddComponent<rotate1>();

    // A small aircraft circling overhead and its shadow on the ground below it.
    GameObject& overhead = GameObject::Create("Sky");
    GameObject& plane =
        Block("Aircraft", {0.0f, 0.0f, 0.0f}, {1.2f, 0.6f, 4.0f}, {0.85f, 0.20f, 0.18f, 1.0f});
    plane.transform().SetParent(&overhead.transform(), false);
    // Set after the parenting, as this local position is the centre that CircleFlight will read.
    // The parent stays at the origin, so it is the world position too.
    plane.transform().SetLocalPosition({-8.0f, 14.0f, 50.0f});
    plane.AddComponent<CircleFlight>();
    GameObject& ground = GameObject::Create("GroundLevel");
    // A child at local height kHeight comes out at world height 0.02. The shadow is 0.04 thick, so
    // it then rests on the floor, whose top is at -0.5 + 0.5 = 0.
    ground.transform().SetPosition({0.0f, -seguidor::kHeight + 0.02f, 0.0f});
    GameObject& shadow =
        Block("Shadow", {0.0f, 0.0f, 0.0f}, {1.6f, 0.04f, 4.2f}, {0.12f, 0.16f, 0.10f, 1.0f});
    shadow.transform().SetParent(&ground.transform(), false);
    seguidor& follower = GameObject::Create("Follower").AddComponent<seguidor>();
    follower.matriz = plane;
    follower.spawned = shadow;

    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.transform().SetPosition({-8.0f, 9.0f, 8.0f});
    cameraObject.transform().SetRotation(sky::Quat::Euler(18.0f, 0.0f, 0.0f));
    sky::Camera& camera = cameraObject.AddComponent<sky::Camera>();
    camera.SetClearFlags(sky::CameraClearFlags::SolidColor);
    camera.SetBackgroundColor({0.55f, 0.75f, 0.95f, 1.0f});
    cameraObject.AddComponent<cameraMovements>().speedMouse = 20.0f;

    GameObject& canvas = widgets::MakeCanvas("HelpersCanvas");
    sky::Text& rate =
        widgets::Label(canvas, "FrameRate", "", widgets::kTopLeft, {16.0f, -12.0f}, {240.0f, 34.0f}, 24);
    rate.SetAlignment(sky::TextAnchor::MiddleLeft);
    rate.SetFontStyle(sky::FontStyle::Bold);
    // The label starts out blank and is handed over here as the read-out's text.
    canvas.AddComponent<zk_FrameRate>().TextUI = rate;
    sky::Text& help = widgets::Label(
        canvas, "Help", "W A S D fly, Space rises, Shift sinks, mouse turns, wheel zooms; drag the rifle",
        widgets::kBottom, {0.0f, 12.0f}, {1100.0f, 30.0f}, 20);
    help.SetColor({1.0f, 1.0f, 1.0f, 0.9f});
}

}  // namespace content
