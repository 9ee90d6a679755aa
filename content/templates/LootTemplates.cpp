/*
 * Defines the game's loot: a catalogue of numbered items, a weighted table that spawners draw
 * from, and a template for each item, crate, kit and air drop object. The item number ties it
 * together, as its tag is at once the template's name, the table's entry and the mark on the built
 * object. The catalogue and the table are built on first use and then shared. A player's character
 * gets the matching pickup side, whose drop lists use the same numbers.
 */
#include "content/templates/LootTemplates.h"

#include <utility>

#include "charkit/SoundNames.h"
#include "content/models/LootModels.h"
#include "content/models/WeaponModels.h"
#include "content/scenes/MenuWidgets.h"
#include "core/zk_CallEventKit.h"
#include "inventory/LootCrate.h"
#include "inventory/LootItem.h"
#include "inventory/LootPrompt.h"
#include "inventory/NetworkedLoot.h"
#include "inventory/controleview.h"
#include "inventory/geradrops.h"
#include "inventory/gerenciainventario.h"
#include "inventory/zk_AirInstance.h"
#include "inventory/zk_AmmoKit.h"
#include "inventory/zk_ItemFloater.h"
#include "inventory/zk_MedicalKit.h"
#include "inventory/zk_ThrowKits.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/SoundBank.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/relay/RelayView.h"

