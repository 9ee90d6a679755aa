// The fighter arena in a real window: the landed player carries its weapons on its body where the
// camera over its shoulder sees them.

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

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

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

TEST(FighterArenaTest, TheLandedPlayerCarriesItsWeaponsOnItsBack) {
    rendertest::XvfbDisplay& display = rendertest::XvfbDisplay::Shared();
    ASSERT_TRUE(display.ok()) << display.error();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("skydrop-fighter-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "shot.png";
    rendertest::ChildProcess client(
        {SKYDROP_BIN, "--scene", "FighterArena", "--width", std::to_string(kWidth), "--height",
         std::to_string(kHeight), "--no-sound", "--quiet", "--store", (dir / "store.db").string(), "--frames",
         "120", "--screenshot", file.string()},
        {"DISPLAY=" + display.display(), "SDL_AUDIODRIVER=dummy"});
    ASSERT_EQ(client.Wait(120s), 0) << client.output();

    Picture shot;
    int channels = 0;
    unsigned char* data = stbi_load(file.c_str(), &shot.width, &shot.height, &channels, 3);
    ASSERT_NE(data, nullptr);
    shot.rgb.assign(data, data + static_cast<std::size_t>(shot.width * shot.height * 3));
    stbi_image_free(data);
    std::filesystem::remove_all(dir);
    ASSERT_EQ(shot.width, kWidth);

    // The guns' dark olive and forest greens, not the grass's bright green.
    auto gunGreen = [](int r, int g, int b) { return g < 130 && g > r + 12 && g > b + 4 && r < 110; };
    auto gunBlack = [](int r, int g, int b) { return r < 40 && g < 40 && b < 45; };
    const int backGreen = shot.Count(0.36f, 0.45f, 0.5f, 0.72f, gunGreen);
    const int backBlack = shot.Count(0.34f, 0.45f, 0.5f, 0.72f, gunBlack);
    const int road = shot.Count(0.55f, 0.5f, 0.8f, 0.72f, gunGreen);
    // The sniper and the rifle across the back, below the middle where the camera looks over the shoulder;
    // none of their colours on the open road beside the player.
    EXPECT_GT(backGreen, 100);
    EXPECT_GT(backBlack, 100);
    EXPECT_EQ(road, 0);
}

}  // namespace
