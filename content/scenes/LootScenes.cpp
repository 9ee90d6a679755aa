/*
 * Builds three scenes for looking at loot and trying it out: a labelled parade of the models, a
 * flat field and the island. The two playable scenes clear the stored inventory first, then build
 * the ground and its loot, and add the player after that. On the island the player starts in the
 * air, and a director routine moves them to a suitable compound once rays can hit the terrain. The
 * helpers for ground, camera, markers and player are shared between the scenes.
 */
#include "content/scenes/LootScenes.h"

#include <string>
#include <vector>

#include <fmt/format.h>

#include "charkit/CharacterBuilder.h"
#include "charkit/CharacterMotor.h"
#include "charkit/MouseLock.h"
#include "charkit/ThirdPersonCamera.h"
#include "charkit/ThirdPersonInput.h"
#include "content/island/IslandBuilder.h"
#include "content/models/LootModels.h"
#include "content/scenes/LootPiece.h"
#include "content/templates/LootTemplates.h"
#include "core/StoreKeys.h"
#include "core/zk_CallEventKit.h"
#include "core/zk_UpdateManager.h"
#include "inventory/LootItem.h"
#include "inventory/gerardrops2.h"
#include "inventory/zk_ItemManager.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/gui/GUI.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/Primitive.h"
#include "platform/engine/render/Screen.h"

namespace content {

namespace {
// Named inside, so the helpers stay apart from the other scenes compiled in the same batch.
namespace loot_scenes {

using sky::GameObject;
using sky::Vector3;

GameObject& Ground(const Vector3& size, const sky::Color& color) {
    GameObject& ground = sky::CreatePrimitive(sky::PrimitiveType::Cube);
    ground.SetName(island_names::kGround);
    ground.SetTag(island_names::kGround);
    // The slab's centre is lowered by half its thickness, so its top face lies at y = 0 whatever
    // the size: a thickness of 1 puts the centre at -0.5.
    ground.transform().SetPosition({0.0f, -0.5f * size.y, 0.0f});
    ground.transform().SetLocalScale(size);
    ground.AddComponent<sky::BoxCollider>();
    auto material = sky::Material::Create("LootGround");
    material->SetColor(color);
    ground.GetComponent<sky::MeshRenderer>()->SetSharedMaterial(material);
    return ground;
}

void Sun() {
    GameObject& sun = GameObject::Create("Sun");
    sun.transform().SetRotation(sky::Quat::Euler(50.0f, 35.0f, 0.0f));
    sun.AddComponent<sky::Light>().SetType(sky::LightType::Directional);
}

sky::Camera& MainCamera(const Vector3& at, const Vector3& euler) {
    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.transform().SetPosition(at);
    cameraObject.transform().SetRotation(sky::Quat::Euler(euler));
    sky::Camera& camera = cameraObject.AddComponent<sky::Camera>();
    camera.SetFieldOfView(50.0f);
    camera.SetClearFlags(sky::CameraClearFlags::SolidColor);
    camera.SetBackgroundColor({0.55f, 0.75f, 0.95f, 1.0f});
    cameraObject.AddComponent<sky::AudioListener>();
    return camera;
}

// Names over the parade's models, drawn where each stands on screen.
class ParadeLabels : public sky::Behaviour {
public:
    // A world position and the text to draw there.
    struct Entry {
        Vector3 at;
        std::string text;
    };
    std::vector<Entry> entries;