namespace content {

namespace {
namespace loot_templates {

using sky::GameObject;
namespace N = loot_names;

// Applies to single items; crates and kits are drawn from farther away, at 400 and 250.
constexpr float kItemCullDistance = 140.0f;
// Rounds in one box of ammunition type 1 to 5.
constexpr int kRounds[] = {10, 20, 10, 20, 30};

// Weapons 1 to 26 take their name from the model list, which counts from 0. If that list has no
// entry, the number fails the range test below and the name is plain "Weapon".
std::string WeaponName(const int weapon) {
    if (weapon <= 26) {
        if (const auto info = WeaponModelInfoAt(weapon - 1)) {
            return std::string(info->name);
        }
    }
    static const char* const late[] = {"PP-19 Bizon", "Thompson", "MAC-10"};
    return weapon >= 27 && weapon <= 29 ? late[weapon - 27] : "Weapon";
}

// The numbers are fixed ranges: weapons 1 to 29, grenade 30, first aid 31, backpacks 32 to 37,
// vests 38 to 43, helmets 44 to 47 and ammunition 51 to 55. Nothing has 48 to 50. The table and
// the drop lists repeat these offsets, so moving a range means changing them too.
std::vector<LootItemInfo> MakeCatalogue() {
    std::vector<LootItemInfo> items;
    for (int weapon = 1; weapon <= 29; ++weapon) {
        items.push_back({weapon, WeaponName(weapon), N::kSoundWeapon});
    }
    items.push_back({30, "Frag Grenade", N::kSoundGrenade});
    items.push_back({31, "First Aid Kit", N::kSoundHeal});
    for (int level = 1; level <= 6; ++level) {
        items.push_back({31 + level, "Backpack Lv." + std::to_string(level), N::kSoundGear});
    }
    for (int level = 1; level <= 6; ++level) {
        items.push_back({37 + level, "Vest Lv." + std::to_string(level), N::kSoundGear});
    }
    for (int level = 1; level <= 4; ++level) {
        items.push_back({43 + level, "Helmet Lv." + std::to_string(level), N::kSoundGear});
    }
    for (int type = 1; type <= 5; ++type) {
        items.push_back(
            {50 + type,
             "Ammo Type " + std::to_string(type) + " (" + std::to_string(kRounds[type - 1]) + " rounds)",
             N::kSoundAmmo});
    }
    return items;
}

// Null for a number outside the catalogue, such as 48. The pointer stays valid, because the
// catalogue is never changed after it is built.
const LootItemInfo* Find(const int number) {
    for (const LootItemInfo& info : LootItemCatalogue()) {
        if (info.number == number) {
            return &info;
        }
    }
    return nullptr;
}

// The repeats are the weight: with an even draw, an item added 13 times turns up 13 times as often
// as one added once.
void Add(std::vector<std::string>& table, const int number, const int times) {
    for (int i = 0; i < times; ++i) {
        table.push_back(LootItem::ItemTag(number));
    }
}

// Order matters as much as the counts, because spawners tell the two parts apart by index. A
// change to the first part must keep its total at 159, or the border shifts and rare items slip
// into houses.
std::vector<std::string> MakeTable() {
    // One filler at index 0 makes the real entries begin at 1.
    std::vector<std::string> table{std::string()};
    // Entries 1 to 159: what houses hold (and crates too).
    for (int type = 51; type <= 55; ++type) {
        Add(table, type, 13);
    }
    for (int melee = 1; melee <= 5; ++melee) {
        Add(table, melee, 3);
    }
    for (int pistol = 6; pistol <= 9; ++pistol) {
        Add(table, pistol, 4);
    }
    Add(table, 30, 6);
    Add(table, 31, 12);
    // These are the level 1 numbers of backpack, vest and helmet, so gear + 1 is level 2. The
    // three add 3 * (5 + 3) = 24 entries.
    for (const int gear : {32, 38, 44}) {
        Add(table, gear, 5);
        Add(table, gear + 1, 3);
    }
    Add(table, 12, 4);
    // The 17 single entries bring the first part to 65 + 15 + 16 + 6 + 12 + 24 + 4 + 17 = 159.
    for (int weapon = 13; weapon <= 29; ++weapon) {
        Add(table, weapon, 1);
    }
    // Entries 160 to 202: what only compounds and crates hold.
    Add(table, 10, 3);
    Add(table, 11, 3);
    // A second round of the same weapons: each has one chance in the first part and two in the
    // whole table.
    for (int weapon = 13; weapon <= 29; ++weapon) {
        Add(table, weapon, 1);
    }
    // Backpack and vest from level 3 (34 and 40) up to level 6 (37 and 43). Helmets stop at level
    // 4, so their two upper levels are added separately below.
    for (const int gear : {34, 40}) {
        Add(table, gear, 2);
        Add(table, gear + 1, 2);
        Add(table, gear + 2, 1);
        Add(table, gear + 3, 1);
    }
    Add(table, 46, 3);
    Add(table, 47, 2);
    // The last three entries bring this part to 6 + 17 + 12 + 3 + 2 + 3 = 43, and the table to
    // 202.
    Add(table, 31, 3);
    return table;
}

sky::MeshRenderer& Draw(GameObject& on, const std::string& mesh, const float cull) {
    sky::MeshRenderer& renderer = on.AddComponent<sky::MeshRenderer>();
    renderer.SetMesh(mesh);
    // Everything drawn here uses one shared material, so recolouring it for one object would
    // recolour the others.
    renderer.SetSharedMaterial(LootMaterial());
    renderer.SetCullDistance(cull);
    return renderer;
}

sky::BoxCollider& Trigger(GameObject& on, const sky::Vector3& size) {
    sky::BoxCollider& box = on.AddComponent<sky::BoxCollider>();
    box.SetSize(size);
    // Raises the box by half its height so that it stands on the object's origin: a height of 0.9
    // puts the centre at 0.45 and the bottom at 0.
    box.SetCenter({0.0f, size.y * 0.5f, 0.0f});
    box.SetIsTrigger(true);
    return box;
}

sky::AudioSource& Sound(GameObject& on, const std::string_view name, const float volume) {
    sky::AudioSource& source = on.AddComponent<sky::AudioSource>();
    // The clip is looked up while the object is being built, so the sound must be in the current
    // bank by then and not merely by the time it plays.
    source.SetClip(sky::SoundBank::Current().Get(name));
    source.SetPlayOnAwake(false);
    source.SetVolume(volume);
    // Fully spatial, so the sound fades with distance from the object.
    source.SetSpatialBlend(1.0f);
    return source;
}

void BuildItem(GameObject& root, const LootItemInfo& info) {
    // The number is stored on the object only as this tag; LootItem gets just the name and the
    // sound.
    root.SetTag(LootItem::ItemTag(info.number));
    LootItem& item = root.AddComponent<LootItem>();
    item.displayName = info.name;
    item.pickupSound = info.sound;
    Draw(root, LootItemMesh(info.number), kItemCullDistance);
    Trigger(root, {1.0f, 0.9f, 1.0f});
}

void BuildCrate(GameObject& root) {
    root.AddComponent<sky::RelayView>();
    Draw(root, LootCrateMesh(), 400.0f);
    // A solid box and not a trigger, so the crate can be stood on and walked into.
    sky::BoxCollider& box = root.AddComponent<sky::BoxCollider>();
    box.SetSize({1.2f, 1.2f, 1.2f});
    box.SetCenter({0.0f, 0.6f, 0.0f});
    GameObject& contents = GameObject::Create("Loot");
    contents.transform().SetParent(&root.transform(), false);
    geradrops& spawner = contents.AddComponent<geradrops>();
    spawner.tipo = 1;
    // The spawner gets the whole table, including the rare entries after 159.
    spawner.items = LootTable();
    spawner.distance1 = 1.6f;
    spawner.spread = 0.7f;
    // Switched off so that the loot waits until the crate turns its contents on.
    contents.SetActive(false);
    LootCrate& crate = root.AddComponent<LootCrate>();
    crate.contents = contents;
    crate.landSound = Sound(root, sky::SoundNames::kAirdropImpact, 1.0f);
}

// Type 0 is the medical kit and any other value the ammunition kit; the same number also picks the
// mesh.
void BuildKit(GameObject& root, const int type) {
    if (type == 0) {
        root.AddComponent<zk_MedicalKit>();
    } else {
        zk_AmmoKit& kit = root.AddComponent<zk_AmmoKit>();
        kit.PickSound = N::kSoundKit;
    }
    // Carries only the name for the prompt. The root gets no item tag, so a kit is not one of the
    // numbered items.
    LootItem& prompt = root.AddComponent<LootItem>();
    prompt.displayName = type == 0 ? "Medical Kit" : "Ammunition Kit";
    Trigger(root, {1.2f, 1.2f, 1.2f});
    // The mesh is on a child so that the floater moves only the picture, while the trigger on the
    // root stays in place.
    GameObject& model = GameObject::Create("Model");
    model.transform().SetParent(&root.transform(), false);
    model.transform().SetLocalPosition({0.0f, 0.15f, 0.0f});
    Draw(model, SupplyKitMesh(type), 250.0f);
    zk_ItemFloater& floater = model.AddComponent<zk_ItemFloater>();
    floater.amount = 0.3f;
    floater.speed = 1.2f;
}

void BuildBeacon(GameObject& root) {
    zk_CallEventKit& call = root.AddComponent<zk_CallEventKit>();
    call.WaitForCall = 3.0f;
    Draw(root, KitBeaconMesh(), 200.0f);
    // A solid collider together with the rigidbody lets the thrown beacon fall and come to rest on
    // the ground.
    root.AddComponent<sky::SphereCollider>().SetRadius(0.12f);
    sky::Rigidbody& body = root.AddComponent<sky::Rigidbody>();
    body.SetMass(1.0f);
    sky::AudioSource& hiss = Sound(root, sky::SoundNames::kAirdropBeacon, 0.8f);
    hiss.SetLoop(true);
    // Must follow the call to Sound, which turns play on awake off. The beacon is heard as soon as
    // it exists.
    hiss.SetPlayOnAwake(true);
}

void BuildCarrier(GameObject& root) {
    zk_AirInstance& carrier = root.AddComponent<zk_AirInstance>();
    // The kits are passed as template names, so both must be registered under these same
    // constants.
    carrier.MedKit = N::kMedKit;
    carrier.AmmoKit = N::kAmmoKit;
    carrier.ImpactSound = std::string(sky::SoundNames::kAirdropImpact);
    Draw(root, AirCarrierMesh(), 0.0f);
}

}  // namespace loot_templates
}  // namespace

const std::vector<LootItemInfo>& LootItemCatalogue() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // The language makes this first call safe from several threads.
    static const std::vector<LootItemInfo> catalogue = loot_templates::MakeCatalogue();
    return catalogue;
}

