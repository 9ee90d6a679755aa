#pragma once

namespace content {

// The menu scene the game opens on.
void BuildMainMenuScene();

}  // namespace content
