/*
 * Places a kit in a small scene, steps frames by hand and watches from outside. The fixture
 * subscribes to OnKitAir before a test body runs and stores what arrives in calls, while the GUI
 * recorder holds the boxes drawn. The first test follows the kit from creation through the raise
 * to its object's removal; the second moves the kit, changes the camera's tag and reads the
 * recorded label.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/zk_CallEventKit.h"
#include "core/zk_EventHandler.h"
#include "engine/EngineFixture.h"
#include "platform/engine/Ref.h"
#include "platform/engine/gui/GuiRecorder.h"
#include "platform/engine/gui/GuiService.h"
#include "platform/engine/render/Camera.h"

using sky::GameObject;
using sky::GuiDrawKind;
using sky::Vector3;

namespace {

struct KitCall {
    Vector3 position;
    int type;
};

class CallEventKitTest : public EngineTest {
protected:
    CallEventKitTest() : recorder(*app.Service<sky::GuiService>().recorder()) {
        kitAir = zk_EventHandler::Instance().OnKitAir.Subscribe([this](const Vector3& position, int type) {
            calls.push_back({position, type});
        });
    }

    // Built in a batch so the scene's values are in place before the kit's first hooks, as a designer's are.
    zk_CallEventKit& MakeKit(float wait, int type, const Vector3& position = {5, 0, 20}) {
        app.world().BeginBatch();
        GameObject& object = GameObject::Create("CallKit");
        object.transform().SetPosition(position);
        zk_CallEventKit& kit = object.AddComponent<zk_CallEventKit>();
        kit.WaitForCall = wait;
        kit.m_type = type;
        app.world().EndBatch();
        return kit;
    }

    sky::Camera& MakeMainCamera() {
        GameObject& object = GameObject::Create("Main Camera");
        object.SetTag("MainCamera");
        return object.AddComponent<sky::Camera>();
    }

    sky::GuiRecorder& recorder;
    std::vector<KitCall> calls;
    // Declared after calls, so it is destroyed first and its callback cannot write into a vector
    // that is already gone.
    sky::Subscription kitAir;
};

}  // namespace

TEST_F(CallEventKitTest, RaisesItsKitOnTheFirstPhysicsStepAfterTheWaitAndRemovesItself) {
    struct Case {
        float wait;
        int type;
        int framesBefore;  // frames after which nothing has been raised yet
        int framesBy;      // frames by which the event has been raised
        bool raises;
    };
    // 50 frames a second, one physics step each.
    for (const Case c : {Case{0.0f, 0, 0, 1, true}, Case{-1.0f, 1, 0, 1, true}, Case{3.0f, 1, 148, 154, true},
                         Case{0.0f, 2, 0, 1, false}}) {
        SCOPED_TRACE(testing::Message() << "wait " << c.wait << ", type " << c.type);
        calls.clear();
        zk_CallEventKit& kit = MakeKit(c.wait, c.type);
        // Turns false once the object is destroyed, when the kit reference can no longer be used.
        const sky::Ref<GameObject> object(kit.gameObject());
        // With a 3 s wait the raise is due near frame 150: after 148 frames nothing has come, by
        // 154 it has. With framesBefore 0 this checks that creating the kit raises nothing by
        // itself.
        Frames(c.framesBefore);
        EXPECT_TRUE(calls.empty());
        Frames(c.framesBy - c.framesBefore);
        if (c.raises) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].position, Vector3(5, 0, 20));
            EXPECT_EQ(calls[0].type, c.type);
        } else {
            EXPECT_TRUE(calls.empty());
        }
        // 20 frames are 0.4 s and 10 more make 0.6 s, so the two checks lie on either side of the
        // 0.5 s delay. Type 2 raises nothing, yet its object goes the same way.
        Frames(20);
        EXPECT_TRUE(object) << "still there 0.4 s after the call";
        Frames(10);
        EXPECT_FALSE(object) << "gone 0.5 s after the call";
        EXPECT_EQ(calls.size(), c.raises ? 1u : 0u) << "raised once only";
    }
}

TEST_F(CallEventKitTest, LabelsItsPlaceWhileInFrontOfTheMainCamera) {
    sky::Camera& camera = MakeMainCamera();
    // The 60 s wait keeps the kit from calling and removing itself during the few frames run here.
    zk_CallEventKit& kit = MakeKit(60.0f, 0, {0, 0, 10});
    Frames(1);
    const sky::GuiDrawCall* box = recorder.Find(GuiDrawKind::Box, "Kit");
    ASSERT_NE(box, nullptr);
    // Screen point (640, 360) from the bottom; the box sits 7 right and 7 up of it, y from the top.
    EXPECT_NEAR(box->rect.x, 647.0f, 0.01f);
    // 360 + 7 is 367 from the bottom; 720 - 367 gives 353 from the top.
    EXPECT_NEAR(box->rect.y, 353.0f, 0.01f);
    EXPECT_EQ(box->rect.width, 100.0f);
    EXPECT_EQ(box->rect.height, 30.0f);
    EXPECT_EQ(box->style.name, "box");

    auto skin = sky::GUISkin::Create();
    // A size set only on this skin shows that the box takes its style from the kit's Skin.
    skin->box.fontSize = 22;
    kit.Skin = skin;
    kit.m_text = "Supply";
    kit.transform().SetPosition({0, 5, 10});
    Frames(1);
    box = recorder.Find(GuiDrawKind::Box, "Supply");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->style.fontSize, 22);
    EXPECT_LT(box->rect.y, 353.0f) << "higher in the world, higher on screen";

    kit.transform().SetPosition({0, 0, -10});
    Frames(1);
    EXPECT_EQ(recorder.Count(GuiDrawKind::Box), 0) << "behind the camera";

    kit.transform().SetPosition({0, 0, 10});
    camera.gameObject().SetTag("Untagged");
    Frames(1);
    EXPECT_EQ(recorder.Count(GuiDrawKind::Box), 0) << "no main camera";

    camera.gameObject().SetTag("MainCamera");
    kit.ShowUI = false;
    Frames(1);
    EXPECT_EQ(recorder.Count(GuiDrawKind::Box), 0);
    kit.ShowUI = true;
    Frames(1);
    EXPECT_EQ(recorder.Count(GuiDrawKind::Box), 1);
}
