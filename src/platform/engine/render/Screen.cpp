/*
 * Holds one App's screen size and window mode, and gives static access to them through the current
 * App. The setters on the state drop unchanged values, so the revision moves only on a real
 * change.
 */
#include "platform/engine/render/Screen.h"

#include "platform/engine/App.h"

namespace sky {

ScreenState::ScreenState(App& /*app*/) {}

void ScreenState::SetSize(int width, int height) {
    if (width < 1 || height < 1 || (width == m_width && height == m_height)) {
        return;
    }
    m_width = width;
    m_height = height;
    ++m_revision;
}

void ScreenState::SetFullScreen(bool fullScreen) {
    // fullScreen() is true for every mode but Windowed, so asking for full screen while maximized
    // leaves the mode as it is.
    if (fullScreen == this->fullScreen()) {
        return;
    }
    SetFullScreenMode(fullScreen ? FullScreenMode::FullScreenWindow : FullScreenMode::Windowed);
}

void ScreenState::SetFullScreenMode(FullScreenMode mode) {
    if (mode == m_mode) {
        return;
    }
    m_mode = mode;
    ++m_revision;
}

namespace {
ScreenState& State() {
    return App::Current().Service<ScreenState>();
}
}  // namespace

int Screen::width() {
    return State().width();
}
int Screen::height() {
    return State().height();
}
bool Screen::fullScreen() {
    return State().fullScreen();
}
void Screen::SetFullScreen(bool fullScreen) {
    State().SetFullScreen(fullScreen);
}
FullScreenMode Screen::fullScreenMode() {
    return State().fullScreenMode();
}
void Screen::SetFullScreenMode(FullScreenMode mode) {
    State().SetFullScreenMode(mode);
}

void Screen::SetResolution(int width, int height, bool fullScreen) {
    SetResolution(width, height, fullScreen ? FullScreenMode::FullScreenWindow : FullScreenMode::Windowed);
}

// Size and mode are applied apart: a size below one pixel is dropped but the mode still changes,
// and changing both raises the revision by two.
void Screen::SetResolution(int width, int height, FullScreenMode mode) {
    ScreenState& state = State();
    state.SetSize(width, height);
    state.SetFullScreenMode(mode);
}

}  // namespace sky
