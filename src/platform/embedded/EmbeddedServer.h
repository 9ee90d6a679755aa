#pragma once

namespace sky {

// Makes every networking client of this process start its own room server on a free loopback port
// when the settings' endpoint says port 0 (a fresh install's "local" region), so the game plays with no
// set-up. The client library knows no server: the application links this library and calls this once
// at start-up, before it connects.
void InstallEmbeddedServer();

}  // namespace sky
