/*
 * Sets up a small scene for trying the inventory panel: a yard, a standing character with a follow
 * camera, and the panel on its own canvas. Panel, demo component and character meet in the stored
 * keys: a press on a main slot writes the chosen weapon, and InventoryPanelDemo::Update reads it
 * back and puts the matching class in the character's hands. The scene can start with a sample
 * backpack, which has to be written after the match-start reset has run. That reset is a piece of
 * its own, which the gameplay scenes build too.
 */
#include "content/scenes/InventoryPanelScene.h"

#include "charkit/CharacterBuilder.h"
#include "charkit/CharacterMotor.h"
#include "charkit/MouseLock.h"
#include "charkit/ThirdPersonCamera.h"
#include "charkit/ThirdPersonInput.h"
#include "charkit/WeaponHolder.h"
#include "content/models/WeaponModels.h"
#include "content/scenes/InventoryPanel.h"
#include "core/StoreKeys.h"
#include "inventory-ui/InventoryWeapons.h"
#include "inventory-ui/resetar.h"
#include "inventory-ui/uiplayer.h"
#include "inventory/BackpackSpace.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Store.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/Primitive.h"
#include "platform/engine/ui/Button.h"

namespace content {

namespace {
// Named inside, so the helpers stay apart from the other scenes compiled in the same batch.
namespace inventory_panel_scene {

using sky::Color;
using sky::GameObject;
using sky::Vector3;

// `centre` is the middle of the cube, so a block standing on the ground needs y at half its
// height. Each block gets its own material, so colouring one does not tint the others.
void Block(const char* name, const Vector3& centre, const Vector3& size, const Color& color) {
    GameObject& block = sky::CreatePrimitive(sky::PrimitiveType::Cube);
    block.SetName(name);
    block.SetTag("Ground");
    block.transform().SetPosition(centre);
    block.transform().SetLocalScale(size);
    block.AddComponent<sky::BoxCollider>();
    auto material = sky::Material::Create(name);
    material->SetColor(color);
    block.GetComponent<sky::MeshRenderer>()->SetSharedMaterial(material);
}

void BuildYard() {
    // The floor's top lies at -0.5 + 0.5 = 0, the level the other heights count from. CrateA
    // reaches from 0 to 1.2, and CrateB, centred at 1.6 and 0.8 high, rests on it.
    Block("Floor", {0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 40.0f}, {0.38f, 0.64f, 0.28f, 1.0f});
    Block("Path", {0.0f, 0.01f, 4.0f}, {3.0f, 0.02f, 24.0f}, {0.84f, 0.70f, 0.46f, 1.0f});
    Block("CrateA", {3.0f, 0.6f, 6.0f}, {1.2f, 1.2f, 1.2f}, {0.66f, 0.42f, 0.18f, 1.0f});
    Block("CrateB", {3.4f, 1.6f, 6.2f}, {0.8f, 0.8f, 0.8f}, {0.72f, 0.48f, 0.22f, 1.0f});
    Block("WallA", {-4.5f, 1.2f, 9.0f}, {5.0f, 2.4f, 0.5f}, {0.86f, 0.80f, 0.66f, 1.0f});
    Block("RoofA", {-4.5f, 2.5f, 10.0f}, {5.4f, 0.3f, 2.6f}, {0.78f, 0.26f, 0.20f, 1.0f});
    Block("Barrel", {-2.2f, 0.5f, 3.0f}, {0.7f, 1.0f, 0.7f}, {0.20f, 0.45f, 0.78f, 1.0f});
}

// Each weapon class wears one of the game's weapon models.
sky::Transform* WeaponModel(const int weaponClass, sky::Transform& parent) {
    // Indexed by class, 0 to 5. A class outside that range falls back to entry 4, model 13, so the
    // array is never read out of bounds. The muzzle of the built model is what the character
    // builder gets back.
    static constexpr int kModels[] = {1, 6, 9, 11, 13, 21};
    return BuildWeaponModel(kModels[weaponClass >= 0 && weaponClass < 6 ? weaponClass : 4], parent).muzzle;
}

// Stands in for the weapon switch this scene does not bind. The slot is captured by value, as the
// listener runs long after this call has returned.
void Choose(sky::Button* button, const int slot) {
    if (button != nullptr) {
        button->onClick().AddListener([slot] { InventoryPanelDemo::TakeMainWeapon(slot); });
    }
}

}  // namespace inventory_panel_scene
}  // namespace

void InventoryPanelDemo::TakeMainWeapon(const int slot) {
    // Slot 1 stores 7, and anything else counts as slot 2 and stores 8. With the sample backpack,
    // slot 2 leaves 8 and weapon 24.
    StoreKeys::Write(StoreKeys::basechoose, slot == 1 ? 7 : 8);
    StoreKeys::Write(StoreKeys::arma_use, StoreKeys::Read(slot == 1 ? StoreKeys::base1 : StoreKeys::base2));
}

void InventoryPanelDemo::Update() {
    // The sample is written once, on the first update. Without m_filled it would be written again
    // each frame and undo whatever the player discards or uses.
    if (fill && !m_filled) {
        // After the reset and the panel's own start, which empty the backpack.
        WriteSampleInventory();
        m_filled = true;
    }
    sky::WeaponHolder* hands = holder.get();
    if (hands == nullptr) {
        return;
    }
    const auto weaponClass = InventoryWeapons::ClassOf(StoreKeys::Read(StoreKeys::arma_use));
    const int index = static_cast<int>(weaponClass);  // None 0 is bare hands, melee 1 ... automatic 6
    // Polled each frame, so a change of arma_use is followed whoever wrote it. Select is called
    // just when the class differs, not on each frame.
    if (hands->current() != index) {
        hands->Select(index);
    }
}

void WriteSampleInventory() {
    // Clears what an earlier run left in the store, so the sample does not mix with old weapons or
    // rounds.
    resetar::ResetInventory();
    const struct {
        const char* slotKey;
        int weapon;
    } held[] = {{"base1", 14}, {"base2", 24}, {"base5", 7}, {"base6", 2}};
    float load = 0.0f;
    // A held weapon takes three entries that must agree: its id under the slot, the flag of its
    // class and its own flag. Its pickup space is added to the load in the same pass.
    for (const auto& entry : held) {
        sky::Store::SetInt(entry.slotKey, entry.weapon);
        sky::Store::SetInt(InventoryWeapons::ClassFlagKey(InventoryWeapons::ClassOf(entry.weapon)), 1);
        sky::Store::SetInt(StoreKeys::WeaponKey(entry.weapon), 1);
        load += BackpackSpace::PickupSpace(entry.weapon);
    }
    // Entry 0 belongs to type 1, hence `type - 1` below. Type 3 is left at 0, so the panel also
    // shows a counter without rounds.
    const int rounds[] = {45, 120, 0, 16, 90};
    for (int type = 1; type <= 5; ++type) {
        sky::Store::SetInt(StoreKeys::AmmoKey(type), rounds[type - 1]);
    }
    // The four weapons' space plus a fixed 60. The load is not worked out from the rounds and
    // items, so changing those here does not change it.
    StoreKeys::Write(StoreKeys::espacomochila, load + 60.0f);
    StoreKeys::Write(StoreKeys::granada, 2);
    StoreKeys::Write(StoreKeys::cura, 3);
    StoreKeys::Write(StoreKeys::hat_use, 2);
    StoreKeys::Write(StoreKeys::colete_use, 1);
    StoreKeys::Write(StoreKeys::mochila_use, 2);
    // The same pair TakeMainWeapon(1) would store: 7 and the weapon in "base1". Keep the 14 equal
    // to the first entry of `held`, or the hand and the slot disagree.
    StoreKeys::Write(StoreKeys::basechoose, 7);
    StoreKeys::Write(StoreKeys::arma_use, 14);
}

void BuildInventoryPiece() {
    sky::GameObject::Create("InventoryReset").AddComponent<resetar>();
}

void BuildInventoryPanelScene(const bool filled) {
    using namespace inventory_panel_scene;
    GameObject& sun = GameObject::Create("Directional Light");
    sun.transform().SetRotation(sky::Quat::Euler(50.0f, 25.0f, 0.0f));
    sun.AddComponent<sky::Light>().SetType(sky::LightType::Directional);
    BuildYard();

    GameObject& player = GameObject::Create("Player");
    player.transform().SetPosition({0.0f, 0.05f, 0.0f});
    sky::CharacterOptions options;
    options.networked = false;
    options.weaponModel = WeaponModel;
    // Has to come before the camera and the panel, which fetch the motor and the weapon holder
    // from the built character.
    sky::CharacterBuilder::Build(player, options);
    // The panel is what this scene is for: the character stands and the mouse stays free.
    if (auto* input = player.GetComponent<sky::ThirdPersonInput>()) {
        input->SetEnabled(false);
    }

    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.SetTag("MainCamera");
    sky::Camera& camera = cameraObject.AddComponent<sky::Camera>();
    camera.SetClearFlags(sky::CameraClearFlags::SolidColor);
    camera.SetBackgroundColor({0.55f, 0.75f, 0.95f, 1.0f});
    cameraObject.AddComponent<sky::AudioListener>();
    auto& follow = cameraObject.AddComponent<sky::ThirdPersonCamera>();
    follow.Target = player.GetComponent<sky::CharacterMotor>();
    follow.yaw = -35.0f;
    follow.pitch = 10.0f;
    // Called once the target and both angles are set, as the camera's starting place depends on
    // them.
    follow.Snap();

    // The match-start reset runs first; the filled scene then packs the backpack.
    BuildInventoryPiece();

    GameObject& canvas = MakeInventoryCanvas();
    // No weapon switch is passed, so the slot buttons get just the panel's own calls here, and the
    // loop at the end adds Choose to the two main slots.
    BuildCharacterInventory(canvas, player, nullptr);
    auto& demo = GameObject::Create("InventoryDemo").AddComponent<InventoryPanelDemo>();
    demo.holder = player.GetComponent<sky::WeaponHolder>();
    // Takes effect in the demo's first Update and not here, which leaves the reset time to run
    // before the sample is written.
    demo.fill = filled;
    // The slot buttons are still hidden at this point, so the search has to include inactive
    // objects.
    for (sky::Button* button : canvas.GetComponentsInChildren<sky::Button>(true)) {
        if (button->gameObject().name() == "Slot1Button") {
            Choose(button, 1);
        } else if (button->gameObject().name() == "Slot2Button") {
            Choose(button, 2);
        }
    }
}

}  // namespace content
