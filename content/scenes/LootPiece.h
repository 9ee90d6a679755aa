#pragma once

namespace content {

// The loot of "gameplay", a piece built after the match's: a loot spawner on every loot marker of the
// map (tier 0 in houses, tier 1 in compounds), a crate dropper on every crate marker, the air drop on
// the air-drop station, and the scene's item manager with supply kits beside some compounds.
void BuildLootPiece();

// The same for any scene: spawners on the children of `LootSpawners` named "LootSpawn0 …" and
// "LootSpawn1 …", droppers on the children of `CrateDroppers`, the air drop on `AirDropStation` when
// there is one, and the item manager with a kit beside every `kitEvery`-th tier-1 marker.
void BuildLootOnMarkers(int kitEvery);

}  // namespace content
