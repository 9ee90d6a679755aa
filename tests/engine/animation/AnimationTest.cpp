/*
 * Drives the clip-based Animation component frame by frame and checks which clips play, at what
 * time and weight, and which events they fire. The frame counts rest on a step of 0.02 s, so 5
 * frames are 0.1 s. AnimationTest supplies an object with an Animation, and a test adds clips,
 * starts them and calls Frames to advance. EventSink and Waiter sit on the same object and keep
 * journals, so that order and repetition can be compared as a whole.
 */
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Time.h"
#include "platform/engine/animation/Animation.h"

using sky::Animation;
using sky::AnimationClip;
using sky::AnimationEvent;
using sky::GameObject;
using sky::QueueMode;
using sky::WrapMode;
using Journal = std::vector<std::string>;

namespace {

// Receives animation events and notes what it got.
class EventSink : public sky::Behaviour {
public:
    // Events name their operation by string, so a method must be registered under that name to be
    // reached.
    EventSink() {
        RegisterOperation("Step", &EventSink::Step);
        RegisterOperation("Shot", &EventSink::Shot);
        RegisterOperation("Say", &EventSink::Say);
        RegisterOperation("Beat", &EventSink::Beat);
    }
    Journal calls;

    void Step(int n) {
        calls.push_back("Step " + std::to_string(n) + " @" + std::to_string(sky::Time::frameCount()));
    }
    void Shot(float f) { calls.push_back("Shot " + std::to_string(static_cast<int>(f * 100.0f))); }
    void Say(std::string s) { calls.push_back("Say " + s); }
    void Beat() { calls.push_back("Beat"); }
};

// Plays a clip and checks on it once a routine has waited the clip's length.
class Waiter : public sky::Behaviour {
public:
    Journal seen;
    // Looks at the clip at its start, middle and end. The Animation is held by reference across
    // the waits, so it must outlive the routine.
    sky::Routine PlayAndWait(Animation& anim) {
        anim.Play("x");
        seen.push_back(anim.IsPlaying("x") ? "playing" : "idle");
        co_await sky::Seconds(anim["x"].length() / 2.0f);
        seen.push_back(anim.IsPlaying("x") ? "playing" : "idle");
        co_await sky::Seconds(anim["x"].length() / 2.0f);
        seen.push_back(anim.IsPlaying("x") ? "playing" : "idle");
        seen.push_back("time " + std::to_string(anim["x"].time()));
    }
};

// The name of the one state that plays, "-" for none, "+" for several.
std::string Playing(const Animation& anim) {
    std::string name = "-";
    for (const auto* s : anim.states()) {
        // A state's name may carry a suffix after " - "; the part before it is the clip's name,
        // which IsPlaying expects. Without a suffix find returns npos and substr keeps the whole
        // name.
        if (s->enabled() && anim.IsPlaying(s->name().substr(0, s->name().find(" - ")))) {
            name = name == "-" ? s->name().substr(0, s->name().find(" - ")) : "+";
        }
    }
    return name;
}

}  // namespace

class AnimationTest : public EngineTest {
protected:
    // Must stay ahead of anim, whose initialiser uses it.
    GameObject& object = GameObject::Create("weapon");
    Animation& anim = object.AddComponent<Animation>();

    // Steps frame by frame and records which clip plays after each, collapsing repeats.
    Journal Timeline(int frames) {
        Journal out;
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            const std::string now = Playing(anim);
            if (out.empty() || out.back() != now) {
                out.push_back(now);
            }
        }
        return out;
    }
};

TEST_F(AnimationTest, ARoutineWaitingTheClipLengthFindsItStoppedAndRewound) {
    anim.AddClip("x", 0.5f);
    auto& waiter = object.AddComponent<Waiter>();
    waiter.StartRoutine(waiter.PlayAndWait(anim));
    Frames(30);
    EXPECT_EQ(waiter.seen, (Journal{"playing", "playing", "idle", "time 0.000000"}));
}

TEST_F(AnimationTest, EventsCallTheOperationWithTheirArgumentOnceWhenCrossed) {
    auto clip = AnimationClip::Create("reload", 0.5f);
    // The events sit at the very start, the middle and the very end, the places where one is
    // easily missed or fired twice.
    clip->AddEvent({0.0f, "Step", 7});
    clip->AddEvent({0.25f, "Shot", 0.75f});
    clip->AddEvent({0.5f, "Say", std::string("done")});
    anim.AddClip(clip);
    auto& sink = object.AddComponent<EventSink>();
    anim.Play("reload");  // before frame 1: time 0 is crossed in frame 1
    Frames(40);
    EXPECT_EQ(sink.calls, (Journal{"Step 7 @1", "Shot 75", "Say done"}));
    EXPECT_FALSE(anim.isPlaying());
}

