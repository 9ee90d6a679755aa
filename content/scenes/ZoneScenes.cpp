#include "content/scenes/ZoneScenes.h"

#include "content/island/IslandBuilder.h"
#include "content/scenes/GameplayScene.h"
#include "core/zk_UpdateManager.h"
#include "match/Kelt_ChangeCircle.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Camera.h"

namespace content {

void BuildZoneViewScene(const bool fromAir) {
    sky::GameObject::Create("UpdateManager").AddComponent<zk_UpdateManager>();
    const float sea = BuildIsland().transform().position().y;
    BuildZonePiece();
    // A zone some phases in: 180 m round a point west of the middle, standing still.
    const sky::Vector3 centre{-60.0f, sea - 20.0f, 40.0f};
    if (Kelt_ChangeCircle* circle = sky::GameObject::FindObjectOfType<Kelt_ChangeCircle>()) {
        circle->XRadius = 180.0f;
        circle->YRadius = 180.0f;
        circle->ZoneTimes.clear();
        circle->transform().SetPosition(centre);
    }
    sky::GameObject& eye = sky::GameObject::Create("ZoneCamera");
    eye.SetTag("MainCamera");
    if (fromAir) {
        eye.transform().SetPosition({centre.x - 330.0f, sea + 300.0f, centre.z - 330.0f});
        eye.transform().SetRotation(sky::Quat::Euler(32.0f, 45.0f, 0.0f));
    } else {
        // Just inside the edge, on the ground, looking out across it.
        eye.transform().SetPosition({centre.x + 150.0f, sea + 30.0f, centre.z - 40.0f});
        eye.transform().SetRotation(sky::Quat::Euler(4.0f, 110.0f, 0.0f));
    }
    sky::Camera& camera = eye.AddComponent<sky::Camera>();
    camera.SetFieldOfView(60.0f);
    camera.SetNearClipPlane(0.3f);
    camera.SetFarClipPlane(3000.0f);
}

}  // namespace content
