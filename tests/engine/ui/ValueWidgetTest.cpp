/*
 * Checks the widgets that hold a value: toggles, input fields and drop-downs. The tests set values
 * from code, or act as the player through Click, Type and Choose, then compare the stored value,
 * the companion graphic or text, and the list of notifications. Setters raise a handler when the
 * value really changes, the WithoutNotify forms update the display silently, and player actions
 * return whether they were accepted. The closing test looks at the JSON these widgets write for
 * state dumps.
 */
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "UiFixture.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"
#include "platform/engine/ui/ToggleGroup.h"

using sky::Dropdown;
using sky::GameObject;
using sky::InputField;
using sky::Toggle;

namespace {

using ToggleTest = UiTest;
using InputFieldTest = UiTest;
using DropdownTest = UiTest;

// A settings receiver whose operations take the widgets' new values.
class Settings : public sky::Behaviour {
public:
    // The strings are what persistent calls look up, so they must match the names the tests pass.
    // The operations differ in argument type, one taking a bool and the other an int.
    Settings() {
        RegisterOperation("ChangeFriendlyFire", &Settings::ChangeFriendlyFire);
        RegisterOperation("SetQuality", &Settings::SetQuality);
    }
    void ChangeFriendlyFire(bool on) { friendlyFire.push_back(on); }
    void SetQuality(int level) { quality.push_back(level); }
    std::vector<bool> friendlyFire;
    std::vector<int> quality;
};

}  // namespace

TEST_F(ToggleTest, RaisesItsHandlerOnlyOnChangeAndFadesItsCheckMark) {
    Toggle& toggle = Widget<Toggle>("FriendlyFire");
    auto& check = Place(toggle.gameObject(), "Checkmark", {0, 0}, {20, 20}).AddComponent<sky::Image>();
    toggle.SetGraphic(&check);
    auto& settings = GameObject::Create("Settings").AddComponent<Settings>();
    toggle.onValueChanged().AddPersistentCallWithValue(settings, "ChangeFriendlyFire");
    // Attaching the graphic is enough to bring it in line with the toggle, which starts off.
    EXPECT_EQ(check.fadeAlpha(), 0.0f);

    toggle.SetIsOn(true);
    toggle.SetIsOn(true);
    EXPECT_EQ(check.fadeAlpha(), 1.0f);
    // Silent for the handler, but the check mark still has to fade.
    toggle.SetIsOnWithoutNotify(false);
    EXPECT_EQ(check.fadeAlpha(), 0.0f);
    EXPECT_TRUE(toggle.Click());
    EXPECT_TRUE(toggle.Click());
    // The first true comes from the first SetIsOn; the repeat and the silent change add nothing.
    // The two clicks then add true and false.
    EXPECT_EQ(settings.friendlyFire, (std::vector<bool>{true, true, false}));
}

TEST_F(ToggleTest, AGroupKeepsOneToggleOn) {
    auto& group = canvas.AddComponent<sky::ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        Toggle& t = Widget<Toggle>("Mode" + std::to_string(i), {0, 40.0f * static_cast<float>(i)});
        t.SetGroup(&group);
        // The index is captured by value because the loop variable is gone by the time the
        // listener runs, while the list of changes is shared by reference.
        t.onValueChanged().AddListener(
            [&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? " on" : " off")); });
        toggles.push_back(&t);
    }
    Frames(1);  // the group starts and turns its first toggle on
    EXPECT_TRUE(toggles[0]->isOn());

    // Turning one toggle on makes the group turn the other off. The old one reports first, so "0
    // off" comes before "2 on".
    EXPECT_TRUE(toggles[2]->Click());
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[2]->isOn());
    // The only toggle on cannot be switched off while the group forbids it.
    EXPECT_FALSE(toggles[2]->Click());
    EXPECT_TRUE(toggles[2]->isOn());
    // The refused click left no entry, neither an "off" nor a second "on".
    EXPECT_EQ(changes, (std::vector<std::string>{"0 on", "0 off", "2 on"}));

    group.SetAllowSwitchOff(true);
    // The same click that was refused before is now accepted, and the group may be left with no
    // toggle on.
    EXPECT_TRUE(toggles[2]->Click());
    EXPECT_FALSE(group.AnyTogglesOn());
}