TEST_F(AnimationTest, LoopingClipFiresItsEventsEveryCycleAndItsTimeRunsOn) {
    auto clip = AnimationClip::Create("walk", 0.2f, WrapMode::Loop);
    clip->AddEvent({0.1f, "Beat", {}});
    anim.AddClip(clip);
    auto& sink = object.AddComponent<EventSink>();
    anim.Play("walk");
    Frames(35);  // 0.7 s: 0.1, 0.3, 0.5 and 0.7 crossed
    EXPECT_EQ(sink.calls, (Journal{"Beat", "Beat", "Beat", "Beat"}));
    EXPECT_TRUE(anim.IsPlaying("walk"));
    // 0.7 s over a 0.2 s cycle is 3.5 cycles: time() is not wrapped, while the sampled time is 0.7
    // - 3 * 0.2 = 0.1.
    EXPECT_NEAR(anim["walk"].normalizedTime(), 3.5f, 1e-3f);
    EXPECT_NEAR(anim["walk"].sampledTime(), 0.1f, 1e-3f);
}

TEST_F(AnimationTest, EventWithoutReceiverIsReportedOnce) {
    auto clip = AnimationClip::Create("walk", 0.1f, WrapMode::Loop);
    clip->AddEvent({0.05f, "Nobody", {}});
    anim.AddClip(clip);
    anim.Play("walk");
    // 0.4 s is four cycles, so the event is crossed four times but may be logged once.
    Frames(20);
    int reports = 0;
    for (const auto& line : app.log().Lines()) {
        reports += line.text.find("'Nobody'") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(reports, 1);
}

TEST_F(AnimationTest, QueuedClipsPlayInOrderWithNoGap) {
    anim.AddClip("a", 0.1f);
    anim.AddClip("b", 0.1f);
    anim.AddClip("c", 0.1f);
    anim.Play("a");
    anim.PlayQueued("b");
    sky::AnimationState* c = anim.PlayQueued("c");
    ASSERT_NE(c, nullptr);
    c->SetSpeed(0.5f);  // the queued copy has a speed of its own: c lasts 0.2 s
    // A gap between clips would show as "-" and an overlap as "+", so the exact journal rules out
    // both.
    EXPECT_EQ(Timeline(30), (Journal{"a", "b", "c", "-"}));
    int cFrames = 0;
    anim.Play("a");
    anim.PlayQueued("b");
    anim.PlayQueued("c")->SetSpeed(0.5f);
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        cFrames += anim.IsPlaying("c") ? 1 : 0;
    }
    // 0.1 s at half speed lasts 0.2 s, which is 10 frames.
    EXPECT_EQ(cFrames, 10);
    EXPECT_FALSE(anim["c"].enabled());  // the clip's own state never played
}

TEST_F(AnimationTest, PlayNowQueueStartsAtOnce) {
    anim.AddClip("a", 1.0f);
    anim.AddClip("b", 0.1f);
    anim.Play("a");
    anim.PlayQueued("b", QueueMode::PlayNow);
    // No frame has run since the call, so the switch must happen inside PlayQueued.
    EXPECT_TRUE(anim.IsPlaying("b"));
    EXPECT_FALSE(anim.IsPlaying("a"));
}

TEST_F(AnimationTest, CrossFadeBlendsOverItsLengthThenStopsTheOld) {
    anim.AddClip("idle", 1.0f).SetWrapMode(WrapMode::Loop);
    anim.AddClip("aim", 1.0f).SetWrapMode(WrapMode::Loop);
    anim.Play("idle");
    Frames(5);
    anim.CrossFade("aim", 0.2f);
    Frames(5);  // half-way
    EXPECT_TRUE(anim.IsPlaying("idle"));
    EXPECT_TRUE(anim.IsPlaying("aim"));
    EXPECT_NEAR(anim["aim"].weight(), 0.5f, 0.02f);
    EXPECT_NEAR(anim["idle"].weight() + anim["aim"].weight(), 1.0f, 0.02f);
    // Eleven frames are 0.22 s, just past the fade, so the old clip must be stopped and rewound
    // even though it loops.
    Frames(6);
    EXPECT_FALSE(anim.IsPlaying("idle"));
    EXPECT_EQ(anim["idle"].time(), 0.0f);
    EXPECT_FLOAT_EQ(anim["aim"].weight(), 1.0f);
}

TEST_F(AnimationTest, QueuedCrossFadeBeginsAFadeLengthBeforeTheEnd) {
    anim.AddClip("start", 0.5f);
    anim.AddClip("insert", 0.2f);
    anim.Play("start");
    anim.CrossFadeQueued("insert", 0.1f);
    Frames(19);  // 0.38 s: more than a fade from the end
    EXPECT_FALSE(anim.IsPlaying("insert"));
    Frames(2);  // 0.42 s: inside the last 0.1 s of "start"
    EXPECT_TRUE(anim.IsPlaying("insert"));
    EXPECT_TRUE(anim.IsPlaying("start"));
    // Now at 0.52 s: "start" has ended, while "insert" began near 0.4 s and lasts until about 0.6
    // s.
    Frames(5);
    EXPECT_FALSE(anim.IsPlaying("start"));
    EXPECT_TRUE(anim.IsPlaying("insert"));
}

