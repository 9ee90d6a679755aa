#pragma once

namespace content {

// "LootParade": every item, crate and kit laid out in rows with its name, for a look at the models.
void BuildLootParadeScene();
// "LootGround": a flat field with a player, loot spawners ahead, a crate dropper and an air drop
// called in: the pickup, the prompt, the crate and the drop on a ground that builds in a blink.
void BuildLootGroundScene();
// "LootIsland": the match's island with its loot, a player on foot in a compound, a crate and an
// air drop coming down beside.
void BuildLootIslandScene();

}  // namespace content
