/*
 * Joins an App to a real window: it opens the window and its drawing layers, then runs frames
 * until something asks to quit. A frame hands SDL's events to the input state, the interface and
 * the touch controls, steps the App, draws the scene with the 2D layers over it, and swaps. Mouse
 * and fingers share one path, PointerDown, PointerMove and PointerUp. These agree through
 * m_capturedPointers (held by the overlay or the touch controls), m_uiPointer (the one pointer
 * working the interface) and m_mouseHeld.
 */
#include "platform/render/FrontEnd.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>

#include "platform/engine/App.h"
#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/InputState.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Settings.h"
#include "platform/engine/audio/AudioEngine.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/gui/GuiRecorder.h"
#include "platform/engine/gui/GuiService.h"
#include "platform/engine/gui/Utf8.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/QualitySettings.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/ui/UiTypes.h"
#include "platform/render/ImGuiGuiBackend.h"
#include "platform/render/ImGuiLayer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SdlKeys.h"
#include "platform/render/TextureCache.h"
#include "platform/render/UiRenderer.h"

namespace sky {

namespace {

using SteadyClock = std::chrono::steady_clock;

// The step for the first frame, which has no earlier frame to be measured against.
constexpr double kFirstFrameTime = 1.0 / 60.0;
// The mouse is pointer 0; fingers are numbered from 1.
constexpr int kMousePointer = 0;

// SDL's button numbers to the engine's: left 0, right 1, middle 2; -1 for the rest.
int EngineMouseButton(const Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// The colour's own alpha is ignored in favour of the argument. The clamp matters because callers
// multiply opacity by an effect's intensity, which may take it past 1.
ImU32 ImColor(const Color& c, const float alpha) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, std::clamp(alpha, 0.0f, 1.0f)));
}

// Looks only at whether the key is there, whatever its value: the constructor then leaves the
// audio device alone. The object test comes before contains, so a setting of another type counts
// as no choice.
bool AudioChosenBySettings(const App& app) {
    const nlohmann::json& raw = app.settings().raw();
    const auto audio = raw.find("audio");
    return audio != raw.end() && audio->is_object() && audio->contains("backend");
}

}  // namespace

// The order of construction matters: the ImGui layer is built on the window, and the interface
// renderer and GUI backend keep to the layer and texture cache made before them.
FrontEnd::FrontEnd(App& app, Options options) : m_app(app), m_options(std::move(options)) {
    const App::Scope scope(m_app);
    m_window = std::make_unique<GlWindow>(m_options.window);
    // A phone or a touch screen plays by touch whatever the command line said.
    m_options.touchControls = m_options.touchControls || SDL_GetNumTouchDevices() > 0;
    m_imgui = std::make_unique<ImGuiLayer>(*m_window);
    m_scene = std::make_unique<SceneRenderer>();
    m_textures = std::make_unique<TextureCache>(m_app.contentRoot());
    m_ui = std::make_unique<UiRenderer>(*m_imgui, *m_textures);
    auto backend = std::make_unique<ImGuiGuiBackend>(*m_imgui, *m_textures);
    // A borrowed pointer for pushing events: the next line gives the backend itself to the
    // GuiService, so m_gui is good only until another backend is set.
    m_gui = backend.get();
    m_app.Service<GuiService>().SetBackend(std::move(backend));
    BindGameButtons(m_app.input());
    // A device that cannot be opened costs the sound, not the start: the error is logged and
    // construction goes on.
    if (m_options.sound && !AudioChosenBySettings(m_app)) {
        std::string error;
        if (!m_app.Service<AudioEngine>().UseDevice({}, &error)) {
            m_app.log().Write(LogLevel::Warning, "Audio is silent: " + error);
        }
    }
    SyncScreen();
}

FrontEnd::~FrontEnd() {
    const App::Scope scope(m_app);
    // GL objects are freed in this window's context.
    m_window->MakeCurrent();
    // The App may go on headless: its interface must not draw into a window that is gone.
    m_app.Service<GuiService>().SetBackend(std::make_unique<GuiRecorder>());
    // Relative mode belongs to SDL as a whole, not to this window, so a cursor locked by the game
    // has to be given back here.
    SDL_SetRelativeMouseMode(SDL_FALSE);
}

