#include "content/scenes/TrainingGroundScene.h"

#include <string>

#include "bots/zk_BotSpawner.h"
#include "content/player/ArenaHud.h"
#include "content/player/NetworkPlayer.h"
#include "content/player/PracticeHud.h"
#include "content/scenes/CaptureTheFlagPiece.h"
#include "content/scenes/MenuWidgets.h"
#include "content/scenes/TrainingGround.h"
#include "content/templates/LootTemplates.h"
#include "content/templates/LowPoly.h"
#include "controls/zk_Ladder.h"
#include "core/zk_RoomSettings.h"
#include "core/zk_UpdateManager.h"
#include "inventory/zk_ItemManager.h"
#include "match/zk_FlagInfo.h"
#include "match/zk_GameManager.h"
#include "match/zk_RoomMenu.h"
#include "match/zk_SpawnPoint.h"
#include "match/zk_UIReferences.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"
#include "platform/relay/RelayView.h"
#include "player/zk_TrainingRespawn.h"

namespace content {

namespace {

using namespace widgets;
using lowpoly::Part;
using sky::GameObject;
using sky::PrimitiveType;
using sky::Vector3;

constexpr sky::Color kGrass{0.38f, 0.66f, 0.28f, 1.0f};
constexpr sky::Color kSand{0.86f, 0.76f, 0.52f, 1.0f};
constexpr sky::Color kConcrete{0.72f, 0.71f, 0.67f, 1.0f};
constexpr sky::Color kBrick{0.74f, 0.36f, 0.24f, 1.0f};
constexpr sky::Color kMetal{0.45f, 0.50f, 0.58f, 1.0f};
constexpr sky::Color kWood{0.60f, 0.40f, 0.19f, 1.0f};
constexpr sky::Color kCrate{0.84f, 0.60f, 0.26f, 1.0f};
constexpr sky::Color kContainerRed{0.80f, 0.20f, 0.16f, 1.0f};
constexpr sky::Color kContainerBlue{0.16f, 0.42f, 0.78f, 1.0f};
constexpr sky::Color kStripe{0.98f, 0.82f, 0.14f, 1.0f};
constexpr sky::Color kHudPanel{0.05f, 0.08f, 0.12f, 0.65f};

// The arena's inside: x from -30 to 30, z from -30 to 24.
constexpr float kWest = -30.0f;
constexpr float kEast = 30.0f;
constexpr float kSouth = -30.0f;
constexpr float kNorth = 24.0f;
const Vector3 kDeltaBase{-24.0f, 0.0f, 6.0f};
const Vector3 kReconBase{24.0f, 0.0f, 6.0f};

sky::Color Shade(const sky::Color& c, const float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

// A solid box: drawn and collided with. Its "Ground" tag lets the descent land on it.
GameObject& Block(const std::string& name, const Vector3& centre, const Vector3& size,
                  const sky::Color& color, const float yaw = 0.0f) {
    GameObject& block = GameObject::Create(name);
    block.SetTag("Ground");
    block.transform().SetPosition(centre);
    block.transform().SetRotation(sky::Quat::Euler(0.0f, yaw, 0.0f));
    Part(block, PrimitiveType::Cube, "Mesh", Vector3(0.0f), size, color);
    block.AddComponent<sky::BoxCollider>().SetSize(size);
    return block;
}

void Sky() {
    sky::RenderSettings& settings = sky::RenderSettings::Current();
    settings.skyTop = {0.26f, 0.50f, 0.86f, 1.0f};
    settings.skyHorizon = {0.82f, 0.90f, 0.96f, 1.0f};
    settings.ambientLight = {0.44f, 0.46f, 0.52f, 1.0f};
    settings.fog = true;
    settings.fogColor = {0.82f, 0.90f, 0.96f, 1.0f};
    settings.fogStart = 60.0f;
    settings.fogEnd = 260.0f;
    settings.shadowDistance = 70.0f;
    settings.shadowStrength = 0.6f;
    GameObject& sun = GameObject::Create("Directional Light");
    sun.transform().SetRotation(sky::Quat::Euler(50.0f, -35.0f, 0.0f));
    sky::Light& light = sun.AddComponent<sky::Light>();
    light.SetType(sky::LightType::Directional);
    light.SetColor({1.0f, 0.96f, 0.88f, 1.0f});
    light.SetIntensity(1.05f);
    light.SetShadows(sky::LightShadows::Soft);
}

// The ground, a sand path from base to base and the walls all round, with a striped cap.
void Grounds() {
    Block("Ground", {0.0f, -0.5f, -3.0f}, {90.0f, 1.0f, 90.0f}, kGrass);
    Part(GameObject::Create("Path"), PrimitiveType::Cube, "Sand", {0.0f, 0.005f, 6.0f}, {48.0f, 0.01f, 4.0f},
         kSand);
    const float width = kEast - kWest;
    const float depth = kNorth - kSouth;
    const float midZ = (kNorth + kSouth) * 0.5f;
    Block("WallNorth", {0.0f, 1.5f, kNorth + 0.5f}, {width + 2.0f, 3.0f, 1.0f}, kBrick);
    Block("WallSouth", {0.0f, 1.5f, kSouth - 0.5f}, {width + 2.0f, 3.0f, 1.0f}, kBrick);
    Block("WallWest", {kWest - 0.5f, 1.5f, midZ}, {1.0f, 3.0f, depth}, kBrick);
    Block("WallEast", {kEast + 0.5f, 1.5f, midZ}, {1.0f, 3.0f, depth}, kBrick);
    for (const float z : {kNorth + 0.5f, kSouth - 0.5f}) {
        Part(GameObject::Create("WallCap"), PrimitiveType::Cube, "Cap", {0.0f, 3.05f, z},
             {width + 2.2f, 0.12f, 1.15f}, kConcrete);
    }
    for (const float x : {kWest - 0.5f, kEast + 0.5f}) {
        Part(GameObject::Create("WallCap"), PrimitiveType::Cube, "Cap", {x, 3.05f, midZ},
             {1.15f, 0.12f, depth}, kConcrete);
    }
}

// A shipping container with its ribs, as hard cover.
void Container(const std::string& name, const Vector3& centre, const float yaw, const sky::Color& color) {
    GameObject& box = Block(name, centre + Vector3(0.0f, 1.3f, 0.0f), {6.0f, 2.6f, 2.5f}, color, yaw);
    for (float x = -2.5f; x <= 2.6f; x += 1.0f) {
        Part(box, PrimitiveType::Cube, "Rib", {x, 0.0f, 0.0f}, {0.08f, 2.5f, 2.56f}, Shade(color, 0.8f));
    }
    Part(box, PrimitiveType::Cube, "Band", {0.0f, 1.0f, 0.0f}, {6.04f, 0.15f, 2.54f}, kStripe);
}

void Crate(const Vector3& at, const float size) {
    GameObject& crate = Block("Crate", at + Vector3(0.0f, size * 0.5f, 0.0f), Vector3(size), kCrate);
    Part(crate, PrimitiveType::Cube, "Band", Vector3(0.0f), {size * 1.02f, size * 0.16f, size * 1.02f},
         kWood);
    Part(crate, PrimitiveType::Cube, "Band", Vector3(0.0f), {size * 0.16f, size * 1.02f, size * 1.02f},
         kWood);
}

// Sandbags in a low curved line: cover to crouch behind.
void Sandbags(const Vector3& at, const float yaw) {
    GameObject& line = Block("Sandbags", at + Vector3(0.0f, 0.45f, 0.0f), {3.0f, 0.9f, 0.6f}, kSand, yaw);
    for (int i = 0; i < 5; ++i) {
        Part(line, PrimitiveType::Capsule, "Bag", {-1.2f + 0.6f * static_cast<float>(i), 0.3f, 0.0f},
             {0.3f, 0.3f, 0.55f}, Shade(kSand, 0.9f), {0.0f, 0.0f, 90.0f});
    }
}

GameObject& Trigger(GameObject& parent, const std::string& name, const Vector3& centre, const Vector3& size) {
    GameObject& trigger = GameObject::Create(name);
    trigger.transform().SetParent(&parent.transform(), false);
    trigger.transform().SetLocalPosition(centre);
    sky::BoxCollider& box = trigger.AddComponent<sky::BoxCollider>();
    box.SetSize(size);
    box.SetIsTrigger(true);
    return trigger;
}

// A watchtower 4.5 m up in the arena's north-middle, climbed by a ladder on its south face.
void Tower(const Vector3& base) {
    Block("Tower", base + Vector3(0.0f, 2.25f, 1.5f), {3.0f, 4.5f, 3.0f}, kConcrete);
    Block("TowerDeck", base + Vector3(0.0f, 4.6f, 1.5f), {3.6f, 0.2f, 3.6f}, kMetal).SetTag("Metal");
    Block("Parapet", base + Vector3(0.0f, 5.1f, 3.2f), {3.6f, 0.8f, 0.2f}, kBrick);
    for (const float x : {-1.7f, 1.7f}) {
        Block("Parapet", base + Vector3(x, 5.1f, 1.5f), {0.2f, 0.8f, 3.6f}, kBrick);
    }
    Part(GameObject::Create("Roof"), PrimitiveType::Cube, "Roof", base + Vector3(0.0f, 6.9f, 1.5f),
         {3.9f, 0.15f, 3.9f}, kContainerRed);
    for (const float x : {-1.7f, 1.7f}) {
        for (const float z : {-0.1f, 3.1f}) {
            Part(GameObject::Create("Post"), PrimitiveType::Cube, "Post", base + Vector3(x, 5.8f, z),
                 {0.12f, 2.2f, 0.12f}, kWood);
        }
    }

    GameObject& ladderObject = GameObject::Create("Ladder");
    ladderObject.SetActive(false);
    ladderObject.transform().SetPosition(base);
    for (const float x : {-0.35f, 0.35f}) {
        Part(ladderObject, PrimitiveType::Cube, "Rail", {x, 2.4f, -0.08f}, {0.07f, 4.8f, 0.07f}, kWood);
    }
    for (float y = 0.3f; y < 4.7f; y += 0.35f) {
        Part(ladderObject, PrimitiveType::Cube, "Rung", {0.0f, y, -0.08f}, {0.7f, 0.05f, 0.05f}, kWood);
    }
    zk_Ladder& ladder = ladderObject.AddComponent<zk_Ladder>();
    ladder.BottomCollider = Trigger(ladderObject, "Bottom", {0.0f, 0.5f, -0.4f}, {1.2f, 1.0f, 0.6f})
                                .GetComponent<sky::Collider>();
    ladder.TopCollider =
        Trigger(ladderObject, "Top", {0.0f, 5.0f, -0.4f}, {1.2f, 1.0f, 0.6f}).GetComponent<sky::Collider>();
    for (const Vector3& at :
         {Vector3{0.0f, 1.1f, -0.6f}, Vector3{0.0f, 3.2f, -0.6f}, Vector3{0.0f, 5.7f, 0.9f}}) {
        GameObject& point = GameObject::Create("Point");
        point.transform().SetParent(&ladderObject.transform(), false);
        point.transform().SetLocalPosition(at);
        ladder.Points.emplace_back(point.transform());
    }
    ladderObject.SetActive(true);
}

// The shooting range along the south wall: a firing line, lane dividers and boards at 8, 12 and 16 m,
// their faces turned to the line.
void ShootingRange() {
    const float line = -12.0f;
    Block("FiringLine", {0.0f, 0.5f, line}, {14.0f, 1.0f, 0.4f}, kWood);
    Part(GameObject::Create("RangeMark"), PrimitiveType::Cube, "Stripe", {0.0f, 0.01f, line - 0.5f},
         {14.0f, 0.02f, 0.25f}, kStripe);
    for (const float x : {-7.0f, 7.0f}) {
        Block("LaneWall", {x, 1.0f, -21.0f}, {0.3f, 2.0f, 18.0f}, kConcrete);
    }
    Block("Backstop", {0.0f, 2.0f, kSouth + 1.0f}, {14.0f, 4.0f, 1.0f}, kBrick);
    const struct {
        float x;
        float distance;
    } boards[] = {{-4.0f, 8.0f}, {0.0f, 12.0f}, {4.0f, 16.0f}, {-2.0f, 16.0f}, {2.5f, 8.0f}};
    for (const auto& board : boards) {
        sky::Templates::Instantiate("PracticeTarget", {board.x, 0.0f, line - board.distance},
                                    sky::Quat::Euler(0.0f, 180.0f, 0.0f));
    }
}

// The weapons lying on the yellow pads, by their pickup templates: a rifle by the Delta side, a
// shotgun by the Recon side and a sniper rifle at the shooting range.
struct WeaponPad {
    const char* pickup;
    Vector3 at;
};
const WeaponPad kWeaponPads[] = {
    {"PickUpAK47", {-7.0f, 0.0f, 3.0f}},
    {"PickUpM870", {7.0f, 0.0f, 10.0f}},
    {"PickUpAWP", {0.0f, 0.0f, -9.0f}},
};

// The supply kits: a medical and an ammunition kit in each team's back corner.
struct SupplyPad {
    const char* name;
    bool medical;
    Vector3 at;
};
const SupplyPad kSupplyPads[] = {
    {"MedKitDelta", true, {-26.0f, 0.0f, 18.0f}},
    {"AmmoKitDelta", false, {-26.0f, 0.0f, 14.0f}},
    {"MedKitRecon", true, {26.0f, 0.0f, 18.0f}},
    {"AmmoKitRecon", false, {26.0f, 0.0f, 14.0f}},
};
constexpr sky::Color kMedicalGreen{0.20f, 0.80f, 0.35f, 1.0f};
constexpr sky::Color kAmmoBlue{0.25f, 0.55f, 0.95f, 1.0f};

// A marked pad where an item appears: weapon pickups on yellow, supply kits on green.
void ItemSpot(const std::string& name, const Vector3& at, const sky::Color& color) {
    GameObject& spot = GameObject::Create(name);
    spot.transform().SetPosition(at);
    Part(spot, PrimitiveType::Cylinder, "Pad", {0.0f, 0.02f, 0.0f}, {1.6f, 0.02f, 1.6f}, kConcrete);
    Part(spot, PrimitiveType::Cylinder, "Ring", {0.0f, 0.04f, 0.0f}, {1.3f, 0.02f, 1.3f}, color);
    Part(spot, PrimitiveType::Cylinder, "Core", {0.0f, 0.06f, 0.0f}, {0.9f, 0.02f, 0.9f}, kConcrete);
}

void SpawnPoint(const Team team, const Vector3& at, const float yaw) {
    GameObject& point = GameObject::Create("SpawnPoint" + ToText(team));
    point.transform().SetPosition(at);
    point.transform().SetRotation(sky::Quat::Euler(0.0f, yaw, 0.0f));
    zk_SpawnPoint& spawn = point.AddComponent<zk_SpawnPoint>();
    spawn.m_Team = team;
    spawn.SpawnSpace = 1.5f;
}

void Arena() {
    Grounds();
    Container("ContainerA", {-10.0f, 0.0f, 12.0f}, 0.0f, kContainerRed);
    Container("ContainerB", {11.0f, 0.0f, -2.0f}, 90.0f, kContainerBlue);
    Container("ContainerC", {-14.0f, 0.0f, -6.0f}, 90.0f, kContainerBlue);
    Block("LowWallMid", {0.0f, 0.6f, 1.0f}, {5.0f, 1.2f, 0.5f}, kConcrete);
    Block("LowWallNorth", {4.0f, 0.6f, 17.0f}, {6.0f, 1.2f, 0.5f}, kConcrete);
    Block("Ramp", {18.0f, 0.6f, 16.0f}, {4.0f, 0.3f, 6.0f}, kMetal)
        .transform()
        .SetRotation(sky::Quat::Euler(-12.0f, 0.0f, 0.0f));
    Block("Platform", {18.0f, 1.0f, 20.5f}, {4.0f, 2.0f, 3.0f}, kConcrete);
    Tower({0.0f, 0.0f, 18.5f});
    Crate({-4.0f, 0.0f, 8.0f}, 1.0f);
    Crate({-3.0f, 0.0f, 8.6f}, 0.8f);
    Crate({-3.6f, 1.0f, 8.2f}, 0.7f);
    Crate({6.0f, 0.0f, 5.0f}, 1.2f);
    Crate({19.0f, 0.0f, -8.0f}, 1.0f);
    Crate({-20.0f, 0.0f, 16.0f}, 1.1f);
    Sandbags({-18.0f, 0.0f, 1.0f}, 90.0f);
    Sandbags({18.0f, 0.0f, 1.0f}, 90.0f);
    Sandbags({6.0f, 0.0f, -6.0f}, 0.0f);
    ShootingRange();
    for (const WeaponPad& pad : kWeaponPads) {
        ItemSpot("WeaponPickupSpot", pad.at, kStripe);
    }
    for (const SupplyPad& pad : kSupplyPads) {
        ItemSpot("SupplyKitSpot", pad.at, pad.medical ? kMedicalGreen : kAmmoBlue);
    }
    for (const float dz : {-3.0f, 3.0f}) {
        SpawnPoint(Team::Delta, kDeltaBase + Vector3(2.0f, 1.1f, dz), 90.0f);
        SpawnPoint(Team::Recon, kReconBase + Vector3(-2.0f, 1.1f, dz), -90.0f);
    }
}

// The weapons on their pads. A placed pickup keeps its scene name on every client, so a pickup
// message finds the same one everywhere; the manager that replicates pickups comes first.
void WeaponPickups() {
    BuildPickUpManager();
    int index = 0;
    for (const WeaponPad& pad : kWeaponPads) {
        if (GameObject* pickup =
                sky::Templates::Instantiate(pad.pickup, pad.at + Vector3(0.0f, 0.35f, 0.0f))) {
            pickup->SetName(std::string(pad.pickup) + "Pad" + std::to_string(++index));
        }
    }
}

// The supply kits under the scene's item manager, which numbers them when it wakes: a taken kit is
// hidden on every client and back 15 seconds later.
void SupplyKits() {
    GameObject& manager = GameObject::Create("ItemManager");
    manager.SetActive(false);
    manager.SetTag(zk_ItemManager::kTag);
    manager.AddComponent<sky::RelayView>();
    for (const SupplyPad& pad : kSupplyPads) {
        const char* kit = pad.medical ? loot_names::kMedKit : loot_names::kAmmoKit;
        if (GameObject* made = sky::Templates::Instantiate(kit, pad.at + Vector3(0.0f, 0.1f, 0.0f))) {
            made->SetName(pad.name);
            made->transform().SetParent(&manager.transform(), true);
        }
    }
    manager.AddComponent<zk_ItemManager>().PickSound = loot_names::kSoundKit;
    manager.SetActive(true);
}

void Creatures() {
    GameObject& spawner = GameObject::Create("BotSpawner");
    zk_BotSpawner& bots = spawner.AddComponent<zk_BotSpawner>();
    bots.Count = 4;
    for (const Vector3& at :
         {Vector3{-6.0f, 0.0f, 14.0f}, Vector3{8.0f, 0.0f, 14.0f}, Vector3{2.0f, 0.0f, -2.0f},
          Vector3{-20.0f, 0.0f, -12.0f}, Vector3{20.0f, 0.0f, -14.0f}}) {
        GameObject& point = GameObject::Create("BotSpawn");
        point.transform().SetParent(&spawner.transform(), false);
        point.transform().SetPosition(at);
        bots.SpawnPoints.emplace_back(point.transform());
    }
}

sky::Camera& RoomCamera() {
    GameObject& object = GameObject::Create("RoomCamera");
    object.SetTag("MainCamera");
    object.transform().SetPosition({-34.0f, 22.0f, -34.0f});
    object.transform().SetRotation(sky::Quat::Euler(28.0f, 45.0f, 0.0f));
    sky::Camera& camera = object.AddComponent<sky::Camera>();
    camera.SetFieldOfView(60.0f);
    camera.SetNearClipPlane(0.3f);
    camera.SetFarClipPlane(600.0f);
    object.AddComponent<sky::AudioListener>();
    return camera;
}

TrainingGround& Hud(zk_GameManager& game, zk_RoomMenu& menu, zk_RoomSettings& settings,
                    const std::vector<sky::Ref<GameObject>>& flags) {
    GameObject& hud = MakeCanvas("HUD", 2);
    zk_UIReferences& ui = hud.AddComponent<zk_UIReferences>();
    // The player is in on the first frame; no aircraft, no waves of bots.
    ui.treinando = 1;
    ui.tipo = 1;
    ui.RoomMenu = menu;
    menu.UIReferences = ui;
    game.RoomMenu = menu;
    menu.GameManager = game;

    TrainingGround& ground = hud.AddComponent<TrainingGround>();
    ground.UIReferences = ui;
    // Down the left side, clear of the first-person player's ammo panel on the right.
    MakeButton(hud, "Leave", "LEAVE", kTopLeft, {20.0f, -44.0f}, {220.0f, 52.0f}, kButtonDark)
        .onClick()
        .AddPersistentCall(menu, "LeftOfRoom");
    sky::Button& change = MakeButton(hud, "ChangeTeam", "CHANGE TEAM", kTopLeft, {20.0f, -104.0f},
                                     {220.0f, 52.0f}, {0.20f, 0.62f, 0.90f, 1.0f});
    change.onClick().AddPersistentCall(ground, "ChangeTeam");
    GameObject& teamPanel = Place(hud, "TeamPanel", kTopLeft, {20.0f, -164.0f}, {220.0f, 44.0f});
    Background(teamPanel, kHudPanel);
    ground.TeamText = Label(teamPanel, "Team", "", kCenter, {0.0f, 0.0f}, {220.0f, 44.0f}, 24);
    // Under the team, clear of the health panel and the inventory along the bottom.
    Label(hud, "Title", "TRAINING GROUND", kTopLeft, {20.0f, -212.0f}, {220.0f, 30.0f}, 18);

    // The score of a capture-the-flag round, shown with the flags.
    GameObject& scores = Place(hud, "FlagScores", kTop, {0.0f, -44.0f}, {360.0f, 52.0f});
    Background(scores, kHudPanel);
    ground.ScoreText = Label(scores, "Score", "", kCenter, {0.0f, 0.0f}, {360.0f, 52.0f}, 28);
    ground.ShowScores(0, 0);
    // What the flags are doing, under the score.
    sky::Text& flag = Label(scores, "FlagNotice", "", kTop, {0.0f, -56.0f}, {760.0f, 30.0f}, 20);
    flag.SetColor({1.0f, 0.86f, 0.3f, 1.0f});
    ground.FlagText = flag;
    ground.GameManager = game;
    // The last lines of the kill feed, on the right under the first-person player's ammunition.
    sky::Text& feed = Label(hud, "KillFeed", "", kTopRight, {-20.0f, -170.0f}, {520.0f, 120.0f}, 18);
    feed.SetAlignment(sky::TextAnchor::UpperRight);
    ground.FeedText = feed;
    settings.CTFObjects = flags;
    settings.CTFObjects.emplace_back(scores);
    sky::Ref<TrainingGround> link(&ground);
    settings.links.ShowTeamScores = [link](const int team1, const int team2) {
        if (TrainingGround* g = link.get()) {
            g->ShowScores(team1, team2);
        }
    };
    return ground;
}

}  // namespace

void BuildTrainingGroundScene() {
    GameObject::Create("UpdateManager").AddComponent<zk_UpdateManager>();
    Sky();
    Arena();
    // The flags' views come first among the scene's networked objects, so every client numbers them
    // alike whatever is added later.
    zk_FlagInfo& delta = BuildFlag(Team::Delta, kDeltaBase, 10.0f);
    zk_FlagInfo& recon = BuildFlag(Team::Recon, kReconBase, 10.0f);
    WeaponPickups();
    SupplyKits();
    Creatures();

    sky::Camera& roomCamera = RoomCamera();
    GameObject& start = GameObject::Create("spawn1");
    start.transform().SetPosition(kDeltaBase + Vector3(3.0f, 0.3f, 0.0f));
    start.transform().SetRotation(sky::Quat::Euler(0.0f, 90.0f, 0.0f));

    // Put together before it wakes: the room settings apply the game mode to the flags when they do.
    GameObject& manager = GameObject::Create("GameManager");
    manager.SetActive(false);
    zk_GameManager& game = manager.AddComponent<zk_GameManager>();
    zk_RoomMenu& menu = manager.AddComponent<zk_RoomMenu>();
    zk_RoomSettings& settings = manager.AddComponent<zk_RoomSettings>();
    manager.AddComponent<zk_TrainingRespawn>().m_manager = game;
    game.spawn1 = start;
    game.m_RoomCamera = roomCamera.gameObject();
    TrainingGround& ground = Hud(game, menu, settings, {delta.gameObject(), recon.gameObject()});
    manager.SetActive(true);
    // The first-person player's crosshair, ammo, scope, health, hit indicator and pickup label, shown
    // while the player is in Recon; the kill camera's banner serves both teams.
    GameObject& overlay = BuildArenaHud();
    // The kill camera's banner under the score and the flags' notice.
    if (sky::Transform* banner = overlay.transform().Find("KillCamPanel")) {
        if (auto* rect = banner->gameObject().GetComponent<sky::RectTransform>()) {
            rect->SetAnchoredPosition({0.0f, -140.0f});
        }
    }
    ground.FirstPersonHud = {sky::GameObject::Find("PracticeHud")};
    if (sky::Transform* health = overlay.transform().Find("HealthPanel")) {
        ground.FirstPersonHud.emplace_back(health->gameObject());
    }
}

}  // namespace content
