/*
 * Lays the weapon models out as a still display: a fixed camera looks along z at a pale board, and
 * one slot object per model hangs in front of it. The model's index picks its grid cell and is
 * also what BuildWeaponModel is given, together with the slot's transform, so place, turn and size
 * are set on the slot and not on the model.
 */
#include "content/scenes/WeaponModelsScene.h"

#include <string>

#include "content/models/WeaponModels.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/MeshRenderer.h"

namespace content {

namespace {

// Rows of the board, top to bottom, in model order.
constexpr int kColumns = 7;
constexpr float kColumnStep = 1.1f;
constexpr float kRowStep = 1.0f;
constexpr float kShowScale = 1.0f;

}  // namespace

void BuildWeaponModelsScene() {
    sky::GameObject& cameraObject = sky::GameObject::Create("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.transform().SetPosition({0.0f, 0.0f, -4.6f});
    sky::Camera& camera = cameraObject.AddComponent<sky::Camera>();
    camera.SetClearFlags(sky::CameraClearFlags::SolidColor);
    camera.SetBackgroundColor({0.12f, 0.13f, 0.16f, 1.0f});
    camera.SetFieldOfView(50.0f);

    sky::GameObject& sun = sky::GameObject::Create("Directional Light");
    sun.transform().SetRotation(sky::Quat::Euler(55.0f, -35.0f, 0.0f));
    sun.AddComponent<sky::Light>().SetType(sky::LightType::Directional);

    sky::GameObject& board = sky::CreatePrimitive(sky::PrimitiveType::Cube);
    board.SetName("Board");
    board.transform().SetPosition({0.0f, 0.0f, 0.4f});
    board.transform().SetLocalScale({9.0f, 4.4f, 0.1f});
    board.GetComponent<sky::MeshRenderer>()->material()->SetColor({0.78f, 0.74f, 0.66f, 1.0f});

    for (int i = 0; i < kWeaponModelCount; ++i) {
        // Cells fill left to right, then downwards: model 9 goes to row 1, column 2, at x -0.9 and
        // y 0.5. The board ends at y -2.2, so it backs four rows, or 28 models; a fifth row would
        // hang at -2.5, below its edge.
        const int row = i / kColumns;
        const int column = i % kColumns;
        sky::GameObject& slot = sky::GameObject::Create("Slot" + std::to_string(i));
        // Column 3 is the middle of the seven. The added 0.2 moves the whole grid to the right, so
        // it runs from -3.1 to 3.5.
        const float x = (static_cast<float>(column) - (kColumns - 1) * 0.5f) * kColumnStep + 0.2f;
        slot.transform().SetPosition({x, 1.5f - static_cast<float>(row) * kRowStep, 0.0f});
        // Barrel to the right and the left side towards the camera.
        slot.transform().SetRotation(sky::Quat::Euler(0.0f, 90.0f, 0.0f));
        slot.transform().SetLocalScale({kShowScale, kShowScale, kShowScale});
        BuildWeaponModel(i, slot.transform());
    }
}

}  // namespace content
