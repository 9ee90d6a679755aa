/*
 * Scenes with a fixed load for the renderer are built here: thirty characters made of primitives,
 * five hundred loot items, a zone ring and a busy HUD. The world helpers take an origin, so the
 * same crowd can stand at the world's zero on a plain ground or on the island's first landing
 * area. The HUD is the same in both, and a third scene has nothing but the camera. Loot is drawn
 * from sky::Random, so its layout depends on the generator's state.
 */
#include "content/scenes/RenderBenchScene.h"

#include "content/island/IslandBuilder.h"

#include <cmath>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/LineRenderer.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/Primitive.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"

namespace content {

namespace {

// Also divides the circle the characters stand on, so a new count stays evenly spaced: 30 gives
// one every 12 degrees.
constexpr int kCharacters = 30;
constexpr int kLoot = 500;
constexpr float kPi = 3.14159265358979f;

// The camera keeps its place relative to the origin. From 12 up and 28 back at a pitch of 22
// degrees, the view meets the origin's level about 1.7 beyond it. It is returned so that a scene
// can still adjust it.
sky::Camera& MakeCamera(const sky::Vector3& origin = sky::Vector3{0.0f}) {
    sky::GameObject& cameraObject = sky::GameObject::Create("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.transform().SetPosition(origin + sky::Vector3{0.0f, 12.0f, -28.0f});
    cameraObject.transform().SetRotation(sky::Quat::Euler(22.0f, 0.0f, 0.0f));
    return cameraObject.AddComponent<sky::Camera>();
}

// Position and scale are local to the parent. With a null parent the object stays at the scene's
// root, where local and world values are the same.
sky::GameObject& Shape(const sky::PrimitiveType type, sky::Transform* parent, const sky::Vector3& position,
                       const sky::Vector3& scale, const sky::Color& color) {
    sky::GameObject& object = sky::CreatePrimitive(type);
    if (parent != nullptr) {
        object.transform().SetParent(parent, false);
    }
    object.transform().SetLocalPosition(position);
    object.transform().SetLocalScale(scale);
    object.GetComponent<sky::MeshRenderer>()->material()->SetColor(color);
    return object;
}

// Ten primitives under one root make a character, so thirty of them add 300 renderers. The parts
// are placed in the root's space with the feet at y = 0, and moving the root moves them all.
void MakeCharacter(const int index, const sky::Vector3& origin) {
    sky::GameObject& root = sky::GameObject::Create("Character " + std::to_string(index));
    const float angle = 2.0f * kPi * static_cast<float>(index) / kCharacters;
    // The circle has a radius of 14 and its centre is 6 ahead of the origin: index 0 stands at
    // {14, 0, 6} and index 15, half a turn on, at {-14, 0, 6}.
    root.transform().SetPosition(origin +
                                 sky::Vector3{std::cos(angle) * 14.0f, 0.0f, std::sin(angle) * 14.0f + 6.0f});
    sky::Transform* t = &root.transform();
    const sky::Color skin{0.9f, 0.75f, 0.6f, 1.0f};
    // Red climbs from 0.20 to 0.38 over ten steps and then starts again, so characters 3, 13 and
    // 23 wear the same suit colour.
    const sky::Color suit{0.2f + 0.02f * static_cast<float>(index % 10), 0.35f, 0.25f, 1.0f};
    const sky::Color dark{0.15f, 0.15f, 0.15f, 1.0f};
    Shape(sky::PrimitiveType::Capsule, t, {0.0f, 1.3f, 0.0f}, {0.7f, 0.45f, 0.45f}, suit);
    Shape(sky::PrimitiveType::Sphere, t, {0.0f, 2.2f, 0.0f}, {0.45f, 0.45f, 0.45f}, skin);
    Shape(sky::PrimitiveType::Cylinder, t, {-0.2f, 0.45f, 0.0f}, {0.22f, 0.45f, 0.22f}, dark);
    Shape(sky::PrimitiveType::Cylinder, t, {0.2f, 0.45f, 0.0f}, {0.22f, 0.45f, 0.22f}, dark);
    Shape(sky::PrimitiveType::Cylinder, t, {-0.5f, 1.4f, 0.0f}, {0.16f, 0.4f, 0.16f}, suit);
    Shape(sky::PrimitiveType::Cylinder, t, {0.5f, 1.4f, 0.0f}, {0.16f, 0.4f, 0.16f}, suit);
    Shape(sky::PrimitiveType::Sphere, t, {-0.5f, 0.95f, 0.1f}, {0.15f, 0.15f, 0.15f}, skin);
    Shape(sky::PrimitiveType::Sphere, t, {0.5f, 0.95f, 0.1f}, {0.15f, 0.15f, 0.15f}, skin);
    // A thin box reaching forward from z = 0.1 to 0.9, on the right; the next one sits behind the
    // torso.
    Shape(sky::PrimitiveType::Cube, t, {0.35f, 1.1f, 0.5f}, {0.1f, 0.15f, 0.8f}, dark);
    Shape(sky::PrimitiveType::Cube, t, {0.0f, 1.4f, -0.35f}, {0.5f, 0.6f, 0.25f}, suit);
}

void MakeLoot(const sky::Vector3& origin) {
    for (int i = 0; i < kLoot; ++i) {
        const float x = sky::Random::Range(-40.0f, 40.0f);
        const float z = sky::Random::Range(-10.0f, 60.0f);
        // One item in three is a cylinder, starting with item 0: 167 cylinders and 333 cubes out
        // of 500.
        const bool crate = i % 3 != 0;
        // Values in braces are evaluated from left to right, so the draws come in a fixed order
        // and an equal generator state gives equal colours.
        const sky::Color color{sky::Random::Range(0.3f, 1.0f), sky::Random::Range(0.3f, 1.0f),
                               sky::Random::Range(0.1f, 0.6f), 1.0f};
        // A cylinder is two units tall at scale 1 and a cube one, so 0.25 and 0.5 both give an
        // item half a unit high. Centred at 0.25, either kind rests on the origin's level.
        sky::GameObject& item =
            Shape(crate ? sky::PrimitiveType::Cube : sky::PrimitiveType::Cylinder, nullptr,
                  origin + sky::Vector3{x, 0.25f, z}, {0.5f, crate ? 0.5f : 0.25f, 0.5f}, color);
        item.SetName("Loot " + std::to_string(i));
        // Turned about the vertical only, which keeps the base flat on the ground.
        item.transform().SetRotation(sky::Quat::Euler(0.0f, sky::Random::Range(0.0f, 360.0f), 0.0f));
    }
}

void MakeZoneEdge(const sky::Vector3& origin) {
    sky::LineRenderer& line = sky::GameObject::Create("Safe Zone").AddComponent<sky::LineRenderer>();
    std::vector<sky::Vector3> ring;
    for (int i = 0; i < 64; ++i) {
        const float a = 2.0f * kPi * static_cast<float>(i) / 64.0f;
        // Points lie on a circle of radius 35 centred 20 ahead, raised by 0.1 so the ground does
        // not swallow the line. With 64 points each segment is about 3.4 long.
        ring.push_back(origin + sky::Vector3{std::cos(a) * 35.0f, 0.1f, std::sin(a) * 35.0f + 20.0f});
    }
    line.SetPositions(std::move(ring));
    // The last point is at 354.4 degrees and the first is not repeated, so the loop draws the
    // closing segment. Without it the ring would have a gap.
    line.SetLoop(true);
    line.SetWidth(0.6f, 0.6f);
    line.SetColors({0.2f, 0.5f, 1.0f, 0.8f}, {0.2f, 0.5f, 1.0f, 0.8f});
}

// Pivot and anchor are one point, so a position is measured from the parent's edge to the same
// edge of the widget, and the size does not depend on the parent.
sky::GameObject& Widget(sky::GameObject& parent, const std::string& name, const sky::Vector2& anchor,
                        const sky::Vector2& position, const sky::Vector2& size) {
    sky::GameObject& object = sky::GameObject::Create(name);
    object.transform().SetParent(&parent.transform(), false);
    sky::RectTransform& rect = object.AddComponent<sky::RectTransform>();
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot(anchor);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return object;
}

sky::Text& Label(sky::GameObject& parent, const std::string& name, const sky::Vector2& anchor,
                 const sky::Vector2& position, const sky::Vector2& size, const std::string& text,
                 const int fontSize) {
    sky::Text& label = Widget(parent, name, anchor, position, size).AddComponent<sky::Text>(text);
    label.SetFontSize(fontSize);
    label.SetRaycastTarget(false);
    return label;
}

void MakeInterface() {
    sky::GameObject& canvas = sky::GameObject::Create("HUD");
    canvas.AddComponent<sky::RectTransform>();
    canvas.AddComponent<sky::Canvas>();
    sky::CanvasScaler& scaler = canvas.AddComponent<sky::CanvasScaler>();
    scaler.SetUiScaleMode(sky::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({1280.0f, 720.0f});

    // Anchored at the top right, so negative positions go inwards. The tags in this and the
    // following texts make the text layout handle several styles within a line.
    Label(canvas, "Alive", {1.0f, 1.0f}, {-20.0f, -20.0f}, {200.0f, 30.0f}, "<b>28</b> alive", 22);
    Label(canvas, "Kills", {1.0f, 1.0f}, {-20.0f, -50.0f}, {200.0f, 30.0f}, "<color=#ffcc00>3</color> kills",
          20);
    // The size tag lifts the time to 24 inside a label of 20.
    Label(canvas, "Zone", {0.5f, 1.0f}, {0.0f, -20.0f}, {400.0f, 30.0f},
          "Zone closing in <b><size=24>0:42</size></b>", 20);
    // Rows are 22 high and 22 apart, so they stack without gaps from -200 down to -354.
    for (int i = 0; i < 8; ++i) {
        Label(canvas, "Feed " + std::to_string(i), {0.0f, 1.0f},
              {20.0f, -200.0f - 22.0f * static_cast<float>(i)}, {360.0f, 22.0f},
              "<color=#ff6666>Player" + std::to_string(i) + "</color> <i>eliminated</i> <b>Bot" +
                  std::to_string(i) + "</b>",
              16);
    }
    // Health and armour bars.
    for (int i = 0; i < 2; ++i) {
        // The bars start at 40 and 66 and are 20 high, which leaves 6 between them.
        const float y = 40.0f + 26.0f * static_cast<float>(i);
        Widget(canvas, "Bar back", {0.5f, 0.0f}, {0.0f, y}, {400.0f, 20.0f})
            .AddComponent<sky::Image>()
            .SetColor({0.0f, 0.0f, 0.0f, 0.5f});
        // Created after its back, so it is drawn on top of it. The two have the same rect, and the
        // fill amount does the shortening: 0.8 of 400 shows 320 units.
        sky::Image& fill =
            Widget(canvas, "Bar", {0.5f, 0.0f}, {0.0f, y}, {400.0f, 20.0f}).AddComponent<sky::Image>();
        fill.SetColor(i == 0 ? sky::Color{0.2f, 0.9f, 0.3f, 1.0f} : sky::Color{0.3f, 0.6f, 1.0f, 1.0f});
        fill.SetType(sky::Image::Type::Filled);
        fill.SetFillMethod(sky::Image::FillMethod::Horizontal);
        fill.SetFillAmount(i == 0 ? 0.8f : 0.45f);
    }
    Widget(canvas, "Minimap", {1.0f, 0.0f}, {-20.0f, 20.0f}, {200.0f, 200.0f})
        .AddComponent<sky::RawImage>("minimap")
        .SetColor({0.3f, 0.4f, 0.3f, 0.8f});
    sky::Image& cooldown =
        Widget(canvas, "Grenade", {1.0f, 0.0f}, {-240.0f, 20.0f}, {60.0f, 60.0f}).AddComponent<sky::Image>();
    cooldown.SetType(sky::Image::Type::Filled);
    cooldown.SetFillAmount(0.6f);
    for (int i = 0; i < 6; ++i) {
        // Steps of 110 with a width of 100 leave gaps of 10; the sixth button ends at x = 670.
        sky::GameObject& button = Widget(canvas, "Button " + std::to_string(i), {0.0f, 0.0f},
                                         {20.0f + 110.0f * static_cast<float>(i), 100.0f}, {100.0f, 40.0f});
        button.AddComponent<sky::Image>().SetColor({0.15f, 0.15f, 0.2f, 0.8f});
        button.AddComponent<sky::Button>();
        sky::Text& text = Label(button, "Text", {0.5f, 0.5f}, {0.0f, 0.0f}, {100.0f, 40.0f},
                                "Slot " + std::to_string(i + 1), 16);
        text.SetAlignment(sky::TextAnchor::MiddleCenter);
    }
    sky::GameObject& slider = Widget(canvas, "Sensitivity", {0.0f, 0.0f}, {20.0f, 160.0f}, {200.0f, 16.0f});
    slider.AddComponent<sky::Image>().SetColor({0.4f, 0.4f, 0.4f, 1.0f});
    slider.AddComponent<sky::Slider>().SetValue(0.5f);
    // Starts 20 to the right of the slider's end. At 156 and 24 high its middle is at 168, the
    // same as that of the 16 high slider at 160.
    sky::GameObject& toggle = Widget(canvas, "Auto run", {0.0f, 0.0f}, {240.0f, 156.0f}, {24.0f, 24.0f});
    toggle.AddComponent<sky::Image>();
    toggle.AddComponent<sky::Toggle>();
}

}  // namespace

void BuildRenderBenchScene() {
    MakeCamera();
    sky::GameObject& sun = sky::GameObject::Create("Directional Light");
    sun.transform().SetRotation(sky::Quat::Euler(50.0f, -30.0f, 0.0f));
    sun.AddComponent<sky::Light>().SetType(sky::LightType::Directional);
    // Centred at z = 20, like the zone ring.
    Shape(sky::PrimitiveType::Plane, nullptr, {0.0f, 0.0f, 20.0f}, {10.0f, 1.0f, 10.0f},
          {0.35f, 0.5f, 0.3f, 1.0f})
        .SetName("Ground");
    for (int i = 0; i < kCharacters; ++i) {
        MakeCharacter(i, sky::Vector3{0.0f});
    }
    MakeLoot(sky::Vector3{0.0f});
    MakeZoneEdge(sky::Vector3{0.0f});
    MakeInterface();
}

void BuildGameplayBenchScene() {
    // Has to come first, since the lookup below searches for an object by name among those already
    // created.
    BuildIsland();
    // The busy moment on the island's first landing area, seen from just behind it.
    sky::GameObject* areas = sky::GameObject::Find(island_names::kBotDropAreas);
    // The first child of the areas object gives the origin. If the object is missing or has no
    // children, the crowd is built around the world's zero instead.
    const sky::Vector3 origin = areas != nullptr && areas->transform().childCount() > 0
                                    ? areas->transform().GetChild(0)->position()
                                    : sky::Vector3{0.0f};
    // The far plane is pushed out to 3000 so that distant parts of the island are still drawn.
    MakeCamera(origin).SetFarClipPlane(3000.0f);
    // Everything placed from here takes its height from the origin alone; the ground under each
    // item is not sampled.
    for (int i = 0; i < kCharacters; ++i) {
        MakeCharacter(i, origin);
    }
    MakeLoot(origin);
    MakeZoneEdge(origin);
    MakeInterface();
}

void BuildEmptyBenchScene() {
    // No light, geometry or interface is added, which leaves the cost of a frame with nothing in
    // it.
    MakeCamera();
}

}  // namespace content
