// The windowed client end to end: a real window on a private Xvfb server, rendered by Mesa's software
// OpenGL, screenshots read back from it, and a real pointer driven by xdotool.

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/touch/TouchControls.h"
#include "render/XvfbDisplay.h"

namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 640;
constexpr int kHeight = 360;

struct Pixel {
    int r, g, b;
};

// Gives each test the shared X display and an empty scratch directory, and builds the command line
// and environment for running the client as a child process.
class WindowClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        rendertest::XvfbDisplay& display = rendertest::XvfbDisplay::Shared();
        ASSERT_TRUE(display.ok()) << display.error();
        // The process id and the test name keep the directories of parallel runs and of different
        // tests apart.
        dir = std::filesystem::temp_directory_path() /
              ("skydrop-window-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A directory left by an earlier process with the same id would otherwise bring in an old
        // store or screenshot.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Extra arguments go after the common ones. The store lives in the scratch directory, so no
    // saved state passes from one test to the next.
    std::vector<std::string> ClientArgs(const std::vector<std::string>& extra) const {
        std::vector<std::string> args = {SKYDROP_BIN,
                                         "--scene",
                                         "RenderTest",
                                         "--width",
                                         std::to_string(kWidth),
                                         "--height",
                                         std::to_string(kHeight),
                                         "--no-sound",
                                         "--quiet",
                                         "--store",
                                         (dir / "store.db").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    std::vector<std::string> DisplayEnv() const {
        return {"DISPLAY=" + rendertest::XvfbDisplay::Shared().display(), "SDL_AUDIODRIVER=dummy"};
    }

    std::filesystem::path dir;
};

// A decoded PNG.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    // Asks stb for three channels whatever the PNG holds, which is why the indexing can rely on 3
    // bytes a pixel. When decoding fails rgb stays empty, so callers check the size before they
    // read pixels.
    static Picture Load(const std::filesystem::path& file) {
        Picture picture;
        int channels = 0;
        unsigned char* data = stbi_load(file.c_str(), &picture.width, &picture.height, &channels, 3);
        if (data != nullptr) {
            // The pixels are copied into the vector because stb owns its buffer, which is freed
            // right after.
            picture.rgb.assign(data, data + static_cast<std::size_t>(picture.width * picture.height * 3));
            stbi_image_free(data);
        }
        return picture;
    }
    // Rows are stored top to bottom without padding: in a 640 wide picture, pixel (25, 25) starts
    // at byte (25 * 640 + 25) * 3 = 48075. The coordinates must lie inside the picture, as there
    // is no range check.
    Pixel At(const int x, const int y) const {
        const std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // Pixels in the box (top-left pixels, end exclusive) brighter than `level` in every channel.
    int CountWhite(const int x0, const int y0, const int x1, const int y1, const int level) const {
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const Pixel p = At(x, y);
                count += p.r > level && p.g > level && p.b > level ? 1 : 0;
            }
        }
        return count;
    }
};

std::string Describe(const Pixel& p) {
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ")";
}

TEST_F(WindowClientTest, ScreenshotShowsTheBoxTheButtonAndItsLabelWhereTheyBelong) {
    const std::filesystem::path shot = dir / "shot.png";
    rendertest::ChildProcess client(ClientArgs({"--frames", "3", "--screenshot", shot.string()}),
                                    DisplayEnv());
    // Waiting for the exit ensures that the screenshot is complete before it is loaded.
    ASSERT_EQ(client.Wait(120s), 0) << client.output();
    const Picture picture = Picture::Load(shot);
    ASSERT_EQ(picture.width, kWidth);
    ASSERT_EQ(picture.height, kHeight);

    struct Expect {
        const char* what;
        int x, y;
        // A plain function pointer is enough because the lambdas capture nothing.
        bool (*matches)(const Pixel&);
    };
    // The button covers x 20 to 179 and y 20 to 69, so (25, 25) and (175, 65) lie just inside
    // opposite corners, and (100, 75) lies just below its bottom edge. The colour tests are
    // ranges, leaving room for shading and rounding.
    const Expect expectations[] = {
        // The lit red box fills the middle of the screen.
        {"box centre", kWidth / 2, kHeight / 2,
         [](const Pixel& p) { return p.r > 150 && p.g < 60 && p.b < 60; }},
        // The camera clears to dark grey.
        {"background", kWidth / 2, 20,
         [](const Pixel& p) {
             return std::abs(p.r - 38) < 8 && std::abs(p.g - 38) < 8 && std::abs(p.b - 38) < 8;
         }},
        {"background corner", kWidth - 5, 5,
         [](const Pixel& p) {
             return std::abs(p.r - 38) < 8 && std::abs(p.g - 38) < 8 && std::abs(p.b - 38) < 8;
         }},
        // The button's blue face, 20 pixels from the top-left corner, 160 x 50.
        {"button face", 25, 25,
         [](const Pixel& p) { return p.b > 200 && p.r < 60 && p.g > 50 && p.g < 110; }},
        {"button face", 175, 65, [](const Pixel& p) { return p.b > 200 && p.r < 60; }},
        // Just outside the button.
        {"below the button", 100, 75, [](const Pixel& p) { return p.b < 80; }},
    };
    for (const Expect& e : expectations) {
        const Pixel p = picture.At(e.x, e.y);
        EXPECT_TRUE(e.matches(p)) << e.what << " at " << e.x << "," << e.y << " is " << Describe(p);
    }
    // The label "Press" is white text in the middle of the button, and none of it spills outside.
    EXPECT_GT(picture.CountWhite(40, 30, 160, 60, 200), 60);
    // The strip starts at y 75, below the button's bottom edge, so a single white pixel there
    // means that the label has spilled out.
    EXPECT_EQ(picture.CountWhite(0, 75, 200, 120, 200), 0);
}

