/*
 * Checks how InputState turns raw writes from a driver into a steady view for the game. Writes go
 * to a live state; the view is taken at BeginFrame, or at the first read if BeginFrame was not
 * called, and holds until the frame ends. Down and up edges come from what was written since the
 * previous view. Buttons and axes are worked out from key bindings combined with values set
 * directly. The last tests cover key names and the static Input calls, which go to the input of
 * the current App.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/App.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/InputState.h"
#include "platform/engine/KeyCode.h"

namespace sky {
namespace {

// What one frame of the game sees of a key.
struct KeyView {
    bool held;
    bool down;
    bool up;
    // Lets a test compare held, down and up in one check, so a wrong edge cannot hide behind a
    // right held state.
    bool operator==(const KeyView&) const = default;
};

KeyView ViewOf(const InputState& input, const KeyCode key) {
    return {input.GetKey(key), input.GetKeyDown(key), input.GetKeyUp(key)};
}

// Being in the namespace of KeyView, this is found by GoogleTest when a comparison fails; without
// it the message would show raw bytes.
std::ostream& operator<<(std::ostream& out, const KeyView& v) {
    return out << "{held " << v.held << ", down " << v.down << ", up " << v.up << "}";
}

class InputStateTest : public ::testing::Test {
protected:
    // One frame as the App runs it, with `events` written by a driver before it.
    template <class Events>
    void Frame(Events events) {
        // This overload leaves EndFrame to the caller, so a test that already has a frame open
        // ends it first. The overload without events does both steps.
        events(input);
        input.BeginFrame();
    }
    void Frame() {
        input.EndFrame();
        input.BeginFrame();
    }

    InputState input;
};

TEST_F(InputStateTest, KeyEdgesLastOneFrame) {
    input.SetKey(KeyCode::W, true);
    input.BeginFrame();
    EXPECT_EQ(ViewOf(input, KeyCode::W), (KeyView{true, true, false}));
    input.EndFrame();
    input.BeginFrame();
    EXPECT_EQ(ViewOf(input, KeyCode::W), (KeyView{true, false, false}));
    input.EndFrame();
    // Written between two frames, the release appears as an up edge in the next view, and in that
    // same view the key no longer counts as held.
    input.SetKey(KeyCode::W, false);
    input.BeginFrame();
    EXPECT_EQ(ViewOf(input, KeyCode::W), (KeyView{false, false, true}));
    input.EndFrame();
    input.BeginFrame();
    EXPECT_EQ(ViewOf(input, KeyCode::W), (KeyView{false, false, false}));
}

TEST_F(InputStateTest, PressAndReleaseBeforeAFrameShowBothEdges) {
    input.SetKey(KeyCode::Space, true);
    input.SetKey(KeyCode::Space, false);
    input.BeginFrame();
    // A tap that starts and ends between two frames still reads as held for one frame. Looking
    // only at the final state would lose the tap altogether, and with it the jump.
    EXPECT_EQ(ViewOf(input, KeyCode::Space), (KeyView{true, true, true}));
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    EXPECT_TRUE(input.GetButtonUp("Jump"));
    input.EndFrame();
    input.BeginFrame();
    EXPECT_EQ(ViewOf(input, KeyCode::Space), (KeyView{false, false, false}));
}

TEST_F(InputStateTest, RepeatedPressesOfAHeldKeyAreNotNewEdges) {
    input.SetKey(KeyCode::E, true);
    input.BeginFrame();
    input.EndFrame();
    input.SetKey(KeyCode::E, true);   // auto-repeat
    input.SetKey(KeyCode::R, false);  // release of a free key
    input.BeginFrame();
    // Edges come from a change of state and not from the number of calls, so a repeated press
    // gives no second down and a stray release gives no up.
    EXPECT_EQ(ViewOf(input, KeyCode::E), (KeyView{true, false, false}));
    EXPECT_EQ(ViewOf(input, KeyCode::R), (KeyView{false, false, false}));
}

TEST_F(InputStateTest, WritesDuringAFrameBelongToTheNextFrame) {
    input.BeginFrame();
    EXPECT_FALSE(input.GetKeyDown(KeyCode::Mouse0));
    // An on-screen control that runs inside the frame presses its button: readers later in this frame
    // must agree with the ones before them.
    input.SetMouseButton(0, true);
    input.SetButton("Fire", true);
    // The view was fixed at BeginFrame, so both writes wait in the live state until the next one.
    EXPECT_FALSE(input.GetMouseButtonDown(0));
    EXPECT_FALSE(input.GetButton("Fire"));
    input.EndFrame();
    input.BeginFrame();
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetButtonDown("Fire"));
    // Fire1 is pressed through its binding to the left mouse button, while Fire was set directly
    // under its own name. They are separate buttons.
    EXPECT_TRUE(input.GetButtonDown("Fire1"));
}

TEST_F(InputStateTest, WithoutBeginFrameTheFirstReadTakesTheView) {
    // The App may mark only frame ends; the view is then fixed by the first read of the frame.
    input.SetKey(KeyCode::C, true);
    // This read takes the view, so the release written next belongs to the following frame
    // although BeginFrame was never called.
    EXPECT_TRUE(input.GetKeyDown(KeyCode::C));
    input.SetKey(KeyCode::C, false);
    EXPECT_TRUE(input.GetKey(KeyCode::C));
    EXPECT_FALSE(input.GetKeyUp(KeyCode::C));
    input.EndFrame();
    // The press was used up by the frame before, so only the release is left and held is already
    // false. This differs from a tap within one frame, which reads as held.
    EXPECT_EQ(ViewOf(input, KeyCode::C), (KeyView{false, false, true}));
    input.EndFrame();
    // Nobody read this frame: its press is consumed with it, the key stays held.
    input.SetKey(KeyCode::V, true);
    // Ending a frame that nobody read still uses up its edges. Otherwise an old press would
    // surface as new in a later frame.
    input.EndFrame();
    EXPECT_EQ(ViewOf(input, KeyCode::V), (KeyView{true, false, false}));
}

TEST_F(InputStateTest, BeginFrameAloneAlsoEndsThePreviousFrame) {
    input.SetKey(KeyCode::B, true);
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyDown(KeyCode::B));
    // The second call alone ages the press: down disappears while held stays.
    input.BeginFrame();
    EXPECT_EQ(ViewOf(input, KeyCode::B), (KeyView{true, false, false}));
}

TEST_F(InputStateTest, DefaultButtonBindings) {
    struct Case {
        KeyCode key;
        std::string button;
    };
    const std::vector<Case> cases = {
        {KeyCode::Mouse0, "Fire1"}, {KeyCode::LeftControl, "Fire1"}, {KeyCode::Mouse1, "Fire2"},
        {KeyCode::Space, "Jump"},   {KeyCode::Return, "Submit"},     {KeyCode::Escape, "Cancel"},
    };
    // The cases share one InputState, so each key is released and its up edge checked before the
    // next. Fire1 has two keys, and either one alone must trigger it.
    for (const Case& c : cases) {
        input.SetKey(c.key, true);
        input.BeginFrame();
        EXPECT_TRUE(input.GetButtonDown(c.button)) << c.button;
        EXPECT_TRUE(input.GetButton(c.button)) << c.button;
        input.EndFrame();
        input.SetKey(c.key, false);
        input.BeginFrame();
        EXPECT_TRUE(input.GetButtonUp(c.button)) << c.button;
        EXPECT_FALSE(input.GetButton(c.button)) << c.button;
        input.EndFrame();
    }
}

TEST_F(InputStateTest, BindingsCanBeAddedAndReplaced) {
    // Bind adds to the keys already there, so Jump keeps Space and gains J. SetBindings below
    // replaces the whole list instead.
    input.Bind("Jump", KeyCode::J);
    input.Bind("Crouch", KeyCode::C);
    EXPECT_EQ(input.Bindings("Jump"), (std::vector<KeyCode>{KeyCode::Space, KeyCode::J}));

    EXPECT_TRUE(input.SetBindings("Fire1", {"Mouse1"}));
    // The unknown name makes the call return false, but the valid one is still applied and the old
    // Escape binding is gone.
    EXPECT_FALSE(input.SetBindings("Cancel", {"Backspace", "NoSuchKey"}));
    EXPECT_EQ(input.Bindings("Cancel"), (std::vector<KeyCode>{KeyCode::Backspace}));
    // An axis takes its keys in pairs, positive first.
    EXPECT_TRUE(input.SetBindings("Horizontal", {"L", "J"}));

    input.SetKey(KeyCode::J, true);
    input.SetKey(KeyCode::C, true);
    input.SetKey(KeyCode::Mouse0, true);
    input.SetKey(KeyCode::Escape, true);
    input.SetKey(KeyCode::D, true);
    input.BeginFrame();
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    EXPECT_TRUE(input.GetButton("Crouch"));
    EXPECT_FALSE(input.GetButton("Fire1"));
    EXPECT_FALSE(input.GetButton("Cancel"));
    // J now serves both Jump and the negative side of the axis, hence -1. Had D kept its old
    // binding, the two would cancel to 0.
    EXPECT_EQ(input.GetAxis("Horizontal"), -1.0f);
}

TEST_F(InputStateTest, KeyAxesCombinePositiveAndNegative) {
    struct Case {
        std::vector<KeyCode> held;
        float horizontal;
        float vertical;
    };
    // Two keys for the same side do not add up: D with the right arrow gives 1 and not 2. Opposite
    // sides cancel to 0.
    const std::vector<Case> cases = {
        {{}, 0.0f, 0.0f},
        {{KeyCode::D}, 1.0f, 0.0f},
        {{KeyCode::LeftArrow}, -1.0f, 0.0f},
        {{KeyCode::D, KeyCode::RightArrow}, 1.0f, 0.0f},
        {{KeyCode::A, KeyCode::D}, 0.0f, 0.0f},
        {{KeyCode::W, KeyCode::A}, -1.0f, 1.0f},
        {{KeyCode::DownArrow}, 0.0f, -1.0f},
    };
    for (const Case& c : cases) {
        // A new state for each row keeps keys held in earlier rows out of the sum.
        InputState fresh;
        for (const KeyCode key : c.held) {
            fresh.SetKey(key, true);
        }
        fresh.BeginFrame();
        // The first frame already gives the full value, so GetAxis does not ramp up from 0 for
        // keys.
        EXPECT_EQ(fresh.GetAxis("Horizontal"), c.horizontal);
        EXPECT_EQ(fresh.GetAxisRaw("Vertical"), c.vertical);
    }
}

TEST_F(InputStateTest, AxisTakesTheLargerOfKeysAndDirectValue) {
    struct Case {
        KeyCode key;
        float direct;
        float expected;
    };
    // The larger magnitude wins with its sign, and the two are not summed: A with 0.4 gives -1,
    // where adding would give -0.6.
    const std::vector<Case> cases = {
        {KeyCode::None, 0.4f, 0.4f},
        {KeyCode::A, 0.4f, -1.0f},
        {KeyCode::D, -0.4f, 1.0f},
        {KeyCode::None, -0.7f, -0.7f},
    };
    for (const Case& c : cases) {
        InputState fresh;
        // Setting KeyCode::None has no effect, so the rows that use it test the direct value
        // alone.
        fresh.SetKey(c.key, true);
        fresh.SetAxis("Horizontal", c.direct);
        fresh.BeginFrame();
        EXPECT_EQ(fresh.GetAxis("Horizontal"), c.expected);
    }
    // A direct value stays until it is set again.
    input.SetAxis("Vertical", 0.5f);
    Frame();
    Frame();
    EXPECT_EQ(input.GetAxis("Vertical"), 0.5f);
    input.SetAxis("Vertical", 0.0f);
    Frame();
    EXPECT_EQ(input.GetAxis("Vertical"), 0.0f);
}

TEST_F(InputStateTest, MouseAxesReadTheFramesMovement) {
    // Movement within a frame adds up before it is scaled by 0.1: 10 + 5 = 15 gives 1.5. The
    // scroll axis uses the same factor, while mouseScrollDelta stays unscaled.
    input.AddMouseDelta(Vector2(10.0f, -4.0f));
    input.AddMouseDelta(Vector2(5.0f, 0.0f));
    input.AddMouseScroll(Vector2(0.0f, 1.0f));
    input.SetMousePosition(Vector3(320.0f, 200.0f, 0.0f));
    input.BeginFrame();
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 1.5f);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), -0.4f);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse ScrollWheel"), 0.1f);
    EXPECT_EQ(input.mouseScrollDelta(), Vector2(0.0f, 1.0f));
    EXPECT_EQ(input.mousePosition(), Vector3(320.0f, 200.0f, 0.0f));
    input.EndFrame();
    // Movement and scroll belong to one frame and return to 0, but the pointer position is a state
    // and stays.
    input.BeginFrame();
    EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(input.GetAxis("Mouse ScrollWheel"), 0.0f);
    EXPECT_EQ(input.mouseDelta(), Vector2(0.0f));
    EXPECT_EQ(input.mousePosition(), Vector3(320.0f, 200.0f, 0.0f));
}

TEST_F(InputStateTest, AnInterfaceThatTakesTheKeyboardOrTheLookLeavesTheGameStill) {
    input.BindAxis("Horizontal", KeyCode::D, KeyCode::A);
    input.SetKey(KeyCode::D, true);
    input.SetMouseButton(0, true);
    input.AddMouseDelta(Vector2(10.0f, 0.0f));
    // Both flags are set before BeginFrame, together with the key and the movement, so the view is
    // taken with them in force.
    input.SetKeyboardTaken(true);
    input.SetLookTaken(true);
    input.BeginFrame();
    EXPECT_FALSE(input.GetKey(KeyCode::D));
    EXPECT_FALSE(input.GetKeyDown(KeyCode::D));
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
    EXPECT_TRUE(input.GetMouseButton(0)) << "the mouse buttons still count";
    EXPECT_EQ(input.mouseDelta(), Vector2(10.0f, 0.0f)) << "the pointer still moves";
    input.EndFrame();
    input.SetKeyboardTaken(false);
    input.SetLookTaken(false);
    input.AddMouseDelta(Vector2(10.0f, 0.0f));
    input.BeginFrame();
    // The key was not pressed again, so its held state must have been kept while the keyboard was
    // taken.
    EXPECT_TRUE(input.GetKey(KeyCode::D)) << "a key still held plays again";
    EXPECT_EQ(input.GetAxis("Horizontal"), 1.0f);
    // 10 * 0.1 = 1: the movement made while the look was taken is dropped and not saved up, which
    // would have given 2.
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 1.0f);
}

TEST_F(InputStateTest, DirectButtonsHaveEdgesAndCountAsAnyKey) {
    // Zoom has no key bound here. Its edges, and its share in anyKey, come from the direct value
    // alone.
    Frame([](InputState& in) { in.SetButton("Zoom", true); });
    EXPECT_TRUE(input.GetButtonDown("Zoom"));
    EXPECT_TRUE(input.anyKey());
    EXPECT_TRUE(input.anyKeyDown());
    input.EndFrame();
    Frame([](InputState& in) { in.SetButton("Zoom", false); });
    EXPECT_TRUE(input.GetButtonUp("Zoom"));
    EXPECT_FALSE(input.GetButton("Zoom"));
    EXPECT_FALSE(input.anyKey());
}

TEST_F(InputStateTest, AnyKeyFollowsHeldAndNewKeys) {
    input.BeginFrame();
    EXPECT_FALSE(input.anyKey());
    EXPECT_FALSE(input.anyKeyDown());
    input.EndFrame();
    Frame([](InputState& in) { in.SetMouseButton(2, true); });
    EXPECT_TRUE(input.anyKey());
    EXPECT_TRUE(input.anyKeyDown());
    Frame();
    EXPECT_TRUE(input.anyKey());
    // anyKeyDown follows edges, so it drops after one frame even though the button is still held.
    EXPECT_FALSE(input.anyKeyDown());
}

TEST_F(InputStateTest, UnknownNamesAndKeysReadAsIdle) {
    // Button numbers outside the known range map to KeyCode::None, which never counts as held, so
    // these writes must not reach anyKey either.
    input.SetMouseButton(3, true);
    input.SetMouseButton(-1, true);
    input.SetKey(KeyCode::None, true);
    input.BeginFrame();
    EXPECT_FALSE(input.GetButton("NoSuchButton"));
    EXPECT_FALSE(input.GetButtonDown("NoSuchButton"));
    EXPECT_FALSE(input.GetButtonUp("NoSuchButton"));
    EXPECT_EQ(input.GetAxis("NoSuchAxis"), 0.0f);
    EXPECT_FALSE(input.GetMouseButton(3));
    EXPECT_FALSE(input.GetKey(KeyCode::None));
    // A value beyond the known keys must read as idle and not index past the stored states.
    EXPECT_FALSE(input.GetKey(static_cast<KeyCode>(250)));
    EXPECT_FALSE(input.anyKey());
    EXPECT_TRUE(input.Bindings("NoSuchButton").empty());
}

TEST_F(InputStateTest, CursorStateIsKeptForTheFrontEnd) {
    EXPECT_EQ(input.cursorLockState(), CursorLockMode::None);
    EXPECT_TRUE(input.cursorVisible());
    input.SetCursorLockState(CursorLockMode::Locked);
    input.SetCursorVisible(false);
    EXPECT_EQ(input.cursorLockState(), CursorLockMode::Locked);
    EXPECT_FALSE(input.cursorVisible());
}

TEST(KeyCodeTest, NamesRoundTrip) {
    // Counting from 1 leaves out the first value. The round trip also needs the names to be
    // unique, since two keys sharing one could not both come back.
    for (std::size_t i = 1; i < kKeyCodeCount; ++i) {
        const auto key = static_cast<KeyCode>(i);
        EXPECT_EQ(KeyCodeFromName(KeyCodeName(key)), key) << KeyCodeName(key);
    }
    struct Case {
        const char* name;
        KeyCode key;
    };
    // Lookup ignores case but needs the whole name: "space" is found, while "Spacebar" and empty
    // text give None.
    const std::vector<Case> cases = {
        {"Space", KeyCode::Space},         {"space", KeyCode::Space},   {"Alpha0", KeyCode::Alpha0},
        {"LeftShift", KeyCode::LeftShift}, {"Mouse2", KeyCode::Mouse2}, {"F12", KeyCode::F12},
        {"UpArrow", KeyCode::UpArrow},     {"", KeyCode::None},         {"Spacebar", KeyCode::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyCodeFromName(c.name), c.key) << c.name;
    }
    EXPECT_EQ(KeyCodeName(KeyCode::None), "None");
    EXPECT_EQ(KeyCodeName(static_cast<KeyCode>(250)), "None");
    EXPECT_EQ(MouseButtonKey(1), KeyCode::Mouse1);
    EXPECT_EQ(MouseButtonKey(3), KeyCode::None);
}

// Notes what the game sees of the jump key each frame through the static calls.
class JumpWatcher : public Behaviour {
public:
    std::vector<KeyView> seen;
    void Update() override {
        // The static calls carry no App argument, so what is recorded depends on which App is
        // current while Update runs.
        seen.push_back({Input::GetKey(KeyCode::Space), Input::GetKeyDown(KeyCode::Space),
                        Input::GetKeyUp(KeyCode::Space)});
    }
};

TEST(InputFacadeTest, BehavioursSeeWhatTheDriverWroteBeforeTheFrame) {
    App::Options options;
    options.name = "input";
    options.consoleLog = false;
    App app(options);
    App other(options);
    JumpWatcher* watcher = nullptr;
    {
        // Needed while the object is created, so that it lands in app and not in other. The scope
        // closes with the block, and the steps below still have to reach the right input without
        // it.
        const App::Scope scope(app);
        watcher = &GameObject::Create("watcher").AddComponent<JumpWatcher>();
    }
    app.Step(0.02);
    app.input().SetKey(KeyCode::Space, true);
    app.Step(0.02);
    app.Step(0.02);
    app.input().SetKey(KeyCode::Space, false);
    app.Step(0.02);
    // A press and a release before the same step, which must give one frame with held, down and up
    // together.
    app.input().SetKey(KeyCode::Space, true);
    app.input().SetKey(KeyCode::Space, false);
    app.Step(0.02);
    app.Step(0.02);
    // One row for each Step: idle, pressed, still held, released, tapped, idle again. A missing or
    // doubled Update would shift the rows.
    const std::vector<KeyView> expected = {
        {false, false, false}, {true, true, false}, {true, false, false},
        {false, false, true},  {true, true, true},  {false, false, false},
    };
    EXPECT_EQ(watcher->seen, expected);

    // Each device has its own input and cursor.
    const App::Scope scope(other);
    // With other current, the static call must change its cursor state and leave that of app at
    // None.
    Input::SetCursorLockState(CursorLockMode::Locked);
    EXPECT_EQ(other.input().cursorLockState(), CursorLockMode::Locked);
    EXPECT_EQ(app.input().cursorLockState(), CursorLockMode::None);
    EXPECT_FALSE(Input::anyKey());
}

}  // namespace
}  // namespace sky
