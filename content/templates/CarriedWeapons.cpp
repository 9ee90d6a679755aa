/*
 * Gives a humanoid character two sets of weapon models, one under the weapon holder's class
 * objects and one on mounts fixed to the bones, along with its muzzle points and two weapon
 * buttons. A weapon id leads to a model index, a built model and, for a few ids, a tint. The
 * finished models start inactive and go by id into the arrays of two behaviours, which the
 * character's view then observes. The holder and the character model must be in place before the
 * weapons are built, since both supply the parents.
 */
#include "content/templates/CarriedWeapons.h"

#include <algorithm>
#include <array>
#include <string>

#include "charkit/CharacterModel.h"
#include "charkit/WeaponHolder.h"
#include "content/models/WeaponModels.h"
#include "content/scenes/MenuWidgets.h"
#include "inventory/character/HandWeaponModels.h"
#include "inventory/character/HolsteredWeaponModels.h"
#include "inventory/character/InventoryWeaponInput.h"
#include "inventory/character/WeaponButtons.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vectors.h"
#include "platform/engine/animation/HumanoidRig.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/ui/Button.h"
#include "platform/relay/RelayView.h"

namespace content {

namespace {

using sky::GameObject;
using sky::HumanBodyBones;
using sky::Transform;
using sky::Vector3;
using weapon_classes::kClassCount;
using weapon_classes::kFirst;
using weapon_classes::kLast;

// How far ahead of the grip each class's barrel ends.
constexpr std::array<float, kClassCount> kMuzzleLength = {0.55f, 0.22f, 1.10f, 0.90f, 0.85f, 0.60f};

// Three automatics have no model of their own: they take one of the others in a colour of their own.
struct Repaint {
    // The weapon id that has no model of its own.
    int id;
    // A zero-based model index, not an id: 21 is the model that weapon 22 uses.
    int model;
    sky::Color tint;
};
constexpr std::array<Repaint, 3> kRepaints = {{
    {27, 21, {0.80f, 0.68f, 0.45f, 1.0f}},
    {28, 22, {0.45f, 0.60f, 0.30f, 1.0f}},
    {29, 23, {0.85f, 0.88f, 0.95f, 1.0f}},
}};

// Turns a one-based weapon id into the zero-based index that BuildWeaponModel takes. Id 12 gives
// 11, while id 27 is caught by the repaint table first and gives 21 instead of 26.
int ModelFor(const int id) {
    for (const Repaint& r : kRepaints) {
        if (r.id == id) {
            return r.model;
        }
    }
    return id - 1;
}

// Does nothing for an id outside the repaint table. Inactive children are searched too, so no part
// of the model keeps its old colour for being switched off.
void Tint(GameObject& model, const int id) {
    for (const Repaint& r : kRepaints) {
        if (r.id != id) {
            continue;
        }
        for (sky::MeshRenderer* renderer : model.GetComponentsInChildren<sky::MeshRenderer>(true)) {
            if (auto material = renderer->material()) {
                const sky::Color c = material->color();
                // Mixes 40 percent of the part's own colour with 60 percent of the tint, so light
                // and dark parts stay distinct. For id 27 a red of 0.5 becomes 0.5 * 0.4 + 0.80 *
                // 0.6 = 0.68. Alpha is kept.
                material->SetColor({c.r * 0.4f + r.tint.r * 0.6f, c.g * 0.4f + r.tint.g * 0.6f,
                                    c.b * 0.4f + r.tint.b * 0.6f, c.a});
            }
        }
    }
}

// Returns null when no model could be built, and the caller stores that null in the weapon's slot,
// so readers of the arrays must expect gaps.
GameObject* Model(const int id, Transform& parent) {
    const BuiltWeaponModel built = BuildWeaponModel(ModelFor(id), parent);
    if (built.root == nullptr) {
        return nullptr;
    }
    built.root->SetName("armaObj_" + std::to_string(id));
    Tint(*built.root, id);
    // Each model starts hidden, otherwise all weapons of a class would show at once in the same
    // place.
    built.root->SetActive(false);
    return built.root;
}

// The position and rotation are set after parenting and are local to the bone, so the mount
// follows the bone as it is animated.
Transform& Mount(Transform& bone, const std::string& name, const Vector3& position,
                 const sky::Quaternion& rotation) {
    GameObject& mount = GameObject::Create(name);
    mount.transform().SetParent(&bone, false);
    mount.transform().SetLocalPosition(position);
    mount.transform().SetLocalRotation(rotation);
    return mount.transform();
}

// Where each class hangs on the body; the main weapons cross the back, the two classes of a diagonal
// a little apart so that two main weapons never sit in one another.
Transform* Holster(sky::CharacterModel& model, const int c) {
    const sky::Quaternion down = sky::Quat::Euler(90.0f, 0.0f, 0.0f);
    const sky::Quaternion up = sky::Quat::Euler(-90.0f, 0.0f, 0.0f);
    // The product applies the upward turn first and then the roll about the forward axis, which
    // leans the upright barrel to one side. Swapping the factors would give another pose.
    const auto across = [&](const float roll) { return sky::Quat::AngleAxis(roll, sky::Vec3::forward) * up; };
    switch (c) {
        case 0:
            return &Mount(*model.bone(HumanBodyBones::Hips), "Holster_Melee", {0.22f, -0.02f, 0.04f}, down);
        case 1:
            return &Mount(*model.bone(HumanBodyBones::RightUpperLeg), "Holster_Pistol", {0.1f, -0.12f, 0.0f},
                          down);
        // The four chest mounts each have their own depth. Sniper and automatic share the roll of
        // 35 degrees at 0.17 and 0.24 behind the bone; shotgun and rifle share -35 at 0.22 and
        // 0.19.
        case 2:
            return &Mount(*model.bone(HumanBodyBones::Chest), "Holster_Sniper", {0.0f, -0.25f, -0.17f},
                          across(35.0f));
        case 3:
            return &Mount(*model.bone(HumanBodyBones::Chest), "Holster_Shotgun", {0.0f, -0.22f, -0.22f},
                          across(-35.0f));
        case 4:
            return &Mount(*model.bone(HumanBodyBones::Chest), "Holster_Rifle", {0.0f, -0.22f, -0.19f},
                          across(-35.0f));
        default:
            return &Mount(*model.bone(HumanBodyBones::Chest), "Holster_Automatic", {0.0f, -0.18f, -0.24f},
                          across(35.0f));
    }
}

}  // namespace

// The returned function captures nothing, so it may outlive this call and serve any number of
// characters. Each call of it makes a new muzzle under the given parent.
std::function<Transform*(int, Transform&)> WeaponClassMuzzles() {
    return [](const int weaponClass, Transform& parent) -> Transform* {
        GameObject& muzzle = GameObject::Create("Muzzle");
        muzzle.transform().SetParent(&parent, false);
        // A class outside the range takes the nearest end of the table instead of reading past it:
        // -1 gives 0.55 and 9 gives 0.60.
        const float length =
            kMuzzleLength[static_cast<std::size_t>(std::clamp(weaponClass, 0, kClassCount - 1))];
        muzzle.transform().SetLocalPosition({0.0f, 0.03f, length});
        return &muzzle.transform();
    };
}

void BuildCarriedWeapons(GameObject& root) {
    sky::WeaponHolder* holder = root.GetComponent<sky::WeaponHolder>();
    sky::CharacterModel* model = root.GetComponentInChildren<sky::CharacterModel>(true);
    // Without a holder on the root itself or a character model in its children, the character is
    // left unchanged and neither behaviour is added.
    if (holder == nullptr || model == nullptr) {
        return;
    }
    HandWeaponModels& hand = root.AddComponent<HandWeaponModels>();
    HolsteredWeaponModels& body = root.AddComponent<HolsteredWeaponModels>();
    for (int c = 0; c < kClassCount; ++c) {
        GameObject* classObject = holder->ClassObject(c);
        Transform* holster = Holster(*model, c);
        // Both ends of a class's id range are included. The id itself is the array index, with no
        // shift by one.
        for (int id = kFirst[static_cast<std::size_t>(c)]; id <= kLast[static_cast<std::size_t>(c)]; ++id) {
            if (classObject != nullptr) {
                // Hand and body get separate models, because one object cannot hang under two
                // parents. A class without an object leaves its hand slots as they were, and its
                // body models are still built.
                hand.armaObj[static_cast<std::size_t>(id)] = Model(id, classObject->transform());
            }
            if (holster != nullptr) {
                body.armaObj[static_cast<std::size_t>(id)] = Model(id, *holster);
            }
        }
    }
    // A character without a view still gets its models, but nothing is registered for streaming.
    if (sky::RelayView* view = root.GetComponent<sky::RelayView>()) {
        view->AddObserved(hand);
        view->AddObserved(body);
    }
}

void BuildWeaponButtons(GameObject& canvas, InventoryWeaponInput& input) {
    using namespace widgets;
    struct Entry {
        WeaponButtons::Button which;
        const char* name;
        // The name of the method to call on the input. It is plain text, so the compiler does not
        // notice when the method is renamed.
        const char* operation;
        sky::Color color;
    };
    // The weapon slots have their buttons on the inventory panel; these are the two it has none for.
    const std::array<Entry, WeaponButtons::kButtonCount> entries = {{
        {WeaponButtons::Hands, "BtnNada", "chamarNada", {0.30f, 0.34f, 0.42f, 0.9f}},
        {WeaponButtons::Grenade, "BtnGranada", "chamarGranadas", {0.30f, 0.70f, 0.30f, 0.9f}},
    }};
    // Down the right edge, under the minimap and the zone's bar.
    GameObject& bar = Place(canvas, "WeaponButtons", kRight, {-30.0f, -140.0f}, {150.0f, 118.0f});
    WeaponButtons& buttons = bar.AddComponent<WeaponButtons>();
    float y = 0.0f;
    for (const Entry& entry : entries) {
        sky::Button& button = MakeButton(bar, entry.name, WeaponButtons::Caption(entry.which), kTopRight,
                                         {0.0f, y}, {150.0f, 56.0f}, entry.color);
        button.onClick().AddPersistentCall(input, entry.operation);
        // Stored by the enum value and not by the order of the entries, so the table can be
        // reordered without mixing up the buttons.
        buttons.buttons[static_cast<std::size_t>(entry.which)] = button.gameObject();
        // A step of 62 is the button's height of 56 plus a gap of 6. The second button ends at 62
        // + 56 = 118, the height of the bar, so a third one needs a taller bar.
        y -= 62.0f;
    }
}

}  // namespace content
