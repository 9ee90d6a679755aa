/*
 * Turns the named markers of a map into working loot: spawners, crate droppers, the air drop and
 * the supply kits. Marker groups are looked up by name, so the map has to be built before this
 * runs; a group that is not found adds nothing. Kit positions are gathered while the tier-1
 * spawners are set up, and the kits are made at the end, under the item manager.
 */
#include "content/scenes/LootPiece.h"

#include <string_view>
#include <vector>

#include "charkit/SoundNames.h"
#include "content/island/IslandBuilder.h"
#include "content/templates/LootTemplates.h"
#include "inventory/geradrops.h"
#include "inventory/gerardrops2.h"
#include "inventory/zk_AirInstantiator.h"
#include "inventory/zk_ItemManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/SoundBank.h"
#include "platform/relay/RelayView.h"

namespace content {

namespace {
namespace loot_piece {

namespace names = island_names;

// How fast the air drop's carrier closes in: slow enough to be seen coming down from the station.
constexpr float kCarrierSpeed = 0.35f;
// Radius of the ring a spawner lays its five items on, so each reads on its own.
constexpr float kSpread = 0.7f;

// Returns the direct children only. A group that does not exist gives an empty list, so callers
// can loop without a check of their own.
std::vector<sky::GameObject*> Children(const char* group) {
    std::vector<sky::GameObject*> children;
    sky::GameObject* parent = sky::GameObject::Find(group);
    if (parent == nullptr) {
        return children;
    }
    for (sky::Transform* child : parent->transform().children()) {
        children.push_back(&child->gameObject());
    }
    return children;
}

// The prefix must be followed by a space, which keeps longer numbers apart: "LootSpawn1 3" matches
// "LootSpawn1", but "LootSpawn10 3" does not. The strict size test also guarantees that the
// character after the prefix exists.
bool Named(const sky::GameObject& object, const std::string_view prefix) {
    const std::string& name = object.name();
    return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
           name[prefix.size()] == ' ';
}

void AddAirDrop() {
    sky::GameObject* station = sky::GameObject::Find(names::kAirDropStation);
    if (station == nullptr) {
        return;
    }
    zk_AirInstantiator& air = station->AddComponent<zk_AirInstantiator>();
    air.m_Instance = loot_names::kCarrier;
    air.m_SpeedIntance = kCarrierSpeed;
    sky::AudioSource& sound = station->AddComponent<sky::AudioSource>();
    sound.SetClip(sky::SoundBank::Current().Get(sky::SoundNames::kAirdropLaunch));
    sound.SetPlayOnAwake(false);
    // Heard everywhere: the drop is coming.
    sound.SetSpatialBlend(0.0f);
    sound.SetVolume(0.6f);
    air.launchSound = sound;
}

}  // namespace loot_piece
}  // namespace

void BuildLootOnMarkers(const int kitEvery) {
    using namespace loot_piece;
    std::vector<sky::Vector3> kitSpots;
    int tier1 = 0;
    for (sky::GameObject* marker : Children(names::kLootSpawners)) {
        const bool first = Named(*marker, names::kLootSpawnTier0);
        if (!first && !Named(*marker, names::kLootSpawnTier1)) {
            continue;
        }
        geradrops& spawner = marker->AddComponent<geradrops>();
        spawner.tipo = first ? 0 : 1;
        spawner.items = LootTable();
        spawner.spread = kSpread;
        // The test for a positive `kitEvery` comes before the remainder, so zero places no kits
        // and never divides. The counter moves on tier-1 markers only: with 4, the first, fifth
        // and ninth of them get a kit.
        if (!first && kitEvery > 0 && tier1++ % kitEvery == 0) {
            kitSpots.push_back(marker->transform().position() + sky::Vector3(0.0f, 0.0f, 2.2f));
        }
    }
    for (sky::GameObject* marker : Children(names::kCrateDroppers)) {
        marker->AddComponent<gerardrops2>();
    }
    AddAirDrop();

    // The item manager last: its kits are its children when it wakes and numbers them.
    sky::GameObject& manager = sky::GameObject::Create("ItemManager");
    manager.SetTag(zk_ItemManager::kTag);
    manager.AddComponent<sky::RelayView>();
    for (std::size_t i = 0; i < kitSpots.size(); ++i) {
        // Kits alternate by their place in the list: the first is a med kit, the second an ammo
        // kit.
        const char* kit = i % 2 == 0 ? loot_names::kMedKit : loot_names::kAmmoKit;
        if (sky::GameObject* made = sky::Templates::Instantiate(kit, kitSpots[i])) {
            made->transform().SetParent(&manager.transform(), true);
        }
    }
    zk_ItemManager& items = manager.AddComponent<zk_ItemManager>();
    items.PickSound = loot_names::kSoundKit;
}

void BuildLootPiece() {
    BuildLootOnMarkers(4);
}

}  // namespace content
