// The front end inside the test process: a real window on a private Xvfb server, window events pushed
// into SDL's queue as the player's, and pixels read back from the frame drawn.

#include <gtest/gtest.h>

#include <SDL.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/InputState.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioEngine.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/gui/GUI.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/LineRenderer.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/render/PostProcessProfile.h"
#include "platform/engine/render/PostProcessVolume.h"
#include "platform/engine/render/Primitive.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/render/TextMesh.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/render/TrailRenderer.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"
#include "platform/render/FrontEnd.h"
#include "platform/render/Screenshot.h"
#include "render/XvfbDisplay.h"

#include <stb/stb_image_write.h>

namespace {

// The window size is also the basis for finger coordinates and for the sample points below, so
// changing it moves what many tests look at.
constexpr int kWidth = 400;
constexpr int kHeight = 300;

// Draws an immediate-mode button and text field and counts the button's clicks.
class GuiProbe final : public sky::Behaviour {
public:
    // The name applies to the next control drawn, so it has to be set right before the text field.
    // The field's result is stored and passed back in on the next call, which is how typed text
    // builds up.
    void OnGUI() override {
        if (sky::GUI::Button(sky::Rect{10, 10, 120, 40}, "Go")) {
            ++clicks;
        }
        sky::GUI::SetNextControlName("name");
        text = sky::GUI::TextField(sky::Rect{10, 200, 200, 30}, text);
    }
    std::string TypeName() const override { return "GuiProbe"; }

    int clicks = 0;
    std::string text;
};

// Fixture for tests that drive a FrontEnd frame by frame. A test usually places its widgets and
// scene objects first, calls Open to create the window, pushes SDL events, and runs frames so that
// they are handled. `front` is null until a test creates it, so the event helpers, Frames and
// Sample must not be used before then.
class FrontEndTest : public ::testing::Test {
protected:
    FrontEndTest() : app(Options()), scope(app) {}

    static sky::App::Options Options() {
        sky::App::Options options;
        options.name = "window";
        options.consoleLog = false;
        options.contentRoot = ContentDir();
        return options;
    }

    // This process's content folder, for images the tests make.
    static std::filesystem::path ContentDir() {
        // The process id keeps test processes running side by side out of each other's files,
        // while each call within one process gives the same path.
        return std::filesystem::temp_directory_path() /
               ("skydrop-frontend-content-" + std::to_string(getpid()));
    }
    ~FrontEndTest() override { std::filesystem::remove_all(ContentDir()); }

