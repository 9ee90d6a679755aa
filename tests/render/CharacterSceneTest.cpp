// The character test scene in a real window: the player's character and the bot hunting it are drawn
// where they stand.

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "render/XvfbDisplay.h"

namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 640;
constexpr int kHeight = 360;

struct Shot {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    // Pixels in the box, in fractions of the picture, that `matches` accepts.
    template <class Pred>
    int Count(float x0, float y0, float x1, float y1, Pred&& matches) const {
        int count = 0;
        for (int y = static_cast<int>(y0 * static_cast<float>(height));
             y < static_cast<int>(y1 * static_cast<float>(height)); ++y) {
            for (int x = static_cast<int>(x0 * static_cast<float>(width));
                 x < static_cast<int>(x1 * static_cast<float>(width)); ++x) {
                const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                       static_cast<std::size_t>(x)) *
                                      3;
                count += matches(rgb[i], rgb[i + 1], rgb[i + 2]) ? 1 : 0;
            }
        }
        return count;
    }
};

TEST(CharacterSceneTest, ThePlayerAndTheBotAreDrawnWhereTheyStand) {
    rendertest::XvfbDisplay& display = rendertest::XvfbDisplay::Shared();
    ASSERT_TRUE(display.ok()) << display.error();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("skydrop-character-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "shot.png";
    rendertest::ChildProcess client(
        {SKYDROP_BIN, "--scene", "CharacterTest", "--width", std::to_string(kWidth), "--height",
         std::to_string(kHeight), "--no-sound", "--quiet", "--store", (dir / "store.db").string(), "--frames",
         "120", "--screenshot", file.string()},
        {"DISPLAY=" + display.display(), "SDL_AUDIODRIVER=dummy"});
    ASSERT_EQ(client.Wait(120s), 0) << client.output();

    Shot shot;
    int channels = 0;
    unsigned char* data = stbi_load(file.c_str(), &shot.width, &shot.height, &channels, 3);
    ASSERT_NE(data, nullptr);
    shot.rgb.assign(data, data + static_cast<std::size_t>(shot.width * shot.height * 3));
    stbi_image_free(data);
    std::filesystem::remove_all(dir);
    ASSERT_EQ(shot.width, kWidth);

    auto blueShirt = [](int r, int g, int b) { return b > 150 && r < 90 && b - g > 60; };
    auto redShirt = [](int r, int g, int b) { return r > 150 && g < 90 && b < 90; };
    auto grass = [](int r, int g, int b) { return g > 120 && r < 140 && b < 120 && g - r > 30; };
    // The player's back, below the middle of the screen, where the camera looks over its shoulder.
    EXPECT_GT(shot.Count(0.36f, 0.45f, 0.5f, 0.65f, blueShirt), 300);
    // The bot ahead, in the middle distance.
    EXPECT_GT(shot.Count(0.46f, 0.3f, 0.56f, 0.45f, redShirt), 8);
    // Nothing of either elsewhere: the sides show the arena.
    EXPECT_EQ(shot.Count(0.0f, 0.45f, 0.15f, 1.0f, blueShirt), 0);
    EXPECT_EQ(shot.Count(0.0f, 0.0f, 0.3f, 1.0f, redShirt), 0);
    EXPECT_GT(shot.Count(0.0f, 0.8f, 1.0f, 1.0f, grass), kWidth * kHeight / 10);
}

}  // namespace