// Times run from the end of one frame's wait to the end of the next, so they include drawing, swap
// and sleep. A fixed frame time changes only what the App is stepped by; the statistics still get
// real time. The frame that ends the loop is not recorded, so a fresh run of 600 frames leaves 599
// samples.
long long FrontEnd::Run() {
    SteadyClock::time_point last = SteadyClock::now();
    double frameSeconds = kFirstFrameTime;
    while (Frame(m_options.fixedFrameTime > 0.0 ? m_options.fixedFrameTime : frameSeconds)) {
        int target = 0;
        {
            // The scope ends with this block, before the sleep.
            const App::Scope scope(m_app);
            target = m_app.clock().targetFrameRate();
        }
        // With vsync on, the swap already sets the pace. Otherwise the deadline counts from the
        // end of the previous frame: at 60 frames per second, 10 ms of work leaves about 6.7 ms to
        // sleep. A deadline already past returns at once.
        if (!m_window->vsync() && target > 0) {
            const auto deadline = last + std::chrono::duration_cast<SteadyClock::duration>(
                                             std::chrono::duration<double>(1.0 / target));
            std::this_thread::sleep_until(deadline);
        }
        const SteadyClock::time_point now = SteadyClock::now();
        frameSeconds = std::chrono::duration<double>(now - last).count();
        last = now;
        m_stats.Add(frameSeconds);
    }
    return m_framesRun;
}

// Runs one frame and returns false when it was the last. Input is gathered before the App steps,
// so the game sees this frame's events in this frame, and drawing comes after the step, so it
// shows the result.
bool FrontEnd::Frame(const double frameSeconds) {
    const App::Scope scope(m_app);
    m_window->MakeCurrent();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        // ImGui gets the event as well; its answer is not used, so HandleEvent sees the same
        // events.
        ImGui_ImplSDL2_ProcessEvent(&event);
        HandleEvent(event);
    }
    SyncScreen();
    ApplyCursor();
    if (m_options.touchControls) {
        // The sticks and buttons step aside while the game has given the pointer to its interface
        // (a menu over the match): what they hold is let go, and they take no touch meanwhile.
        const bool aside = m_app.input().lookTaken();
        // Only on the change to aside, so held controls are let go once and not again on each
        // frame of the menu.
        if (aside && !m_touchAside) {
            m_touch.ReleaseAll(m_app.input());
        }
        m_touchAside = aside;
        m_touch.Apply(m_app.input());
    }
    FollowCamera();
    {
        const int vsync = QualitySettings::vSyncCount();
        // The game's vSyncCount counts only when the window options allow vsync; without that, the
        // window keeps its setting.
        if ((vsync > 0) != m_window->vsync() && m_options.window.vsync) {
            m_window->SetVsync(vsync > 0);
        }
    }

    m_app.Step(frameSeconds);
    ++m_framesRun;

    const Vector2 size = m_window->size();
    m_imgui->BeginFrame();
    // Besides drawing, this returns the scene's texts and effects, which Draw then puts on top
    // before the ImGui frame ends.
    const SceneOverlay scene =
        m_scene->Render(static_cast<int>(size.x), static_cast<int>(size.y), *m_textures);
    m_lastScene = SceneCounts{scene.drawCalls, scene.instancesDrawn, scene.shadowDrawCalls, scene.culling};
    Draw(scene, size);
    m_imgui->EndFrame();

    // Decided after the step, so a quit still gets its frame drawn and shown. A negative frame
    // count means no limit; a count of 0 still runs one frame, since m_framesRun is already 1
    // here.
    const bool last =
        m_quit || m_app.quitRequested() || (m_options.frames >= 0 && m_framesRun >= m_options.frames);
    if (m_captureNext || (last && !m_options.screenshot.empty())) {
        // Has to come before Swap, after which the contents of the back buffer are undefined. One
        // read serves both a requested capture and the closing screenshot.
        m_lastCapture = FrameCapture::ReadBackBuffer(static_cast<int>(size.x), static_cast<int>(size.y));
        m_captureNext = false;
        if (!m_captureFile.empty()) {
            m_lastCapture.WritePng(m_captureFile);
            // A capture file is good for one picture; the name is cleared so that a later capture
            // does not overwrite it.
            m_captureFile.clear();
        }
        if (last && !m_options.screenshot.empty()) {
            m_lastCapture.WritePng(m_options.screenshot);
        }
    }
    m_window->Swap();
    if (m_options.announce && m_framesRun == 1) {
        std::printf("skydrop: window open %dx%d\n", static_cast<int>(size.x), static_cast<int>(size.y));
        // Output to a pipe is buffered in blocks, so without the flush a program waiting for this
        // line might not see it until much later.
        std::fflush(stdout);
    }
    return !last;
}