    void SetUp() override {
        // Made anew for each test, because the destructor removes the whole folder.
        std::filesystem::create_directories(ContentDir() / "textures");
        rendertest::XvfbDisplay& display = rendertest::XvfbDisplay::Shared();
        ASSERT_TRUE(display.ok()) << display.error();
        // Both variables must be in place before Open, as SDL reads them when it starts its video
        // and audio. The final 1 replaces a value inherited from the environment.
        setenv("DISPLAY", display.display().c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        canvas = &sky::GameObject::Create("Canvas");
        canvas->AddComponent<sky::RectTransform>();
        canvas->AddComponent<sky::Canvas>();
    }

    void Open(const bool touch = false) {
        sky::FrontEnd::Options options;
        options.window.width = kWidth;
        options.window.height = kHeight;
        // Without vsync, and with a fixed 0.02 s step, a run of frames advances the game by the
        // same amount however fast the machine draws.
        options.window.vsync = false;
        options.fixedFrameTime = 0.02;
        options.sound = false;
        options.announce = false;
        options.touchControls = touch;
        front = std::make_unique<sky::FrontEnd>(app, options);
        // One frame runs before a test pushes its first event, so the window and widgets have been
        // through an update by then.
        Frames(1);
    }

    void Frames(const int count) {
        for (int i = 0; i < count; ++i) {
            front->Frame(0.02);
        }
    }

    // A widget object under the canvas, its upper-left corner at (x, y) from the screen's upper-left.
    sky::GameObject& Place(const std::string& name, const float x, const float y, const float w,
                           const float h, sky::GameObject* parent = nullptr) {
        sky::GameObject& object = sky::GameObject::Create(name);
        object.transform().SetParent(&(parent != nullptr ? *parent : *canvas).transform(), false);
        sky::RectTransform& rect = object.AddComponent<sky::RectTransform>();
        // Anchors and pivot sit at the parent's upper-left corner, where y grows upwards, so the y
        // offset is negated: a widget placed at (10, 80) gets the anchored position (10, -80).
        // With a `parent`, the corner is the parent's instead of the canvas's.
        rect.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
        rect.SetPivot({0.0f, 1.0f});
        rect.SetAnchoredPosition({x, -y});
        rect.SetSizeDelta({w, h});
        return object;
    }

    // SDL copies the event into its queue, so the local one may go out of scope at once. Nothing
    // is handled until the next frame runs.
    void Push(SDL_Event event) { SDL_PushEvent(&event); }
    void MouseButton(const Uint32 type, const int x, const int y) {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = SDL_GetWindowID(front->window().handle());
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
        Push(event);
    }
    void MouseMove(const int x, const int y) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = SDL_GetWindowID(front->window().handle());
        event.motion.x = x;
        event.motion.y = y;
        Push(event);
    }
    // A press and release at a point, each in its own frame.
    void Click(const int x, const int y) {
        // The motion is queued ahead of the press, so the pointer is already at the point when the
        // button goes down.
        MouseMove(x, y);
        MouseButton(SDL_MOUSEBUTTONDOWN, x, y);
        Frames(1);
        MouseButton(SDL_MOUSEBUTTONUP, x, y);
        Frames(1);
    }
    void Type(const std::string& text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = SDL_GetWindowID(front->window().handle());
        // The event holds a fixed-size buffer: longer text is cut to fit, with its terminating
        // zero kept.
        SDL_strlcpy(event.text.text, text.c_str(), sizeof event.text.text);
        Push(event);
        Frames(1);
    }
    void Key(const SDL_Keycode key) {
        // Unlike a Click, the press and the release are queued together and handled in a single
        // frame.
        for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event{};
            event.type = type;
            event.key.windowID = SDL_GetWindowID(front->window().handle());
            event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.sym = key;
            Push(event);
        }
        Frames(1);
    }

    // The colour at (x, y) from the top-left corner of a frame drawn now.
    struct Rgb {
        int r, g, b;
    };
    // The capture has to be requested before the frame is drawn. It stays available afterwards, so
    // a test can draw once here and read further points of the same picture with Sample.
    Rgb DrawAndSample(const int x, const int y) {
        front->CaptureNextFrame();
        Frames(1);
        return Sample(x, y);
    }
    // The summed brightness of a box of the last capture (top-left pixels, end exclusive).
    long Brightness(const int x0, const int y0, const int x1, const int y1) const {
        // A white pixel adds 765, so a 20 x 20 box of pure white sums to 306,000.
        long sum = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const Rgb p = Sample(x, y);
                sum += p.r + p.g + p.b;
            }
        }
        return sum;
    }
    // A camera 10 units in front of the z = 0 plane with a black background, so light in a sample
    // comes from the object under test and not from the clear colour.
    sky::Camera& BlackCamera() {
        sky::GameObject& cameraObject = sky::GameObject::Create("Camera");
        cameraObject.transform().SetPosition({0.0f, 0.0f, -10.0f});
        sky::Camera& camera = cameraObject.AddComponent<sky::Camera>();
        camera.SetClearFlags(sky::CameraClearFlags::SolidColor);
        camera.SetBackgroundColor({0.0f, 0.0f, 0.0f, 1.0f});
        return camera;
    }
    Rgb Sample(const int x, const int y) const {
        const sky::FrameCapture& capture = front->lastCapture();
        // Four bytes a pixel, rows from the top, alpha left out of the result. In a 400-pixel-wide
        // capture, (20, 50) starts at byte (50 * 400 + 20) * 4 = 80,080. The point must lie inside
        // the picture, as no range check is made.
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(capture.width) +
                               static_cast<std::size_t>(x)) *
                              4;
        return {capture.rgba[i], capture.rgba[i + 1], capture.rgba[i + 2]};
    }

    sky::App app;
    // Built from `app`, so it must be declared after it. Members are destroyed in reverse order:
    // first the front end, then the scope, and the App last.
    sky::App::Scope scope;
    sky::GameObject* canvas = nullptr;
    std::unique_ptr<sky::FrontEnd> front;
};

