/*
 * Runs the immediate-mode interface through whole frames with a recorder at both ends: tests queue
 * keys, clicks and text on it, and afterwards read the draw calls of the last repaint. A behaviour
 * runs the test's drawing lambda in each pass and logs the event it was given, so a test can check
 * what was drawn as well as which events arrived. Queued input has no effect until a frame runs.
 * Colour starts afresh with each pass, while keyboard focus lasts from frame to frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/EngineFixture.h"
#include "platform/engine/Logger.h"
#include "platform/engine/gui/GUI.h"
#include "platform/engine/gui/GuiRecorder.h"
#include "platform/engine/gui/GuiService.h"

using sky::Color;
using sky::EventType;
using sky::GameObject;
using sky::GUI;
using sky::GuiDrawKind;
using sky::GuiEvent;
using sky::KeyCode;
using sky::Rect;

namespace {

// Runs `draw` in every interface pass and notes the type and key of each pass's event as it arrives.
class Drawer : public sky::Behaviour {
public:
    std::function<void()> draw;
    // Grows for the whole test, so counts taken from it are totals and not those of the last
    // frame.
    std::vector<std::pair<EventType, KeyCode>> seen;

    void OnGUI() override {
        const GuiEvent* e = GuiEvent::current();
        // Noted before draw runs, because draw may use the event, and a used event changes its
        // type to Used.
        seen.emplace_back(e->type(), e->keyCode());
        // A drawer made without a lambda only watches events; calling an empty std::function would
        // throw.
        if (draw) {
            draw();
        }
    }

    // KeyCode::None stands for any key here, so events without a key cannot be asked for
    // separately.
    int Count(EventType type, KeyCode key = KeyCode::None) const {
        int n = 0;
        for (const auto& [t, k] : seen) {
            n += (t == type && (key == KeyCode::None || k == key)) ? 1 : 0;
        }
        return n;
    }
};

class GuiTest : public EngineTest {
protected:
    // The recorder pointer is dereferenced at once, so the fixture's app must have an interface
    // service that records.
    GuiTest() : gui(app.Service<sky::GuiService>()), recorder(*gui.recorder()) {}

    Drawer& MakeDrawer(const char* name, std::function<void()> draw = {}) {
        Drawer& d = GameObject::Create(name).AddComponent<Drawer>();
        d.draw = std::move(draw);
        return d;
    }

    // Has to stay declared before recorder: members are initialised in the order of declaration,
    // and recorder is obtained through gui.
    sky::GuiService& gui;
    sky::GuiRecorder& recorder;
};

}  // namespace

TEST_F(GuiTest, RecordsWhatTheRepaintPassDraws) {
    const auto blood = sky::Texture::Create("Blood", 256, 256);
    Drawer& hud = MakeDrawer("Hud", [&] {
        GUI::Box(Rect{10, 20, 100, 30}, "Kit");
        // Affects only what is drawn after it: the box above stays white, the label below turns
        // half-transparent red.
        GUI::SetColor(Color{1, 0, 0, 0.5f});
        GUI::Label(Rect{0, 0, 50, 11}, "Player1");
        GUI::DrawTexture(Rect{0, 0, 1280, 720}, nullptr);
        GUI::DrawTexture(Rect{0, 0, 1280, 720}, blood);
        GUI::SetColor(Color::White());
    });

    // With no input a frame has just two passes, Layout and then Repaint.
    Frames(1);
    EXPECT_EQ(hud.Count(EventType::Layout), 1);
    EXPECT_EQ(hud.Count(EventType::Repaint), 1);
    ASSERT_EQ(recorder.calls().size(), 3u) << "a null texture draws nothing";
    const sky::GuiDrawCall& box = recorder.calls()[0];
    EXPECT_EQ(box.kind, GuiDrawKind::Box);
    EXPECT_EQ(box.rect, (Rect{10, 20, 100, 30}));
    EXPECT_EQ(box.text, "Kit");
    EXPECT_EQ(box.color, Color::White());
    EXPECT_EQ(box.style.name, "box");
    const sky::GuiDrawCall& label = recorder.calls()[1];
    EXPECT_EQ(label.kind, GuiDrawKind::Label);
    EXPECT_EQ(label.color, (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(label.style.name, "label");
    EXPECT_EQ(recorder.calls()[2].texture, blood);

    Frames(2);
    EXPECT_EQ(recorder.calls().size(), 3u) << "each repaint replaces the last";
    // One frame and then two more make three repaints, though only the calls of the last are kept.
    EXPECT_EQ(recorder.repaintCount(), 3);

    hud.SetEnabled(false);
    Frames(1);
    // The repaint still takes place without the behaviour and leaves an empty list, not the old
    // calls.
    EXPECT_TRUE(recorder.calls().empty());
    EXPECT_EQ(hud.Count(EventType::Repaint), 3);

    // Outside a pass nothing is drawn and no control reacts.
    EXPECT_EQ(GuiEvent::current(), nullptr);
    EXPECT_FALSE(GUI::Button(Rect{0, 0, 10, 10}, "x"));
    EXPECT_EQ(GUI::TextField(Rect{0, 0, 10, 10}, "text"), "text");
}

TEST_F(GuiTest, StylesComeFromTheSkinAndItsCustomStyles) {
    auto skin = sky::GUISkin::Create();
    skin->box.fontSize = 18;
    skin->box.alignment = sky::TextAnchor::MiddleCenter;
    sky::GUIStyle chat("ChatLine");
    chat.normal.textColor = Color::Yellow();
    skin->customStyles.push_back(chat);

    // The lookup ignores case, and comparing addresses shows that the skin's own entry is
    // returned, not a copy.
    EXPECT_EQ(skin->FindStyle("chatline"), &skin->customStyles[0]);
    EXPECT_EQ(skin->FindStyle("TextField"), &skin->textField);
    EXPECT_EQ(skin->FindStyle("missing"), nullptr);
    // FindStyle answers a miss with null, whereas GetStyle gives a fallback style named "none" and
    // the missing name ends up in the log.
    EXPECT_EQ(skin->GetStyle("missing").name, "none");
    EXPECT_TRUE(app.log().Contains("missing"));

    MakeDrawer("Chat", [&] {
        GUI::SetSkin(skin);
        GUI::Box(Rect{0, 0, 30, 50}, "ALL");
        GUI::Label(Rect{0, 0, 300, 20}, "[ALL] [Ann]:hi", GUI::skin().GetStyle("ChatLine"));
    });
    // Draws after "Chat" in the same pass and sets no skin itself, so an 18-point box here can
    // only come from the skin set there.
    MakeDrawer("After", [] { GUI::Box(Rect{0, 0, 1, 1}, "plain"); });
    Frames(2);
    EXPECT_EQ(recorder.Find(GuiDrawKind::Box, "ALL")->style.fontSize, 18);
    EXPECT_EQ(recorder.Find(GuiDrawKind::Label, "[ALL] [Ann]:hi")->style.normal.textColor, Color::Yellow());
    EXPECT_EQ(recorder.Find(GuiDrawKind::Box, "plain")->style.fontSize, 18)
        << "a skin set in a pass holds for the rest of that pass";
    EXPECT_EQ(recorder.calls().front().style.fontSize, 18);
}

TEST_F(GuiTest, ColourIsSharedWithinAPassAndResetBetweenPasses) {
    std::vector<Color> firstSeen;
    MakeDrawer("Tinter", [&] {
        firstSeen.push_back(GUI::color());
        GUI::SetColor(Color::Red());
        GUI::Box(Rect{0, 0, 1, 1}, "tinted");
    });
    MakeDrawer("Next", [] { GUI::Box(Rect{0, 0, 1, 1}, "next"); });
    Frames(1);
    EXPECT_EQ(recorder.Find(GuiDrawKind::Box, "next")->color, Color::Red()) << "nobody restored the colour";
    // One entry for the Layout pass and one for Repaint. The second is white although the first
    // pass ended in red.
    EXPECT_EQ(firstSeen, (std::vector<Color>{Color::White(), Color::White()}));
}

TEST_F(GuiTest, AKeyEventUsedByOneBehaviourIsHiddenFromTheRest) {
    Drawer& chat = MakeDrawer("Chat");
    chat.draw = [] {
        GuiEvent& e = *GuiEvent::current();
        // Takes only the release of the two keys; the presses go on to the other behaviours
        // untouched.
        if (e.type() == EventType::KeyUp && (e.keyCode() == KeyCode::Return || e.keyCode() == KeyCode::Tab)) {
            e.Use();
        }
    };
    Drawer& other = MakeDrawer("Other");

    recorder.PressKey(KeyCode::Return);
    // Has a key code of its own, so the chat's test for Return does not match it and the release
    // stays visible to the others.
    recorder.KeyUp(KeyCode::KeypadEnter);
    recorder.PressKey(KeyCode::Tab);
    Frames(1);

    // Passes of the frame: layout, five key events, repaint.
    EXPECT_EQ(chat.seen.size(), 7u);
    EXPECT_EQ(chat.seen.front().first, EventType::Layout);
    EXPECT_EQ(chat.seen.back().first, EventType::Repaint);
    // The chat logs its event before using it, so it still counts a KeyUp where the other drawer
    // sees Used.
    EXPECT_EQ(chat.Count(EventType::KeyUp, KeyCode::Return), 1);
    EXPECT_EQ(other.Count(EventType::KeyDown, KeyCode::Return), 1) << "key down was not used";
    EXPECT_EQ(other.Count(EventType::KeyUp, KeyCode::Return), 0);
    EXPECT_EQ(other.Count(EventType::Used, KeyCode::Return), 1) << "it sees the event as used";
    EXPECT_EQ(other.Count(EventType::KeyUp, KeyCode::KeypadEnter), 1);
    EXPECT_EQ(other.Count(EventType::KeyUp, KeyCode::Tab), 0);

    // Without new input a frame adds only Layout and Repaint: 7 + 2 = 9.
    Frames(1);
    EXPECT_EQ(chat.seen.size(), 9u) << "played events are gone";

    // Typed letters come with their keys, so a hot key's release is seen.
    recorder.Type("t");
    Frames(1);
    EXPECT_EQ(other.Count(EventType::KeyUp, KeyCode::T), 1);
    EXPECT_EQ(other.Count(EventType::KeyDown, KeyCode::T), 1);
}

TEST_F(GuiTest, FocusedTextFieldTypesAndFocusCanBeDropped) {
    std::string line;
    std::string focusedDuringPass;
    MakeDrawer("Chat", [&] {
        // Names just the next control, so the second text field stays nameless and unfocused.
        GUI::SetNextControlName("ChatInput");
        line = GUI::TextField(Rect{490, 685, 200, 30}, line, 5);
        GUI::TextField(Rect{0, 0, 50, 20}, "other");
        focusedDuringPass = GUI::GetNameOfFocusedControl();
    });

    recorder.Type("ab");
    Frames(1);
    EXPECT_EQ(line, "") << "an unfocused field types nothing";
    EXPECT_EQ(GUI::GetNameOfFocusedControl(), "");

    GUI::FocusControl("ChatInput");
    // The accented letter takes two bytes but counts as one character: five characters fill the
    // limit with six bytes, and the "!" is refused.
    recorder.Type("h\xC3\xA9llo!");
    Frames(1);
    EXPECT_EQ(line, "h\xC3\xA9llo") << "typing stops at five characters";
    EXPECT_EQ(GUI::GetNameOfFocusedControl(), "ChatInput");
    EXPECT_EQ(focusedDuringPass, "ChatInput");
    // Found by the new text, which shows that the repaint comes after the typing within the same
    // frame.
    const sky::GuiDrawCall* field = recorder.Find(GuiDrawKind::TextField, line);
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->focused);
    EXPECT_EQ(field->controlName, "ChatInput");
    EXPECT_FALSE(recorder.Find(GuiDrawKind::TextField, "other")->focused);

    recorder.KeyDown(KeyCode::Backspace);
    recorder.KeyDown(KeyCode::Backspace);
    // Both keys arrive with a character attached, so the field has to reject control characters
    // and not just keys without text.
    recorder.KeyDown(KeyCode::Tab, U'\t');
    recorder.KeyDown(KeyCode::Return, U'\n');
    Frames(1);
    EXPECT_EQ(line, "h\xC3\xA9l") << "backspace removes whole characters; tab and return type nothing";

    GUI::FocusControl("");
    recorder.Type("zz");
    Frames(1);
    EXPECT_EQ(line, "h\xC3\xA9l");
    EXPECT_EQ(GUI::GetNameOfFocusedControl(), "");

    // Pressing a field gives it the focus.
    recorder.ClickAt({500, 700});
    // Queued in the same frame as the click, so the press must have moved the focus by the time
    // this letter arrives.
    recorder.Type("!");
    Frames(1);
    EXPECT_EQ(line, "h\xC3\xA9l!");
    EXPECT_EQ(GUI::GetNameOfFocusedControl(), "ChatInput");
}

TEST_F(GuiTest, FocusingANameNotDrawnYetWaitsForItsControl) {
    bool show = false;
    std::string text;
    MakeDrawer("Late", [&] {
        if (show) {
            GUI::SetNextControlName("Name");
            text = GUI::TextField(Rect{0, 0, 100, 20}, text);
        }
    });
    Frames(1);
    // Nothing of that name is drawn yet. The request is remembered, but until the control appears
    // no control counts as focused.
    GUI::FocusControl("Name");
    Frames(1);
    EXPECT_EQ(GUI::GetNameOfFocusedControl(), "");
    show = true;
    // The Layout pass precedes the key events, so the field is drawn, and can take the waiting
    // focus, before the letter arrives.
    recorder.Type("x");
    Frames(1);
    EXPECT_EQ(text, "x");
    EXPECT_EQ(GUI::GetNameOfFocusedControl(), "Name");
}

TEST_F(GuiTest, AButtonIsClickedByAPressAndAReleaseOverIt) {
    int sends = 0;
    int cancels = 0;
    bool enabled = true;
    MakeDrawer("Chat", [&] {
        GUI::SetEnabled(enabled);
        if (GUI::Button(Rect{600, 685, 100, 30}, "Send")) {
            ++sends;
        }
        // The enabled state holds for all controls drawn after it, so it is set back to keep
        // "Cancel" working.
        GUI::SetEnabled(true);
        if (GUI::Button(Rect{0, 0, 50, 30}, "Cancel")) {
            ++cancels;
        }
    });

    EXPECT_FALSE(recorder.ClickButton("Send")) << "nothing drawn yet";
    Frames(1);
    ASSERT_TRUE(recorder.ClickButton("Send"));
    // Finds buttons by the text of the last repaint, so a name that was not drawn gives false.
    EXPECT_FALSE(recorder.ClickButton("Nope"));
    Frames(1);
    EXPECT_EQ(sends, 1);
    EXPECT_EQ(cancels, 0);
    Frames(3);
    EXPECT_EQ(sends, 1) << "one click, one report";

    // The press lies in "Send" (x 600 to 700, y 685 to 715) and the release in "Cancel" (0 to 50,
    // 0 to 30), so neither button gets both halves of a click.
    recorder.MouseDown({650, 700});
    recorder.MouseUp({10, 10});
    Frames(1);
    EXPECT_EQ(sends, 1) << "released elsewhere";
    EXPECT_EQ(cancels, 0) << "pressed elsewhere";

    recorder.ClickAt({300, 300});
    Frames(1);
    EXPECT_EQ(sends + cancels, 1);

    enabled = false;
    // The click is aimed with the last repaint, where the button was still enabled; what counts is
    // its state in the frame that handles the click.
    recorder.ClickButton("Send");
    recorder.ClickButton("Cancel");
    Frames(1);
    EXPECT_EQ(sends, 1) << "a disabled button cannot be clicked";
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(recorder.Find(GuiDrawKind::Button, "Send")->enabled);
}

TEST_F(GuiTest, EachAppHasItsOwnInterface) {
    sky::App other(MakeOptions());
    sky::HeadlessDriver otherDriver(other, 0.02);
    {
        // Makes the second app current, so the object created inside the block belongs to it. The
        // scope must end before "Mine" is made, which has to go to the fixture's app.
        const sky::App::Scope otherScope(other);
        other.Service<sky::GuiService>();
        GameObject::Create("Theirs").AddComponent<Drawer>().draw = [] { GUI::Label(Rect{}, "theirs"); };
    }
    MakeDrawer("Mine", [] { GUI::Label(Rect{}, "mine"); });
    // Steps the fixture's app alone; the other app moves only with its own driver.
    Frames(1);
    otherDriver.Step();
    EXPECT_EQ(recorder.calls().size(), 1u);
    EXPECT_NE(recorder.Find(GuiDrawKind::Label, "mine"), nullptr);
    const sky::GuiRecorder& theirs = *other.Service<sky::GuiService>().recorder();
    ASSERT_EQ(theirs.calls().size(), 1u);
    EXPECT_EQ(theirs.calls()[0].text, "theirs");
}
