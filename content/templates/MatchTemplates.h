#pragma once

#include <string>
#include <vector>

namespace sky {
class App;
}

namespace content {

// The match's network-created characters: the battle-royale player "PlayerDelta" (and "PlayerRecon"
// for the other team) with the descent's cameras, controls and parachute, and the twelve bots.
void RegisterMatchTemplates(sky::App& app);

// The bot templates' names, in the order the match start draws them from.
const std::vector<std::string>& BotTemplateNames();

}  // namespace content