TEST_F(FrontEndTest, PointerAndTypingReachTheWidgets) {
    int buttonClicks = 0;
    int hiddenClicks = 0;
    std::string endEdit;

    sky::GameObject& toggleObject = Place("Toggle", 10, 10, 40, 40);
    toggleObject.AddComponent<sky::Image>();
    sky::Toggle& toggle = toggleObject.AddComponent<sky::Toggle>();

    sky::GameObject& sliderObject = Place("Slider", 100, 20, 200, 20);
    sliderObject.AddComponent<sky::Image>();
    sky::Slider& slider = sliderObject.AddComponent<sky::Slider>();

    sky::GameObject& fieldObject = Place("Field", 10, 80, 200, 30);
    fieldObject.AddComponent<sky::Image>().SetColor({0.2f, 0.2f, 0.2f, 1.0f});
    sky::InputField& field = fieldObject.AddComponent<sky::InputField>();
    sky::GameObject& fieldText = Place("FieldText", 0, 0, 200, 30, &fieldObject);
    sky::Text& shown = fieldText.AddComponent<sky::Text>();
    // The label covers the whole field, so it must not catch the pointer itself; the click has to
    // reach the field beneath it.
    shown.SetRaycastTarget(false);
    field.SetTextComponent(&shown);
    field.onEndEdit().AddListener([&](const std::string& text) { endEdit = text; });

    sky::GameObject& dropdownObject = Place("Dropdown", 250, 80, 120, 30);
    dropdownObject.AddComponent<sky::Image>();
    sky::Dropdown& dropdown = dropdownObject.AddComponent<sky::Dropdown>();
    dropdown.AddOptions({"Solo", "Duo", "Squad"});

    sky::GameObject& buttonObject = Place("Button", 10, 150, 100, 40);
    buttonObject.AddComponent<sky::Image>();
    buttonObject.AddComponent<sky::Button>().onClick().AddListener([&] { ++buttonClicks; });

    // An inactive button over the live one: neither hit nor in the way.
    sky::GameObject& hiddenObject = Place("Hidden", 10, 150, 100, 40);
    hiddenObject.AddComponent<sky::Image>();
    hiddenObject.AddComponent<sky::Button>().onClick().AddListener([&] { ++hiddenClicks; });
    hiddenObject.SetActive(false);

    Open();

    // The centre of the toggle, which spans 10 to 50 both ways. The second click at the same point
    // must turn it off again.
    Click(30, 30);
    EXPECT_TRUE(toggle.isOn());
    Click(30, 30);
    EXPECT_FALSE(toggle.isOn());

    // Pressed at three quarters, dragged to a quarter, released beyond the end.
    MouseMove(250, 30);
    MouseButton(SDL_MOUSEBUTTONDOWN, 250, 30);
    Frames(1);
    // The slider spans x from 100 to 300, so a press at 250 gives (250 - 100) / 200 = 0.75, and
    // the drag to 150 gives 0.25.
    EXPECT_NEAR(slider.value(), 0.75f, 0.01f);
    MouseMove(150, 30);
    Frames(1);
    EXPECT_NEAR(slider.value(), 0.25f, 0.01f);
    // 390 is 90 pixels past the slider's right end: the drag goes on outside the widget and the
    // value stops at 1.
    MouseMove(390, 30);
    MouseButton(SDL_MOUSEBUTTONUP, 390, 30);
    Frames(1);
    EXPECT_NEAR(slider.value(), 1.0f, 0.01f);

    Click(50, 95);
    EXPECT_TRUE(field.isFocused());
    // The accented letter takes two bytes in UTF-8, so these five characters are six bytes.
    // Backspace must remove the final "o" and leave the two-byte letter whole.
    Type("h\xC3\xA9llo");
    Key(SDLK_BACKSPACE);
    EXPECT_EQ(field.text(), "h\xC3\xA9ll");
    EXPECT_EQ(shown.text(), "h\xC3\xA9ll");
    // Return ends the editing: the field loses focus and the listener receives the final text.
    Key(SDLK_RETURN);
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(endEdit, "h\xC3\xA9ll");

    Click(300, 95);
    ASSERT_NE(front.get(), nullptr);
    // The list opens below the caption, one entry a row of the caption's height.
    Click(300, 95 + 15 + 30 * 2);
    // The caption ends at y = 110, so the rows start at 110, 140 and 170. The click at 95 + 15 +
    // 60 = 170 lands at the top of the third row, index 2.
    EXPECT_EQ(dropdown.value(), 2);
    EXPECT_EQ(dropdown.shownText(), "Squad");

    // This point lies inside both the live and the inactive button, which share one rectangle, so
    // the two counters show which of them took the click.
    Click(50, 170);
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_EQ(hiddenClicks, 0);
    // Pressed on the button, released away from it: no click.
    MouseButton(SDL_MOUSEBUTTONDOWN, 50, 170);
    Frames(1);
    MouseButton(SDL_MOUSEBUTTONUP, 300, 250);
    Frames(1);
    EXPECT_EQ(buttonClicks, 1);
}

