/*
 * Checks the enter and exit events of trigger contacts in two ways. The table test builds each
 * case's pair of objects in an App of its own, puts a ContactLog on both, steps the frames while
 * the case's drive moves things, and expects one enter and one exit on either side.
 * TriggerLifeTest instead starts with a ball already inside a zone, so the zone has counted one
 * enter before a test begins. Its tests then switch off, destroy or alter one side, or send
 * another ball in, and compare the counts with that start.
 */
#include <functional>
#include <stdexcept>

#include "engine/physics/PhysicsFixture.h"

using namespace sky;

namespace {

// Each case builds a scene of two objects, `a` and `b`, that touch once and part again.
struct TriggerCase {
    const char* name;
    // Must run while the case's App scope is open, since it creates objects. The first of the pair
    // becomes `a` and the second `b`, in drive as well.
    std::function<std::pair<GameObject*, GameObject*>()> build;
    // Called before each frame; may move things.
    std::function<void(int frame, GameObject& a, GameObject& b)> drive;
    // Enter and exit must both happen within this many steps of 0.02 s, so 100 frames is two
    // seconds of simulation.
    int frames;
    // The contact holds at least until this frame (a resting body inside a zone stays inside).
    int holdsUntil = 0;
};

// A 40 x 40 static floor whose top is at y = 0.
void Ground() {
    GameObject& ground = GameObject::Create("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().SetSize({40, 1, 40});
}

// A unit box with a body.
GameObject& Crate(const Vector3& position) {
    GameObject& crate = GameObject::Create("crate");
    crate.transform().SetPosition(position);
    crate.AddComponent<BoxCollider>();
    crate.AddComponent<Rigidbody>();
    return crate;
}

// Returns only descriptions. No object exists until a case's build is called, which lets each
// scene be created inside its own App.
std::vector<TriggerCase> Cases() {
    return {
        {"a body falls through a static zone",
         [] {
             GameObject& zone = GameObject::Create("zone");
             // The zone spans heights 1.5 to 2.5, so the ball of radius 0.25 enters with its
             // centre at 2.75 and has left below 1.25.
             zone.transform().SetPosition({0, 2, 0});
             zone.AddComponent<BoxCollider>().SetSize({4, 1, 4});
             zone.GetComponent<BoxCollider>()->SetIsTrigger(true);
             GameObject& ball = GameObject::Create("ball");
             ball.transform().SetPosition({0, 5, 0});
             ball.AddComponent<SphereCollider>().SetRadius(0.25f);
             ball.AddComponent<Rigidbody>();
             return std::make_pair(&zone, &ball);
         },
         nullptr, 100},
        {"a character controller walks through a zone",
         [] {
             Ground();
             GameObject& zone = GameObject::Create("zone");
             // The zone covers z from 4 to 6. At 0.1 a frame the walker can cover 12 units in 120
             // frames, enough to pass the far side, and the small downward part of each move keeps
             // it on the floor.
             zone.transform().SetPosition({0, 1, 5});
             auto& box = zone.AddComponent<BoxCollider>();
             box.SetSize({4, 2, 2});
             box.SetIsTrigger(true);
             GameObject& walker = GameObject::Create("walker");
             walker.transform().SetPosition({0, 1.01f, 0});
             walker.AddComponent<CharacterController>();
             return std::make_pair(&zone, &walker);
         },
         [](int, GameObject&, GameObject& walker) {
             walker.GetComponent<CharacterController>()->Move({0, -0.1f, 0.1f});
         },
         120},
        {"a trigger on a falling body meets static ground",
         [] {
             // Here the trigger is on the moving side and the slab is solid. A trigger is not held
             // up by what it touches, so the sphere sinks through and leaves below the slab, which
             // is what yields the exit.
             GameObject& slab = GameObject::Create("Ground");
             slab.transform().SetPosition({0, 0, 0});
             slab.AddComponent<BoxCollider>().SetSize({10, 0.5f, 10});
             GameObject& faller = GameObject::Create("faller");
             faller.transform().SetPosition({0, 4, 0});
             auto& sensor = faller.AddComponent<SphereCollider>();
             sensor.SetRadius(0.3f);
             sensor.SetIsTrigger(true);
             faller.AddComponent<Rigidbody>();
             return std::make_pair(&slab, &faller);
         },
         nullptr, 100},
        {"a trigger on a body passes a static trigger",
         [] {
             GameObject& zone = GameObject::Create("zone");
             zone.transform().SetPosition({0, 2, 0});
             auto& box = zone.AddComponent<BoxCollider>();
             box.SetSize({4, 1, 4});
             box.SetIsTrigger(true);
             GameObject& carried = GameObject::Create("flag");
             carried.transform().SetPosition({0, 5, 0});
             auto& sensor = carried.AddComponent<SphereCollider>();
             sensor.SetIsTrigger(true);
             sensor.SetRadius(0.25f);
             // Kinematic, so gravity does not move it and drive alone sets its height. It overlaps
             // the zone from 2.75 down to 1.25, which is about frames 45 to 75.
             carried.AddComponent<Rigidbody>().SetIsKinematic(true);
             return std::make_pair(&zone, &carried);
         },
         [](int frame, GameObject&, GameObject& flag) {
             // Carried down through the zone by code.
             flag.transform().SetPosition({0, 5.0f - 0.05f * static_cast<float>(frame), 0});
         },
         120},
        {"a shrinking zone leaves a sleeping body",
         [] {
             Ground();
             GameObject& zone = GameObject::Create("zone");
             zone.transform().SetPosition({0, 0, 0});
             auto& sphere = zone.AddComponent<SphereCollider>();
             sphere.SetRadius(10.0f);
             sphere.SetIsTrigger(true);
             return std::make_pair(&zone, &Crate({5, 0.5f, 0}));
         },
         [](int frame, GameObject& zone, GameObject& crate) {
             // A failed ASSERT in here returns from this lambda only, and the loop in the test
             // goes on stepping.
             if (frame == 150) {
                 // By now the crate has come to rest and fallen asleep.
                 ASSERT_TRUE(crate.GetComponent<Rigidbody>()->IsSleeping());
             }
             if (frame > 150) {
                 // The crate's near face is at x = 4.5, so the sphere of radius 10 lets go at
                 // scale 0.45, about frame 205. At frame 200 the scale is 0.5 and the radius 5,
                 // which still reaches the crate, hence the holdsUntil of 200. The scale stops at
                 // 0.1 so that it never reaches zero.
                 const float scale = std::max(0.1f, 1.0f - 0.01f * static_cast<float>(frame - 150));
                 zone.transform().SetLocalScale(Vector3(scale));
             }
             // The exit has to be reported without waking the crate, so it must still be asleep on
             // the last frame.
             if (frame == 299) {
                 EXPECT_TRUE(crate.GetComponent<Rigidbody>()->IsSleeping());
             }
         },
         300, 200},
        {"a zone moved away from a sleeping body",
         [] {
             Ground();
             GameObject& zone = GameObject::Create("zone");
             auto& box = zone.AddComponent<BoxCollider>();
             box.SetSize({3, 3, 3});
             box.SetIsTrigger(true);
             return std::make_pair(&zone, &Crate({0, 0.5f, 0}));
         },
         [](int frame, GameObject& zone, GameObject& crate) {
             if (frame == 150) {
                 ASSERT_TRUE(crate.GetComponent<Rigidbody>()->IsSleeping());
             }
             if (frame > 150) {
                 // The zone's trailing face starts at x = -1.5 and must pass the crate's face at
                 // 0.5, a shift of 2 or 40 moves, reached about frame 190. By frame 169, the last
                 // one checked by holdsUntil, it has moved only 0.95.
                 zone.transform().Translate({0.05f, 0, 0});
             }
         },
         300, 170},
    };
}

}  // namespace

TEST(TriggerTable, EachCaseGivesOneEnterAndOneExitToBothSides) {
    for (const TriggerCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        App::Options options;
        options.consoleLog = false;
        // A new App for each case keeps the scenes apart. Driver, scope and app are destroyed in
        // the reverse of this order at the end of each pass.
        App app(options);
        const App::Scope scope(app);
        HeadlessDriver driver(app, 0.02);
        auto [a, b] = c.build();
        // The logs are added before the first Step, so a contact that exists from the start, as
        // with the two crates, is still counted.
        auto& logA = a->AddComponent<ContactLog>();
        auto& logB = b->AddComponent<ContactLog>();
        bool entered = false;
        for (int frame = 0; frame < c.frames; ++frame) {
            // Cases without motion pass nullptr, which makes an empty std::function, and calling
            // one would throw.
            if (c.drive) {
                c.drive(frame, *a, *b);
            }
            driver.Step();
            entered = entered || logA.triggerEnters > 0;
            // The exit never comes before the enter, nor while the contact still holds.
            ASSERT_LE(logA.triggerExits, logA.triggerEnters);
            // With the default of 0 this never applies. With 200, frames 0 to 199 must pass
            // without an exit.
            if (frame < c.holdsUntil) {
                ASSERT_EQ(logB.triggerExits, 0) << "frame " << frame;
            }
        }
        EXPECT_TRUE(entered);
        EXPECT_EQ(logA.triggerEnters, 1);
        EXPECT_EQ(logA.triggerExits, 1);
        EXPECT_EQ(logB.triggerEnters, 1);
        EXPECT_EQ(logB.triggerExits, 1);
        ASSERT_FALSE(logA.journal.empty());
        // The counts do not say who was met, so the first entry of one log and the last of the
        // other are checked for the partner's name.
        EXPECT_EQ(logA.journal.front(), "TriggerEnter " + b->name());
        EXPECT_EQ(logB.journal.back(), "TriggerExit " + a->name());
        EXPECT_EQ(logA.collisionEnters, 0);
    }
}

// Starts each test with a ball inside a zone that covers heights 0 to 2, and with that contact
// already reported. The pointers are borrowed from the scene and dangle once a test destroys the
// object behind them.
class TriggerLifeTest : public PhysicsTest {
protected:
    void SetUp() override {
        Ground();
        zone = &StaticBox("zone", {0, 1, 0}, {4, 2, 4}, true);
        zoneLog = &zone->AddComponent<ContactLog>();
        ball = &Ball("ball", {0, 0.5f, 0});
        ballLog = &ball->AddComponent<ContactLog>();
        Frames(5);
        // Later counts build on this one: a zone count of 2 means one fresh enter. If this fails,
        // GoogleTest skips the test body.
        ASSERT_EQ(zoneLog->triggerEnters, 1);
    }

