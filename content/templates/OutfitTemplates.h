#pragma once

#include <string_view>

namespace sky {
class App;
class GameObject;
}  // namespace sky

namespace content {

// Characters that wear the outfit, for the match to spawn through the network: "DressedPlayer" (the
// local player's outfit from the store keys, streamed to the other clients) and "DressedBot" (a
// random outfit). Each is a character model with every item, the outfit dresser on its networked
// view, and the hat, gender and test-value streams.
void RegisterOutfitTemplates(sky::App& app);

inline constexpr std::string_view kDressedPlayer = "DressedPlayer";
inline constexpr std::string_view kDressedBot = "DressedBot";

// Dresses `root` as a match character: the model, its items and the dresser (`bot` as on the model).
void BuildDressedCharacter(sky::GameObject& root, int bot);

}  // namespace content