const std::vector<std::string>& LootTable() {
    static const std::vector<std::string> table = loot_templates::MakeTable();
    return table;
}

void RegisterLootTemplates(sky::App& app) {
    using namespace loot_templates;
    sky::Templates& templates = app.templates();
    for (const LootItemInfo& info : LootItemCatalogue()) {
        // The lambda keeps its own copy of the item, so the template does not depend on the loop
        // variable.
        templates.Register(LootItem::ItemTag(info.number),
                           [info](GameObject& root) { BuildItem(root, info); });
    }
    templates.Register(N::kHelmet4Drop, [](GameObject& root) {
        // The dereference relies on helmet level 4 being in the catalogue. The object is tagged as
        // item 47 like the plain one, though its template has another name, and it adds a view and
        // the networked behaviour.
        BuildItem(root, *Find(47));
        root.AddComponent<sky::RelayView>();
        root.AddComponent<NetworkedLoot>();
    });
    templates.Register(N::kCrate, BuildCrate);
    templates.Register(N::kMedKit, [](GameObject& root) { BuildKit(root, 0); });
    templates.Register(N::kAmmoKit, [](GameObject& root) { BuildKit(root, 1); });
    templates.Register(N::kBeacon, BuildBeacon);
    templates.Register(N::kCarrier, BuildCarrier);
}

