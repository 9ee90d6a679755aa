#pragma once

namespace sky {
class App;
class SoundBank;
}  // namespace sky

namespace content {

// Registers the generator of every game sound (charkit/SoundNames.h) in the App's SoundBank. The
// sounds are synthesised the first time each is asked for.
void RegisterGameSounds(sky::SoundBank& bank);
void RegisterGameSounds(sky::App& app);

}  // namespace content
