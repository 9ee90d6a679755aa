#pragma once

namespace content {

// Every weapon model hung on a board in rows, in model order, for looking the
// models over in the window.
void BuildWeaponModelsScene();

}  // namespace content