// Expects a character without these behaviours yet, since it adds each of them without looking for
// an existing one.
void AddBackpackPickup(sky::GameObject& root) {
    using namespace loot_templates;
    using namespace widgets;
    using sky::GameObject;
    controleview& pickup = root.AddComponent<controleview>();
    // Levels count from 1, so six levels need 7 places and four helmet levels need 5. Place 0
    // stays empty.
    pickup.drops.assign(7, {});
    pickup.drops2.assign(7, {});
    pickup.drops3.assign(5, {});
    for (int level = 1; level <= 6; ++level) {
        // What is dropped for a level, by the catalogue's offsets: level 3 gives backpack 34, vest
        // 40 and, below, helmet 46.
        pickup.drops[static_cast<std::size_t>(level)] = LootItem::ItemTag(31 + level);
        pickup.drops2[static_cast<std::size_t>(level)] = LootItem::ItemTag(37 + level);
    }
    for (int level = 1; level <= 4; ++level) {
        pickup.drops3[static_cast<std::size_t>(level)] = LootItem::ItemTag(43 + level);
    }
    pickup.helmet4Drop = N::kHelmet4Drop;
    pickup.jogador = root;
    pickup.coletando = Sound(root, sky::SoundNames::kPickup, 0.9f);

    // The character's own loot screen: the prompt, the full notice and the backpack's load.
    GameObject& canvas = MakeCanvas("LootUI", 6);
    // As a child of the character, the canvas is removed along with it.
    canvas.transform().SetParent(&root.transform(), false);
    pickup.mycanvas = canvas;
    GameObject& promptPanel = Place(canvas, "LootPrompt", kBottom, {0.0f, 110.0f}, {620.0f, 54.0f});
    Background(promptPanel, {0.05f, 0.08f, 0.12f, 0.72f});
    sky::Text& promptText = Label(promptPanel, "Text", "", kCenter, {0.0f, 0.0f}, {600.0f, 50.0f}, 24);
    // The prompt and the full notice start hidden, while the load panel is visible from the
    // beginning.
    promptPanel.SetActive(false);
    GameObject& full = Place(canvas, "AlertaCheio", kCenter, {0.0f, 120.0f}, {420.0f, 64.0f});
    Background(full, {0.75f, 0.12f, 0.10f, 0.85f});
    Label(full, "Text", "BACKPACK FULL", kCenter, {0.0f, 0.0f}, {400.0f, 60.0f}, 32);
    full.SetActive(false);
    pickup.alertacheio = full;
    GameObject& load = Place(canvas, "Mochila", kBottomRight, {-150.0f, 40.0f}, {260.0f, 48.0f});
    Background(load, {0.05f, 0.08f, 0.12f, 0.6f});
    pickup.totallimitetx = Label(load, "Carga", "0/350", kTop, {0.0f, -4.0f}, {250.0f, 26.0f}, 18);
    sky::Image& bar =
        Background(Place(load, "Barra", kBottom, {0.0f, 6.0f}, {240.0f, 10.0f}), {0.35f, 0.85f, 0.40f, 1.0f});
    // The fill settings make the bar a gauge: the fill amount, from 0 to 1, shows part of its
    // width without resizing the rectangle. It starts empty.
    bar.SetType(sky::Image::Type::Filled);
    bar.SetFillMethod(sky::Image::FillMethod::Horizontal);
    bar.SetFillAmount(0.0f);

    gerenciainventario& capacity = root.AddComponent<gerenciainventario>();
    capacity.mochilaslider = bar;
    LootPrompt& prompt = root.AddComponent<LootPrompt>();
    prompt.panel = promptPanel;
    prompt.text = promptText;

    GameObject& hand = GameObject::Create("KitThrowPoint");
    hand.transform().SetParent(&root.transform(), false);
    // Local to the character, so the point turns with it: to the side, at about shoulder height
    // and far enough forward for the beacon to start clear of the body.
    hand.transform().SetLocalPosition({0.3f, 1.5f, 0.8f});
    zk_ThrowKits& thrower = root.AddComponent<zk_ThrowKits>();
    thrower.Kit = N::kBeacon;
    thrower.InstancePoint = hand.transform();
    thrower.SpawnSound = std::string(sky::SoundNames::kFlare);
}

}  // namespace content
