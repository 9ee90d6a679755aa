/*
 * Drives the shrinking zone and its damage ticker frame by frame in a bare scene and checks the
 * values they leave behind. The first fixture builds a wall and a circle, then counts frames until
 * a shrink starts or ends, reading the result from the circle, the wall's transform and the shared
 * ZoneState. The second wires a ticker to a health bar before any player exists and calls the
 * trigger callbacks by hand, so no physics overlap is needed. Frames must run between a change and
 * its check wherever the ticker has to notice something itself, such as a new player, a landing or
 * a late camera.
 */
#include <cmath>

#include "core/StoreKeys.h"
#include "engine/EngineFixture.h"
#include "match/CharacterDescent.h"
#include "match/Kelt_ChangeCircle.h"
#include "match/Kelt_PlayerHealthManager.h"
#include "match/Kelt_ZoneDamage.h"
#include "match/ZoneState.h"
#include "platform/engine/Store.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/render/LineRenderer.h"
#include "platform/engine/ui/Slider.h"

namespace {

// Distance on the ground plane only; height is left out because the tests check y separately.
float Flat(const sky::Vector3& a, const sky::Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// A zone alone on an empty scene, offline: this App draws its own centres.
class ZoneCircleTest : public EngineTest {
protected:
    // The wall and the circle start at the same point, so any later offset of the wall comes from
    // a shrink. The waits and radii are set before the caller runs its first frame.
    Kelt_ChangeCircle& Zone(std::vector<int> times, float xRadius, float yRadius) {
        wall = &sky::GameObject::Create("Wall");
        wall->SetTag("ZoneWall");
        wall->transform().SetPosition({10.0f, -5.0f, 20.0f});
        sky::GameObject& object = sky::GameObject::Create("ZoneCircle");
        object.transform().SetPosition({10.0f, -5.0f, 20.0f});
        object.AddComponent<sky::LineRenderer>();
        Kelt_ChangeCircle& circle = object.AddComponent<Kelt_ChangeCircle>();
        circle.ZoneTimes = std::move(times);
        circle.XRadius = xRadius;
        circle.YRadius = yRadius;
        return circle;
    }
    // Frames until `done` holds; the seconds they took, or -1 after `limit` seconds.
    template <class F>
    float SecondsUntil(F&& done, float limit) {
        // The condition is tested before each frame, so one that already holds gives 0, not a
        // negative number. A limit of 100 allows about 5000 frames of 0.02 s, and the state after
        // the last of them is not tested.
        for (int frame = 0; frame < static_cast<int>(limit / 0.02f); ++frame) {
            if (done()) {
                return static_cast<float>(frame) * 0.02f;
            }
            Frames(1);
        }
        return -1.0f;
    }

    // Not owned here; it stays null until Zone() has run.
    sky::GameObject* wall = nullptr;
};

TEST_F(ZoneCircleTest, ShrinksAfterEachWaitAndStopsAtTheLastEntry) {
    Kelt_ChangeCircle& circle = Zone({60, 120, 1}, 400.0f, 400.0f);
    Frames(1);
    // The wall's scale is a hundredth of the radius: 400 * 0.01 = 4.
    EXPECT_FLOAT_EQ(wall->transform().localScale().x, 4.0f);

    // An entry of 60 is expected to start the shrink after about 61 s, and the 120 below after
    // about 121 s, counted from the end of the shrink before it.
    const float first = SecondsUntil([&] { return circle.Shrinking; }, 100.0f);
    EXPECT_NEAR(first, 61.0f, 0.05f);
    const sky::Vector3 from = wall->transform().position();
    const float shrink = SecondsUntil([&] { return !circle.Shrinking; }, 100.0f);
    EXPECT_GT(shrink, 29.0f);
    EXPECT_LT(shrink, 30.0f);
    EXPECT_NEAR(circle.XRadius, 200.0f, 1.0f);
    // The wall went with it: scaled to the radius, centred on the new centre within half the old radius.
    EXPECT_NEAR(wall->transform().localScale().x, circle.XRadius * 0.01f, 1e-4f);
    // Half the old radius of 400 is 200; the small extra allows for float rounding.
    EXPECT_LE(Flat(wall->transform().position(), from), 200.0f + 1e-3f);
    EXPECT_FLOAT_EQ(wall->transform().position().y, -5.0f);
    EXPECT_EQ(ZoneState::Current().phase, 1);

    const float afterFirst = circle.XRadius;
    const float second = SecondsUntil([&] { return circle.Shrinking; }, 200.0f);
    EXPECT_NEAR(second, 121.0f, 0.05f);
    SecondsUntil([&] { return !circle.Shrinking; }, 100.0f);
    EXPECT_NEAR(circle.XRadius, afterFirst * 0.5f, 1.0f);

    // The last entry starts nothing, however often its wait passes.
    EXPECT_LT(SecondsUntil([&] { return circle.Shrinking; }, 20.0f), 0.0f);
    // Three entries give two shrinks, since the last one only ends the list.
    EXPECT_EQ(circle.shrinks(), 2);
    // A negative time in the shared state means that no shrink is due.
    EXPECT_LT(ZoneState::Current().secondsToShrink, 0.0f);
}

TEST_F(ZoneCircleTest, TheFirstTargetComesFromTheSecondRadius) {
    Kelt_ChangeCircle& circle = Zone({1, 1}, 400.0f, 300.0f);
    SecondsUntil([&] { return circle.Shrinking; }, 5.0f);
    // Unequal radii tell the two apart: 100 is neither half of 400 nor half of 300. It equals 300
    // less half of 400, and the same sum with 400 and 400 gives the 200 reached in the test above.
    EXPECT_FLOAT_EQ(circle.shrinkRadius, 100.0f);
}

TEST_F(ZoneCircleTest, WithoutWaitsTheZoneStaysAsItIs) {
    Kelt_ChangeCircle& circle = Zone({}, 300.0f, 300.0f);
    EXPECT_LT(SecondsUntil([&] { return circle.Shrinking; }, 30.0f), 0.0f);
    EXPECT_FLOAT_EQ(circle.XRadius, 300.0f);
    // Even with no waits the zone must publish itself, so readers of the shared state still get
    // its radius.
    EXPECT_TRUE(ZoneState::Current().present);
    EXPECT_FLOAT_EQ(ZoneState::Current().radius, 300.0f);
}

TEST_F(ZoneCircleTest, ANewCentreIsNeverFartherThanHalfTheRadius) {
    Kelt_ChangeCircle& circle = Zone({1000}, 100.0f, 100.0f);
    Frames(1);
    for (const float radius : {1.0f, 50.0f, 460.0f}) {
        // Repeated draws, because a single point within the limit would prove little about the
        // bound.
        for (int i = 0; i < 200; ++i) {
            const sky::Vector3 centre{3.0f, 7.0f, -4.0f};
            const sky::Vector3 point = circle.NewCenterPoint(centre, radius);
            EXPECT_LE(Flat(point, centre), radius * 0.5f + 1e-4f) << radius;
            EXPECT_FLOAT_EQ(point.y, 7.0f);
        }
    }
    // A zero radius leaves no room to draw in, so the result is the kNoCentre marker and not the
    // centre passed in.
    EXPECT_EQ(circle.NewCenterPoint({0.0f, 0.0f, 0.0f}, 0.0f), Kelt_ChangeCircle::kNoCentre);
}

// The zone's ticker and its health bar, with a player who turns up late.
class ZoneTickerTest : public EngineTest {
protected:
    ZoneTickerTest() {
        sky::GameObject& bar = sky::GameObject::Create("Bar");
        sky::GameObject& sliderObject = sky::GameObject::Create("Slider");
        slider = &sliderObject.AddComponent<sky::Slider>();
        health = &bar.AddComponent<Kelt_PlayerHealthManager>();
        health->_healthSlider = sliderObject;
        sky::GameObject& volume = sky::GameObject::Create("SafeZone");
        ticker = &volume.AddComponent<Kelt_ZoneDamage>();
        ticker->_Kelt_Mechanics = bar;
        ticker->TickRate = 1.0f;
    }
    // The tests fetch the capsule as a plain Collider and hand it to the trigger callbacks, so a
    // player without one would leave them a null to dereference.
    sky::GameObject& Player() {
        sky::GameObject& player = sky::GameObject::Create("Ana");
        player.SetTag("Player");
        player.AddComponent<sky::CapsuleCollider>();
        return player;
    }
    sky::Slider* slider = nullptr;
    Kelt_PlayerHealthManager* health = nullptr;
    Kelt_ZoneDamage* ticker = nullptr;
};

TEST_F(ZoneTickerTest, HurtsOnlyAPlayerOutsideAndNeverHealsUnlessAsked) {
    EXPECT_FALSE(ticker->DebugHealth);
    Frames(150);
    // No player yet: nothing to hurt.
    EXPECT_FLOAT_EQ(slider->value(), 100.0f);

    sky::GameObject& player = Player();
    Frames(2);
    EXPECT_EQ(ticker->playername, "Ana");
    ticker->OnTriggerExit(*player.GetComponent<sky::Collider>());
    Frames(150);
    // 150 frames are 3 s, about three ticks at a rate of 1 s; the range of 2 to 4 points lost
    // leaves room for where the first tick falls.
    EXPECT_LE(slider->value(), 98.0f);
    EXPECT_GE(slider->value(), 96.0f);

    ticker->OnTriggerEnter(*player.GetComponent<sky::Collider>());
    const float inside = slider->value();
    Frames(150);
    EXPECT_FLOAT_EQ(slider->value(), inside);
    ticker->DebugHealth = true;
    // 60 frames are 1.2 s, long enough for one tick, which must bring the bar back to full.
    Frames(60);
    EXPECT_FLOAT_EQ(slider->value(), 100.0f);
}

// Aboard the aircraft and in the air the player is never outside the zone; landing outside is.
TEST_F(ZoneTickerTest, APlayerInTheAirLosesNothingAndLandingOutsideHurts) {
    sky::GameObject& player = Player();
    CharacterDescent& descent = player.AddComponent<CharacterDescent>();
    // The owner's phase lives in the store, under the character's side number.
    descent.side = 7;
    sky::Store::SetInt(StoreKeys::StepKey(7), CharacterDescent::kFalling);
    Frames(2);
    ticker->OnTriggerExit(*player.GetComponent<sky::Collider>());
    Frames(150);
    EXPECT_FLOAT_EQ(slider->value(), 100.0f);

    // Only the stored phase changes here. OnTriggerExit is not called again, so the ticker has to
    // remember from the fall that the player is outside.
    sky::Store::SetInt(StoreKeys::StepKey(7), CharacterDescent::kLanded);
    Frames(150);
    EXPECT_LT(slider->value(), 100.0f);
}

// The outside look goes on the camera that turns up after the zone and the player.
TEST_F(ZoneTickerTest, ACameraThatComesLateTakesTheLookOfWhereThePlayerIs) {
    ticker->standardPPP = std::make_shared<sky::PostProcessProfile>();
    ticker->outsideZonePPP = std::make_shared<sky::PostProcessProfile>();
    sky::GameObject& player = Player();
    Frames(2);
    ticker->OnTriggerExit(*player.GetComponent<sky::Collider>());
    Frames(30);
    sky::GameObject& eye = sky::GameObject::Create("FirstPersonCharacter");
    // Half a second of frames at most before it is found.
    Frames(30);
    // The test never adds a volume to the camera, so finding one shows that the ticker put it
    // there.
    const sky::PostProcessVolume* volume = eye.GetComponent<sky::PostProcessVolume>();
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->profile(), ticker->outsideZonePPP);
    ticker->OnTriggerEnter(*player.GetComponent<sky::Collider>());
    // No frame runs after the entry, so the profile has to change within the callback itself.
    EXPECT_EQ(volume->profile(), ticker->standardPPP);
}

}  // namespace