    // Projects the entries again on each GUI pass, so the names stay with their models if the
    // camera moves. Without a main camera nothing is drawn.
    void OnGUI() override {
        const sky::Camera* camera = sky::Camera::main();
        if (camera == nullptr) {
            return;
        }
        const float height = static_cast<float>(sky::Screen::height());
        for (const Entry& entry : entries) {
            const Vector3 screen = camera->WorldToScreenPoint(entry.at);
            // A point at or behind the camera has no useful screen position; drawing it would put
            // the name somewhere it does not belong.
            if (screen.z <= 0.0f) {
                continue;
            }
            // Screen points count y up from the bottom and the GUI counts it down from the top,
            // hence the subtraction. Half the label's width is taken off x to centre it: on a
            // screen 720 high, the point (400, 200) gives a box starting at (340, 520).
            sky::GUI::Label({screen.x - 60.0f, height - screen.y, 120.0f, 20.0f}, entry.text);
        }
    }
    std::string TypeName() const override { return "ParadeLabels"; }
};

// The label is added only when the template could be made, so a missing template leaves no name
// over an empty spot. The text sits slightly below the model and nearer the camera.
void Place(ParadeLabels& labels, const std::string& templ, const Vector3& at, const std::string& label) {
    if (sky::Templates::Instantiate(templ, at, sky::Quat::Euler(0.0f, 20.0f, 0.0f)) != nullptr) {
        labels.entries.push_back({at + Vector3(0.0f, -0.15f, -0.6f), label});
    }
}

// A static model of the drop that the carrier flies as.
void Show(const std::string& mesh, const Vector3& at) {
    // The object gets a mesh and a material and nothing else, so it neither flies nor drops
    // anything.
    GameObject& model = GameObject::Create(mesh);
    model.transform().SetPosition(at);
    sky::MeshRenderer& renderer = model.AddComponent<sky::MeshRenderer>();
    renderer.SetMesh(mesh);
    renderer.SetSharedMaterial(LootMaterial());
}

// Clears the match inventory, as a match scene's reset does, so the test ground starts empty.
void ResetInventory() {
    namespace K = StoreKeys;
    for (const K::IntKey key :
         {K::arma_use, K::mochila_use, K::colete_use, K::hat_use, K::base1, K::base2, K::base3, K::base4,
          K::base5, K::base6, K::cura, K::granada, K::basechoose, K::curando}) {
        K::Write(key, 0);
    }
    // Written apart from the list above because this key holds a float and the others hold
    // integers.
    K::Write(K::espacomochila, 0.0f);
    for (int slot = 0; slot <= K::lastSlot; ++slot) {
        const std::string name = K::SlotKey(slot);
        K::Write(K::IntKey{name}, 0);
    }
    for (int weapon = 0; weapon <= K::lastWeaponId; ++weapon) {
        const std::string name = K::WeaponKey(weapon);
        K::Write(K::IntKey{name}, 0);
    }
    // Ammunition is the one part not set to zero. Types count from 1 and the table from 0, so type
    // 1 reads `startingAmmo[0]`; the loop therefore includes `ammoTypeCount` itself.
    for (int type = 1; type <= K::ammoTypeCount; ++type) {
        const std::string name = K::AmmoKey(type);
        K::Write(K::IntKey{name}, K::startingAmmo[static_cast<std::size_t>(type - 1)]);
    }
}

sky::GameObject& Marker(sky::GameObject& group, const std::string& name, const Vector3& at) {
    GameObject& marker = GameObject::Create(name);
    marker.transform().SetParent(&group.transform(), false);
    // The position is set after the parent, and in world space, so the marker ends up at `at` even
    // if its group is moved or scaled.
    marker.transform().SetPosition(at);
    return marker;
}

}  // namespace loot_scenes
}  // namespace

void BuildLootParadeScene() {
    using namespace loot_scenes;
    Sun();
    Ground({40.0f, 1.0f, 30.0f}, {0.40f, 0.62f, 0.30f, 1.0f});
    MainCamera({0.0f, 13.0f, -13.5f}, {50.0f, 0.0f, 0.0f});
    ParadeLabels& labels = GameObject::Create("Labels").AddComponent<ParadeLabels>();
    // Rows: the weapons by class, then the consumables and ammunition, then the gear, then what
    // comes down from the sky.
    const std::vector<LootItemInfo>& items = LootItemCatalogue();
    constexpr int kPerRow = 9;
    constexpr float kPitch = 2.2f;
    // Fills rows of nine from the left, each further row nearer the camera. Column 4 is the middle
    // one, at x = 0: item 0 stands at x = -8.8, z = 7, and item 13 is row 1, column 4, at x = 0, z
    // = 4.9.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int row = static_cast<int>(i) / kPerRow;
        const int column = static_cast<int>(i) % kPerRow;
        const Vector3 at{(static_cast<float>(column) - 4.0f) * kPitch, 0.0f,
                         7.0f - static_cast<float>(row) * 2.1f};
        Place(labels, LootItem::ItemTag(items[i].number), at, items[i].name);
    }
    Place(labels, loot_names::kCrate, {-8.5f, 0.0f, -6.0f}, "caixa");
    Place(labels, loot_names::kHelmet4Drop, {-3.0f, 0.0f, -6.0f}, "drop_47");
    Place(labels, loot_names::kBeacon, {4.5f, 0.0f, -6.5f}, "Kit beacon");
    Show(AirCarrierMesh(), {8.0f, 0.0f, -4.0f});
    labels.entries.push_back({{8.0f, -0.15f, -4.8f}, "Air drop"});
    // The two kits need their manager; they float in front of it.
    GameObject& manager = GameObject::Create("ItemManager");
    manager.SetTag("ItemManager");
    for (const auto& [kit, x] :
         {std::pair{loot_names::kMedKit, -0.5f}, std::pair{loot_names::kAmmoKit, 1.8f}}) {
        if (GameObject* made = sky::Templates::Instantiate(kit, {x, 0.0f, -6.5f})) {
            made->transform().SetParent(&manager.transform(), true);
            labels.entries.push_back({{x, -0.15f, -7.2f}, kit});
        }
    }
    // Added after the kits have been parented, because the manager takes its kits from its
    // children as it wakes.
    manager.AddComponent<zk_ItemManager>();
}

