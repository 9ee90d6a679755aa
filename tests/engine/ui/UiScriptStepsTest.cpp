/*
 * Runs JSON steps against a small menu and checks both their effect on the widgets and the wording
 * of their failures. A step names an action and an object path; RunUiStep finds the object, acts
 * on it and returns an empty string, or else a reason. Most tests call it directly, while the last
 * one registers the steps and sends them through ScriptRunner, which adds its own steps and
 * reports the number of the one that failed.
 */
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "UiFixture.h"
#include "platform/engine/ScriptRunner.h"
#include "platform/engine/StateDump.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"
#include "platform/engine/ui/UiScriptSteps.h"

using nlohmann::json;
using sky::GameObject;
using sky::RunUiStep;

namespace {

// A small menu: Canvas/Menu/{Play (button with a label), Name (field), Quality (drop-down),
// Volume (slider), Bloom (toggle), Title (label)}.
class UiScriptStepsTest : public UiTest {
protected:
    // The menu is placed first because the widgets are put under it, and their names form the
    // paths used in the steps. The widget pointers stay useful only while those objects exist.
    UiScriptStepsTest() : menu(Place(canvas, "Menu", {0, 0}, {1280, 720})) {
        play = &Place(menu, "Play", {0, 0}, {200, 60}).AddComponent<sky::Button>();
        // The label carries markup so that tests can ask for the text with or without it.
        Place(play->gameObject(), "Label", {0, 0}, {200, 60}).AddComponent<sky::Text>("<b>PLAY</b>");
        play->onClick().AddListener([this] { ++clicks; });
        name = &Place(menu, "Name", {0, 100}, {200, 30}).AddComponent<sky::InputField>();
        name->onEndEdit().AddListener([this](const std::string& t) { log.push_back("end " + t); });
        // Shorter than the nine letters typed later, so the limit shows in the result: "Guilherme"
        // becomes "Guilherm".
        name->SetCharacterLimit(8);
        quality = &Place(menu, "Quality", {0, 200}, {200, 30}).AddComponent<sky::Dropdown>();
        quality->AddOptions({"Low", "Medium", "High"});
        volume = &Place(menu, "Volume", {0, 300}, {200, 30}).AddComponent<sky::Slider>();
        bloom = &Place(menu, "Bloom", {0, 400}, {30, 30}).AddComponent<sky::Toggle>();
        Place(menu, "Title", {0, 500}, {400, 60}).AddComponent<sky::Text>("Skydrop");
    }

    // An empty result means that the step succeeded. Malformed JSON would throw from the parser
    // and never reach the step.
    std::string Run(const char* step) { return RunUiStep(app, json::parse(step)); }

    GameObject& menu;
    sky::Button* play = nullptr;
    sky::InputField* name = nullptr;
    sky::Dropdown* quality = nullptr;
    sky::Slider* volume = nullptr;
    sky::Toggle* bloom = nullptr;
    int clicks = 0;
    std::vector<std::string> log;
};

}  // namespace

TEST_F(UiScriptStepsTest, StepsDriveTheWidgetsAsThePlayerWould) {
    EXPECT_EQ(Run(R"({"do":"click","path":"Canvas/Menu/Play"})"), "");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Run(R"({"do":"type","path":"Canvas/Menu/Name","text":"Guilherme"})"), "");
    // Typing goes through the end of editing, which delivers the text already cut to the limit.
    EXPECT_EQ(log, (std::vector<std::string>{"end Guilherm"}));
    EXPECT_EQ(Run(R"({"do":"choose","path":"Canvas/Menu/Quality","index":2})"), "");
    // The drop-down was given no caption text, so the answer comes from the chosen option itself.
    EXPECT_EQ(Run(R"({"do":"expectText","path":"Canvas/Menu/Quality","text":"High"})"), "");
    EXPECT_EQ(Run(R"({"do":"choose","path":"Canvas/Menu/Quality","option":"Low"})"), "");
    EXPECT_EQ(quality->value(), 0);
    EXPECT_EQ(Run(R"({"do":"slide","path":"Canvas/Menu/Volume","value":0.5})"), "");
    EXPECT_EQ(volume->value(), 0.5f);
    EXPECT_EQ(Run(R"({"do":"toggle","path":"Canvas/Menu/Bloom","on":true})"), "");
    // The toggle step sets a state and does not flip it, so repeating it succeeds and leaves the
    // toggle on. The click further down does flip it.
    EXPECT_EQ(Run(R"({"do":"toggle","path":"Canvas/Menu/Bloom","on":true})"), "");
    EXPECT_TRUE(bloom->isOn());
    EXPECT_EQ(Run(R"({"do":"click","path":"Canvas/Menu/Bloom"})"), "");
    EXPECT_FALSE(bloom->isOn());

    // Texts: a label (with or without its markup), the label inside a button, a field.
    EXPECT_EQ(Run(R"({"do":"expectText","path":"Canvas/Menu/Title","text":"Skydrop"})"), "");
    // The button has no text of its own; its child label answers, and either form of the text is
    // accepted.
    EXPECT_EQ(Run(R"({"do":"expectText","path":"Canvas/Menu/Play","text":"PLAY"})"), "");
    EXPECT_EQ(Run(R"({"do":"expectText","path":"Canvas/Menu/Play","text":"<b>PLAY</b>"})"), "");
    EXPECT_EQ(Run(R"({"do":"expectText","path":"Canvas/Menu/Name","text":"Guilherm"})"), "");
}

