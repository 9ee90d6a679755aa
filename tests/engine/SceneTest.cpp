/*
 * Covers scene loading, templates built by name, and the separation of state between App
 * instances. A scene is registered with a name, an index and a builder that creates its objects.
 * LoadSceneNow runs the builder at once, while loads requested through sky::Scenes take effect as
 * frames are stepped. The isolation tests own their apps and enter one with an App::Scope before
 * they use static calls such as Time or Store.
 */
#include <thread>

#include "EngineFixture.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Logger.h"
#include "platform/engine/PersistentStore.h"
#include "platform/engine/RandomGen.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Store.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Time.h"

using sky::GameObject;
using Journal = std::vector<std::string>;

namespace {

// Requests the load from inside a frame, as game code would. Clearing the target matters because
// this component can outlive the load and would otherwise ask again every frame.
class Loader : public sky::Behaviour {
public:
    std::string target;
    void Update() override {
        if (!target.empty()) {
            sky::Scenes::LoadScene(target);
            target.clear();
        }
    }
};

// Copies the value during Awake; -1 means that Awake has not run.
class Marker : public sky::Behaviour {
public:
    int value = 0;
    int seenInAwake = -1;
    void Awake() override { seenInAwake = value; }
};

}  // namespace

class SceneTest : public EngineTest {
protected:
    SceneTest() {
        app.scenes().Register("Menu", 0, [] { GameObject::Create("MenuThing"); });
        app.scenes().Register("Match", 1, [] {
            GameObject& spawn = GameObject::Create("Spawn");
            // The value is set after AddComponent returns, so Awake can see 7 only if it is held
            // back until the builder is done.
            spawn.AddComponent<Marker>().value = 7;
        });
    }
};

TEST_F(SceneTest, LoadingReplacesTheSceneAtTheEndOfTheFrameAndKeepsPersistentObjects) {
    ASSERT_TRUE(app.scenes().LoadSceneNow("Menu"));
    GameObject& keeper = GameObject::Create("Keeper");
    sky::Object::DontDestroyOnLoad(keeper);
    auto& loader = keeper.AddComponent<Loader>();
    // The Ref tests false once its object is destroyed, where a raw pointer would dangle.
    sky::Ref<GameObject> menuThing(GameObject::Find("MenuThing"));
    Frames(3);
    loader.target = "Match";
    // One step is enough: Update makes the request and the swap follows at the end of the same
    // frame.
    Frames(1);
    EXPECT_FALSE(menuThing);
    EXPECT_EQ(sky::Scenes::activeSceneName(), "Match");
    EXPECT_EQ(sky::Scenes::activeSceneBuildIndex(), 1);
    EXPECT_NE(GameObject::Find("Keeper"), nullptr);
    const GameObject* spawn = GameObject::Find("Spawn");
    ASSERT_NE(spawn, nullptr);
    EXPECT_EQ(spawn->GetComponent<Marker>()->seenInAwake, 7) << "a builder's values are set before Awake";
    // Four frames have run by now, so a value near zero shows that the load restarted this clock.
    // Two more frames bring it to 0.04.
    EXPECT_NEAR(sky::Time::timeSinceLevelLoad(), 0.0f, 1e-6);
    Frames(2);
    EXPECT_NEAR(sky::Time::timeSinceLevelLoad(), 0.04f, 1e-5);
}

TEST_F(SceneTest, UnknownScenesAreAnErrorAndChangeNothing) {
    app.scenes().LoadSceneNow("Menu");
    EXPECT_FALSE(sky::Scenes::LoadScene("Nowhere"));
    EXPECT_FALSE(sky::Scenes::LoadScene(9));
    // A frame is stepped so that a wrongly queued load would have its chance to happen.
    Frames(1);
    EXPECT_EQ(sky::Scenes::activeSceneName(), "Menu");
    EXPECT_TRUE(app.log().Contains("scene \"Nowhere\" is not registered"));
}

