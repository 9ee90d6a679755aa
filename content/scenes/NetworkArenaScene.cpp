/*
 * Three scenes are put together here in code from a few shared helpers for blocks, crates, spawn
 * points and pickups. The networked arena is built in order: managers and light, the networked
 * pickup manager, the yard and its contents, then the room camera, the game manager that uses it
 * and the HUD. The demo scene is that arena plus one more component, while the projectile showcase
 * reuses only the block and crate helpers and has no game manager or spawn points.
 */
#include "content/scenes/NetworkArenaScene.h"

#include <string>

#include "content/player/ArenaDemo.h"
#include "content/player/ArenaHud.h"
#include "content/player/ArenaJoin.h"
#include "content/player/ExplosionShowcase.h"
#include "content/player/NetworkPlayer.h"
#include "content/templates/LowPoly.h"
#include "controls/zk_SettingsRoomMenu.h"
#include "core/zk_UpdateManager.h"
#include "match/zk_GameManager.h"
#include "match/zk_RoomMenu.h"
#include "match/zk_SpawnPoint.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "player/zk_DeathZone.h"
#include "weapons/zk_GunPickUp.h"

namespace content {

namespace arena {

using sky::GameObject;
using sky::PrimitiveType;
using sky::Vector3;

constexpr sky::Color kSand{0.83f, 0.72f, 0.48f, 1.0f};
constexpr sky::Color kConcrete{0.70f, 0.69f, 0.65f, 1.0f};
constexpr sky::Color kBrick{0.72f, 0.36f, 0.26f, 1.0f};
constexpr sky::Color kWood{0.58f, 0.38f, 0.18f, 1.0f};
constexpr sky::Color kCrate{0.80f, 0.58f, 0.26f, 1.0f};
constexpr sky::Color kMetal{0.45f, 0.50f, 0.56f, 1.0f};
constexpr sky::Color kDanger{0.85f, 0.12f, 0.1f, 1.0f};

// Size goes to the mesh part and the collider, and no scale is set on the block's own transform,
// so an object parented to a block keeps its own measurements. The tag is chosen apart from the
// colour: the brick-coloured walls are tagged "Concrete".
GameObject& Block(const std::string& name, const Vector3& centre, const Vector3& size,
                  const sky::Color& color, const char* tag) {
    GameObject& block = GameObject::Create(name);
    block.transform().SetPosition(centre);
    lowpoly::Part(block, PrimitiveType::Cube, "Mesh", Vector3(0.0f), size, color);
    block.AddComponent<sky::BoxCollider>().SetSize(size);
    block.SetTag(tag);
    return block;
}

void Crate(const Vector3& at, const float size) {
    GameObject& crate = Block("Crate", at, Vector3(size), kCrate, "Wood");
    // The band is 2% wider than the crate, so its sides stand just outside the cube's and do not
    // flicker against them. A crate of 0.8 has a band 0.816 wide and 0.144 high.
    lowpoly::Part(crate, PrimitiveType::Cube, "Band", Vector3(0.0f),
                  {size * 1.02f, size * 0.18f, size * 1.02f}, kWood);
    // Mass grows with the edge length and not the volume: 4.8 for a crate of 0.8, 3.6 for one of
    // 0.6.
    crate.AddComponent<sky::Rigidbody>().SetMass(6.0f * size);
}

void Spawn(const Vector3& at, const float yaw) {
    GameObject& point = GameObject::Create("SpawnPoint");
    point.transform().SetPosition(at);
    point.transform().SetRotation(sky::Quat::Euler(0.0f, yaw, 0.0f));
    zk_SpawnPoint& spawn = point.AddComponent<zk_SpawnPoint>();
    // Every point is open to all teams, as the room is a free-for-all.
    spawn.m_Team = Team::All;
    spawn.SpawnSpace = 1.0f;
}

void PlacedPickUp(const std::string& templateName, const Vector3& at) {
    // A template that yields no object is skipped, and the arena is built without that pickup.
    if (GameObject* pickup = sky::Templates::Instantiate(templateName, at)) {
        // A scene pickup keeps its scene name on every client.
        pickup->SetName(templateName + "Placed");
    }
}

}  // namespace arena

void BuildNetworkArenaScene() {
    using namespace arena;
    GameObject::Create("UpdateManager").AddComponent<zk_UpdateManager>();
    GameObject::Create("RoomMenu").AddComponent<zk_SettingsRoomMenu>();
    GameObject& sun = GameObject::Create("Directional Light");
    sun.transform().SetRotation(sky::Quat::Euler(50.0f, -35.0f, 0.0f));
    sun.AddComponent<sky::Light>().SetType(sky::LightType::Directional);

    // Its networked scene object first, so its view has the same number on every client.
    BuildPickUpManager();

    // One unit thick and centred at -0.5, so the top is at y = 0. Every height below counts on
    // that: an object resting on the ground is centred at half its own height.
    Block("Ground", {0.0f, -0.5f, 0.0f}, {60.0f, 1.0f, 60.0f}, kSand, "Dirt");
    // Walls are centred on the ground's edge, from 29.5 to 30.5, so no gap opens between floor and
    // wall. The east and west walls run the full 60 units too and close the corners.
    Block("WallNorth", {0.0f, 2.0f, 30.0f}, {60.0f, 4.0f, 1.0f}, kBrick, "Concrete");
    Block("WallSouth", {0.0f, 2.0f, -30.0f}, {60.0f, 4.0f, 1.0f}, kBrick, "Concrete");
    Block("WallEast", {30.0f, 2.0f, 0.0f}, {1.0f, 4.0f, 60.0f}, kBrick, "Concrete");
    Block("WallWest", {-30.0f, 2.0f, 0.0f}, {1.0f, 4.0f, 60.0f}, kBrick, "Concrete");
    Block("CoverA", {-6.0f, 0.7f, 4.0f}, {4.0f, 1.4f, 0.6f}, kConcrete, "Concrete");
    Block("CoverB", {6.0f, 0.7f, -4.0f}, {4.0f, 1.4f, 0.6f}, kConcrete, "Concrete");
    Block("Plank", {0.0f, 1.0f, 10.0f}, {3.0f, 2.0f, 0.05f}, kWood, "Wood");
    Block("MetalBox", {10.0f, 0.75f, 8.0f}, {1.5f, 1.5f, 1.5f}, kMetal, "Metal");
    // The y must be half the size, here 0.4 for 0.8. A lower crate would start inside the ground
    // and be pushed out by the physics.
    Crate({-2.5f, 0.4f, -6.0f}, 0.8f);
    Crate({-1.6f, 0.3f, -6.6f}, 0.6f);
    Crate({3.0f, 0.4f, 6.0f}, 0.8f);

    // A prohibited corner: stand on the red pad for five seconds and die.
    GameObject& zone = Block("ProhibitedPad", {24.0f, 0.02f, 24.0f}, {6.0f, 0.04f, 6.0f}, kDanger, "Ground");
    // The pad is only 0.04 high, so a separate volume does the detecting. Its centre is 1 above
    // the pad's, at y = 1.02, and it reaches from 0.02 to 2.02 over the same 6x6 area, where a
    // standing player's body is.
    GameObject& zoneVolume = GameObject::Create("ProhibitedZone");
    zoneVolume.transform().SetParent(&zone.transform(), false);
    zoneVolume.transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
    zoneVolume.AddComponent<sky::BoxCollider>().SetSize({6.0f, 2.0f, 6.0f});
    zoneVolume.AddComponent<zk_DeathZone>();

    PlacedPickUp("PickUpAK47", {-4.0f, 0.3f, 0.0f});
    PlacedPickUp("PickUpM870", {4.0f, 0.3f, 0.0f});

    // The points form two pairs mirrored through the centre, with yaws 180 degrees apart, and each
    // faces into the yard: yaw 20 at {-8, -12} looks towards +x and +z.
    Spawn({-8.0f, 1.1f, -12.0f}, 20.0f);
    Spawn({8.0f, 1.1f, 12.0f}, 200.0f);
    Spawn({-12.0f, 1.1f, 10.0f}, 120.0f);
    Spawn({12.0f, 1.1f, -10.0f}, 300.0f);

    GameObject& roomCamera = GameObject::Create("RoomCamera");
    // From 18 up, a view pitched down by 35 degrees meets the ground about 25.7 ahead, at z =
    // -0.3, so the middle of the yard is in the centre of the picture.
    roomCamera.transform().SetPosition({0.0f, 18.0f, -26.0f});
    roomCamera.transform().SetRotation(sky::Quat::Euler(35.0f, 0.0f, 0.0f));
    roomCamera.AddComponent<sky::Camera>();
    roomCamera.AddComponent<sky::AudioListener>();
    GameObject& managerObject = GameObject::Create("GameManager");
    zk_GameManager& manager = managerObject.AddComponent<zk_GameManager>();
    // Handed over before ArenaJoin is added, so the manager already has its camera when that
    // component comes in.
    manager.m_RoomCamera = roomCamera;
    managerObject.AddComponent<ArenaJoin>();

    BuildArenaHud();
}

void BuildNetworkArenaDemoScene() {
    BuildNetworkArenaScene();
    // Added last, when the whole arena, its manager and its HUD have been created.
    sky::GameObject::Create("ArenaDemo").AddComponent<ArenaDemo>();
}

void BuildProjectileShowcaseScene() {
    using namespace arena;
    GameObject& sun = GameObject::Create("Directional Light");
    sun.transform().SetRotation(sky::Quat::Euler(50.0f, -35.0f, 0.0f));
    sun.AddComponent<sky::Light>().SetType(sky::LightType::Directional);
    // Centred at z = 10 because the action is in front of the camera: the ground runs from -10 to
    // 30, with the wall at 22.
    Block("Ground", {0.0f, -0.5f, 10.0f}, {40.0f, 1.0f, 40.0f}, kSand, "Dirt");
    Block("Wall", {0.0f, 2.0f, 22.0f}, {40.0f, 4.0f, 1.0f}, kBrick, "Concrete");
    Crate({2.5f, 0.4f, 9.0f}, 0.8f);
    Crate({-2.0f, 0.3f, 10.0f}, 0.6f);
    GameObject& camera = GameObject::Create("Main Camera");
    camera.SetTag("MainCamera");
    // From 3 up at a pitch of 14 degrees, the view meets the ground about 12 ahead, at z = 8, just
    // before the crates.
    camera.transform().SetPosition({0.0f, 3.0f, -4.0f});
    camera.transform().SetRotation(sky::Quat::Euler(14.0f, 0.0f, 0.0f));
    camera.AddComponent<sky::Camera>();
    camera.AddComponent<sky::AudioListener>();
    GameObject::Create("Showcase").AddComponent<ExplosionShowcase>();
}

}  // namespace content
