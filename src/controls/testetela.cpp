/*
 * Compares the screen mode each frame and sets it only on a difference.
 */
#include "controls/testetela.h"

#include "platform/engine/render/Screen.h"

void testetela::Update() {
    if (sky::Screen::fullScreenMode() != sky::FullScreenMode::FullScreenWindow) {
        sky::Screen::SetFullScreenMode(sky::FullScreenMode::FullScreenWindow);
    }
}