TEST_F(FrontEndTest, FingersWorkTheStickAndTheInterfaceAtOnce) {
    int clicks = 0;
    sky::GameObject& buttonObject = Place("Button", 150, 10, 100, 40);
    buttonObject.AddComponent<sky::Image>();
    buttonObject.AddComponent<sky::Button>().onClick().AddListener([&] { ++clicks; });
    Open(true);
    // Needs the touch controls that Open(true) turns on.
    const sky::VirtualJoystick& stick = front->touch().joysticks().front();
    auto finger = [&](const Uint32 type, const SDL_FingerID id, const sky::Vector2& at) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = 1;
        event.tfinger.fingerId = id;
        // SDL gives finger positions as fractions of the window: (200, 30) becomes (0.5, 0.1).
        event.tfinger.x = at.x / kWidth;
        event.tfinger.y = at.y / kHeight;
        event.tfinger.windowID = SDL_GetWindowID(front->window().handle());
        Push(event);
    };
    finger(SDL_FINGERDOWN, 7, stick.center());
    // Window y grows downwards, so moving the finger by a full radius in +y pulls the stick all
    // the way down and the axis reads -1.
    finger(SDL_FINGERMOTION, 7, stick.center() + sky::Vector2{0.0f, stick.radius()});
    // A second finger on the button, with its own id, while the first still holds the stick.
    finger(SDL_FINGERDOWN, 9, {200, 30});
    Frames(1);
    EXPECT_NEAR(app.input().GetAxis("Vertical"), -1.0f, 0.02f);
    EXPECT_TRUE(app.input().GetMouseButton(0)) << "the interface's finger acts as the mouse";
    finger(SDL_FINGERUP, 9, {200, 30});
    Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(app.input().GetAxis("Vertical"), -1.0f, 0.02f) << "the stick's finger is still down";
    finger(SDL_FINGERUP, 7, stick.center());
    // With both fingers up, neither the axis nor the emulated mouse button may stay held.
    Frames(2);
    EXPECT_EQ(app.input().GetAxis("Vertical"), 0.0f);
    EXPECT_FALSE(app.input().GetMouseButton(0));
}