TEST_F(WindowClientTest, ClickingTheButtonAndDraggingTheStickReachTheGame) {
    const std::filesystem::path dump = dir / "dump.json";
    // There is no frame limit here: the client runs until the quit key arrives at the end of the
    // xdotool events.
    rendertest::ChildProcess client(ClientArgs({"--touch", "--dump", dump.string()}), DisplayEnv());
    // Events sent before the window exists would be lost, so the test waits for the client to
    // announce it.
    ASSERT_TRUE(client.WaitForOutput("window open", 60s)) << client.output();

    const std::string display = rendertest::XvfbDisplay::Shared().display();
    rendertest::ChildProcess search({"xdotool", "search", "--sync", "--name", "^Skydrop$"},
                                    {"DISPLAY=" + display});
    ASSERT_EQ(search.Wait(30s), 0) << "xdotool found no window";
    // xdotool prints one window id a line; the first is taken, without its line break.
    const std::string window = search.output().substr(0, search.output().find('\n'));

    // The same fractions that lay out the controls give the stick's place in window pixels. Both
    // the position and the radius scale to this window's size, so changing kWidth or kHeight needs
    // no change here.
    const int stickX = static_cast<int>(kWidth * sky::TouchControls::kStickX);
    const int stickY = static_cast<int>(kHeight * sky::TouchControls::kStickY);
    const int reach = static_cast<int>(kHeight * sky::TouchControls::kStickRadius);
    // Positions are relative to the client's window, so it does not matter where on the display it
    // was placed.
    auto at = [&](const int x, const int y) {
        return std::vector<std::string>{"mousemove", "--window", window, std::to_string(x),
                                        std::to_string(y)};
    };
    // One xdotool run: its events reach the window in order, the quit key last.
    std::vector<std::string> args = {"xdotool"};
    // The click at (100, 45) hits the middle of the button: 20 + 160 / 2 and 20 + 50 / 2. The
    // stick is then pressed at its centre, dragged through half the radius to the full radius, and
    // released before the quit key is sent.
    for (const auto& part : {at(100, 45), std::vector<std::string>{"click", "1"}, at(stickX, stickY),
                             std::vector<std::string>{"mousedown", "1"}, at(stickX + reach / 2, stickY),
                             at(stickX + reach, stickY), std::vector<std::string>{"mouseup", "1"},
                             std::vector<std::string>{"key", "ctrl+q"}}) {
        args.insert(args.end(), part.begin(), part.end());
    }
    rendertest::ChildProcess driver(args, {"DISPLAY=" + display});
    ASSERT_EQ(driver.Wait(30s), 0);
    // The dump is read only after the client has exited successfully, so it is not caught half
    // written.
    ASSERT_EQ(client.Wait(60s), 0) << client.output();

    std::ifstream in(dump);
    const nlohmann::json state = nlohmann::json::parse(in);
    const nlohmann::json* probe = nullptr;
    for (const nlohmann::json& object : state.at("objects")) {
        for (const nlohmann::json& component : object.at("components")) {
            // The contains test comes first because value() throws on anything but an object. The
            // null default makes a component without a type compare unequal instead of failing.
            if (component.contains("clicks") && component.value("type", nlohmann::json()) == "RenderProbe") {
                // Points into state, which has to stay alive and unchanged while probe is used.
                probe = &component;
            }
        }
    }
    ASSERT_NE(probe, nullptr) << state.dump(2);
    // Exactly one click also shows that pressing and releasing on the stick does not count as a
    // click on the button.
    EXPECT_EQ(probe->at("clicks").get<int>(), 1);
    // Dragged right by the stick's radius: full right, barely up or down.
    EXPECT_GT(probe->at("maxHorizontal").get<float>(), 0.9f);
    // The drag is level, but the pixel position is truncated to an integer, so a small vertical
    // reading is allowed.
    EXPECT_LT(probe->at("maxVertical").get<float>(), 0.1f);
}

TEST_F(WindowClientTest, AnUnreachableDisplayRunsHeadlessAndAScreenshotThereIsAnError) {
    // No X server is expected at this display number, so opening a window fails.
    const std::vector<std::string> env = {"DISPLAY=:987654", "SDL_AUDIODRIVER=dummy"};
    rendertest::ChildProcess plain(ClientArgs({"--frames", "2"}), env);
    ASSERT_EQ(plain.Wait(60s), 0) << plain.output();
    EXPECT_NE(plain.output().find("skydrop: headless"), std::string::npos) << plain.output();

    rendertest::ChildProcess shot(ClientArgs({"--frames", "2", "--screenshot", (dir / "x.png").string()}),
                                  env);
    // Running headless is fine by itself and exits with 0, but a screenshot needs a window; asking
    // for one ends with exit code 2 and leaves no file.
    EXPECT_EQ(shot.Wait(60s), 2) << shot.output();
    EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));
}

}  // namespace