namespace {
namespace loot_scenes {

// A player on foot at `at`, with the pickup, looked at over the shoulder.
void Player(const Vector3& at, const float yaw) {
    GameObject& player = GameObject::Create("Player");
    player.transform().SetPosition(at);
    player.transform().SetRotation(sky::Quat::Euler(0.0f, yaw, 0.0f));
    sky::CharacterOptions options;
    // These scenes join no room, so the character is built for local play.
    options.networked = false;
    sky::CharacterBuilder::Build(player, options);
    AddBackpackPickup(player);
    // The motor exists only once the builder has run, and the camera, its target and the mouse
    // lock below all need it. It is dereferenced without a check.
    sky::CharacterMotor& motor = *player.GetComponent<sky::CharacterMotor>();

    sky::Camera& camera = MainCamera(at + Vector3{0.0f, 3.0f, -5.0f}, {15.0f, yaw, 0.0f});
    camera.SetFarClipPlane(2500.0f);
    auto& follow = camera.gameObject().AddComponent<sky::ThirdPersonCamera>();
    follow.Target = &motor;
    follow.yaw = yaw;
    follow.pitch = 18.0f;
    // Called after the target and both angles are set, so the first view already uses them instead
    // of easing in from defaults.
    follow.Snap();
    player.GetComponent<sky::ThirdPersonInput>()->Camera = &follow;
    camera.gameObject().AddComponent<sky::MouseLock>().Character = &motor;
}

// Calls an air drop of kit `type` in at `at`, as a thrown beacon does.
void CallDrop(const Vector3& at, const int type) {
    // A template that cannot be made gives null, and then no drop is called. The type is written
    // straight after creation, before the beacon has had a frame to act on it.
    if (GameObject* beacon = sky::Templates::Instantiate(loot_names::kBeacon, at)) {
        beacon->GetComponent<zk_CallEventKit>()->m_type = type;
    }
}

// Once the island stands in the physics world, puts the player on foot in the yard of the first
// compound whose loot lies under the open sky, and brings a crate and an air drop down beside.
class IslandLootDirector : public sky::Behaviour {
public:
    static constexpr float kFacing = -25.0f;

