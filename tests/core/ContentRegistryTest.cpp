/*
 * Registers the game's content in a fresh App, loads the first scene and checks that it has build
 * index 0 and that GUI passes reach a behaviour added to it.
 */
#include <gtest/gtest.h>

#include "content/ContentRegistry.h"
#include "platform/engine/App.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/Logger.h"
#include "platform/engine/SceneManager.h"

namespace {

class CountsGuiPasses : public sky::Behaviour {
public:
    void OnGUI() override { ++passes; }
    int passes = 0;
};

TEST(ContentRegistryTest, TheGameStartsInItsFirstSceneWithTheInterfaceRunning) {
    sky::App::Options options;
    options.consoleLog = false;
    sky::App app(options);
    const sky::App::Scope scope(app);
    content::RegisterAll(app);
    // A clash of build indices shows only as a log line, so the log is searched.
    EXPECT_FALSE(app.log().Contains("takes build index")) << "two scenes share a build index";
    ASSERT_TRUE(app.scenes().LoadSceneNow(content::FirstScene()));
    EXPECT_EQ(app.scenes().activeSceneBuildIndex(), 0);

    CountsGuiPasses& gui = sky::GameObject::Create("Label").AddComponent<CountsGuiPasses>();
    sky::HeadlessDriver(app, 0.02).RunFrames(3);
    // 3 frames with 2 passes each give at least 6.
    EXPECT_GE(gui.passes, 6);  // a layout and a repaint pass each frame
}

}  // namespace
