#pragma once

namespace content {

// "gameplay", the map of a battle-royale match. Its builder calls the map's pieces in one fixed order,
// each in its own file: the ground (with the jump point, spawn points, bot areas and the aircraft's
// path markers), then the match objects (game manager, room menu, HUD, arrival sequencer, aircraft),
// then what later pieces add. Scene views take their ids in build order, so every client must build
// the same pieces in the same order: add a piece at the end of the list, never in between.
void BuildGameplayScene();

// The pieces, in the order the scene builds them (the island itself is content/island's BuildIsland).
void BuildIslandMatchMarkers();
void BuildMatchPiece();
// The match HUD's read-outs and notices, the round clock and the match status.
void BuildMatchHudPiece();
// The safe zone (its circle, the wall's look, the damage outside, the zone's health bar) and the
// device's match record.
void BuildZonePiece();

// The flat test ground the match was first played on, with its markers under the names the match reads.
void BuildFlatGroundPiece();
// "gameplay" on the flat test ground instead of the island: the same match, a map quick to build.
void BuildFlatGameplayScene();

}  // namespace content
