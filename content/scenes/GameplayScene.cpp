#include "content/scenes/GameplayScene.h"

#include "content/island/IslandBuilder.h"
#include "content/island/IslandFlyCamera.h"
#include "content/scenes/InventoryPanelScene.h"
#include "content/scenes/LootPiece.h"
#include "core/zk_UpdateManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Camera.h"

namespace content {

namespace {

void AddFreeCamera(const float seaLevel) {
    sky::GameObject& cameraObject = sky::GameObject::Create("Free Camera");
    cameraObject.SetTag("MainCamera");
    // Over the south-west coast, looking across the island.
    cameraObject.transform().SetPosition({-430.0f, seaLevel + 240.0f, -430.0f});
    cameraObject.transform().SetRotation(sky::Quat::Euler(24.0f, 45.0f, 0.0f));
    sky::Camera& camera = cameraObject.AddComponent<sky::Camera>();
    camera.SetFieldOfView(60.0f);
    camera.SetNearClipPlane(0.3f);
    camera.SetFarClipPlane(3000.0f);
    cameraObject.AddComponent<IslandFlyCamera>();
}

}  // namespace

void BuildGameplayScene() {
    sky::GameObject::Create("UpdateManager").AddComponent<zk_UpdateManager>();
    // The island first, so its networked objects keep the first scene view ids whatever the match adds.
    const float seaLevel = BuildIsland().transform().position().y;
    BuildIslandMatchMarkers();
    BuildMatchPiece();
    BuildMatchHudPiece();
    BuildZonePiece();
    BuildLootPiece();
    BuildInventoryPiece();
    // Last: it looks only while no camera of the match is on (IslandFlyCamera steps aside).
    AddFreeCamera(seaLevel);
}

void BuildFlatGameplayScene() {
    sky::GameObject::Create("UpdateManager").AddComponent<zk_UpdateManager>();
    BuildFlatGroundPiece();
    BuildMatchPiece();
    BuildMatchHudPiece();
    BuildZonePiece();
    BuildInventoryPiece();
}

}  // namespace content
