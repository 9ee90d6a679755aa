#pragma once

#include <memory>
#include <string>

#include "platform/engine/Color.h"

namespace sky {
class Material;
}

namespace content {

// The low-poly meshes of everything a player picks up or sees come down: the 29 weapons (lying on
// their side), grenades, healing items, ammunition boxes of the five types, backpacks, vests and
// helmets of each level, the supply crate "caixa", the two supply kits, the call beacon and the air
// drop's carrier under its parachute. Each is one flat-shaded, vertex-coloured mesh, built the first
// time it is asked for in the current App's mesh library, so a map strewn with loot draws each kind in
// one instanced call. Items sit on a thin hexagonal base in the colour of their kind, which tells a
// weapon class, a consumable and a piece of gear apart at a glance.

// The colour of an item's kind: melee red, pistols yellow, snipers violet, the shotgun orange, rifles
// green, automatics cyan, consumables white, ammunition by type, gear by level.
sky::Color LootKindColor(int itemNumber);
// The colour of gear level 1 to 6: grey, green, blue, violet, orange, gold.
sky::Color LootLevelColor(int level);

// The mesh's name for item `itemNumber` (1 to 47, 51 to 55); empty for a number that is no item.
std::string LootItemMesh(int itemNumber);
std::string LootCrateMesh();
// 0 the medical kit, 1 the ammunition kit.
std::string SupplyKitMesh(int type);
std::string KitBeaconMesh();
std::string AirCarrierMesh();

// The one material every loot mesh is drawn with: white, coloured by the vertices.
std::shared_ptr<sky::Material> LootMaterial();

}  // namespace content
