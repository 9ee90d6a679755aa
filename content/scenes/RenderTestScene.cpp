/*
 * Builds a small scene whose parts can be checked from a state dump: a lit, tilted cube in front
 * of the camera and one button on a canvas. The RenderProbe sits on the canvas object; each press
 * of the button reaches it through a listener, while its Update samples the movement axes every
 * frame. WriteState then reports what both paths gathered.
 */
#include "content/scenes/RenderTestScene.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

namespace content {

// Keeps the largest magnitude seen, so left and right count alike and letting go does not lower
// it: readings of 0.5, then -0.8, then 0 leave 0.8.
void RenderProbe::Update() {
    m_maxHorizontal = std::max(m_maxHorizontal, std::fabs(sky::Input::GetAxis("Horizontal")));
    m_maxVertical = std::max(m_maxVertical, std::fabs(sky::Input::GetAxis("Vertical")));
}

void RenderProbe::WriteState(nlohmann::json& out) const {
    out["clicks"] = m_clicks;
    out["maxHorizontal"] = m_maxHorizontal;
    out["maxVertical"] = m_maxVertical;
}

void BuildRenderTestScene() {
    sky::GameObject& cameraObject = sky::GameObject::Create("Main Camera");
    cameraObject.SetTag("MainCamera");
    // The camera keeps its default rotation, looking along +z, so from z = -5 it faces the cube at
    // the origin.
    cameraObject.transform().SetPosition({0.0f, 0.0f, -5.0f});
    sky::Camera& camera = cameraObject.AddComponent<sky::Camera>();
    camera.SetClearFlags(sky::CameraClearFlags::SolidColor);
    camera.SetBackgroundColor({0.15f, 0.15f, 0.15f, 1.0f});

    sky::GameObject& sun = sky::GameObject::Create("Directional Light");
    sun.transform().SetRotation(sky::Quat::Euler(50.0f, -30.0f, 0.0f));
    sky::Light& light = sun.AddComponent<sky::Light>();
    light.SetType(sky::LightType::Directional);

    sky::GameObject& box = sky::CreatePrimitive(sky::PrimitiveType::Cube);
    box.SetName("Box");
    box.transform().SetLocalScale({1.6f, 1.6f, 1.6f});
    box.transform().SetRotation(sky::Quat::Euler(15.0f, 25.0f, 0.0f));
    box.GetComponent<sky::MeshRenderer>()->material()->SetColor({0.9f, 0.1f, 0.1f, 1.0f});

    sky::GameObject& canvasObject = sky::GameObject::Create("Canvas");
    canvasObject.AddComponent<sky::RectTransform>();
    canvasObject.AddComponent<sky::Canvas>();
    RenderProbe& probe = canvasObject.AddComponent<RenderProbe>();

    // The button's upper-left corner sits 20 pixels from the screen's upper-left corner.
    sky::GameObject& buttonObject = sky::GameObject::Create("Button");
    buttonObject.transform().SetParent(&canvasObject.transform(), false);
    sky::RectTransform& buttonRect = buttonObject.AddComponent<sky::RectTransform>();
    // Both anchors and the pivot are the upper-left corner (0, 1), and y points up, so the offset
    // (20, -20) means 20 right and 20 down.
    buttonRect.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    buttonRect.SetPivot({0.0f, 1.0f});
    buttonRect.SetAnchoredPosition({20.0f, -20.0f});
    buttonRect.SetSizeDelta({160.0f, 50.0f});
    sky::Image& background = buttonObject.AddComponent<sky::Image>();
    background.SetColor({0.1f, 0.3f, 0.9f, 1.0f});
    sky::Button& button = buttonObject.AddComponent<sky::Button>();
    button.SetTargetGraphic(&background);
    // The listener outlives this function, so it copies a Ref and asks it for the probe at each
    // press; a null result skips the count.
    sky::Ref<RenderProbe> probeRef(probe);
    button.onClick().AddListener([probeRef] {
        if (RenderProbe* target = probeRef.get()) {
            target->Pressed();
        }
    });

    sky::GameObject& labelObject = sky::GameObject::Create("Text");
    labelObject.transform().SetParent(&buttonObject.transform(), false);
    sky::RectTransform& labelRect = labelObject.AddComponent<sky::RectTransform>();
    // Anchors from (0, 0) to (1, 1) with no size delta stretch the label over the whole button, so
    // the caption centres in it.
    labelRect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    labelRect.SetSizeDelta({0.0f, 0.0f});
    sky::Text& label = labelObject.AddComponent<sky::Text>("<b>Press</b>");
    label.SetFontSize(26);
    label.SetAlignment(sky::TextAnchor::MiddleCenter);
    // The label covers the button, so it is taken out of hit testing and the press lands on the
    // button's own image.
    label.SetRaycastTarget(false);
}

}  // namespace content
