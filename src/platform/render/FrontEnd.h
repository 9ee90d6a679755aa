#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/Color.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/render/RenderCulling.h"
#include "platform/render/FrameStats.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Screenshot.h"
#include "platform/touch/TouchControls.h"

union SDL_Event;

namespace sky {

class App;
class ImGuiGuiBackend;
class ImGuiLayer;
class SceneRenderer;
class TextureCache;
class UiRenderer;
struct SceneOverlay;

// A full-screen layer over everything else (adverts): while shown it covers the screen and takes every
// press; a tap calls the handler.
struct FullScreenOverlay {
    bool shown = false;
    Color background{0.0f, 0.0f, 0.0f, 0.85f};
    std::string text;
    std::function<void()> onTap;
};

// What the last frame's scene pass drew.
struct SceneCounts {
    int drawCalls = 0;
    int instancesDrawn = 0;
    int shadowDrawCalls = 0;
    // The culling of the camera in use.
    CullStats culling;
};

// The windowed client around one App: each frame it turns the window's events into the App's input
// (keys, mouse, touch controls, interface widgets, immediate-mode events), steps the App with the
// frame's real time, then draws the scene, the canvases, the immediate-mode interface, the touch
// controls and the overlay, and presents. Sound goes to the audio device, heard from the camera.
class FrontEnd {
public:
    struct Options {
        GlWindow::Options window;
        // Stop after this many frames; < 0 runs until the window closes or the game quits.
        long long frames = -1;
        // Step every frame by this many seconds instead of the real frame time (reproducible renders).
        double fixedFrameTime = 0.0;
        // Written from the last frame drawn, read before the buffers swap.
        std::filesystem::path screenshot;
        // The on-screen sticks and buttons; also switched on when the system has a touch screen.
        bool touchControls = false;
        bool sound = true;
        // Print "skydrop: window open" once the first frame is on screen (drivers wait for it).
        bool announce = true;
    };

    // Opens the window: throws std::runtime_error when it cannot.
    FrontEnd(App& app, Options options);
    ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    // Runs frames until the window closes, the game quits or the frame count is reached. Returns the
    // number of frames run.
    long long Run();
    // One frame: events, step, draw, present. False once the run should end.
    bool Frame(double frameSeconds);

    // The next frame's pixels are kept, read before the buffers swap (tests, bug reports).
    void CaptureNextFrame() { m_captureNext = true; }
    // The next frame's pixels are also written to `file` as PNG (a script's screenshot step).
    void CaptureNextFrameTo(std::filesystem::path file) {
        m_captureNext = true;
        m_captureFile = std::move(file);
    }
    const FrameCapture& lastCapture() const { return m_lastCapture; }

    const FrameStats& stats() const { return m_stats; }
    long long framesRun() const { return m_framesRun; }
    const SceneCounts& lastScene() const { return m_lastScene; }
    FullScreenOverlay& overlay() { return m_overlay; }
    TouchControls& touch() { return m_touch; }
    GlWindow& window() { return *m_window; }

private:
    void HandleEvent(const SDL_Event& event);
    void PointerDown(int pointerId, const Vector2& point, int mouseButton);
    void PointerMove(int pointerId, const Vector2& point);
    void PointerUp(int pointerId, const Vector2& point, int mouseButton);
    void SyncScreen();
    void ApplyCursor();
    void FollowCamera();
    void Draw(const SceneOverlay& scene, const Vector2& size);
    void DrawEffects(const SceneOverlay& scene, const Vector2& size);
    void DrawTouchControls();
    void DrawOverlay(const Vector2& size);

    App& m_app;
    Options m_options;
    std::unique_ptr<GlWindow> m_window;
    std::unique_ptr<ImGuiLayer> m_imgui;
    std::unique_ptr<TextureCache> m_textures;
    std::unique_ptr<SceneRenderer> m_scene;
    std::unique_ptr<UiRenderer> m_ui;
    ImGuiGuiBackend* m_gui = nullptr;
    TouchControls m_touch;
    bool m_touchAside = false;
    FullScreenOverlay m_overlay;
    FrameStats m_stats;
    SceneCounts m_lastScene;
    // Pointers held by the touch controls or the overlay: the rest of the input does not see them.
    std::map<int, bool> m_capturedPointers;
    std::map<long long, int> m_fingers;
    int m_uiPointer = -1;
    FrameCapture m_lastCapture;
    bool m_captureNext = false;
    std::filesystem::path m_captureFile;
    bool m_quit = false;
    bool m_mouseHeld = false;
    int m_screenRevision = -1;
    long long m_framesRun = 0;
};

}  // namespace sky
