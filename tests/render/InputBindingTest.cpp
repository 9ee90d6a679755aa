/*
 * Checks three small pieces of the platform layer: the translation of SDL key codes into engine
 * keys, the default key bindings for game buttons, and the frame time statistics. The binding test
 * goes one step further and sends a bound key through a frame of input state, to show that the
 * binding really drives the button.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/engine/InputState.h"
#include "platform/render/FrameStats.h"
#include "platform/render/SdlKeys.h"

namespace {

TEST(SdlKeysTest, WindowKeysMapToTheEngineKeys) {
    // Samples both ends of the letter, digit and function key ranges; Caps Lock stands for a key
    // with no engine counterpart, which yields None.
    const std::pair<SDL_Keycode, sky::KeyCode> cases[] = {
        {SDLK_a, sky::KeyCode::A},
        {SDLK_z, sky::KeyCode::Z},
        {SDLK_0, sky::KeyCode::Alpha0},
        {SDLK_9, sky::KeyCode::Alpha9},
        {SDLK_F1, sky::KeyCode::F1},
        {SDLK_F12, sky::KeyCode::F12},
        {SDLK_SPACE, sky::KeyCode::Space},
        {SDLK_ESCAPE, sky::KeyCode::Escape},
        {SDLK_LSHIFT, sky::KeyCode::LeftShift},
        {SDLK_RCTRL, sky::KeyCode::RightControl},
        {SDLK_UP, sky::KeyCode::UpArrow},
        {SDLK_KP_ENTER, sky::KeyCode::KeypadEnter},
        {SDLK_CAPSLOCK, sky::KeyCode::None},
    };
    for (const auto& [sdl, key] : cases) {
        EXPECT_EQ(sky::KeyCodeFromSdl(sdl), key) << SDL_GetKeyName(sdl);
    }
}

TEST(SdlKeysTest, GameButtonsGetDefaultKeysUnlessTheSettingsBindThem) {
    sky::InputState input;
    // As the settings file would have it.
    ASSERT_TRUE(input.SetBindings("Reload", {"T"}));
    sky::BindGameButtons(input);
    sky::BindGameButtons(input);  // idempotent
    EXPECT_EQ(input.Bindings("Reload"), std::vector<sky::KeyCode>{sky::KeyCode::T});
    EXPECT_EQ(input.Bindings("Fire"), std::vector<sky::KeyCode>{sky::KeyCode::Mouse0});
    EXPECT_EQ(input.Bindings("Crouch"), std::vector<sky::KeyCode>{sky::KeyCode::C});
    for (const char* button :
         {"Melee", "Zoom", "Block", "Scope", "Grenade", "Run", "Cancel", "Jump", "Fire1", "Fire2"}) {
        EXPECT_FALSE(input.Bindings(button).empty()) << button;
    }

    // The key is set before BeginFrame, so the press counts as new in this frame.
    input.SetKey(sky::KeyCode::T, true);
    input.BeginFrame();
    EXPECT_TRUE(input.GetButtonDown("Reload"));
    input.EndFrame();
}

TEST(FrameStatsTest, PercentilesTakeTheNearestRank) {
    sky::FrameStats stats;
    EXPECT_EQ(stats.Percentile(50), 0.0);
    // Samples go in largest first, so the percentiles cannot lean on insertion order. With 100
    // samples of 1 to 100 ms, p90 is the 90th smallest, 0.090 s.
    for (int i = 100; i >= 1; --i) {
        stats.Add(i / 1000.0);
    }
    const std::pair<double, double> cases[] = {
        {0, 0.001}, {50, 0.050}, {90, 0.090}, {99, 0.099}, {100, 0.100}};
    for (const auto& [p, expected] : cases) {
        EXPECT_DOUBLE_EQ(stats.Percentile(p), expected) << p;
    }
    EXPECT_NEAR(stats.Mean(), 0.0505, 1e-12);
    EXPECT_NE(stats.Summary().find("p99 99.00 ms"), std::string::npos) << stats.Summary();
}

}  // namespace
