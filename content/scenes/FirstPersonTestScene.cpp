/*
 * Lays out a practice range from coloured boxes, with small helpers that place blocks, crates, a
 * tower and targets in world coordinates. The ground's top is at height 0, so the other heights
 * can be read as metres above it. The player and the targets come from named templates, which have
 * to be registered before the scene is built. The demo scene calls the same build function and
 * adds one component, so a change to the range changes both.
 */
#include "content/scenes/FirstPersonTestScene.h"

#include <string>

#include "content/player/PracticeDemo.h"
#include "content/player/PracticeHud.h"
#include "content/templates/LowPoly.h"
#include "controls/zk_Ladder.h"
#include "controls/zk_SettingsRoomMenu.h"
#include "core/zk_UpdateManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/render/Light.h"

namespace content {

namespace {

using sky::GameObject;
using sky::PrimitiveType;
using sky::Vector3;

constexpr sky::Color kGrass{0.36f, 0.62f, 0.26f, 1.0f};
constexpr sky::Color kConcrete{0.70f, 0.69f, 0.65f, 1.0f};
constexpr sky::Color kBrick{0.72f, 0.36f, 0.26f, 1.0f};
constexpr sky::Color kMetal{0.45f, 0.50f, 0.56f, 1.0f};
constexpr sky::Color kWood{0.58f, 0.38f, 0.18f, 1.0f};
constexpr sky::Color kWater{0.20f, 0.52f, 0.86f, 1.0f};
constexpr sky::Color kCrate{0.80f, 0.58f, 0.26f, 1.0f};

// A solid box in the world: drawn and collided with.
GameObject& Block(const std::string& name, const Vector3& centre, const Vector3& size,
                  const sky::Color& color, const char* tag = nullptr) {
    GameObject& block = sky::GameObject::Create(name);
    block.transform().SetPosition(centre);
    // The size goes to the mesh part and the collider, not to the object's own scale, so parts
    // added later, such as a crate's band, keep the sizes they are given.
    lowpoly::Part(block, PrimitiveType::Cube, "Mesh", Vector3(0.0f), size, color);
    block.AddComponent<sky::BoxCollider>().SetSize(size);
    if (tag != nullptr) {
        block.SetTag(tag);
    }
    return block;
}

GameObject& Trigger(GameObject& parent, const std::string& name, const Vector3& centre, const Vector3& size) {
    GameObject& trigger = sky::GameObject::Create(name);
    trigger.transform().SetParent(&parent.transform(), false);
    // The centre is relative to the parent, so the trigger moves along with it.
    trigger.transform().SetLocalPosition(centre);
    sky::BoxCollider& box = trigger.AddComponent<sky::BoxCollider>();
    box.SetSize(size);
    box.SetIsTrigger(true);
    return trigger;
}

// A tower whose top is 4 m up, with a ladder on its front (the -Z face).
void Tower(const Vector3& base) {
    // The base is the foot of the front face: with a depth of 4 and the centre 2 behind it, the
    // face lies at the base's own Z, where the ladder stands.
    Block("Tower", base + Vector3(0.0f, 2.0f, 2.0f), {4.0f, 4.0f, 4.0f}, kConcrete);
    Block("TowerRoof", base + Vector3(0.0f, 4.1f, 2.0f), {4.2f, 0.2f, 4.2f}, kMetal, "Metal");
    Block("Parapet", base + Vector3(0.0f, 4.6f, 3.9f), {4.2f, 0.8f, 0.2f}, kBrick);

    GameObject& ladderObject = sky::GameObject::Create("Ladder");
    // Kept inactive while it is put together, so the ladder component doesn't wake before its
    // colliders and points are set.
    ladderObject.SetActive(false);
    ladderObject.transform().SetPosition(base);
    for (const float x : {-0.35f, 0.35f}) {
        lowpoly::Part(ladderObject, PrimitiveType::Cube, "Rail", {x, 2.25f, -0.08f}, {0.07f, 4.5f, 0.07f},
                      kWood);
    }
    // Gives twelve rungs, from 0.3 up to about 4.15, which stay below the 4.5 top of the rails.
    for (float y = 0.3f; y < 4.4f; y += 0.35f) {
        lowpoly::Part(ladderObject, PrimitiveType::Cube, "Rung", {0.0f, y, -0.08f}, {0.7f, 0.05f, 0.05f},
                      kWood);
    }
    zk_Ladder& ladder = ladderObject.AddComponent<zk_Ladder>();
    // The bottom trigger covers heights 0 to 1 and the top one 4.1 to 5.1, around the edge of the
    // roof. Both lie just in front of the rungs.
    ladder.BottomCollider = Trigger(ladderObject, "Bottom", {0.0f, 0.5f, -0.4f}, {1.2f, 1.0f, 0.6f})
                                .GetComponent<sky::Collider>();
    ladder.TopCollider =
        Trigger(ladderObject, "Top", {0.0f, 4.6f, -0.4f}, {1.2f, 1.0f, 0.6f}).GetComponent<sky::Collider>();
    // Listed from bottom to top. The last point lies past the front edge, 1.1 above the roof's
    // surface at 4.2, so the climb ends over the roof and not in front of it.
    for (const Vector3& at :
         {Vector3{0.0f, 1.1f, -0.6f}, Vector3{0.0f, 3.0f, -0.6f}, Vector3{0.0f, 5.3f, 0.8f}}) {
        GameObject& point = sky::GameObject::Create("Point");
        point.transform().SetParent(&ladderObject.transform(), false);
        point.transform().SetLocalPosition(at);
        ladder.Points.emplace_back(point.transform());
    }
    ladderObject.SetActive(true);
}

void Crate(const Vector3& at, const float size) {
    GameObject& crate = Block("Crate", at, Vector3(size), kCrate);
    lowpoly::Part(crate, PrimitiveType::Cube, "Band", Vector3(0.0f),
                  {size * 1.02f, size * 0.18f, size * 1.02f}, kWood);
    // The mass grows with the edge length, not the volume: 6.4 for the 0.8 crate and 4.8 for a 0.6
    // one.
    crate.AddComponent<sky::Rigidbody>().SetMass(8.0f * size);
}

void Target(const Vector3& at) {
    sky::Templates::Instantiate("PracticeTarget", at, sky::Quat::Euler(0.0f, 0.0f, 0.0f));
}

}  // namespace

void BuildFirstPersonTestScene() {
    sky::GameObject::Create("UpdateManager").AddComponent<zk_UpdateManager>();
    sky::GameObject::Create("RoomMenu").AddComponent<zk_SettingsRoomMenu>();

    GameObject& sun = sky::GameObject::Create("Directional Light");
    sun.transform().SetRotation(sky::Quat::Euler(50.0f, -35.0f, 0.0f));
    sun.AddComponent<sky::Light>().SetType(sky::LightType::Directional);

    // Centred half its height below zero, which puts the top surface at exactly 0.
    Block("Ground", {0.0f, -0.5f, 20.0f}, {120.0f, 1.0f, 140.0f}, kGrass);
    Block("Pond", {-7.0f, 0.01f, 4.0f}, {5.0f, 0.02f, 4.0f}, kWater, "Water");
    Block("WallLeft", {-14.0f, 1.5f, 20.0f}, {0.6f, 3.0f, 30.0f}, kBrick);
    Block("WallRight", {14.0f, 1.0f, 26.0f}, {0.6f, 2.0f, 24.0f}, kConcrete);
    Block("Cover1", {-4.0f, 0.6f, 14.0f}, {3.0f, 1.2f, 0.5f}, kConcrete);
    Block("Cover2", {4.5f, 0.6f, 24.0f}, {3.0f, 1.2f, 0.5f}, kConcrete);
    Block("Backstop", {0.0f, 3.0f, 72.0f}, {40.0f, 6.0f, 1.0f}, kBrick);
    Block("MetalDeck", {5.0f, 0.05f, 2.0f}, {3.0f, 0.1f, 3.0f}, kMetal, "Metal");
    Tower({8.0f, 0.0f, 8.0f});
    Crate({-2.5f, 0.4f, 6.0f}, 0.8f);
    Crate({-1.6f, 0.3f, 6.6f}, 0.6f);
    // Its underside is at 1.1 - 0.3 = 0.8, the top of the first crate, so it starts resting there
    // and doesn't drop or overlap.
    Crate({-2.1f, 1.1f, 6.2f}, 0.6f);
    Target({0.0f, 0.0f, 10.0f});
    Target({-3.0f, 0.0f, 20.0f});
    Target({3.0f, 0.0f, 35.0f});
    Target({-1.0f, 0.0f, 60.0f});
    // Stands on the tower's roof, whose top is at 4.2, so moving the tower or changing its height
    // means moving this target too.
    Target({8.0f, 4.2f, 11.0f});

    sky::Templates::Instantiate("PlayerRecon", {0.0f, 1.1f, -2.0f}, sky::Quat::Identity());
    BuildPracticeHud();
}

void BuildFirstPersonDemoScene() {
    BuildFirstPersonTestScene();
    sky::GameObject::Create("Demo").AddComponent<PracticeDemo>();
}

}  // namespace content