TEST_F(FrontEndTest, ImmediateModeControlsCountFromTheTopAndTakeClicksAndTyping) {
    GuiProbe& probe = sky::GameObject::Create("Gui").AddComponent<GuiProbe>();
    Open();
    // Inside the probe's button, which spans x from 10 to 130 and y from 10 to 50.
    Click(60, 30);
    EXPECT_EQ(probe.clicks, 1);
    // The same point counted from the bottom is empty.
    Click(60, kHeight - 30);
    EXPECT_EQ(probe.clicks, 1);

    // Focuses the text field, which spans y from 200 to 230; typed text goes to the focused
    // control only after this click.
    Click(50, 215);
    EXPECT_EQ(sky::GUI::GetNameOfFocusedControl(), "name");
    Type("ab");
    EXPECT_EQ(probe.text, "ab");
}

TEST_F(FrontEndTest, TheScreenIsTheWindowAndTheGameCanResizeIt) {
    Open();
    EXPECT_EQ(sky::Screen::width(), kWidth);
    EXPECT_EQ(sky::Screen::height(), kHeight);
    sky::Screen::SetResolution(320, 200, false);
    // The new size is checked after a few frames, both on the window itself and through Screen, as
    // the two must agree.
    Frames(3);
    EXPECT_EQ(front->window().width(), 320);
    EXPECT_EQ(front->window().height(), 200);
    EXPECT_EQ(sky::Screen::width(), 320);
    EXPECT_EQ(sky::Screen::height(), 200);
}

TEST_F(FrontEndTest, ContentImagesShowInImagesAndRawImages) {
    // A 16 x 2 image: its left half red, its right half blue.
    std::vector<unsigned char> pixels;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool left = x < 8;
            pixels.insert(pixels.end(), {static_cast<unsigned char>(left ? 255 : 0), 0,
                                         static_cast<unsigned char>(left ? 0 : 255), 255});
        }
    }
    // The last argument is the row stride, 16 pixels of 4 bytes = 64. The function returns 0 on
    // failure. The image is written before Open, and the widgets refer to it as "halves", without
    // folder or extension.
    ASSERT_NE(stbi_write_png((ContentDir() / "textures" / "halves.png").c_str(), 16, 2, 4, pixels.data(), 64),
              0);
    BlackCamera();
    Place("Sprite", 0, 0, 200, 100).AddComponent<sky::Image>("halves");
    // Only the right half of the texture, through the UV rectangle.
    sky::RawImage& raw = Place("Raw", 0, 150, 200, 100).AddComponent<sky::RawImage>("halves");
    // Starts at u = 0.5 and is half the texture wide, so the sample at x = 20 of 200 reads u = 0.5
    // + 0.5 * 0.1 = 0.55, in the blue half.
    raw.SetUvRect({0.5f, 0.0f, 0.5f, 1.0f});
    // A name that leaves the content folder shows nothing but the colour.
    Place("Outside", 250, 150, 100, 100)
        .AddComponent<sky::Image>("../textures/halves")
        .SetColor({0.0f, 1.0f, 0.0f, 1.0f});
    Open();
    const Rgb spriteLeft = DrawAndSample(20, 50);
    const Rgb spriteRight = Sample(180, 50);
    const Rgb rawLeft = Sample(20, 200);
    // The centre of the "Outside" image. Its name would lead back to the same picture, whose red
    // and blue hold no green, so pure green shows that the picture was not used.
    const Rgb outside = Sample(300, 200);
    EXPECT_GT(spriteLeft.r, 200);
    EXPECT_LT(spriteLeft.b, 50);
    EXPECT_GT(spriteRight.b, 200);
    EXPECT_LT(spriteRight.r, 50);
    EXPECT_GT(rawLeft.b, 200) << "the raw image starts at the texture's middle";
    EXPECT_LT(rawLeft.r, 50);
    EXPECT_GT(outside.g, 200);
    EXPECT_LT(outside.r + outside.b, 50);
}

