#pragma once

namespace sky {
class GameObject;
}

namespace content {

// Every button under `root`, shown or not, clicks when pressed: the bank's "ui_click" through one
// flat (2D) source on `speaker`.
void AddClickSounds(sky::GameObject& root, sky::GameObject& speaker);

}  // namespace content