TEST_F(AnimationTest, WrapModesAtTheEnd) {
    struct Case {
        WrapMode mode;
        bool playing;
        float sampled;
    };
    // At 0.3 s a 0.2 s clip has run one and a half times. Once and Default have stopped and
    // rewound, ClampForever holds the end at 0.2, Loop is 0.1 into its second pass, and PingPong
    // is 0.1 back from the end.
    const Case cases[] = {
        {WrapMode::Once, false, 0.0f}, {WrapMode::Default, false, 0.0f}, {WrapMode::ClampForever, true, 0.2f},
        {WrapMode::Loop, true, 0.1f},  {WrapMode::PingPong, true, 0.1f},
    };
    for (const Case& c : cases) {
        anim.Stop();
        anim.AddClip("clip", 0.2f).SetWrapMode(c.mode);
        anim.Play("clip");
        Frames(15);  // 0.3 s
        EXPECT_EQ(anim.IsPlaying("clip"), c.playing) << static_cast<int>(c.mode);
        EXPECT_NEAR(anim["clip"].sampledTime(), c.sampled, 1e-3f) << static_cast<int>(c.mode);
    }
}

TEST_F(AnimationTest, PlayDoesNotRewindAPlayingClipButRewindDoes) {
    anim.AddClip("fire", 1.0f);
    anim.Play("fire");
    Frames(10);
    anim.Play("fire");
    EXPECT_NEAR(anim["fire"].time(), 0.2f, 1e-4f);
    anim.Rewind("fire");
    EXPECT_EQ(anim["fire"].time(), 0.0f);
    anim["fire"].SetSpeed(2.0f);
    Frames(10);
    // Rewind left the clip playing, so ten frames at double speed give 10 * 0.02 * 2 = 0.4.
    EXPECT_NEAR(anim["fire"].time(), 0.4f, 1e-4f);
}

TEST_F(AnimationTest, TimeFollowsTheTimeScale) {
    anim.AddClip("fire", 1.0f);
    sky::Time::setTimeScale(0.5f);
    anim.Play("fire");
    Frames(10);
    // Ten frames are 0.2 s of unscaled time, halved by the scale.
    EXPECT_NEAR(anim["fire"].time(), 0.1f, 1e-4f);
}

TEST_F(AnimationTest, StopRewindsEverythingAndDropsTheQueue) {
    anim.AddClip("a", 0.1f);
    anim.AddClip("b", 0.1f);
    anim.Play("a");
    anim.PlayQueued("b");
    Frames(2);
    anim.Stop();
    EXPECT_FALSE(anim.isPlaying());
    EXPECT_EQ(anim["a"].time(), 0.0f);
    // Long enough for "a" to have ended had it gone on, so a surviving queue would have started
    // "b" by now.
    Frames(10);
    EXPECT_FALSE(anim.IsPlaying("b"));
}

TEST_F(AnimationTest, UnknownClipWarnsOnceAndDoesNothing) {
    EXPECT_FALSE(anim.Play("missing"));
    EXPECT_FALSE(anim.Play("missing"));
    EXPECT_EQ(anim.PlayQueued("missing"), nullptr);
    // state() answers an unknown name with null, whereas operator[] throws. Of all these lookups
    // just one line reaches the log.
    EXPECT_EQ(anim.state("missing"), nullptr);
    EXPECT_THROW(anim["missing"], std::out_of_range);
    int warnings = 0;
    for (const auto& line : app.log().Lines()) {
        warnings += line.text.find("missing") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(warnings, 1);
}

TEST_F(AnimationTest, DefaultClipPlaysAutomaticallyWhenEnabled) {
    GameObject& other = GameObject::Create("jumper");
    // Inactive while the clip is added and chosen, so that activation is what starts it.
    other.SetActive(false);
    auto& a = other.AddComponent<Animation>();
    a.AddClip("queda_flyn", 1.0f);
    a.SetClip("queda_flyn");
    EXPECT_FALSE(a.isPlaying());
    other.SetActive(true);
    EXPECT_TRUE(a.IsPlaying("queda_flyn"));
}

TEST_F(AnimationTest, AnInstantiatedCopyHasTheClipsButNotTheQueue) {
    anim.AddClip("a", 0.1f);
    anim.AddClip("b", 0.1f);
    anim["a"].SetSpeed(3.0f);
    anim.Play("a");
    anim.PlayQueued("b");
    GameObject& copy = GameObject::Instantiate(object);
    auto* copied = copy.GetComponent<Animation>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetClipCount(), 2);
    // The original also has a queued "b"; two states in the copy mean that nothing was made for
    // the queue, while the changed speed did carry over.
    EXPECT_EQ(copied->states().size(), 2u);
    EXPECT_FLOAT_EQ((*copied)["a"].speed(), 3.0f);
}