TEST_F(FrontEndTest, ACameraWithATargetTextureShowsWhereThatTextureIsDrawn) {
    BlackCamera();
    // A minimap camera far away: red background, a green box in the upper half of its view.
    sky::GameObject& mapObject = sky::GameObject::Create("Map Camera");
    mapObject.transform().SetPosition({100.0f, 0.0f, -10.0f});
    sky::Camera& map = mapObject.AddComponent<sky::Camera>();
    map.SetClearFlags(sky::CameraClearFlags::SolidColor);
    map.SetBackgroundColor({1.0f, 0.0f, 0.0f, 1.0f});
    map.SetDepth(-1.0f);
    // The name links the two ends: the map camera draws into the texture "minimap", and the raw
    // image below shows the texture of that name.
    map.SetTargetTexture(sky::Texture::Create("minimap", 64, 64));
    sky::GameObject& box = sky::CreatePrimitive(sky::PrimitiveType::Cube);
    // Straight ahead of the map camera at x = 100 and spanning y from 1 to 4, so the box lies
    // wholly above the centre of its view.
    box.transform().SetPosition({100.0f, 2.5f, 0.0f});
    box.transform().SetLocalScale({3.0f, 3.0f, 3.0f});
    box.GetComponent<sky::MeshRenderer>()->material()->SetColor({0.0f, 1.0f, 0.0f, 1.0f});
    Place("Minimap", 0, 0, 200, 200).AddComponent<sky::RawImage>("minimap");
    Open();
    // The raw image covers the top-left 200 x 200 pixels. This point is in its upper half and the
    // next in its lower half, so a texture shown upside down would swap the two colours and fail.
    const Rgb top = DrawAndSample(100, 50);
    const Rgb bottom = Sample(100, 170);
    const Rgb outside = Sample(300, 100);
    EXPECT_GT(top.g, 60) << "the box, upright";
    EXPECT_LT(top.r, 30);
    EXPECT_GT(bottom.r, 200) << "the map camera's background";
    EXPECT_LT(bottom.g, 30);
    EXPECT_LT(outside.r + outside.g + outside.b, 10) << "the screen camera does not see the box";
}

TEST_F(FrontEndTest, TheOverlayCoversEverythingAndTakesTheTap) {
    int clicks = 0;
    int taps = 0;
    sky::GameObject& buttonObject = Place("Button", 10, 10, 100, 40);
    buttonObject.AddComponent<sky::Image>();
    buttonObject.AddComponent<sky::Button>().onClick().AddListener([&] { ++clicks; });
    Open();
    // While shown, the overlay must take the click that would otherwise land on the button; once
    // hidden, the same click has to reach the button.
    front->overlay().shown = true;
    front->overlay().text = "Advert";
    front->overlay().onTap = [&] { ++taps; };
    Click(50, 30);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(taps, 1);
    front->overlay().shown = false;
    Click(50, 30);
    EXPECT_EQ(clicks, 1);
}