TEST_F(InputFieldTest, TypingRaisesTheChangeAndThenTheEndOfEditing) {
    InputField& field = Widget<InputField>("PlayerNameField");
    std::vector<std::string> events;
    field.onValueChanged().AddListener([&events](const std::string& t) { events.push_back("changed " + t); });
    field.onEndEdit().AddListener([&events](const std::string& t) { events.push_back("end " + t); });

    EXPECT_TRUE(field.Type("Ana"));
    // Typing the same text again raises no change, yet the end of editing is reported each time
    // the player finishes.
    EXPECT_TRUE(field.Type("Ana"));  // same text: only the end of editing
    // Setting the text from code raises a change without an end of editing, and the silent form
    // raises neither.
    field.SetText("Bia");
    field.SetTextWithoutNotify("Cris");
    EXPECT_EQ(field.text(), "Cris");
    EXPECT_EQ(events, (std::vector<std::string>{"changed Ana", "end Ana", "end Ana", "changed Bia"}));

    field.SetInteractable(false);
    // The refusal keeps the text as it was.
    EXPECT_FALSE(field.Type("Duda"));
    EXPECT_EQ(field.text(), "Cris");
}

TEST_F(InputFieldTest, TextIsCleanedAsTheFieldAccepts) {
    struct Case {
        InputField::ContentType type;
        int limit;
        const char* typed;
        const char* kept;
    };
    // A limit of 0 means no limit. The standard type drops line breaks and tabs, an integer keeps
    // a minus sign only at the front, so "-12a3-4" becomes "-1234", and a decimal keeps only its
    // first point. Limits count characters, so "João" is four although it takes five bytes in
    // UTF-8.
    const Case cases[] = {
        {InputField::ContentType::Standard, 0, "line\nbreak\tand tab", "linebreakand tab"},
        {InputField::ContentType::Standard, 4, "Guilherme", "Guil"},
        // Four characters, never half of a two-byte one.
        {InputField::ContentType::Standard, 4, "Joãozinho", "João"},
        {InputField::ContentType::IntegerNumber, 0, "-12a3-4", "-1234"},
        {InputField::ContentType::DecimalNumber, 0, "3.14.15", "3.1415"},
    };
    for (const Case& c : cases) {
        // A new field for each case, so no text, type or limit is left over from the one before.
        InputField& field = Widget<InputField>("Field");
        field.SetContentType(c.type);
        field.SetCharacterLimit(c.limit);
        field.Type(c.typed);
        EXPECT_EQ(field.text(), c.kept) << c.typed;
    }
}

TEST_F(InputFieldTest, ShowsItsTextOrPlaceholderAndHidesPasswords) {
    InputField& field = Widget<InputField>("PassWordField");
    auto& shown = Place(field.gameObject(), "Text", {0, 0}, {100, 30}).AddComponent<sky::Text>();
    auto& hint =
        Place(field.gameObject(), "Placeholder", {0, 0}, {100, 30}).AddComponent<sky::Text>("Password");
    field.SetTextComponent(&shown);
    field.SetPlaceholder(&hint);
    // The field is still empty, so the placeholder shows.
    EXPECT_TRUE(hint.enabled());

    field.SetContentType(InputField::ContentType::Password);
    field.Type("senhaçã");
    EXPECT_EQ(field.text(), "senhaçã");
    // One star stands for one character, not one byte: seven stars for seven characters, although
    // two of them take two bytes each in UTF-8.
    EXPECT_EQ(shown.text(), "*******");
    EXPECT_FALSE(hint.enabled());
    nlohmann::json state;
    field.WriteState(state);
    // The dump carries the stars as well, so a password does not end up in it.
    EXPECT_EQ(state["text"], "*******");

    field.SetContentType(InputField::ContentType::Standard);
    // Changing the type redraws the stored text at once, without it being typed again.
    EXPECT_EQ(shown.text(), "senhaçã");
    field.SetText("");
    EXPECT_TRUE(hint.enabled());
}