    void Start() override { StartRoutine(Place()); }
    std::string TypeName() const override { return "IslandLootDirector"; }

private:
    sky::Routine Place() {
        // Rays cast before this step could pass through an island whose colliders are not yet in
        // the physics world: roofs would go unseen and no ground would be found.
        co_await sky::NextFixedStep();
        // The place used when no marker qualifies, high over the middle of the map.
        Vector3 start{0.0f, 40.0f, 0.0f};
        if (GameObject* group = GameObject::Find(island_names::kLootSpawners)) {
            for (sky::Transform* marker : group->transform().children()) {
                const Vector3 at = marker->position() + Vector3{3.5f, 0.0f, 0.0f};
                // Looking for the prefix from position 0 makes `rfind` a plain "starts with" test.
                // Both the marker and the spot 3.5 m beside it must be open, since the loot lies
                // at one and the player stands at the other; the first such marker wins.
                if (marker->gameObject().name().rfind(island_names::kLootSpawnTier1, 0) == 0 && Open(at) &&
                    Open(marker->position())) {
                    start = at;
                    break;
                }
            }
        }
        // Starts as the chosen place, so it holds a usable position before the ray is asked for
        // the real ground height.
        Vector3 ground = start;
        LootItem::GroundBelow(start + Vector3{0.0f, 3.0f, 0.0f}, 20.0f, ground);
        if (GameObject* player = GameObject::Find("Player")) {
            player->GetComponent<sky::CharacterMotor>()->Revive(ground + Vector3{0.0f, 0.05f, 0.0f});
            // Facing where the crate's loot will lie.
            player->transform().SetRotation(sky::Quat::Euler(0.0f, kFacing, 0.0f));
            if (auto* follow = GameObject::FindObjectOfType<sky::ThirdPersonCamera>()) {
                // The camera keeps a yaw of its own, so turning the player alone would leave the
                // view pointing the old way.
                follow->yaw = kFacing;
                follow->Snap();
            }
        }
        GameObject& dropper = GameObject::Create("CrateDrop Here");
        // The crate 5 m ahead (its loot spills on its +x side, on the way), the drop 9 m ahead.
        dropper.transform().SetPosition(ground + Vector3{-4.4f, 0.0f, 4.5f});
        dropper.AddComponent<gerardrops2>();
        CallDrop(ground + Vector3{-2.0f, 0.5f, 9.0f}, 0);
    }

    // Casts straight up from 1 m above the spot. A hit within 80 m means a roof or something else
    // overhead.
    static bool Open(const Vector3& at) {
        return !sky::Physics::Raycast(at + Vector3{0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, 80.0f);
    }
};

}  // namespace loot_scenes
}  // namespace

void BuildLootIslandScene() {
    using namespace loot_scenes;
    GameObject::Create("UpdateManager").AddComponent<zk_UpdateManager>();
    ResetInventory();
    BuildIsland();
    BuildLootPiece();
    // A temporary place in the air; the director below moves this player once the island can be
    // hit by rays, and finds them by the name "Player".
    Player({0.0f, 60.0f, 0.0f}, 0.0f);
    GameObject::Create("Director").AddComponent<IslandLootDirector>();
}

void BuildLootGroundScene() {
    using namespace loot_scenes;
    GameObject::Create("UpdateManager").AddComponent<zk_UpdateManager>();
    ResetInventory();
    Sun();
    Ground({90.0f, 1.0f, 90.0f}, {0.42f, 0.64f, 0.30f, 1.0f});

    // Loot in a line ahead of the player, a crate dropper to the right and an air drop called in on
    // the left.
    GameObject& spawners = GameObject::Create(island_names::kLootSpawners);
    // Six markers in two staggered columns, x alternating between -1.5 and 1.5 while z runs from 3
    // to 19 in steps of 3.2. The space in the name is required: the loot piece matches the tier
    // prefix only when a space follows it.
    for (int i = 0; i < 6; ++i) {
        Marker(spawners, fmt::format("{} {}", island_names::kLootSpawnTier1, i + 1),
               {(i % 2 == 0 ? -1.5f : 1.5f), 0.5f, 3.0f + 3.2f * static_cast<float>(i)});
    }
    GameObject& droppers = GameObject::Create(island_names::kCrateDroppers);
    Marker(droppers, fmt::format("{} 1", island_names::kCrateDrop), {7.0f, 0.5f, 8.0f});
    Marker(GameObject::Create("Sky"), island_names::kAirDropStation, {-60.0f, 80.0f, 60.0f});
    // Has to come after the markers, which it looks up by name. With 3, the first and fourth of
    // the six get kits: a med kit at z = 5.2 and an ammo kit at z = 14.8.
    BuildLootOnMarkers(3);
    CallDrop({-6.0f, 0.2f, 10.0f}, 1);

    Player({0.0f, 0.05f, -2.0f}, 0.0f);
}

}  // namespace content