TEST_F(SceneTest, BackgroundLoadingFinishesInALaterFrameAndCanBeHeld) {
    app.scenes().LoadSceneNow("Menu");
    auto op = sky::Scenes::LoadSceneAsync("Match");
    ASSERT_TRUE(op);
    op->SetAllowSceneActivation(false);
    Frames(3);
    EXPECT_FALSE(op->isDone());
    // While activation is held, progress stops at 0.9 and the old scene stays active, however many
    // frames pass. Allowing it finishes the load in the next frame.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_EQ(sky::Scenes::activeSceneName(), "Menu");
    op->SetAllowSceneActivation(true);
    Frames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(sky::Scenes::activeSceneName(), "Match");
}

// The builder receives a root that already exists and fills it in. As with scenes, its values are
// in place before Awake. An unknown name gives a null result and a log line.
TEST_F(SceneTest, TemplatesAreInstantiatedByName) {
    app.templates().Register("caixa", [](GameObject& root) {
        root.AddComponent<Marker>().value = 3;
        GameObject& lid = GameObject::Create("lid");
        lid.transform().SetParent(&root.transform(), false);
    });
    GameObject* box = sky::Templates::Instantiate("caixa", {1, 2, 3});
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->name(), "caixa(Clone)");
    EXPECT_EQ(box->GetComponent<Marker>()->seenInAwake, 3);
    EXPECT_EQ(box->transform().position(), sky::Vector3(1, 2, 3));
    EXPECT_EQ(box->transform().childCount(), 1);
    EXPECT_EQ(sky::Templates::Instantiate("nothing"), nullptr);
    EXPECT_TRUE(app.log().Contains("no template is registered as \"nothing\""));
}

// Two devices in one process share nothing: not the clock, the store, the random sequence, the
// scene or the game's per-App statics.
TEST(AppIsolation, TwoAppsShareNoState) {
    sky::App::Options oa;
    oa.consoleLog = false;
    // The seeds differ so that the comparison of random draws at the end can tell the two
    // generators apart.
    oa.seed = 1;
    sky::App::Options ob = oa;
    ob.seed = 2;
    sky::App a(oa);
    sky::App b(ob);
    struct Statics {
        int counter = 0;
    };
    a.scenes().Register("S", 0, [] { GameObject::Create("only-in-a"); });
    {
        const sky::App::Scope scope(a);
        a.scenes().LoadSceneNow("S");
        sky::Store::SetInt("coins", 5);
        sky::Time::setTimeScale(2.0f);
        a.Slot<Statics>().counter = 3;
    }
    // Both apps step by the same 0.1 s with no scope open. The first runs at double speed, so its
    // clock reads 0.2 while the second reads 0.1.
    a.Step(0.1);
    b.Step(0.1);
    {
        const sky::App::Scope scope(b);
        EXPECT_EQ(GameObject::Find("only-in-a"), nullptr);
        EXPECT_EQ(sky::Store::GetInt("coins"), 0);
        EXPECT_FLOAT_EQ(sky::Time::time(), 0.1f);
        EXPECT_EQ(b.Slot<Statics>().counter, 0);
    }
    {
        const sky::App::Scope scope(a);
        EXPECT_NE(GameObject::Find("only-in-a"), nullptr);
        EXPECT_FLOAT_EQ(sky::Time::time(), 0.2f);
    }
    EXPECT_NE(a.random().NextUInt(), b.random().NextUInt());
    // With every scope closed, no app is left current on this thread.
    EXPECT_EQ(sky::App::TryCurrent(), nullptr);
}

// Each thread builds, steps and reads its own app: 10 frames give 0.2 s and 20 give 0.4 s. A
// current app shared between threads could make one read the other's clock.
TEST(AppIsolation, AppsOnTwoThreadsEachHaveTheirOwnCurrentApp) {
    auto run = [](int frames, float* timeOut) {
        sky::App::Options options;
        options.consoleLog = false;
        sky::App app(options);
        for (int i = 0; i < frames; ++i) {
            app.Step(0.02);
        }
        const sky::App::Scope scope(app);
        *timeOut = sky::Time::time();
    };
    float ta = 0;
    float tb = 0;
    std::thread first(run, 10, &ta);
    std::thread second(run, 20, &tb);
    // Both joins must come before the results are read, since the threads write into these locals
    // through pointers.
    first.join();
    second.join();
    EXPECT_NEAR(ta, 0.2f, 1e-5);
    EXPECT_NEAR(tb, 0.4f, 1e-5);
}
