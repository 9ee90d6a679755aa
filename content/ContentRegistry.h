#pragma once

namespace sky {
class App;
}

namespace content {

// Registers every scene and template of the game with `app`. Scenes are listed in build order; the
// first one is where the game starts.
void RegisterAll(sky::App& app);

// The name of the scene with build index 0.
const char* FirstScene();

}  // namespace content