// SDL counts y from the top, while the input state is given it from the bottom: in a window 720
// high, y 100 becomes 620. The interface and the GUI get the point as SDL has it, counted from the
// top.
void FrontEnd::HandleEvent(const SDL_Event& event) {
    InputState& input = m_app.input();
    const float height = m_window->size().y;
    switch (event.type) {
        case SDL_QUIT:
            m_quit = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Keys and fingers held when focus goes are never released to us.
                m_touch.ReleaseAll(input);
                for (int button = 0; button < 3; ++button) {
                    input.SetMouseButton(button, false);
                }
                m_capturedPointers.clear();
                // The release may never arrive. With the old pointer still noted here, the next
                // press would pass the interface by, since PointerDown serves one pointer at a
                // time.
                m_uiPointer = -1;
                m_mouseHeld = false;
            }
            break;
        case SDL_KEYDOWN: {
            const SDL_Keycode key = event.key.keysym.sym;
            const Uint16 mods = event.key.keysym.mod;
            // The window's own shortcuts are taken first: their key-down reaches neither the input
            // state nor the GUI.
            if (key == SDLK_q && (mods & KMOD_CTRL) != 0) {
                m_quit = true;
                break;
            }
            if (key == SDLK_F11 || (key == SDLK_RETURN && (mods & KMOD_ALT) != 0)) {
                // A held key repeats, and each repeat would otherwise switch the mode again.
                if (event.key.repeat == 0) {
                    m_window->SetFullScreen(!m_window->fullScreen());
                    ScreenState& screen = m_app.Service<ScreenState>();
                    screen.SetFullScreen(m_window->fullScreen());
                    // Noting the revision keeps SyncScreen from taking this change for a request
                    // by the game.
                    m_screenRevision = screen.revision();
                }
                break;
            }
            // While a text field is being edited it has first refusal; a key it does not use goes
            // on to the game.
            if (m_ui->editing() && m_ui->EditKey(key)) {
                break;
            }
            const KeyCode code = KeyCodeFromSdl(key);
            if (code != KeyCode::None) {
                input.SetKey(code, true);
                m_gui->Push(GuiEvent::Key(EventType::KeyDown, code));
            }
            break;
        }
        case SDL_KEYUP: {
            const KeyCode code = KeyCodeFromSdl(event.key.keysym.sym);
            if (code != KeyCode::None) {
                input.SetKey(code, false);
                m_gui->Push(GuiEvent::Key(EventType::KeyUp, code));
            }
            break;
        }
        case SDL_TEXTINPUT:
            if (m_ui->editing()) {
                m_ui->TypeText(event.text.text);
                break;
            }
            // One event per character, not per byte: a two-byte é arrives as a single key-down
            // without a key code.
            for (const char32_t c : Utf8::Decode(event.text.text)) {
                m_gui->Push(GuiEvent::Key(EventType::KeyDown, KeyCode::None, c));
            }
            break;
        case SDL_MOUSEMOTION: {
            const Vector2 point{static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
            input.SetMousePosition(Vector3{point.x, height - point.y, 0.0f});
            // The vertical movement is negated to match the upward y above: 5 pixels down the
            // screen gives -5.
            input.AddMouseDelta(
                Vector2{static_cast<float>(event.motion.xrel), -static_cast<float>(event.motion.yrel)});
            PointerMove(kMousePointer, point);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const Vector2 point{static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
            const int button = EngineMouseButton(event.button.button);
            if (button < 0) {
                break;
            }
            input.SetMousePosition(Vector3{point.x, height - point.y, 0.0f});
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                PointerDown(kMousePointer, point, button);
            } else {
                PointerUp(kMousePointer, point, button);
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            const Vector2 scroll{static_cast<float>(event.wheel.x), static_cast<float>(event.wheel.y)};
            input.AddMouseScroll(scroll);
            GuiEvent wheel(EventType::ScrollWheel);
            // The event is placed where the GUI last had its pointer.
            wheel.SetMousePosition(m_gui->pointerPosition());
            m_gui->Push(wheel);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const Vector2 size = m_window->size();
            // SDL gives finger positions as fractions of the window: 0.5 across a width of 1280 is
            // 640.
            const Vector2 point{event.tfinger.x * size.x, event.tfinger.y * size.y};
            const long long finger = static_cast<long long>(event.tfinger.fingerId);
            if (event.type == SDL_FINGERDOWN) {
                // Takes the lowest number not in use, so with fingers 1 and 3 down a new one
                // becomes 2. Starting at 1 keeps fingers apart from the mouse.
                int id = 1;
                while (std::any_of(m_fingers.begin(), m_fingers.end(),
                                   [id](const auto& f) { return f.second == id; })) {
                    ++id;
                }
                m_fingers[finger] = id;
                PointerDown(id, point, -1);
                break;
            }
            const auto it = m_fingers.find(finger);
            // A finger whose press was not seen here has no number and is ignored.
            if (it == m_fingers.end()) {
                break;
            }
            if (event.type == SDL_FINGERMOTION) {
                PointerMove(it->second, point);
            } else {
                PointerUp(it->second, point, -1);
                // Erased only after PointerUp has used the number, which is then free for the next
                // finger.
                m_fingers.erase(it);
            }
            break;
        }
        default:
            break;
    }
}

// Offers a press to the overlay, then the touch controls, then the interface, and gives what is
// left to the game and GUI as a mouse button. A finger comes with mouseButton -1. Whoever captures
// a pointer keeps it until PointerUp.
void FrontEnd::PointerDown(const int pointerId, const Vector2& point, const int mouseButton) {
    InputState& input = m_app.input();
    if (m_overlay.shown) {
        m_capturedPointers[pointerId] = true;
        return;
    }
    // True for a finger (-1) and the left button (0). Right and middle buttons skip the touch
    // controls and the interface.
    const bool primary = mouseButton <= 0;
    if (primary && m_options.touchControls && !m_touchAside && m_touch.PointerDown(pointerId, point, input)) {
        m_capturedPointers[pointerId] = true;
        return;
    }
    int button = mouseButton;
    // With the cursor locked for aiming a mouse press belongs to the game alone: the hidden pointer
    // must not press whatever interface happens to lie under it.
    const bool aiming = mouseButton >= 0 && input.cursorLockState() == CursorLockMode::Locked;
    bool onInterface = false;
    if (primary && m_uiPointer < 0 && !aiming) {
        // The pointer is claimed even if the press then hits nothing, so a finger on empty ground
        // acts as the mouse too. A second finger finds the claim taken, keeps button -1 and
        // presses nothing.
        m_uiPointer = pointerId;
        onInterface = m_ui->PointerDown(point);
        if (mouseButton < 0) {
            // The finger that works the interface also acts as the left mouse button, as on phones.
            button = 0;
            input.SetMousePosition(Vector3{point.x, m_window->size().y - point.y, 0.0f});
        }
    }
    if (button >= 0) {
        m_mouseHeld = m_mouseHeld || button == 0;
        // A mouse click on the interface works the interface only; it does not also shoot.
        if (!(onInterface && mouseButton >= 0)) {
            input.SetMouseButton(button, true);
        }
        if (!aiming) {
            m_gui->SetPointer(point);
            m_gui->Push(GuiEvent::Mouse(EventType::MouseDown, point, button));
        }
    }
}

// Captured pointers go to the touch controls alone. Of the others, only the mouse and the finger
// that claimed the interface have an effect; any further finger is dropped.
void FrontEnd::PointerMove(const int pointerId, const Vector2& point) {
    if (m_capturedPointers.count(pointerId) > 0) {
        m_touch.PointerMove(pointerId, point);
        return;
    }
    const bool fingerAsMouse = pointerId != kMousePointer && pointerId == m_uiPointer;
    if (fingerAsMouse) {
        m_app.input().SetMousePosition(Vector3{point.x, m_window->size().y - point.y, 0.0f});
    }
    if (pointerId == kMousePointer || fingerAsMouse) {
        m_gui->SetPointer(point);
        // Whether this is a drag depends on the left button alone; right and middle do not set
        // m_mouseHeld.
        m_gui->Push(GuiEvent::Mouse(m_mouseHeld ? EventType::MouseDrag : EventType::MouseMove, point));
    }
    if (pointerId == m_uiPointer) {
        m_ui->PointerMove(point);
    }
}

void FrontEnd::PointerUp(const int pointerId, const Vector2& point, const int mouseButton) {
    InputState& input = m_app.input();
    // Erasing tests and ends the capture in one step, so the pointer's next press is routed
    // afresh.
    if (m_capturedPointers.erase(pointerId) > 0) {
        if (m_overlay.shown) {
            if (m_overlay.onTap) {
                m_overlay.onTap();
            }
        } else {
            m_touch.PointerUp(pointerId, input);
        }
        return;
    }
    const bool primary = mouseButton <= 0;
    int button = mouseButton;
    if (primary && pointerId == m_uiPointer) {
        m_uiPointer = -1;
        m_ui->PointerUp(point);
        if (mouseButton < 0) {
            // Mirrors PointerDown, where the claiming finger became the left button. Other fingers
            // keep -1 and skip the block below.
            button = 0;
        }
    }
    if (button >= 0) {
        if (button == 0) {
            m_mouseHeld = false;
        }
        input.SetMouseButton(button, false);
        m_gui->Push(GuiEvent::Mouse(EventType::MouseUp, point, button));
    }
}

// Works both ways: a change the game made to the screen state is applied to the window, then the
// window's actual size is written back. The revision is read after that write, so the write is not
// mistaken for a request on the next frame.
void FrontEnd::SyncScreen() {
    ScreenState& screen = m_app.Service<ScreenState>();
    // A negative revision means nothing has been synchronised yet: the window's size is then
    // published and no request is looked for.
    if (m_screenRevision >= 0 && screen.revision() != m_screenRevision) {
        // The game asked for full screen, a window, or a resolution.
        if (screen.fullScreen() != m_window->fullScreen()) {
            m_window->SetFullScreen(screen.fullScreen());
        }
        const Vector2 current = m_window->size();
        // A resolution is applied only in a window; in full screen the size is left as it is.
        if (!m_window->fullScreen() && (screen.width() != static_cast<int>(current.x) ||
                                        screen.height() != static_cast<int>(current.y))) {
            SDL_SetWindowSize(m_window->handle(), screen.width(), screen.height());
        }
    }
    // Read again, because the window may have just changed and need not have got the size asked
    // for.
    const Vector2 size = m_window->size();
    screen.SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
    m_screenRevision = screen.revision();
    m_touch.Layout(size);
}

// Compares SDL's present state with what the game wants and calls SDL only where they differ, as
// this runs each frame. A locked cursor is hidden even if the game has it marked visible.
void FrontEnd::ApplyCursor() {
    const InputState& input = m_app.input();
    const bool locked = input.cursorLockState() == CursorLockMode::Locked;
    if ((SDL_GetRelativeMouseMode() == SDL_TRUE) != locked) {
        SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
    }
    const bool confined = input.cursorLockState() == CursorLockMode::Confined;
    if ((SDL_GetWindowGrab(m_window->handle()) == SDL_TRUE) != confined) {
        SDL_SetWindowGrab(m_window->handle(), confined ? SDL_TRUE : SDL_FALSE);
    }
    const int shown = input.cursorVisible() && !locked ? SDL_ENABLE : SDL_DISABLE;
    // SDL_QUERY asks for the state without changing it.
    if (SDL_ShowCursor(SDL_QUERY) != shown) {
        SDL_ShowCursor(shown);
    }
}

void FrontEnd::FollowCamera() {
    if (!m_options.sound) {
        return;
    }
    AudioEngine& audio = m_app.Service<AudioEngine>();
    if (audio.activeListener() != nullptr) {
        return;
    }
    // A scene without a listener hears from the camera in use.
    if (Camera* camera = Camera::current();
        camera != nullptr && camera->gameObject().GetComponent<AudioListener>() == nullptr) {
        camera->gameObject().AddComponent<AudioListener>();
    }
}

// Later layers cover earlier ones: scene texts, effects, interface, GUI, touch controls, overlay.
// The effects therefore tint the scene and its texts but leave the interface clear.
void FrontEnd::Draw(const SceneOverlay& scene, const Vector2& size) {
    for (const ScreenText& text : scene.texts) {
        ImGuiLayer::TextStyle style;
        style.size = text.pixelSize;
        style.color = text.color;
        style.anchor = text.anchor;
        const Vector2 extent = m_imgui->MeasureRuns({TextRun{text.text}}, style, 0.0f);
        // Moves the text back by its anchor's share of the measured size: with a fraction of 0.5,
        // a text 80 wide at x 400 starts at 360.
        const Vector2 topLeft = text.position - Vector2{extent.x * HorizontalFraction(text.anchor),
                                                        extent.y * VerticalFraction(text.anchor)};
        m_imgui->DrawText(text.text, topLeft, extent, style);
    }
    DrawEffects(scene, size);
    m_ui->Draw(size);
    m_gui->DrawPending();
    if (m_options.touchControls && !m_touchAside) {
        DrawTouchControls();
    }
    DrawOverlay(size);
}

// Stands in for post-processing with translucent rectangles over the finished picture; no pixels
// are read back. Intensity scales the opacity of grading, bloom and occlusion, so grading at 1 is
// a warm tint of 12 percent.
void FrontEnd::DrawEffects(const SceneOverlay& scene, const Vector2& size) {
    const PostProcessProfile* profile = scene.effects.get();
    if (profile == nullptr) {
        return;
    }
    ImDrawList& list = m_imgui->drawList();
    const ImVec2 min(0.0f, 0.0f);
    const ImVec2 max(size.x, size.y);
    if (profile->colorGrading.enabled) {
        list.AddRectFilled(min, max,
                           ImColor({1.0f, 0.8f, 0.55f, 1.0f}, 0.12f * profile->colorGrading.intensity));
    }
    if (profile->bloom.enabled) {
        list.AddRectFilled(min, max, ImColor(Color::White(), 0.08f * profile->bloom.intensity));
    }
    if (profile->ambientOcclusion.enabled) {
        list.AddRectFilled(min, max,
                           ImColor({0.0f, 0.0f, 0.0f, 1.0f}, 0.08f * profile->ambientOcclusion.intensity));
    }
    if (profile->chromaticAberration.enabled) {
        // Here intensity sets the width of the side strips, not their opacity. The floor of 0.25
        // keeps them at least one pixel wide.
        const float w = 4.0f * std::max(profile->chromaticAberration.intensity, 0.25f);
        list.AddRectFilled(min, ImVec2(w, size.y), ImColor({1.0f, 0.0f, 0.0f, 1.0f}, 0.35f));
        list.AddRectFilled(ImVec2(size.x - w, 0.0f), max, ImColor({0.0f, 0.3f, 1.0f, 1.0f}, 0.35f));
    }
    if (profile->vignette.enabled) {
        // Dark edges fading towards the centre.
        const float edge = 0.22f * std::min(size.x, size.y) * std::max(profile->vignette.intensity, 0.2f);
        const ImU32 dark = ImColor({0.0f, 0.0f, 0.0f, 1.0f}, 0.65f);
        const ImU32 clear = ImColor({0.0f, 0.0f, 0.0f, 1.0f}, 0.0f);
        // The colours go clockwise from the top left corner, so this strip is dark on its left
        // side. Two strips overlap in each corner, which makes the corners darkest.
        list.AddRectFilledMultiColor(min, ImVec2(edge, size.y), dark, clear, clear, dark);
        list.AddRectFilledMultiColor(ImVec2(size.x - edge, 0.0f), max, clear, dark, dark, clear);
        list.AddRectFilledMultiColor(min, ImVec2(size.x, edge), dark, dark, clear, clear);
        list.AddRectFilledMultiColor(ImVec2(0.0f, size.y - edge), max, clear, clear, dark, dark);
    }
}

// Shows the controls where m_touch has laid them out, brighter while held, so the picture and the
// area that takes touches come from the same numbers.
void FrontEnd::DrawTouchControls() {
    ImDrawList& list = m_imgui->drawList();
    for (const VirtualJoystick& stick : m_touch.joysticks()) {
        const ImVec2 center(stick.center().x, stick.center().y);
        list.AddCircleFilled(center, stick.radius(), IM_COL32(255, 255, 255, 50), 48);
        list.AddCircle(center, stick.radius(), IM_COL32(255, 255, 255, 140), 48, 2.0f);
        const Vector2 knob = stick.knobPosition();
        list.AddCircleFilled(ImVec2(knob.x, knob.y), stick.radius() * 0.42f,
                             stick.held() ? IM_COL32(255, 255, 255, 200) : IM_COL32(255, 255, 255, 130), 32);
    }
    for (const TouchButton& button : m_touch.buttons()) {
        const ImVec2 center(button.center().x, button.center().y);
        list.AddCircleFilled(center, button.radius(),
                             button.held() ? IM_COL32(255, 255, 255, 170) : IM_COL32(255, 255, 255, 60), 40);
        list.AddCircle(center, button.radius(), IM_COL32(255, 255, 255, 160), 40, 2.0f);
        ImGuiLayer::TextStyle style;
        // A radius of 40 gives a label 18 high; the floor of 10 applies to radii below about 22.
        style.size = std::max(button.radius() * 0.45f, 10.0f);
        style.anchor = TextAnchor::MiddleCenter;
        style.bold = true;
        // A square as wide as the button, placed half its size up and left of the centre, so the
        // label is centred on the circle.
        const Vector2 box{button.radius() * 2.0f};
        m_imgui->DrawText(button.label(), button.center() - box * 0.5f, box, style);
    }
}

// Drawn last and over the whole window, matching PointerDown, which gives the overlay each new
// press while it is shown.
void FrontEnd::DrawOverlay(const Vector2& size) {
    if (!m_overlay.shown) {
        return;
    }
    ImDrawList& list = m_imgui->drawList();
    list.AddRectFilled(ImVec2(0.0f, 0.0f), ImVec2(size.x, size.y),
                       ImColor(m_overlay.background, m_overlay.background.a));
    if (!m_overlay.text.empty()) {
        ImGuiLayer::TextStyle style;
        style.size = 28.0f;
        style.anchor = TextAnchor::MiddleCenter;
        style.wrap = true;
        m_imgui->DrawText(m_overlay.text, Vector2{0.0f}, size, style);
    }
}

}  // namespace sky

// LeakSanitizer: what the system's window and OpenGL libraries keep until the process ends (D-Bus
// connections SDL opens, Mesa's and LLVM's caches, X11's locale data) is no leak of ours. Every
// program that links the front end carries this list, so sanitizer runs of the client and of its
// tests need no options.
extern "C" const char* __lsan_default_suppressions();
// LeakSanitizer finds this function by its plain name, hence the C linkage. Each line is one rule,
// matched as part of a name in the leak's call stack, so a library name without its version is
// enough.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n"
           "leak:libSDL2\n"
           "leak:libX11.so\n"
           "leak:libxcb\n"
           "leak:libGLX\n"
           "leak:libGL.so\n"
           "leak:libEGL\n"
           "leak:_dri.so\n"
           "leak:libgallium\n"
           "leak:libLLVM\n"
           "leak:libglapi\n"
           "leak:libdrm\n"
           "leak:libopenal\n";
}