TEST_F(FrontEndTest, OnlyActiveObjectsWithEnabledRenderersAreDrawn) {
    sky::Camera& camera = BlackCamera();
    auto box = [](const float x, const sky::Color& color) -> sky::GameObject& {
        sky::GameObject& object = sky::CreatePrimitive(sky::PrimitiveType::Cube);
        object.transform().SetPosition({x, 0.0f, 0.0f});
        object.transform().SetLocalScale({2.0f, 2.0f, 2.0f});
        object.GetComponent<sky::MeshRenderer>()->material()->SetColor(color);
        return object;
    };
    box(-4.0f, {0.0f, 1.0f, 0.0f, 1.0f});
    // Two separate ways of hiding are tested: this box is inactive as a whole object, while the
    // next stays active with only its renderer disabled.
    box(0.0f, {1.0f, 1.0f, 0.0f, 1.0f}).SetActive(false);
    box(4.0f, {0.0f, 0.0f, 1.0f, 1.0f}).GetComponent<sky::MeshRenderer>()->SetEnabled(false);
    // The safe zone's edge: a red line across the lower part of the view.
    sky::LineRenderer& line = sky::GameObject::Create("Edge").AddComponent<sky::LineRenderer>();
    line.SetPositions({{-8.0f, -3.0f, 0.0f}, {8.0f, -3.0f, 0.0f}});
    line.SetWidth(0.5f, 0.5f);
    line.SetColors({1.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f});
    // An inactive interface image over the middle.
    sky::GameObject& panel = Place("Panel", 150, 100, 100, 100);
    panel.AddComponent<sky::Image>().SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    panel.SetActive(false);
    Open();

    // The view shows about 26 pixels a unit at z = 0, so a box centred 4 units out and 2 units
    // wide covers roughly 78 to 130 pixels from the middle. Sampling 100 pixels out falls well
    // inside it.
    const auto [lr, lg, lb] = DrawAndSample(kWidth / 2 - 100, kHeight / 2);
    EXPECT_GT(lg, 60) << "the green box on the left";
    EXPECT_LT(lr + lb, 30);
    const auto middle = Sample(kWidth / 2, kHeight / 2);
    EXPECT_LT(middle.r + middle.g + middle.b, 10) << "an inactive box and an inactive panel draw nothing";
    const auto right = Sample(kWidth / 2 + 100, kHeight / 2);
    EXPECT_LT(right.r + right.g + right.b, 10) << "a disabled renderer draws nothing";
    // The line lies 3 units below the centre, 3 * 26 = 78 pixels down, and its half-unit width
    // leaves several pixels to spare on either side.
    const auto edge = Sample(kWidth / 2, kHeight / 2 + 78);
    EXPECT_GT(edge.r, 200) << "the line";
    EXPECT_LT(edge.g + edge.b, 30);

    // The same pixel that was black now has to be nearly white, which shows that the panel really
    // does cover the middle and was absent before only because it was inactive.
    panel.SetActive(true);
    const auto shownPanel = DrawAndSample(kWidth / 2, kHeight / 2);
    EXPECT_GT(shownPanel.r + shownPanel.g + shownPanel.b, 700) << "the panel once active";

    camera.SetClearFlags(sky::CameraClearFlags::Skybox);
    const auto sky = DrawAndSample(5, 5);
    EXPECT_GT(sky.b, sky.r) << "the sky colour behind a skybox camera";
    EXPECT_GT(sky.b, 180);
}

TEST_F(FrontEndTest, EffectsLeaveAVisibleMarkWhereTheyAre) {
    sky::Camera& camera = BlackCamera();
    // Trails, particles and 3D text in the left, middle and right thirds of the view.
    sky::GameObject& mover = sky::GameObject::Create("Mover");
    mover.transform().SetPosition({-6.0f, -2.0f, 0.0f});
    sky::TrailRenderer& trail = mover.AddComponent<sky::TrailRenderer>();
    trail.SetStartWidth(0.6f);
    trail.SetEndWidth(0.6f);
    sky::GameObject& burst = sky::GameObject::Create("Burst");
    sky::ParticleSystem& particles = burst.AddComponent<sky::ParticleSystem>();
    // Keeps the system from starting on its own, so the baseline picture holds no particles and
    // the later gain comes from Emit.
    particles.SetPlayOnAwake(false);
    particles.SetStartSpeed(2.0f);
    particles.SetStartColor({1.0f, 0.6f, 0.1f, 1.0f});
    sky::GameObject& sign = sky::GameObject::Create("Sign");
    sign.transform().SetPosition({4.0f, 0.0f, 0.0f});
    sky::TextMesh& text = sign.AddComponent<sky::TextMesh>();
    text.SetText("42");
    text.SetFontSize(60);
    text.SetCharacterSize(0.5f);
    Open();

    const int third = kWidth / 3;
    // Only the capture matters here; the returned colour is dropped. The baselines must be taken
    // before the mover moves.
    DrawAndSample(0, 0);
    const long trailBefore = Brightness(0, kHeight / 2, third, kHeight);
    const long burstBefore = Brightness(third, kHeight / 4, 2 * third, 3 * kHeight / 4);
    // One frame for each step lets the trail record the path. The mover goes from x = -6 to -3.3,
    // which stays within the left third of the picture.
    for (int i = 0; i < 10; ++i) {
        mover.transform().SetPosition({-6.0f + 0.3f * static_cast<float>(i), -2.0f, 0.0f});
        Frames(1);
    }
    particles.Emit(60);
    DrawAndSample(0, 0);
    EXPECT_GT(Brightness(0, kHeight / 2, third, kHeight), trailBefore + 5000) << "the trail behind the mover";
    EXPECT_GT(Brightness(third, kHeight / 4, 2 * third, 3 * kHeight / 4), burstBefore + 5000) << "the burst";
    // The text has been there since the first frame, so it has no earlier baseline and is compared
    // with a fixed sum over a black background.
    EXPECT_GT(Brightness(2 * third, 0, kWidth, kHeight), 20000) << "the 3D text";

    // A vignette darkens the corners of a white picture and leaves its middle.
    camera.SetBackgroundColor({1.0f, 1.0f, 1.0f, 1.0f});
    // The effects are cleared so that they cannot colour the white picture on which the vignette
    // is measured.
    trail.Clear();
    particles.Clear();
    text.SetText("");
    // The comma operator draws and captures a new frame first, then sums the corner of that
    // capture.
    const long cornerBefore = (DrawAndSample(0, 0), Brightness(0, 0, 20, 20));
    std::shared_ptr<sky::PostProcessProfile> profile = sky::PostProcessProfile::Create();
    profile->vignette.enabled = true;
    camera.gameObject().AddComponent<sky::PostProcessVolume>().SetProfile(profile);
    const long cornerAfter = (DrawAndSample(0, 0), Brightness(0, 0, 20, 20));
    // The corner must lose more than a quarter of its brightness, while the middle keeps over 740
    // of the possible 765.
    EXPECT_LT(cornerAfter, cornerBefore * 3 / 4);
    const auto middle = Sample(kWidth / 2, kHeight / 2);
    EXPECT_GT(middle.r + middle.g + middle.b, 740);
}