TEST_F(DropdownTest, KeepsItsValueWithinTheOptionsAndShowsTheChosenOne) {
    Dropdown& dropdown = Widget<Dropdown>("QualityDropdown");
    auto& caption = Place(dropdown.gameObject(), "Label", {0, 0}, {100, 30}).AddComponent<sky::Text>();
    dropdown.SetCaptionText(&caption);
    auto& settings = GameObject::Create("Settings").AddComponent<Settings>();
    dropdown.onValueChanged().AddPersistentCallWithValue(settings, "SetQuality");

    dropdown.SetValue(3);  // no options yet: ignored
    EXPECT_EQ(dropdown.value(), 0);
    EXPECT_EQ(caption.text(), "");

    // The value was already 0, so the caption can take the first option as soon as there is one.
    dropdown.AddOptions({"Very Low", "Low", "Medium", "High", "Very High", "Ultra"});
    EXPECT_EQ(caption.text(), "Very Low");
    dropdown.SetValue(5);
    dropdown.SetValue(9);  // kept at 5: no change
    // Clamped to 0, which is a change from 5 and is raised; the silent 3 after it only moves the
    // caption.
    dropdown.SetValue(-1);
    dropdown.SetValueWithoutNotify(3);
    EXPECT_EQ(caption.text(), "High");
    EXPECT_EQ(settings.quality, (std::vector<int>{5, 0}));

    EXPECT_TRUE(dropdown.Choose("Medium"));
    EXPECT_FALSE(dropdown.Choose("Cinematic"));
    // Choosing refuses an index past the end, where SetValue would clamp it. The six options end
    // at index 5.
    EXPECT_FALSE(dropdown.Choose(6));
    EXPECT_EQ(dropdown.value(), 2);
    EXPECT_EQ(settings.quality, (std::vector<int>{5, 0, 2}));

    dropdown.ClearOptions();
    // With no options left, the value returns to 0 and the caption is emptied.
    EXPECT_EQ(dropdown.value(), 0);
    EXPECT_EQ(caption.text(), "");
}

TEST_F(DropdownTest, RefreshShownValueFollowsOptionsEditedInPlace) {
    Dropdown& dropdown = Widget<Dropdown>("AnisoDropdown");
    auto& caption = Place(dropdown.gameObject(), "Label", {0, 0}, {100, 30}).AddComponent<sky::Text>();
    dropdown.SetCaptionText(&caption);
    dropdown.SetOptions({{"Disable", ""}, {"Enable", ""}, {"Force Enable", ""}});
    dropdown.SetValueWithoutNotify(2);
    // Value 2 does not exist among two options, so it is pulled back to 1 and the caption follows
    // without a refresh.
    dropdown.SetOptions({{"Off", ""}, {"On", ""}});  // the value is kept within the new list
    EXPECT_EQ(dropdown.value(), 1);
    EXPECT_EQ(caption.text(), "On");
    // Overwrites the caption behind the drop-down's back, so that only the refresh can bring "On"
    // back.
    caption.SetText("stale");
    dropdown.RefreshShownValue();
    EXPECT_EQ(caption.text(), "On");
}

TEST_F(DropdownTest, WidgetsWriteWhatAScriptChecksIntoStateDumps) {
    Dropdown& dropdown = Widget<Dropdown>("Quality");
    dropdown.AddOptions({"Low", "High"});
    dropdown.SetValue(1);
    dropdown.SetInteractable(false);
    Toggle& toggle = Widget<Toggle>("Bloom");
    toggle.SetIsOn(true);
    auto& slider = Widget<sky::Slider>("Volume");
    slider.SetValue(0.5f);

    nlohmann::json dropdownState;
    dropdown.WriteState(dropdownState);
    // Whole objects are compared, so an extra or missing key fails the test, while the order of
    // keys does not matter. The caption comes from the chosen option, as no caption text was
    // attached.
    EXPECT_EQ(dropdownState,
              nlohmann::json::parse(
                  R"({"interactable":false,"value":1,"caption":"High","options":["Low","High"]})"));
    nlohmann::json toggleState;
    toggle.WriteState(toggleState);
    EXPECT_EQ(toggleState, nlohmann::json::parse(R"({"interactable":true,"isOn":true})"));
    nlohmann::json sliderState;
    slider.WriteState(sliderState);
    // The slider writes its range beside its value, so a reader of the dump can tell how full it
    // is; 0 to 1 is the range it starts with.
    EXPECT_EQ(sliderState,
              nlohmann::json::parse(R"({"interactable":true,"value":0.5,"minValue":0.0,"maxValue":1.0})"));
}
