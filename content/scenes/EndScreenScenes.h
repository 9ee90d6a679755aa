#pragma once

namespace content {

// The end screens of a battle-royale match: "telafinaljogo" for a player who fell, "telafinaldejogo"
// for the last one standing. Both show the name, the place out of thirty, the kills and the reward of
// the place, and lead home through "load_home".
void BuildFallenEndScene();
void BuildVictoryEndScene();

}  // namespace content
