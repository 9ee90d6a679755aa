#include "platform/render/GlWindow.h"

#include <cstdlib>
#include <stdexcept>

#include <GL/glew.h>
#include <SDL.h>

namespace sky {

namespace {

std::runtime_error SdlError(const std::string& what) {
    return std::runtime_error(what + ": " + SDL_GetError());
}

}  // namespace

bool GlWindow::DisplayAvailable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

GlWindow::GlWindow(const Options& options) : m_fullScreen(options.fullScreen), m_vsync(options.vsync) {
    // Touches reach the controls as finger events; the mouse must not see them a second time.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // A window that loses focus keeps its mode: alt-tab must not minimise a full-screen game.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        throw SdlError("cannot start SDL video");
    }
    // When the display named in the environment cannot be reached SDL falls back to drawing off
    // screen, which would leave the player without a window: that is no window, unless asked for.
    const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && (requested == nullptr || driver != requested)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error("the display cannot be reached (SDL would draw off screen)");
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
    flags |= options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (options.fullScreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    m_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                options.width, options.height, flags);
    if (m_window == nullptr) {
        const std::runtime_error error = SdlError("cannot open a window");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw error;
    }
    m_context = SDL_GL_CreateContext(m_window);
    if (m_context == nullptr) {
        const std::runtime_error error = SdlError("cannot make an OpenGL 3.3 core context");
        SDL_DestroyWindow(m_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw error;
    }
    SDL_GL_MakeCurrent(m_window, m_context);
    glewExperimental = GL_TRUE;
    const GLenum glewStatus = glewInit();
    // GLEW asks for the extension string, which core profiles refuse: clear that error.
    while (glGetError() != GL_NO_ERROR) {
    }
    if (glewStatus != GLEW_OK && glewStatus != GLEW_ERROR_NO_GLX_DISPLAY) {
        SDL_GL_DeleteContext(m_context);
        SDL_DestroyWindow(m_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw std::runtime_error(std::string("cannot load OpenGL functions: ") +
                                 reinterpret_cast<const char*>(glewGetErrorString(glewStatus)));
    }
    SetVsync(options.vsync);
}

GlWindow::~GlWindow() {
    SDL_GL_DeleteContext(m_context);
    SDL_DestroyWindow(m_window);
    // SDL's video stays up until the process ends: quitting it unloads the X11 client libraries it
    // opened, which the next window would load again and which leak checkers at exit cannot read.
}

int GlWindow::width() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return w;
}

int GlWindow::height() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return h;
}

Vector2 GlWindow::size() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void GlWindow::SetFullScreen(const bool fullScreen) {
    if (fullScreen == m_fullScreen) {
        return;
    }
    if (SDL_SetWindowFullscreen(m_window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
        m_fullScreen = fullScreen;
    }
}

void GlWindow::SetVsync(const bool on) {
    // Adaptive vsync first, where the driver has it.
    if (on) {
        m_vsync = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    } else {
        SDL_GL_SetSwapInterval(0);
        m_vsync = false;
    }
}

void GlWindow::SetTitle(const std::string& title) {
    SDL_SetWindowTitle(m_window, title.c_str());
}

void GlWindow::MakeCurrent() {
    SDL_GL_MakeCurrent(m_window, m_context);
}

void GlWindow::Swap() {
    SDL_GL_SwapWindow(m_window);
}

}  // namespace sky