TEST_F(FrontEndTest, RichTextRunsShowTheirOwnColour) {
    BlackCamera();
    sky::GameObject& label = Place("Label", 10, 10, 380, 120);
    sky::Text& text = label.AddComponent<sky::Text>("<size=60><color=#00ff00>GG</color></size>");
    // The tags inside the string must win over the label's own settings: size 60 over the 20 set
    // below, and green over its default colour.
    text.SetFontSize(20);
    Open();
    DrawAndSample(0, 0);
    int green = 0;
    int white = 0;
    // Scans the label's whole rectangle. The limits are strict, so the dim blended pixels at glyph
    // edges count as neither green nor white.
    for (int y = 10; y < 130; ++y) {
        for (int x = 10; x < 390; ++x) {
            const Rgb p = Sample(x, y);
            green += p.g > 200 && p.r < 60 && p.b < 60 ? 1 : 0;
            white += p.r > 200 && p.g > 200 && p.b > 200 ? 1 : 0;
        }
    }
    // Two 60-pixel glyphs in green; none in the label's own white.
    EXPECT_GT(green, 400);
    EXPECT_EQ(white, 0);
}

TEST_F(FrontEndTest, SoundIsHeardFromTheCameraInUse) {
    // OpenAL Soft's null output: a device that plays nowhere.
    setenv("ALSOFT_DRIVERS", "null", 1);
    sky::Camera& camera = BlackCamera();
    // Open turns sound off, so this test builds its own options and leaves `sound` at its default.
    sky::FrontEnd::Options options;
    options.window.width = kWidth;
    options.window.height = kHeight;
    options.announce = false;
    front = std::make_unique<sky::FrontEnd>(app, options);
    front->Frame(0.02);
    sky::AudioEngine& audio = app.Service<sky::AudioEngine>();
    EXPECT_EQ(audio.kind(), sky::AudioEngine::Kind::Device);
    // Neither this test nor BlackCamera adds an AudioListener, yet one must be active after the
    // first frame, and it must sit on the camera's own object.
    ASSERT_NE(audio.activeListener(), nullptr);
    EXPECT_EQ(&audio.activeListener()->gameObject(), &camera.gameObject());
}

}  // namespace
