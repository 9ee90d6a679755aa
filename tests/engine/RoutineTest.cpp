/*
 * Steps simulated frames to check coroutine routines, delayed calls by operation name, and the
 * game clock. The Host coroutines append to a journal whenever they resume, so a test can read
 * from it what ran and in which frame. A test starts a routine, advances time with Frames, then
 * compares the journal; the clock tests vary the frame length or time scale and compare step
 * counts and times instead.
 */
#include "EngineFixture.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

using sky::GameObject;
using Journal = std::vector<std::string>;

namespace {

class Host : public sky::Behaviour {
public:
    // Invoke and its relatives take a string, so the method has to be registered under that name
    // first.
    Host() { RegisterOperation("Tick", &Host::Tick); }
    Journal log;
    int ticks = 0;

    sky::Routine Timed() {
        log.push_back("begin");
        co_await sky::Seconds(0.1);
        log.push_back("after 0.1 at " + std::to_string(sky::Time::frameCount()));
        co_await sky::NextFrame();
        log.push_back("next frame " + std::to_string(sky::Time::frameCount()));
    }

    sky::Routine Child() {
        co_await sky::NextFrame();
        log.push_back("child done");
    }

    sky::Routine Parent() {
        // The parent stays suspended until the child has run to its end, which fixes the order of
        // the two journal entries.
        co_await Child();
        log.push_back("parent resumed");
    }

    sky::Routine Forever() {
        while (true) {
            // This wait hands control back to the engine; without it the loop would never let
            // StartRoutine return.
            co_await sky::NextFrame();
            log.push_back("tick");
        }
    }

    sky::Routine Fixed() {
        co_await sky::NextFixedStep();
        log.push_back(sky::Time::fixedTime() > 0 ? "after fixed step" : "too early");
    }

    void Tick() { ++ticks; }
};

}  // namespace

class RoutineTest : public EngineTest {
protected:
    // The base fixture is constructed before this member, so the engine is set up by the time the
    // object is created.
    Host& host = GameObject::Create("host").AddComponent<Host>();
};

TEST_F(RoutineTest, RunsToItsFirstWaitAtOnceAndResumesInGameTime) {
    host.StartRoutine(host.Timed());
    EXPECT_EQ(host.log, (Journal{"begin"}));
    Frames(5);  // 0.1 s at 0.02 s a frame
    EXPECT_EQ(host.log, (Journal{"begin", "after 0.1 at 5"}));
    Frames(1);
    EXPECT_EQ(host.log.back(), "next frame 6");
}

TEST_F(RoutineTest, WaitsFollowTheTimeScale) {
    sky::Time::setTimeScale(0.5f);
    host.StartRoutine(host.Timed());
    Frames(5);
    EXPECT_EQ(host.log.size(), 1u);
    Frames(5);
    EXPECT_EQ(host.log.size(), 2u);
}

TEST_F(RoutineTest, AwaitingAnotherRoutineRunsItAsAChild) {
    host.StartRoutine(host.Parent());
    EXPECT_TRUE(host.log.empty());
    Frames(1);
    EXPECT_EQ(host.log, (Journal{"child done", "parent resumed"}));
}

// Four entries mean the routine ran in two enabled and two disabled frames. Deactivating the
// object removes the routine from the world at once, without waiting for a frame.
TEST_F(RoutineTest, StopsWhenTheObjectIsDeactivatedButNotWhenTheBehaviourIsDisabled) {
    host.StartRoutine(host.Forever());
    Frames(2);
    host.SetEnabled(false);
    Frames(2);
    EXPECT_EQ(host.log.size(), 4u);
    host.gameObject().SetActive(false);
    EXPECT_EQ(app.world().routineCount(), 0u);
    host.gameObject().SetActive(true);
    Frames(3);
    EXPECT_EQ(host.log.size(), 4u) << "a stopped routine does not come back";
}

