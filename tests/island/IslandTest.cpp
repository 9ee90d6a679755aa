// The island of "gameplay", built headless: the same on every client, its navigation mesh joining
// its settlements, its landing surfaces and the markers the match places its pieces at.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/ContentRegistry.h"
#include "content/island/IslandBuilder.h"
#include "content/island/IslandLayout.h"
#include "content/island/IslandNoise.h"
#include "platform/engine/App.h"
#include "platform/engine/DataError.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/engine/navigation/NavMesh.h"
#include "platform/engine/navigation/NavMeshWorld.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/RenderCulling.h"
#include "platform/relay/RelayView.h"

namespace {

namespace names = content::island_names;

// The app's own seed is fixed at 3, so two apps built by BuildWithSeed differ in nothing but their
// name and the layout's seed.
sky::App::Options Options(const std::string& name) {
    sky::App::Options options;
    options.name = name;
    options.consoleLog = false;
    options.seed = 3;
    return options;
}

// What a client's island is: every object in creation order with where it stands, and the ids of the
// networked scene objects.
struct Snapshot {
    // Positions are kept as std::to_string prints them, with six decimals, so two builds count as
    // equal when they agree to that precision. The order of the strings is part of the comparison.
    std::vector<std::string> objects;
    std::vector<std::string> views;
};

// FindObjectsOfType takes no app argument and works on the current one, so the caller has to hold
// a Scope on the same app that it passes in.
Snapshot Take(sky::App& app) {
    Snapshot snapshot;
    for (const auto& object : app.world().objects()) {
        const sky::Vector3 p = object->transform().position();
        snapshot.objects.push_back(object->name() + " " + std::to_string(p.x) + " " + std::to_string(p.y) +
                                   " " + std::to_string(p.z));
    }
    for (const sky::RelayView* view : sky::GameObject::FindObjectsOfType<sky::RelayView>()) {
        snapshot.views.push_back(view->gameObject().name() + " #" + std::to_string(view->viewID()));
    }
    return snapshot;
}

// One client's island from a layout with the given seed.
Snapshot BuildWithSeed(const std::uint32_t seed, const std::string& name) {
    // The app lives just as long as this call. The snapshot holds strings and no pointers into the
    // world, which is why it can be returned and compared after the app is gone.
    sky::App app(Options(name));
    const sky::App::Scope scope(app);
    content::IslandLayout layout = content::IslandLayout::LoadDefault();
    layout.seed = seed;
    // The lambda captures the layout by value at this point, so the seed has to be set before the
    // scene is registered. A change made afterwards would not reach the builder.
    app.scenes().Register("island", 0, [layout] { content::IslandBuilder(layout).Build(); });
    app.scenes().LoadSceneNow("island");
    return Take(app);
}

TEST(IslandTest, OneSeedBuildsTheSameObjectsInTheSameOrderOnEveryClient) {
    const Snapshot a = BuildWithSeed(77, "a");
    const Snapshot b = BuildWithSeed(77, "b");
    // A lower bound on the count keeps the comparison from passing on two empty or barely built
    // worlds.
    ASSERT_GT(a.objects.size(), 1000u);
    EXPECT_EQ(a.objects, b.objects);
    ASSERT_FALSE(a.views.empty());
    EXPECT_EQ(a.views, b.views);
    // Scene views are numbered 1, 2, ... in build order.
    EXPECT_NE(a.views.front().find(" #1"), std::string::npos) << a.views.front();
    // A builder that ignored the seed would pass the checks above; a neighbouring seed has to give
    // a different list.
    const Snapshot other = BuildWithSeed(78, "c");
    EXPECT_NE(a.objects, other.objects);
}

// The gameplay scene is loaded once and shared by the tests of this suite. A test that adds or
// changes something in it must put that back, as the camera test does by destroying its camera.
class GameplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        app = std::make_unique<sky::App>(Options("gameplay"));
        // This scope ends with the set-up, so it does not carry over to the tests. Each test takes
        // its own through the fixture's constructor.
        const sky::App::Scope scope(*app);
        content::RegisterAll(*app);
        ASSERT_TRUE(app->scenes().LoadSceneNow("gameplay"));
    }
    static void TearDownTestSuite() { app.reset(); }

    GameplayTest() : scope(*app) {}

    // Lists the direct children of a named group, not deeper descendants. A group that does not
    // exist gives an empty list, just like one without children, so the count checks cover both.
    static std::vector<sky::GameObject*> Children(const char* group) {
        std::vector<sky::GameObject*> out;
        sky::GameObject* parent = sky::GameObject::Find(group);
        if (parent != nullptr) {
            for (sky::Transform* child : parent->transform().children()) {
                out.push_back(&child->gameObject());
            }
        }
        return out;
    }

    static std::unique_ptr<sky::App> app;
    sky::App::Scope scope;
};

