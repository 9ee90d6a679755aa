#pragma once

#include <string>

#include "platform/engine/MathTypes.h"

struct SDL_Window;

namespace sky {

// The game's window: SDL2 with an OpenGL 3.3 core context made current on the calling thread (GLEW
// loaded), resizable, with a full-screen toggle and vsync. The first window starts SDL's video, which
// then stays up for the rest of the process.
class GlWindow {
public:
    struct Options {
        std::string title = "Skydrop";
        int width = 1280;
        int height = 720;
        bool fullScreen = false;
        bool vsync = true;
        // Shown when made; a hidden window still renders (benchmarks).
        bool visible = true;
    };

    // Throws std::runtime_error with SDL's reason when no window or context can be made.
    explicit GlWindow(const Options& options);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // Whether a display is there to open a window on (DISPLAY or WAYLAND_DISPLAY set).
    static bool DisplayAvailable();

    SDL_Window* handle() const { return m_window; }
    void* glContext() const { return m_context; }
    // The drawable size in pixels.
    int width() const;
    int height() const;
    Vector2 size() const;

    bool fullScreen() const { return m_fullScreen; }
    // Borderless full screen on the window's display, or back to the window it was.
    void SetFullScreen(bool fullScreen);
    void SetVsync(bool on);
    bool vsync() const { return m_vsync; }
    void SetTitle(const std::string& title);

    // Makes this window's OpenGL context current on the calling thread.
    void MakeCurrent();
    void Swap();

private:
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_fullScreen = false;
    bool m_vsync = true;
};

}  // namespace sky