TEST_F(RoutineTest, StopOneOrAll) {
    const sky::RoutineHandle a = host.StartRoutine(host.Forever());
    host.StartRoutine(host.Forever());
    Frames(1);
    EXPECT_EQ(host.log.size(), 2u);
    host.StopRoutine(a);
    Frames(1);
    // The first frame added one entry from each routine; after stopping one, a frame adds a single
    // entry.
    EXPECT_EQ(host.log.size(), 3u);
    host.StopAllRoutines();
    Frames(1);
    EXPECT_EQ(host.log.size(), 3u);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsAnError) {
    host.gameObject().SetActive(false);
    // The failure comes back as an empty handle plus a log line, not as an exception.
    EXPECT_FALSE(host.StartRoutine(host.Forever()));
    EXPECT_TRUE(app.log().Contains("cannot start"));
}

TEST_F(RoutineTest, NextFixedStepResumesAfterAFixedStep) {
    host.StartRoutine(host.Fixed());
    Frames(1);
    EXPECT_EQ(host.log, (Journal{"after fixed step"}));
}

TEST_F(RoutineTest, InvokeAndInvokeRepeatingCallTheNamedOperation) {
    host.Invoke("Tick", 0.1f);
    Frames(4);
    EXPECT_EQ(host.ticks, 0);
    Frames(1);
    EXPECT_EQ(host.ticks, 1);
    // With no delay the first call is due at 0.10 but runs in the next frame, at 0.12. Later due
    // times count from the previous due time, not from the late frame; otherwise just two calls
    // would fit by 0.18.
    host.InvokeRepeating("Tick", 0.0f, 0.04f);
    EXPECT_TRUE(host.IsInvoking("Tick"));
    Frames(4);  // due at 0.10, 0.14 and 0.18: frames at 0.12, 0.14, 0.16, 0.18
    EXPECT_EQ(host.ticks, 1 + 3);
    host.CancelInvoke("Tick");
    EXPECT_FALSE(host.IsInvoking());
    Frames(4);
    EXPECT_EQ(host.ticks, 4);
}

class TimeTest : public EngineTest {};

TEST_F(TimeTest, FixedStepsAccumulateFromScaledTime) {
    struct Steps : sky::Behaviour {
        int fixed = 0;
        float fixedDelta = 0;
        void FixedUpdate() override {
            ++fixed;
            fixedDelta = sky::Time::deltaTime();
        }
    };
    auto& steps = GameObject::Create("s").AddComponent<Steps>();
    // One frame holds two and a half fixed steps, so the remainder has to carry over for four
    // frames to give ten.
    driver.SetFrameTime(0.05);
    Frames(4);  // 0.2 s: ten steps of 0.02
    EXPECT_EQ(steps.fixed, 10);
    EXPECT_FLOAT_EQ(steps.fixedDelta, 0.02f) << "inside a fixed step the frame time reads as the step";
    sky::Time::setTimeScale(0.0f);
    Frames(4);
    EXPECT_EQ(steps.fixed, 10);
    EXPECT_FLOAT_EQ(sky::Time::deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(sky::Time::unscaledDeltaTime(), 0.05f);
    // At double speed one 0.05 s frame adds 0.1 s, which is five more steps.
    sky::Time::setTimeScale(2.0f);
    Frames(1);
    EXPECT_EQ(steps.fixed, 15);
}

// The 10 s frame is cut to 1/3 s and still counts as one frame; the lost time is not made up in
// extra frames.
TEST_F(TimeTest, AStallCountsAsAThirdOfASecond) {
    driver.SetFrameTime(10.0);
    Frames(1);
    EXPECT_NEAR(sky::Time::deltaTime(), 1.0f / 3.0f, 1e-6);
    EXPECT_EQ(sky::Time::frameCount(), 1);
}

TEST_F(TimeTest, ClocksAdvance) {
    sky::Time::setFixedDeltaTime(0.01f);
    sky::Time::setTimeScale(0.5f);
    // Ten frames of 0.02 s give 0.2 s unscaled and 0.1 s at half speed.
    Frames(10);
    EXPECT_NEAR(sky::Time::time(), 0.1f, 1e-5);
    EXPECT_NEAR(sky::Time::unscaledTime(), 0.2f, 1e-5);
    EXPECT_NEAR(sky::Time::realtimeSinceStartup(), 0.2f, 1e-5)
        << "a simulated device's real time is its unscaled time";
    EXPECT_NEAR(sky::Time::timeSinceLevelLoad(), 0.1f, 1e-5);
    EXPECT_FLOAT_EQ(sky::Time::fixedDeltaTime(), 0.01f);
}
