/*
 * Checks where automatic layout puts controls, by drawing them in a frame and reading back the
 * rectangles the recorder noted. Each test hands a drawing lambda to a behaviour, which runs it in
 * the passes of the frame. A frame has to run before a rectangle is looked up, and again before a
 * queued click shows its effect.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/EngineFixture.h"
#include "platform/engine/gui/GUI.h"
#include "platform/engine/gui/GUILayout.h"
#include "platform/engine/gui/GuiRecorder.h"
#include "platform/engine/gui/GuiService.h"

using sky::GameObject;
using sky::GuiDrawKind;
using sky::GUILayout;
using sky::Rect;

namespace {

class Layout : public sky::Behaviour {
public:
    std::function<void()> draw;
    void OnGUI() override { draw(); }
};

class GuiLayoutTest : public EngineTest {
protected:
    GuiLayoutTest() : recorder(*app.Service<sky::GuiService>().recorder()) {}

    // The behaviour keeps the lambda after this returns, so locals it captures by reference must
    // live as long as frames are run.
    void Draw(std::function<void()> draw) {
        GameObject::Create("Layout").AddComponent<Layout>().draw = std::move(draw);
    }

    const Rect& RectOf(GuiDrawKind kind, const char* text) {
        const sky::GuiDrawCall* call = recorder.Find(kind, text);
        // ASSERT_NE would not compile here, as it needs a function returning void; so the null
        // case is still handled below.
        EXPECT_NE(call, nullptr) << text;
        // Static, so that the returned reference stays valid after the call.
        static const Rect none;
        return call != nullptr ? call->rect : none;
    }

    sky::GuiRecorder& recorder;
};

}  // namespace

TEST_F(GuiLayoutTest, ARowInAnAreaSharesTheWidthLeftOverAndKeepsFixedWidths) {
    std::string line = "hello";
    int sent = 0;
    Draw([&] {
        GUILayout::BeginArea(Rect{490, 685, 300, 50});
        GUILayout::BeginHorizontal();
        GUILayout::Box("ALL", {GUILayout::Width(30)});
        line = GUILayout::TextField(line);
        if (GUILayout::Button("Send")) {
            ++sent;
        }
        GUILayout::EndHorizontal();
        GUILayout::EndArea();
    });
    Frames(1);
    // Copied, because the next repaint replaces the recorded calls that the reference points into.
    const Rect box = RectOf(GuiDrawKind::Box, "ALL");
    const Rect field = RectOf(GuiDrawKind::TextField, "hello");
    const Rect send = RectOf(GuiDrawKind::Button, "Send");
    EXPECT_EQ(box.x, 490.0f);
    EXPECT_EQ(box.y, 685.0f);
    EXPECT_EQ(box.width, 30.0f);
    // The area starts at 490 and the box takes 30, which puts the field at 520 with no gap.
    EXPECT_FLOAT_EQ(field.x, 520.0f);
    EXPECT_FLOAT_EQ(send.x, field.xMax());
    EXPECT_FLOAT_EQ(send.xMax(), 790.0f);
    const auto& backend = app.Service<sky::GuiService>().backend();
    const float fieldOwn = backend.CalcSize("hello", sky::GUI::skin().textField).x;
    const float sendOwn = backend.CalcSize("Send", sky::GUI::skin().button).x;
    // The 270 left by the box covers both controls' own text widths, and the surplus is split
    // evenly.
    EXPECT_NEAR(field.width - fieldOwn, send.width - sendOwn, 1e-3f) << "an equal share of what is left";

    ASSERT_TRUE(recorder.ClickButton("Send"));
    Frames(1);
    EXPECT_EQ(sent, 1);
}

TEST_F(GuiLayoutTest, ControlsFlowDownTheScreenAndFlexibleSpacePushesAside) {
    Draw([] {
        GUILayout::Label("first");
        GUILayout::Space(10);
        GUILayout::Label("second", {GUILayout::Height(40)});
        GUILayout::BeginHorizontal();
        GUILayout::FlexibleSpace();
        GUILayout::Button("Close", {GUILayout::Width(40)});
        GUILayout::EndHorizontal();
    });
    Frames(1);
    const Rect first = RectOf(GuiDrawKind::Label, "first");
    const Rect second = RectOf(GuiDrawKind::Label, "second");
    EXPECT_EQ(first.y, 0.0f);
    EXPECT_EQ(first.width, 1280.0f) << "a vertical flow gives its full width";
    EXPECT_FLOAT_EQ(second.y, first.yMax() + 10.0f);
    EXPECT_EQ(second.height, 40.0f);
    const Rect close = RectOf(GuiDrawKind::Button, "Close");
    // The flexible space takes all but the button's 40: 1280 - 40 = 1240.
    EXPECT_FLOAT_EQ(close.x, 1240.0f);
    EXPECT_FLOAT_EQ(close.y, second.yMax());
}

TEST_F(GuiLayoutTest, APassThatDiffersFromTheLayoutPassGetsEmptyRectangles) {
    bool extra = false;
    Draw([&] {
        const auto* e = sky::GuiEvent::current();
        GUILayout::Label("kept");
        // Added in the repaint only, so the layout pass has reserved no room for these controls.
        if (extra && e->type() == sky::EventType::Repaint) {
            GUILayout::BeginVertical();
            GUILayout::Space(5);
            GUILayout::Label("surprise");
            GUILayout::EndVertical();
        }
        GUILayout::EndVertical();  // unbalanced: ignored
    });
    Frames(1);
    extra = true;
    Frames(1);
    EXPECT_EQ(RectOf(GuiDrawKind::Label, "kept").width, 1280.0f);
    // The label must still be recorded, since a missing call fails inside RectOf; only its
    // rectangle is empty.
    EXPECT_EQ(RectOf(GuiDrawKind::Label, "surprise"), Rect{});
}
