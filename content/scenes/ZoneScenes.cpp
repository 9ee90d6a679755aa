/*
 * Builds small scenes for looking at the safe zone on the island without playing a whole match.
 * Both builders raise the island, let BuildZonePiece set the zone up with its match settings, and
 * then overwrite the circle's radius, times and position with their own. The view scene has just a
 * fixed camera; the other adds an offline player, a follow camera, a read-out and a minimap. The
 * island's y serves as sea level, and the heights are taken from it.
 */
#include "content/scenes/ZoneScenes.h"

#include "charkit/CharacterBuilder.h"
#include "charkit/CharacterMotor.h"
#include "charkit/MouseLock.h"
#include "charkit/ThirdPersonCamera.h"
#include "charkit/ThirdPersonInput.h"
#include "content/island/IslandBuilder.h"
#include "content/scenes/GameplayScene.h"
#include "content/scenes/MenuWidgets.h"
#include "content/scenes/ZoneSceneReadout.h"
#include "core/zk_UpdateManager.h"
#include "hud/MiniMapFollow.h"
#include "match/Kelt_ChangeCircle.h"
#include "match/MiniMapZone.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/RawImage.h"

namespace content {

namespace {

// A minimap as the match HUD has it: a top-down camera over the player drawing into a picture, with
// the zone drawn into it.
void MiniMap(sky::GameObject& canvas, const float sea) {
    using namespace widgets;
    // The frame spans 170 to 390 down from the top right corner, which leaves a gap of 10 above
    // the zone health panel that BuildZonePiece places at 400.
    sky::GameObject& frame = Place(canvas, "MiniMap", kTopRight, {-30.0f, -170.0f}, {220.0f, 220.0f});
    Background(frame, {0.0f, 0.0f, 0.0f, 0.6f}).SetRaycastTarget(false);
    // The picture and the camera are joined by the name minimap alone, so this string and the one
    // given to Texture::Create below must stay the same.
    Stretch(frame, "Picture", 4.0f).AddComponent<sky::RawImage>("minimap").SetRaycastTarget(false);
    sky::GameObject& dot = Place(frame, "Player", kCenter, {0.0f, 0.0f}, {12.0f, 12.0f});
    Background(dot, {1.0f, 0.9f, 0.2f, 1.0f}).SetRaycastTarget(false);
    sky::GameObject& eye = sky::GameObject::Create("MiniMapCamera");
    const float height = sea + 200.0f;
    eye.transform().SetPosition({0.0f, height, 0.0f});
    eye.transform().SetRotation(sky::Quat::Euler(90.0f, 0.0f, 0.0f));
    sky::Camera& camera = eye.AddComponent<sky::Camera>();
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(90.0f);
    camera.SetNearClipPlane(1.0f);
    camera.SetFarClipPlane(2500.0f);
    camera.SetClearFlags(sky::CameraClearFlags::SolidColor);
    camera.SetBackgroundColor({0.15f, 0.35f, 0.55f, 1.0f});
    camera.SetTargetTexture(sky::Texture::Create("minimap", 256, 256));
    eye.AddComponent<MiniMapFollow>().MiniMapHeight = height;
    eye.AddComponent<MiniMapZone>();
}

}  // namespace

void BuildZoneViewScene(const bool fromAir) {
    sky::GameObject::Create("UpdateManager").AddComponent<zk_UpdateManager>();
    const float sea = BuildIsland().transform().position().y;
    BuildZonePiece();
    // A zone some phases in: 180 m round a point west of the middle, standing still.
    const sky::Vector3 centre{-60.0f, sea - 20.0f, 40.0f};
    // Has to come after BuildZonePiece, which creates the circle and fills in its radius and
    // times. Clearing ZoneTimes takes its waits away, which is what keeps this zone still.
    if (Kelt_ChangeCircle* circle = sky::GameObject::FindObjectOfType<Kelt_ChangeCircle>()) {
        circle->XRadius = 180.0f;
        circle->YRadius = 180.0f;
        circle->ZoneTimes.clear();
        circle->transform().SetPosition(centre);
    }
    sky::GameObject& eye = sky::GameObject::Create("ZoneCamera");
    eye.SetTag("MainCamera");
    // The camera stands 330 back on both axes, about 467 m from the centre, and is turned 45
    // degrees to face it. At a pitch of 32 degrees the line of sight drops about 292 over that
    // distance, so it meets the centre close to sea level.
    if (fromAir) {
        eye.transform().SetPosition({centre.x - 330.0f, sea + 300.0f, centre.z - 330.0f});
        eye.transform().SetRotation(sky::Quat::Euler(32.0f, 45.0f, 0.0f));
    } else {
        // Just inside the edge, on the ground, looking out across it.
        eye.transform().SetPosition({centre.x + 150.0f, sea + 30.0f, centre.z - 40.0f});
        // The eye is about 155 m from the centre, 25 m short of the wall, and a yaw of 110 points
        // it away from the centre.
        eye.transform().SetRotation(sky::Quat::Euler(4.0f, 110.0f, 0.0f));
    }
    sky::Camera& camera = eye.AddComponent<sky::Camera>();
    camera.SetFieldOfView(60.0f);
    camera.SetNearClipPlane(0.3f);
    camera.SetFarClipPlane(3000.0f);
}

void BuildZoneOutsideScene() {
    sky::GameObject::Create("UpdateManager").AddComponent<zk_UpdateManager>();
    const float sea = BuildIsland().transform().position().y;
    BuildZonePiece();
    // A small zone that soon closes in on a point west of the player.
    const sky::Vector3 centre{-120.0f, sea - 20.0f, 40.0f};
    if (Kelt_ChangeCircle* circle = sky::GameObject::FindObjectOfType<Kelt_ChangeCircle>()) {
        circle->XRadius = 70.0f;
        circle->YRadius = 70.0f;
        // Short times in place of the long match schedule, so that the closing can be seen soon
        // after the scene starts.
        circle->ZoneTimes = {10, 25, 1};
        circle->timeToShrink = 25;
        circle->transform().SetPosition(centre);
    }
    // The player just inside the wall, facing out across it; dropped from a little height to the ground.
    sky::GameObject& root = sky::GameObject::Create("Player");
    root.SetTag("Player");
    // At 55 m east of the centre of a 70 m zone, and facing the same way with a yaw of 90, the
    // player has the wall 15 m straight ahead.
    root.transform().SetPosition({centre.x + 55.0f, sea + 60.0f, centre.z});
    root.transform().SetRotation(sky::Quat::Euler(0.0f, 90.0f, 0.0f));
    sky::CharacterOptions options;
    options.networked = false;
    sky::CharacterBuilder::Build(root, options);
    // Build must have run by now: the motor here and the input further down are fetched from root
    // and dereferenced without a null test.
    sky::CharacterMotor& player = *root.GetComponent<sky::CharacterMotor>();

    // The zone's ticker looks through the camera named as the player's own.
    sky::GameObject& eye = sky::GameObject::Create("FirstPersonCharacter");
    eye.SetTag("MainCamera");
    sky::Camera& camera = eye.AddComponent<sky::Camera>();
    camera.SetFieldOfView(60.0f);
    camera.SetNearClipPlane(0.3f);
    camera.SetFarClipPlane(3000.0f);
    eye.AddComponent<sky::AudioListener>();
    sky::ThirdPersonCamera& follow = eye.AddComponent<sky::ThirdPersonCamera>();
    follow.Target = &player;
    follow.yaw = 270.0f;
    follow.pitch = 8.0f;
    // Snap follows the target and the angles, so that it has them to work from.
    follow.Snap();
    root.GetComponent<sky::ThirdPersonInput>()->Camera = &follow;
    eye.AddComponent<sky::MouseLock>().Character = &player;

    sky::GameObject& canvas = widgets::MakeCanvas("ZoneSceneUI", 4);
    sky::Text& label =
        widgets::Label(canvas, "Readout", "", widgets::kBottom, {0.0f, 40.0f}, {900.0f, 50.0f}, 26);
    ZoneSceneReadout& readout = canvas.AddComponent<ZoneSceneReadout>();
    readout.Health = root.GetComponent<sky::CharacterHealth>();
    readout.Label = label;
    MiniMap(canvas, sea);
}

}  // namespace content
