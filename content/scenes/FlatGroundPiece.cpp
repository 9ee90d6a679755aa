#include <cmath>
#include <string>

#include "content/scenes/GameplayScene.h"
#include "content/templates/LowPoly.h"
#include "core/GameEnums.h"
#include "match/zk_SpawnPoint.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Transform.h"
#include "platform/engine/navigation/NavMeshWorld.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/render/Light.h"

namespace content {

namespace {

using lowpoly::Part;
using sky::GameObject;
using sky::PrimitiveType;
using sky::Vector3;

// The ground's top lies 390 units below the jump point, as the descent's height read-out expects.
constexpr float kGroundY = -390.0f;
const Vector3 kCentre{-100.0f, kGroundY, -225.0f};

GameObject& Marker(const std::string& name, const Vector3 position, const Vector3 scale = Vector3(1.0f)) {
    GameObject& marker = GameObject::Create(name);
    marker.transform().SetPosition(position);
    marker.transform().SetLocalScale(scale);
    return marker;
}

void Scenery(GameObject& ground) {
    // A fixed scatter, the same on every client and every run.
    std::uint32_t state = 7u;
    const auto next = [&state](const float low, const float high) {
        state = state * 1664525u + 1013904223u;
        return low + (high - low) * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    };
    const sky::Color trunk{0.45f, 0.28f, 0.12f, 1.0f};
    const sky::Color leaves[] = {
        {0.15f, 0.55f, 0.20f, 1.0f}, {0.25f, 0.65f, 0.15f, 1.0f}, {0.10f, 0.45f, 0.25f, 1.0f}};
    for (int i = 0; i < 160; ++i) {
        const Vector3 at{next(-500.0f, 300.0f), 0.0f, next(-600.0f, 150.0f)};
        GameObject& tree = GameObject::Create("Tree");
        tree.transform().SetParent(&ground.transform(), false);
        tree.transform().SetLocalPosition(at);
        const float size = next(1.2f, 2.6f);
        Part(tree, PrimitiveType::Cylinder, "Trunk", {0.0f, 1.5f * size, 0.0f},
             {0.5f * size, 1.5f * size, 0.5f * size}, trunk);
        Part(tree, PrimitiveType::Sphere, "Crown", {0.0f, 4.0f * size, 0.0f},
             {3.0f * size, 3.4f * size, 3.0f * size}, leaves[i % 3]);
    }
    const sky::Color walls[] = {
        {0.95f, 0.85f, 0.60f, 1.0f}, {0.85f, 0.90f, 0.95f, 1.0f}, {0.95f, 0.70f, 0.55f, 1.0f}};
    const sky::Color roofs[] = {
        {0.80f, 0.20f, 0.15f, 1.0f}, {0.20f, 0.35f, 0.75f, 1.0f}, {0.30f, 0.30f, 0.32f, 1.0f}};
    for (int i = 0; i < 36; ++i) {
        const Vector3 at{next(-380.0f, 180.0f), 0.0f, next(-520.0f, 60.0f)};
        GameObject& house = GameObject::Create("House");
        house.transform().SetParent(&ground.transform(), false);
        house.transform().SetLocalPosition(at);
        house.transform().SetLocalRotation(sky::Quat::Euler(0.0f, next(0.0f, 90.0f), 0.0f));
        Part(house, PrimitiveType::Cube, "Walls", {0.0f, 2.5f, 0.0f}, {8.0f, 5.0f, 6.0f}, walls[i % 3]);
        Part(house, PrimitiveType::Cube, "Roof", {0.0f, 5.6f, 0.0f}, {8.8f, 1.2f, 6.8f}, roofs[i % 3]);
        Part(house, PrimitiveType::Cube, "Door", {0.0f, 1.1f, 3.02f}, {1.2f, 2.2f, 0.1f},
             {0.35f, 0.22f, 0.10f, 1.0f});
    }
    for (int i = 0; i < 25; ++i) {
        const Vector3 at{next(-350.0f, 150.0f), 0.4f, next(-475.0f, 25.0f)};
        Part(ground, PrimitiveType::Sphere, "Rock", at,
             {next(1.0f, 3.0f), next(0.6f, 1.6f), next(1.0f, 3.0f)}, {0.55f, 0.55f, 0.58f, 1.0f});
    }
}

}  // namespace

void BuildFlatGroundPiece() {
    // An open flat field needs no fine voxels: metre cells keep the bots' mesh of this wide ground
    // cheap to build at every load.
    sky::NavBuildSettings coarse;
    coarse.cellSize = 1.0f;
    coarse.cellHeight = 0.2f;
    coarse.tileSize = 64;
    sky::App::Current().Service<sky::NavMeshWorld>().SetBuildSettings(coarse);

    GameObject& sun = GameObject::Create("Sun");
    sun.transform().SetRotation(sky::Quat::Euler(55.0f, -35.0f, 0.0f));
    sun.AddComponent<sky::Light>().SetType(sky::LightType::Directional);

    // Characters land on colliders tagged "Ground".
    GameObject& ground = GameObject::Create("Ground");
    ground.SetTag("Ground");
    ground.transform().SetPosition(kCentre);
    sky::BoxCollider& floor = ground.AddComponent<sky::BoxCollider>();
    floor.SetSize({1200.0f, 2.0f, 1200.0f});
    floor.SetCenter({0.0f, -1.0f, 0.0f});
    Part(ground, PrimitiveType::Cube, "Grass", {0.0f, -1.0f, 0.0f}, {1200.0f, 2.0f, 1200.0f},
         {0.38f, 0.72f, 0.28f, 1.0f});
    Part(ground, PrimitiveType::Cube, "Road", {0.0f, 0.02f, 0.0f}, {12.0f, 0.05f, 900.0f},
         {0.30f, 0.30f, 0.32f, 1.0f});
    Part(ground, PrimitiveType::Cube, "Lake", {180.0f, 0.03f, 160.0f}, {160.0f, 0.05f, 110.0f},
         {0.15f, 0.50f, 0.85f, 1.0f});
    Scenery(ground);
    // Beyond the field the sea, and hills along its shore; only the field is solid.
    Part(ground, PrimitiveType::Cube, "Sea", {0.0f, -2.5f, 0.0f}, {8000.0f, 1.0f, 8000.0f},
         {0.12f, 0.42f, 0.78f, 1.0f});
    const sky::Color hill{0.30f, 0.58f, 0.22f, 1.0f};
    for (int i = 0; i < 10; ++i) {
        const float angle = 0.628f * static_cast<float>(i);
        Part(ground, PrimitiveType::Sphere, "Hill",
             {640.0f * std::cos(angle), -10.0f, 640.0f * std::sin(angle)}, {260.0f, 90.0f, 200.0f},
             i % 2 == 0 ? hill : sky::Color{0.42f, 0.66f, 0.26f, 1.0f},
             {0.0f, 36.0f * static_cast<float>(i), 0.0f});
    }

    // The jump point; the aircraft carries it along its path once it flies.
    Marker("spawn1", {-100.0f, 0.0f, -225.0f});
    // Team 1 spawn points: battle-royale characters take their rotation, and so the way they drift,
    // much the way the bots drift (bots come unturned, facing +Z).
    const float headings[] = {0.0f, -12.0f, 8.0f, 18.0f};
    int index = 0;
    for (const float heading : headings) {
        GameObject& point =
            Marker("SpawnPoint" + std::to_string(++index), {-100.0f, kGroundY + 1.0f, -225.0f});
        point.transform().SetRotation(sky::Quat::Euler(0.0f, heading, 0.0f));
        point.AddComponent<zk_SpawnPoint>().m_Team = Team::Delta;
    }
    Marker("SpawnPointRecon", {-80.0f, kGroundY + 1.0f, -200.0f}).AddComponent<zk_SpawnPoint>().m_Team =
        Team::Recon;
    // Where bots appear: lowest corner and size.
    Marker("BotArea", {-200.0f, 0.0f, -300.0f}, {200.0f, 40.0f, 150.0f});
    Marker("BotAreaReplace", {-310.0f, -310.0f, -361.0f}, {310.0f, 210.0f, 330.0f});
    // The aircraft's path across the map, a little above the jump point.
    Marker("AviaoInicio", {-300.0f, 6.0f, -225.0f});
    Marker("AviaoFim", {100.0f, 6.0f, -225.0f});
}

}  // namespace content