std::unique_ptr<sky::App> GameplayTest::app;

TEST_F(GameplayTest, TheSceneIsTheGamesSeventhAndHoldsTheMatchMarkers) {
    EXPECT_EQ(app->scenes().activeSceneName(), "gameplay");
    // Build indices count from zero, so the seventh scene has index 6.
    EXPECT_EQ(app->scenes().activeSceneBuildIndex(), 6);
    const sky::GameObject* spawn = sky::GameObject::Find(names::kSpawn1);
    ASSERT_NE(spawn, nullptr);
    // The jump point is high above the island's sea level.
    EXPECT_GT(spawn->transform().position().y - sky::GameObject::Find(names::kRoot)->transform().position().y,
              300.0f);
    ASSERT_NE(sky::GameObject::Find(names::kAircraftStart), nullptr);
    ASSERT_NE(sky::GameObject::Find(names::kAircraftEnd), nullptr);
    EXPECT_NE(sky::GameObject::FindWithTag(names::kZoneWall), nullptr);
    EXPECT_NE(sky::GameObject::Find(names::kAirDropStation)->GetComponent<sky::RelayView>(), nullptr);
    EXPECT_GE(Children(names::kSpawnPoints).size(), 1u);
    EXPECT_GE(Children(names::kBotDropAreas).size(), 7u);
    int tier0 = 0;
    int tier1 = 0;
    for (const sky::GameObject* spawner : Children(names::kLootSpawners)) {
        // rfind with position 0 can match only at the start of the name, so the comparison with 0
        // is a prefix test and accepts whatever follows the prefix.
        tier0 += spawner->name().rfind(names::kLootSpawnTier0, 0) == 0 ? 1 : 0;
        tier1 += spawner->name().rfind(names::kLootSpawnTier1, 0) == 0 ? 1 : 0;
    }
    EXPECT_GT(tier0, 20);
    EXPECT_GT(tier1, 10);
    EXPECT_GT(Children(names::kCrateDroppers).size(), 3u);
    const std::vector<sky::GameObject*> ladders = Children(names::kLadders);
    ASSERT_FALSE(ladders.empty());
    // The first ladder stands for the rest here; its parts are looked up by name under its own
    // transform.
    for (const char* part : {"Point0", "Point1", "Point2", "BottomTrigger", "TopTrigger"}) {
        EXPECT_NE(ladders.front()->transform().Find(part), nullptr) << part;
    }
}

TEST_F(GameplayTest, AParachutistLandsOnGroundAtEverySettlement) {
    for (const sky::GameObject* area : Children(names::kBotDropAreas)) {
        const sky::Vector3 p = area->transform().position();
        sky::RaycastHit hit;
        // The ray starts 400 above the marker and is 800 long, so it ends 400 below it. Ground a
        // little above or below the marker's own height is covered either way.
        ASSERT_TRUE(sky::Physics::Raycast(p + sky::Vector3{0.0f, 400.0f, 0.0f}, sky::Vec3::down, hit, 800.0f))
            << area->name();
        EXPECT_TRUE(hit.collider->gameObject().CompareTag(names::kGround)) << area->name();
        // The ground is expected half a unit under the marker, give or take 1.5. For a marker at
        // height 20 the hit may lie between 18.0 and 21.0.
        EXPECT_NEAR(hit.point.y, p.y - 0.5f, 1.5f) << area->name();
    }
}

TEST_F(GameplayTest, TheNavigationMeshReachesEverySettlementFromEveryLandingArea) {
    const sky::NavMeshWorld& navigation = app->Service<sky::NavMeshWorld>();
    // Nothing in the test asks for a build, so the mesh has to be there as a result of loading the
    // scene.
    ASSERT_TRUE(navigation.isBuilt());
    EXPECT_GT(navigation.tileCount(), 100);
    const std::vector<sky::GameObject*> areas = Children(names::kBotDropAreas);
    // One area serves as the hub. If paths to and from it are complete for each area, two
    // settlements are joined through it, which spares a query for every pair.
    const sky::Vector3 from = areas.front()->transform().position();
    for (const sky::GameObject* area : areas) {
        sky::NavMeshPath path;
        ASSERT_TRUE(sky::NavMesh::CalculatePath(from, area->transform().position(), path)) << area->name();
        // The returned bool and the status are checked separately, because finding a path does not
        // by itself mean that the path gets all the way to its target.
        EXPECT_EQ(path.status, sky::NavMeshPathStatus::PathComplete)
            << areas.front()->name() << " to " << area->name();
        sky::NavMeshPath back;
        ASSERT_TRUE(sky::NavMesh::CalculatePath(area->transform().position(), from, back));
        EXPECT_EQ(back.status, sky::NavMeshPathStatus::PathComplete) << area->name();
    }
}