    GameObject* zone = nullptr;
    GameObject* ball = nullptr;
    ContactLog* zoneLog = nullptr;
    ContactLog* ballLog = nullptr;
};

// Deactivating an object inside a trigger sends no exit (as the engine the game was designed for does);
// coming back inside gives a fresh enter.
TEST_F(TriggerLifeTest, DeactivatingInsideSendsNoExitAndReactivatingEntersAgain) {
    ball->SetActive(false);
    Frames(5);
    EXPECT_EQ(zoneLog->triggerExits, 0);
    EXPECT_EQ(ballLog->triggerExits, 0);
    ball->SetActive(true);
    Frames(5);
    EXPECT_EQ(zoneLog->triggerEnters, 2);
    EXPECT_EQ(zoneLog->triggerExits, 0);
}

TEST_F(TriggerLifeTest, DestroyingInsideSendsNoExit) {
    // The log goes with its object, so from here on only the zone's log may be read.
    Object::Destroy(*ball);
    Frames(5);
    EXPECT_EQ(zoneLog->triggerExits, 0);
    // The zone keeps working for newcomers.
    GameObject& other = Ball("other", {1, 0.5f, 1});
    Frames(5);
    EXPECT_EQ(zoneLog->triggerEnters, 2);
    Object::Destroy(other);
    Frames(2);
}

TEST_F(TriggerLifeTest, DisablingTheZoneSendsNoExitAndTurningItIntoASolidEndsTheContact) {
    auto* box = zone->GetComponent<BoxCollider>();
    // Like deactivation, this drops the contact without an exit, and so enabling the box again
    // reports a second enter.
    box->SetEnabled(false);
    Frames(3);
    EXPECT_EQ(ballLog->triggerExits, 0);
    box->SetEnabled(true);
    Frames(3);
    EXPECT_EQ(ballLog->triggerEnters, 2);
    // A trigger flag cleared at run time: the pair stops being a trigger contact, which is an exit.
    box->SetIsTrigger(false);
    Frames(3);
    EXPECT_EQ(ballLog->triggerExits, 1);
}

TEST_F(TriggerLifeTest, ACallbackThatDestroysItsOwnObjectIsSafe) {
    class SelfDestruct : public Behaviour {
    public:
        // Removes the object while its own enter event is still being handled. The zone must get
        // its side of the event all the same, which the count of 2 confirms.
        void OnTriggerEnter(Collider&) override { Object::DestroyImmediate(gameObject()); }
    };
    // Starts above the zone's top at height 2 so that it falls in, and off to the side so that it
    // misses the ball resting at the centre.
    GameObject& bomb = Ball("bomb", {-1, 3, -1});
    bomb.AddComponent<SelfDestruct>();
    Frames(60);
    EXPECT_EQ(GameObject::Find("bomb"), nullptr);
    EXPECT_EQ(zoneLog->triggerEnters, 2);
}

TEST_F(TriggerLifeTest, AThrowingHandlerIsLoggedAndOthersStillHear) {
    class Thrower : public Behaviour {
    public:
        void OnTriggerEnter(Collider&) override { throw std::runtime_error("bad handler"); }
    };
    GameObject& other = Ball("thrower", {1, 3, 1});
    other.AddComponent<Thrower>();
    // On the same object as Thrower and added after it, so its count shows that the exception does
    // not keep the event from the object's other components. The zone's count shows the same for
    // the other side.
    auto& log = other.AddComponent<ContactLog>();
    Frames(60);
    EXPECT_EQ(log.triggerEnters, 1);
    EXPECT_EQ(zoneLog->triggerEnters, 2);
}
