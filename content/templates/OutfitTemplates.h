#pragma once

#include <string_view>

namespace sky {
class App;
class GameObject;
}  // namespace sky

class controledeloja2;

namespace content {

// Characters that wear the outfit, for the match to spawn through the network: "DressedPlayer" (the
// local player's outfit from the store keys, streamed to the other clients) and "DressedBot" (a
// random outfit). Each is a character model with every item, the outfit dresser on its networked
// view, and the hat, gender and test-value streams.
void RegisterOutfitTemplates(sky::App& app);

inline constexpr std::string_view kDressedPlayer = "DressedPlayer";
inline constexpr std::string_view kDressedBot = "DressedBot";

// Dresses `root` as a match character: the model, its items and the dresser (`bot` as on the model),
// then its networked view with the outfit, hat, gender and test-value streams.
void BuildDressedCharacter(sky::GameObject& root, int bot);
// The same without the network: a character that only this device shows, wearing its own outfit.
controledeloja2& DressCharacter(sky::GameObject& root, int bot);

}  // namespace content
