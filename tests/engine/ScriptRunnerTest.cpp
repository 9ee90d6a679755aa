/*
 * Runs JSON scripts against a small scene and checks that ScriptRunner drives input, time and
 * scene loads, and reports a failure by step number and reason. The scripts feed input that Jumper
 * reads in its Update; Jumper then changes the store, the panel and its own position, which the
 * expect steps look at. Further tests replace the frame runner, add a custom step, and compare the
 * JSON that StateDump captures from an app.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "EngineFixture.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Input.h"
#include "platform/engine/InputState.h"
#include "platform/engine/PersistentStore.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/ScriptRunner.h"
#include "platform/engine/StateDump.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"

namespace {

using nlohmann::json;

// Counts jumps into the store and shows a panel once the player has jumped twice.
class Jumper : public sky::Behaviour {
public:
    void Update() override {
        // This is true for the start of a press, not for as long as the button is held, so a hold
        // lasting several frames counts as one jump.
        if (sky::Input::GetButtonDown("Jump")) {
            ++m_jumps;
            app().store().SetInt("jumps", m_jumps);
            // The exact comparison opens the panel on the second jump alone. The pointer may be
            // null, as in the failure cases below, where the panel is not connected.
            if (m_jumps == 2 && m_panel) {
                m_panel->SetActive(true);
            }
        }
        if (sky::Input::GetAxis("Horizontal") > 0.5f) {
            // Scaling by the frame time gives one unit per second whatever the frame length, so
            // holding the axis for one second moves the player from x = 0 to x = 1.
            transform().Translate(sky::Vector3(1.0f, 0.0f, 0.0f) * app().clock().deltaTime());
        }
    }
    // Points at an object that belongs to the world; this class does not delete it.
    sky::GameObject* m_panel = nullptr;

private:
    static sky::App& app() { return sky::App::Current(); }
    int m_jumps = 0;
};

class ScriptRunnerTest : public EngineTest {
protected:
    // Builds the scene the scripts address by path: a Player, and an inactive Panel under Hud that
    // is reached as "Hud/Panel".
    ScriptRunnerTest() {
        sky::GameObject& player = sky::GameObject::Create("Player");
        jumper = &player.AddComponent<Jumper>();
        sky::GameObject& hud = sky::GameObject::Create("Hud");
        sky::GameObject& panel = sky::GameObject::Create("Panel");
        panel.transform().SetParent(&hud.transform(), false);
        panel.SetActive(false);
        jumper->m_panel = &panel;
    }

    // Text that is not valid JSON throws in json::parse before the runner starts, so a typo in a
    // script does not show up as a ScriptResult.
    sky::ScriptResult Run(const char* text) { return sky::ScriptRunner::Run(app, driver, json::parse(text)); }

    Jumper* jumper = nullptr;
};

TEST_F(ScriptRunnerTest, DrivesInputAndChecksStateInGameTime) {
    // Press and release both come before the first frame, so the press must be remembered until
    // that frame runs. It gives the first jump and the hold gives the second, which opens the
    // panel. Space and the Jump button have to lead to the same input for this to work.
    const sky::ScriptResult result = Run(R"({"steps": [
        {"do": "expect", "object": "Hud/Panel", "active": false},
        {"do": "press", "key": "Space"}, {"do": "release", "key": "Space"}, {"do": "frames", "count": 1},
        {"do": "expect", "store": "jumps", "int": 1},
        {"do": "hold", "button": "Jump", "seconds": 0.1},
        {"do": "waitUntil", "active": "Hud/Panel", "timeout": 1},
        {"do": "expect", "store": "jumps", "int": 2},
        {"do": "expect", "store": "nothing", "exists": false},
        {"do": "axis", "name": "Horizontal", "value": 1}, {"do": "wait", "seconds": 1},
        {"do": "axis", "name": "Horizontal", "value": 0},
        {"do": "expect", "object": "Player", "component": "Transform", "field": "position", "equals": [1, 0, 0]}
    ]})");
    EXPECT_TRUE(result.ok) << result.step << ": " << result.reason;
    EXPECT_EQ(result.stepsRun, 13);
}

// A window runs each frame itself (events, step, draw); when it closes, the script stops stepping and
// a wait that was running fails instead of spinning.
TEST_F(ScriptRunnerTest, AFrameRunnerStepsEveryFrameUntilItSaysStop) {
    int drawn = 0;
    // Returns true for the first four frames and false on the fifth, which tells the driver to
    // stop.
    driver.SetFrameRunner([&](double seconds) {
        app.Step(seconds);
        return ++drawn < 5;
    });
    const sky::ScriptResult played = Run(R"([{"do": "hold", "button": "Jump", "seconds": 0.05}])");
    EXPECT_TRUE(played.ok) << played.reason;
    EXPECT_EQ(app.store().GetInt("jumps", 0), 1);
    const int before = drawn;
    const sky::ScriptResult closed = Run(R"([{"do": "waitUntil", "active": "Nowhere", "timeout": 10}])");
    EXPECT_FALSE(closed.ok);
    // If the hold used fewer than five frames, the wait continues up to the fifth; if not, the
    // runner had already stopped and no further frame is drawn. Without the stop, a 10 s timeout
    // would go on for far more frames.
    EXPECT_EQ(drawn, std::max(before, 5));
    EXPECT_TRUE(driver.stopped());
}

TEST_F(ScriptRunnerTest, FailuresNameTheStepAndTheReason) {
    // Steps are numbered from 1, and 0 means the script was rejected as a whole. Key paths in the
    // messages count from 0, so "steps[1].seconds" belongs to step 2. The reason needs to be only
    // a part of the full message.
    struct Case {
        const char* script;
        int step;
        const char* reason;
    };
    // Both a bare array and an object with "steps" are accepted forms. A store key that was never
    // written counts as missing, not as 0, and the int 1 does not match the string "1", since
    // types are compared without conversion.
    const Case cases[] = {
        {R"({"nosteps": 1})", 0, "array of steps"},
        {R"([{"do": "fly"}])", 1, "unknown step \"fly\""},
        {R"([{"wait": 1}])", 1, "key \"[0].do\" is missing"},
        {R"([{"do": "wait", "seconds": -1}])", 1, "key \"[0].seconds\" must not be negative"},
        {R"({"steps": [{"do": "frames", "count": 1}, {"do": "hold", "key": "Space"}]})", 2,
         "script: key \"steps[1].seconds\" is missing"},
        {R"([{"do": "press", "key": "Spacebar"}])", 1, "no key named \"Spacebar\""},
        {R"([{"do": "frames", "count": 1}, {"do": "expect", "store": "jumps", "int": 1}])", 2, "is missing"},
        {R"([{"do": "press", "key": "Space"}, {"do": "frames", "count": 1},
             {"do": "expect", "store": "jumps", "string": "1"}])",
         3, "expected string \"1\", found int 1"},
        {R"([{"do": "expect", "object": "Hud/Panel", "active": true}])", 1, "is inactive"},
        {R"([{"do": "expect", "object": "Hud/Missing", "active": true}])", 1, "no object \"Hud/Missing\""},
        {R"([{"do": "expect", "object": "Player", "component": "Rigidbody", "field": "x", "equals": 1}])", 1,
         "has no Rigidbody"},
        {R"([{"do": "expect", "object": "Player", "component": "Transform", "field": "position",
              "equals": [0, 1, 0]}])",
         1, "expected [0,1,0], found [0.0,0.0,0.0]"},
        {R"([{"do": "waitUntil", "active": "Hud/Panel", "timeout": 0.5}])", 1,
         "timed out after 0.5 s waiting for object \"Hud/Panel\" to be active"},
        {R"([{"do": "expect", "scene": "GAME"}])", 1, "expected \"GAME\""},
        {R"([{"do": "loadScene", "name": "GAME"}])", 1, "no scene named \"GAME\""},
        {R"([{"do": "expect", "log": "never written"}])", 1, "no log line contains"},
    };
    for (const Case& c : cases) {
        // Each case gets its own app, so keys pressed, values stored and time passed in one script
        // cannot affect the next. The scope makes the new app current in place of the fixture's,
        // so the objects below are created in it. It is declared last and therefore ends before
        // the driver and the app are destroyed.
        sky::App fresh(MakeOptions());
        sky::HeadlessDriver freshDriver(fresh, 0.02);
        const sky::App::Scope freshScope(fresh);
        sky::GameObject& player = sky::GameObject::Create("Player");
        player.AddComponent<Jumper>();
        sky::GameObject& hud = sky::GameObject::Create("Hud");
        sky::GameObject::Create("Panel").transform().SetParent(&hud.transform(), false);
        sky::ScriptRunner::FindObject(fresh, "Hud/Panel")->SetActive(false);

        const sky::ScriptResult result = sky::ScriptRunner::Run(fresh, freshDriver, json::parse(c.script));
        EXPECT_FALSE(result.ok) << c.script;
        EXPECT_EQ(result.step, c.step) << c.script;
        EXPECT_NE(result.reason.find(c.reason), std::string::npos) << c.script << " gave: " << result.reason;
    }
}

TEST_F(ScriptRunnerTest, WaitingForASceneSeesTheLoadThroughAndOtherLayersAddSteps) {
    app.scenes().Register("Arena", 3, [] { sky::GameObject::Create("Arena floor"); });
    int tapped = 0;
    // A step handler reports success with an empty string and failure with the reason as text. The
    // floor check passes only once the scene's builder has run, which ties the custom step to the
    // load before it.
    sky::ScriptRunner::RegisterStep("tap", [&tapped](sky::ScriptContext& context, const json& step) {
        tapped += step.value("times", 1);
        return context.app.world().FindActive("Arena floor") != nullptr ? std::string{}
                                                                        : std::string{"no floor"};
    });
    // The loadScene step only asks for the load; waitUntil then steps frames until Arena is
    // active, so the steps after it can rely on its objects.
    const sky::ScriptResult result = Run(R"([
        {"do": "loadScene", "name": "Arena"},
        {"do": "waitUntil", "scene": "Arena", "timeout": 1},
        {"do": "expect", "object": "Arena floor", "active": true},
        {"do": "tap", "times": 3}
    ])");
    EXPECT_TRUE(result.ok) << result.step << ": " << result.reason;
    EXPECT_EQ(tapped, 3);
}

TEST_F(ScriptRunnerTest, DumpShowsActiveObjectsInHierarchyOrderWithStoreAndLog) {
    app.store().SetString("name", "Gu");
    app.store().SetFloat("volume", 0.5f);
    // The active panel has to appear as a child of Hud, not as a third entry in the top-level
    // list.
    sky::ScriptRunner::FindObject(app, "Hud/Panel")->SetActive(true);
    sky::GameObject::Create("Hidden").SetActive(false);
    // The callback fills the JSON object that ends up under the section's name in the dump.
    sky::StateDump::AddSection("extra", [](sky::App&, json& out) { out["answer"] = 42; });
    Frames(3);

    const json dump = sky::StateDump::Capture(app);
    EXPECT_EQ(dump["frame"], 3);
    ASSERT_EQ(dump["objects"].size(), 2u);  // Player, Hud; Hidden is inactive
    EXPECT_EQ(dump["objects"][0]["name"], "Player");
    EXPECT_EQ(dump["objects"][0]["components"][0]["type"], "Transform");
    EXPECT_EQ(dump["objects"][0]["components"][1]["type"], "Jumper");
    EXPECT_EQ(dump["objects"][1]["children"][0]["name"], "Panel");
    EXPECT_EQ(dump["store"]["name"], "Gu");
    // 0.5 has an exact binary form, so the stored float equals the double here without a
    // tolerance.
    EXPECT_EQ(dump["store"]["volume"], 0.5);
    EXPECT_EQ(dump["extra"]["answer"], 42);
    // A second capture with no frame in between must give the same text, so capturing may not
    // change the state and the output order has to be stable.
    EXPECT_EQ(dump.dump(), sky::StateDump::Capture(app).dump());
}

}  // namespace