TEST_F(GameplayTest, ACameraOnTheGroundDrawsNothingBehindIt) {
    const sky::GameObject* area = Children(names::kBotDropAreas).front();
    sky::GameObject& eye = sky::GameObject::Create("Test Camera");
    // No rotation is set, so the camera looks along its default forward direction; the test reads
    // that direction back from the transform instead of assuming it.
    eye.transform().SetPosition(area->transform().position() + sky::Vector3{0.0f, 1.7f, 0.0f});
    sky::Camera& camera = eye.AddComponent<sky::Camera>();
    camera.SetFarClipPlane(3000.0f);
    sky::CullStats stats;
    const std::vector<sky::MeshRenderer*> drawn = sky::CullMeshRenderers(camera, stats);
    const sky::Vector3 origin = eye.transform().position();
    const sky::Vector3 forward = eye.transform().forward();
    int wholeBehind = 0;
    for (const sky::MeshRenderer* renderer : sky::GameObject::FindObjectsOfType<sky::MeshRenderer>()) {
        const sky::Bounds box = renderer->bounds();
        // The box's nearest reach along the view.
        const float reach = box.extents.x * std::abs(forward.x) + box.extents.y * std::abs(forward.y) +
                            box.extents.z * std::abs(forward.z);
        // The centre's distance along the view plus the reach gives the foremost point of the box.
        // A centre at -10 with reach 4 gives -6, wholly behind; with reach 12 it gives 2, so the
        // box crosses the camera's plane and is not counted.
        const bool behind = glm::dot(box.center - origin, forward) + reach < 0.0f;
        wholeBehind += behind ? 1 : 0;
        if (behind) {
            EXPECT_EQ(std::find(drawn.begin(), drawn.end(), renderer), drawn.end())
                << renderer->gameObject().name();
        }
    }
    // Without a good number of boxes behind the camera, the loop above would have had next to
    // nothing to check.
    EXPECT_GT(wholeBehind, 300);
    // Boxes off to the sides are outside the frustum too, so the statistic may be larger than the
    // count behind the camera but not smaller.
    EXPECT_GE(stats.outsideFrustum, wholeBehind);
    EXPECT_LT(stats.visible, stats.considered / 2);
    sky::Object::DestroyImmediate(eye);
}

TEST(IslandNoiseTest, TheIslandsOwnSineFollowsTheLibrarys) {
    // The range covers a little over three full turns in each direction, in about 1080 steps.
    // Rounding that builds up in the float step does not matter, since both sides get the same
    // angle.
    for (float a = -20.0f; a <= 20.0f; a += 0.037f) {
        EXPECT_NEAR(content::IslandSin(a), std::sin(a), 2e-6f) << a;
        EXPECT_NEAR(content::IslandCos(a), std::cos(a), 2e-6f) << a;
    }
}

TEST(IslandLayoutTest, FaultsInTheLayoutNameTheFileAndTheKey) {
    struct Case {
        // Each case is a layout and a piece of text that the error must contain. In the roads
        // case, for example, "B" is named by a road but is not among the towns.
        const char* json;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"seed": 1, "tres": 5})", "\"tres\" is not an island key"},
        {R"({"towns": [{"name": "A", "center": [1]}]})", "must be [x, z]"},
        {R"({"towns": [{"name": "A"}], "roads": [["A", "B"]]})", "no such place"},
        {R"({"trees": -3})", "must be between 0 and"},
        {R"({"spawnPoints": 0})", "team-1 spawn point"},
        {R"({"cellSize": 0.1})", "more than 1024 cells"},
    };
    // The process id in the name keeps test processes that run at the same time from writing over
    // each other's file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("island-layout-" + std::to_string(::getpid()) + ".json");
    for (const Case& c : cases) {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before Load opens it. Opening also truncates, so nothing of the previous case
        // remains.
        std::ofstream(file) << c.json;
        try {
            content::IslandLayout::Load(file);
            // This failure does not end the test, so the remaining cases still run.
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const sky::DataError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(file.string()), std::string::npos) << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        }
    }
    std::filesystem::remove(file);
}

}  // namespace
