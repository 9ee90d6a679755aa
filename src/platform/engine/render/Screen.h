#pragma once

namespace sky {

class App;

enum class FullScreenMode { ExclusiveFullScreen, FullScreenWindow, MaximizedWindow, Windowed };

// The window or display one App draws into. Headless runs keep the default 1280 x 720; the front end
// reports the real size with SetSize whenever the window changes.
class ScreenState {
public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    explicit ScreenState(App& app);

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool fullScreen() const { return m_mode != FullScreenMode::Windowed; }
    FullScreenMode fullScreenMode() const { return m_mode; }
    // Bumped by every change the front end has to apply to its window.
    int revision() const { return m_revision; }

    // Sizes below one pixel are ignored, so the aspect ratio is always defined.
    void SetSize(int width, int height);
    void SetFullScreen(bool fullScreen);
    void SetFullScreenMode(FullScreenMode mode);

private:
    int m_width = kDefaultWidth;
    int m_height = kDefaultHeight;
    FullScreenMode m_mode = FullScreenMode::Windowed;
    int m_revision = 0;
};

// The game's screen calls, on the current App's ScreenState.
class Screen {
public:
    Screen() = delete;

    static int width();
    static int height();
    static bool fullScreen();
    // Full screen in a borderless window; false returns to a window.
    static void SetFullScreen(bool fullScreen);
    static FullScreenMode fullScreenMode();
    static void SetFullScreenMode(FullScreenMode mode);
    static void SetResolution(int width, int height, bool fullScreen);
    static void SetResolution(int width, int height, FullScreenMode mode);
};

}  // namespace sky
