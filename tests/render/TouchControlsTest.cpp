/*
 * Drives the on-screen stick and buttons with synthetic pointer events and reads the outcome from
 * the stick itself or from the engine's input state. Pointer events come first, then the controls
 * write into the input state, then the frame begins and the axes and buttons are read, and finally
 * the frame ends. Pointer ids tie a finger to the control it grabbed, which is what lets two
 * thumbs work at once.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/InputState.h"
#include "platform/touch/TouchControls.h"
#include "platform/touch/VirtualJoystick.h"

namespace {

using sky::Vector2;

// One frame of the App: the controls write, the frame reads, the frame ends.
struct Frame {
    sky::InputState& input;
    sky::TouchControls& controls;

    // Apply has to come before BeginFrame, so that what the fingers did since the last frame is
    // visible in this one. Ending is a separate call because the tests read axes and button edges
    // in between.
    void Run() {
        controls.Apply(input);
        input.BeginFrame();
    }
    void End() { input.EndFrame(); }
};

TEST(VirtualJoystickTest, DisplacementMapsToAxesWithYUpClampedToTheUnitCircle) {
    struct Case {
        Vector2 offset;  // from the centre, screen pixels (y down); the radius is 100
        Vector2 expected;
    };
    // An offset of (300, 400) is 500 long, so it is cut back to the unit circle as (0.6, 0.8), and
    // y flips to -0.8 because screen y points down. The offset (3, 2), under 4 pixels of 100,
    // falls in the dead zone and reads zero, while (-50, 0) still reads exactly half.
    const Case cases[] = {
        {{100, 0}, {1, 0}}, {{-50, 0}, {-0.5f, 0}},      {{0, -100}, {0, 1}}, {{0, 100}, {0, -1}},
        {{300, 0}, {1, 0}}, {{300, 400}, {0.6f, -0.8f}}, {{3, 2}, {0, 0}},    {{60, -80}, {0.6f, 0.8f}},
    };
    for (const Case& c : cases) {
        sky::VirtualJoystick stick("H", "V");
        stick.SetPlacement({200, 300}, 100);
        // Pressing at the centre grabs the stick without deflecting it, so the following move
        // alone decides the value.
        ASSERT_TRUE(stick.Press(1, {200, 300}));
        stick.Move(1, Vector2{200, 300} + c.offset);
        EXPECT_NEAR(stick.value().x, c.expected.x, 1e-4f) << c.offset.x << "," << c.offset.y;
        EXPECT_NEAR(stick.value().y, c.expected.y, 1e-4f) << c.offset.x << "," << c.offset.y;
    }
}

TEST(VirtualJoystickTest, OnlyThePointerThatGrabbedTheStickMovesIt) {
    sky::VirtualJoystick stick("H", "V");
    stick.SetPlacement({100, 100}, 50);
    // The press is 300 pixels from the centre of a stick whose radius is 50.
    EXPECT_FALSE(stick.Press(1, {400, 100})) << "a press far from the base";
    ASSERT_TRUE(stick.Press(1, {100, 100}));
    EXPECT_FALSE(stick.Press(2, {100, 100})) << "a second finger on a held stick";
    EXPECT_FALSE(stick.Move(2, {150, 100}));
    // The refused move by pointer 2 must leave no trace in the value.
    EXPECT_EQ(stick.value(), Vector2(0.0f));
    EXPECT_FALSE(stick.Release(2));
    EXPECT_TRUE(stick.held());
    EXPECT_TRUE(stick.Move(1, {150, 100}));
    EXPECT_NEAR(stick.value().x, 1.0f, 1e-5f);
    EXPECT_TRUE(stick.Release(1));
    EXPECT_EQ(stick.value(), Vector2(0.0f));
}

TEST(TouchControlsTest, StickFeedsTheMovementAxesAndReturnsToZeroOnRelease) {
    sky::InputState input;
    sky::TouchControls controls;
    controls.Layout({1000, 500});
    Frame frame{input, controls};
    const sky::VirtualJoystick& stick = controls.joysticks().front();
    const Vector2 center = stick.center();
    const float radius = stick.radius();

    ASSERT_TRUE(controls.PointerDown(0, center, input));
    // The diagonal is about 0.71 of the radius long, inside the circle, so neither component is
    // clamped. Moving up the screen lowers y and gives a positive Vertical.
    ASSERT_TRUE(controls.PointerMove(0, center + Vector2{-radius * 0.5f, -radius * 0.5f}));
    frame.Run();
    EXPECT_NEAR(input.GetAxis("Horizontal"), -0.5f, 1e-4f);
    EXPECT_NEAR(input.GetAxis("Vertical"), 0.5f, 1e-4f);
    frame.End();

    controls.PointerUp(0, input);
    frame.Run();
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(input.GetAxis("Vertical"), 0.0f);
    frame.End();
}

// The pointer goes down, out to the full radius, back to a fifth of it and up again before a frame
// runs. The first frame reports 1.0 rather than 0.2 or 0, and the second reads zero, so a quick
// flick is neither lost nor stuck.
TEST(TouchControlsTest, AFlickBetweenTwoFramesShowsItsFurthestPointForOneFrame) {
    sky::InputState input;
    sky::TouchControls controls;
    Frame frame{input, controls};
    const sky::VirtualJoystick& stick = controls.joysticks().front();
    const Vector2 center = stick.center();

    controls.PointerDown(0, center, input);
    controls.PointerMove(0, center + Vector2{stick.radius(), 0});
    controls.PointerMove(0, center + Vector2{stick.radius() * 0.2f, 0});
    controls.PointerUp(0, input);
    frame.Run();
    EXPECT_NEAR(input.GetAxis("Horizontal"), 1.0f, 1e-4f);
    frame.End();
    frame.Run();
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
    frame.End();
}

TEST(TouchControlsTest, AThumbOnTheStickAndAnotherOnFireWorkAtOnce) {
    sky::InputState input;
    sky::TouchControls controls;
    Frame frame{input, controls};
    const sky::VirtualJoystick& stick = controls.joysticks().front();
    const sky::TouchButton* fire = nullptr;
    for (const sky::TouchButton& button : controls.buttons()) {
        if (button.button() == "Fire") {
            fire = &button;
        }
    }
    ASSERT_NE(fire, nullptr);

    ASSERT_TRUE(controls.PointerDown(1, stick.center(), input));
    ASSERT_TRUE(controls.PointerDown(2, fire->center(), input));
    controls.PointerMove(1, stick.center() + Vector2{0, -stick.radius()});
    // The fire finger drifting off the button keeps it held; it is no stick input.
    controls.PointerMove(2, fire->center() + Vector2{fire->radius() * 3, 0});
    frame.Run();
    EXPECT_TRUE(input.GetButtonDown("Fire"));
    EXPECT_TRUE(input.GetButton("Fire"));
    EXPECT_NEAR(input.GetAxis("Vertical"), 1.0f, 1e-4f);
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
    frame.End();

    controls.PointerUp(2, input);
    frame.Run();
    // Lifting pointer 2 ends only the fire press; pointer 1 keeps its hold on the stick.
    EXPECT_TRUE(input.GetButtonUp("Fire"));
    EXPECT_NEAR(input.GetAxis("Vertical"), 1.0f, 1e-4f) << "the stick is still held";
    frame.End();

    // Pointer 1 never gets its own PointerUp here, so ReleaseAll is what returns the axis to zero.
    controls.ReleaseAll(input);
    frame.Run();
    EXPECT_EQ(input.GetAxis("Vertical"), 0.0f);
    frame.End();
}

TEST(TouchControlsTest, PressesAwayFromEveryControlBelongToTheRestOfTheInterface) {
    sky::InputState input;
    sky::TouchControls controls;
    controls.Layout({1280, 720});
    // A press that hits no control is not claimed, and the later move and release of that pointer
    // return false as well, so the caller can pass the whole gesture on.
    EXPECT_FALSE(controls.PointerDown(0, {640, 100}, input));
    EXPECT_FALSE(controls.PointerMove(0, {650, 100}));
    EXPECT_FALSE(controls.PointerUp(0, input));
}

TEST(TouchControlsTest, LayoutFollowsTheScreen) {
    sky::TouchControls controls;
    controls.Layout({2000, 1000});
    const sky::VirtualJoystick& stick = controls.joysticks().front();
    EXPECT_NEAR(stick.center().x, 2000 * sky::TouchControls::kStickX, 1e-3f);
    EXPECT_NEAR(stick.center().y, 1000 * sky::TouchControls::kStickY, 1e-3f);
    // The radius scales with the screen's height, not its width; a screen twice as wide as it is
    // high tells the two apart.
    EXPECT_NEAR(stick.radius(), 1000 * sky::TouchControls::kStickRadius, 1e-3f);
    for (const sky::TouchButton& button : controls.buttons()) {
        EXPECT_GT(button.center().x, 1000.0f) << button.button() << " sits on the right half";
        EXPECT_LT(button.center().x + button.radius(), 2000.0f) << button.button();
        EXPECT_LT(button.center().y + button.radius(), 1000.0f) << button.button();
    }
}

}  // namespace
