#pragma once

namespace sky {
class App;
class GameObject;
}  // namespace sky

namespace content {

// The shooter core's creature "ShooterBot" (a zk_SimpleAI on the navigation mesh, a low-poly
// humanoid in a visored helmet whose shirt shows its state) and its "BotDeathEffect", a burst of
// shards where it falls.
void RegisterBotTemplates(sky::App& app);

void BuildShooterBot(sky::GameObject& root);
void BuildBotDeathEffect(sky::GameObject& root);

}  // namespace content
