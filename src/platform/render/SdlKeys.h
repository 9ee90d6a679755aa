#pragma once

#include "platform/engine/KeyCode.h"

namespace sky {

class InputState;

// The engine's key for an SDL key code (SDL_Keycode); KeyCode::None for keys the game does not read.
KeyCode KeyCodeFromSdl(int sdlKeycode);

// Adds the default keys of the game's buttons that neither the engine's defaults nor the settings
// file bind: "Fire" (Mouse0), "Melee" (V), "Zoom" (Z), "Block" (Q), "Scope" (Mouse1), "Reload" (R),
// "Grenade" (G), "Run" (LeftShift), "Crouch" (C). A button the settings file binds keeps its keys.
void BindGameButtons(InputState& input);

}  // namespace sky
