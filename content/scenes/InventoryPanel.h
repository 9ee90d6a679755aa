#pragma once

namespace sky {
class GameObject;
}  // namespace sky

class uiplayer;

namespace content {

// The inventory panel of a battle-royale character, built under `canvas` (a screen canvas of the
// character's own, 1280x720 reference matching the height): a bar of the four weapon slots at the
// bottom of the screen, each with its icon, name, highlight and discard button; the rounds of each
// ammunition type above it; the heal button on its left with the helmet and vest worn; the healing
// items and grenades carried on its right. `jogador` is the character (where discarded weapons fall,
// and whose view says whether the panel is the local player's).
//
// The slot buttons are named "Slot1Button", "Slot2Button", "Slot5Button" and "Slot6Button" and call
// uiplayer's chamarslot1, 2, 5 and 6; the character's own weapon switch may add its calls to them.
uiplayer& BuildInventoryPanel(sky::GameObject& canvas, sky::GameObject* jogador);

// The screen canvas the panel is built on.
sky::GameObject& MakeInventoryCanvas();

}  // namespace content
