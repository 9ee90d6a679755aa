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

// The scene a replay starts on (empty: the recording's room brings the match's scenes).
const char* ReplayScene();

// The automation script, relative to the content root, that a headless run without a script of its
// own walks: name, agreements, connect, auto-match, "GAME" and back.
const char* AutoplayScript();

}  // namespace content