TEST_F(UiScriptStepsTest, InactiveWidgetsAreFoundButRefuseThePlayer) {
    // Hiding the menu makes the button inside it inactive too. The path must still resolve, so the
    // reason says "inactive" and not that the object is missing.
    menu.SetActive(false);
    EXPECT_EQ(Run(R"({"do":"click","path":"Canvas/Menu/Play"})"),
              R"(click "Canvas/Menu/Play": Button is inactive)");
    // Reading a text is not a player's action, so it works on a hidden label.
    EXPECT_EQ(Run(R"({"do":"expectText","path":"Canvas/Menu/Title","text":"Skydrop"})"), "");
    // The menu has to be shown again, or the slider would be refused for being inactive before its
    // interactable flag mattered.
    menu.SetActive(true);
    volume->SetInteractable(false);
    EXPECT_EQ(Run(R"({"do":"slide","path":"Canvas/Menu/Volume","value":1})"),
              R"(slide "Canvas/Menu/Volume": Slider is not interactable)");
    // Neither refused step may leave a trace: no click was counted and the slider kept its 0.
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(volume->value(), 0.0f);
}

TEST_F(UiScriptStepsTest, FailuresNameThePathAndWhatWasFound) {
    struct Case {
        const char* step;
        const char* reason;
    };
    // The reasons are compared whole, so the wording and quoting matter. The usual form is the
    // step, the quoted path and the problem; without a path, or with an unknown step, that part is
    // left out. "Found" lists the object's components, to help the script's writer. Index 3 fails
    // because three options end at 2. The menu has no text, so the first one beneath it is
    // reported, with its markup.
    const Case cases[] = {
        {R"({"do":"click","path":"Canvas/Menu/Nope"})",
         R"(click "Canvas/Menu/Nope": no object at this path)"},
        {R"({"do":"click","path":"Canvas/Menu/Title"})",
         R"(click "Canvas/Menu/Title": no widget to click (found Transform, RectTransform, Text))"},
        {R"({"do":"type","path":"Canvas/Menu/Play","text":"x"})",
         R"(type "Canvas/Menu/Play": no InputField (found Transform, RectTransform, Button))"},
        {R"({"do":"type","path":"Canvas/Menu/Name"})",
         R"(type "Canvas/Menu/Name": the step needs a string "text")"},
        {R"({"do":"choose","path":"Canvas/Menu/Quality","index":3})",
         R"(choose "Canvas/Menu/Quality": no option 3 (3 options))"},
        {R"({"do":"choose","path":"Canvas/Menu/Quality","option":"Ultra"})",
         R"(choose "Canvas/Menu/Quality": no option "Ultra" (options: "Low", "Medium", "High"))"},
        {R"({"do":"slide","path":"Canvas/Menu/Volume","value":"loud"})",
         R"(slide "Canvas/Menu/Volume": the step needs a number "value")"},
        {R"({"do":"toggle","path":"Canvas/Menu/Volume","on":true})",
         R"(toggle "Canvas/Menu/Volume": no Toggle (found Transform, RectTransform, Slider))"},
        {R"({"do":"expectText","path":"Canvas/Menu/Title","text":"Skydrop!"})",
         R"(expectText "Canvas/Menu/Title": shows "Skydrop", expected "Skydrop!")"},
        {R"({"do":"expectText","path":"Canvas/Menu","text":"x"})",
         R"(expectText "Canvas/Menu": shows "<b>PLAY</b>", expected "x")"},
        {R"({"do":"click"})", R"(click: the step needs a string "path")"},
        {R"({"do":"wave","path":"Canvas"})", R"(unknown interface step "wave")"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.step), c.reason) << c.step;
    }
}

TEST_F(UiScriptStepsTest, TheAutomationScriptRunsTheInterfaceSteps) {
    // Done before the run, so that the runner knows the interface steps as well as its own, such
    // as "frames".
    sky::RegisterUiScriptSteps();
    const sky::ScriptResult ok = sky::ScriptRunner::Run(app, driver, json::parse(R"([
        {"do": "type", "path": "Canvas/Menu/Name", "text": "Ana"},
        {"do": "frames", "count": 2},
        {"do": "click", "path": "Canvas/Menu/Play"},
        {"do": "expectText", "path": "Canvas/Menu/Name", "text": "Ana"}
    ])"));
    EXPECT_TRUE(ok.ok) << ok.reason;
    EXPECT_EQ(clicks, 1);
    const json dump = sky::StateDump::Capture(app);
    // The click moved the selection from the field to the button, and the expectText step after it
    // did not move it back.
    EXPECT_EQ(dump["ui"]["selected"], "Canvas/Menu/Play");

    const sky::ScriptResult failed = sky::ScriptRunner::Run(
        app, driver, json::parse(R"([{"do": "expectText", "path": "Canvas/Menu/Title", "text": "Menu"}])"));
    EXPECT_FALSE(failed.ok);
    // Steps are counted from 1, so the only step of this script is number 1.
    EXPECT_EQ(failed.step, 1);
    // Looks for the step's reason inside the runner's, which leaves the runner free to put words
    // around it.
    EXPECT_NE(failed.reason.find(R"(expectText "Canvas/Menu/Title": shows "Skydrop", expected "Menu")"),
              std::string::npos)
        << failed.reason;
}
