/*
 * Drives small behaviours through the engine's frame loop and checks which hooks run, in what
 * order, and when objects stop existing. Recorder components write their hook calls into a journal
 * shared with the test, while Counter counts updates where a number is enough. Tests clear the
 * journal between phases, so each comparison covers just the calls since the last clear. Time
 * moves only through Frames, which is why deferred effects such as Start and Destroy are checked
 * before and after a call to it.
 */
#include <stdexcept>

#include "EngineFixture.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"

using sky::GameObject;
using Journal = std::vector<std::string>;

namespace {

class Thrower : public sky::Behaviour {
public:
    int updates = 0;
    void Update() override {
        ++updates;
        throw std::runtime_error("boom");
    }
};

class Counter : public sky::Behaviour {
public:
    int updates = 0;
    void Update() override { ++updates; }
};

// The empty override is enough: the traits test asks which hooks a class overrides, not what they
// do.
class OnlyLate : public sky::Behaviour {
public:
    void LateUpdate() override {}
};

}  // namespace

class LifecycleTest : public EngineTest {
protected:
    // Shared ownership lets the test and its recorders use one journal, whichever of them goes
    // first.
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
};

TEST_F(LifecycleTest, HooksRunInTheEngineOrder) {
    GameObject& go = GameObject::Create("a");
    go.AddComponent<Recorder>(journal, "a");
    // Awake and OnEnable run inside AddComponent; Start waits for the first frame.
    EXPECT_EQ(*journal, (Journal{"a.Awake", "a.OnEnable"}));
    journal->clear();
    Frames(1);
    EXPECT_EQ(*journal, (Journal{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    journal->clear();
    sky::Object::Destroy(go);
    EXPECT_TRUE(journal->empty()) << "destruction waits for the end of the frame";
    // The doomed object still gets a full round of frame hooks, and OnDisable and OnDestroy follow
    // after LateUpdate.
    Frames(1);
    EXPECT_EQ(*journal, (Journal{"a.FixedUpdate", "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(LifecycleTest, FieldsSetInsideABatchAreSeenByAwake) {
    // An open batch holds back Awake and OnEnable, so fields set after AddComponent are in place
    // before Awake reads them. EndBatch then runs both at once, without a frame.
    app.world().BeginBatch();
    GameObject& go = GameObject::Create("built");
    go.AddComponent<Recorder>(journal, "r");
    EXPECT_TRUE(journal->empty());
    app.world().EndBatch();
    EXPECT_EQ(*journal, (Journal{"r.Awake", "r.OnEnable"}));
}

TEST_F(LifecycleTest, DeactivatingDisablesTheSubtreeAndReactivatingEnablesIt) {
    GameObject& parent = GameObject::Create("parent");
    GameObject& child = GameObject::Create("child");
    child.transform().SetParent(&parent.transform());
    auto& counter = child.AddComponent<Counter>();
    child.AddComponent<Recorder>(journal, "c");
    Frames(1);
    journal->clear();
    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    // activeSelf is the child's own flag and stays true; activeInHierarchy also depends on the
    // parent. That is why reactivating the parent alone brings the child back.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_EQ(*journal, (Journal{"c.OnDisable"}));
    const int before = counter.updates;
    Frames(3);
    EXPECT_EQ(counter.updates, before);
    journal->clear();
    parent.SetActive(true);
    EXPECT_EQ(*journal, (Journal{"c.OnEnable"})) << "Awake and Start run once only";
}

TEST_F(LifecycleTest, AnObjectCreatedInactiveAwakesWhenFirstActivated) {
    GameObject& go = GameObject::Create("later");
    go.SetActive(false);
    go.AddComponent<Recorder>(journal, "l");
    // Start is held back along with Awake: frames that pass while the object is inactive leave no
    // trace in the journal.
    Frames(2);
    EXPECT_TRUE(journal->empty());
    go.SetActive(true);
    EXPECT_EQ(*journal, (Journal{"l.Awake", "l.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledBehaviourGetsNoFrameCallsAndStartWaitsForEnable) {
    GameObject& go = GameObject::Create("d");
    auto& r = go.AddComponent<Recorder>(journal, "d");
    // Disabled before its first frame, the component has had Awake but not Start. Start stays
    // pending and runs in the first frame after enabling, ahead of the other frame hooks.
    r.SetEnabled(false);
    Frames(2);
    EXPECT_EQ(*journal, (Journal{"d.Awake", "d.OnEnable", "d.OnDisable"}));
    journal->clear();
    r.SetEnabled(true);
    Frames(1);
    EXPECT_EQ(*journal, (Journal{"d.OnEnable", "d.Start", "d.FixedUpdate", "d.Update", "d.LateUpdate"}));
}

TEST_F(LifecycleTest, EveryHandleToADestroyedObjectTestsAsNone) {
    GameObject& go = GameObject::Create("gone");
    auto& counter = go.AddComponent<Counter>();
    sky::Ref<GameObject> a(go);
    sky::Ref<GameObject> b = a;
    sky::Ref<Counter> c(counter);
    sky::Ref<sky::Transform> t(go.transform());
    sky::Object::Destroy(go);
    EXPECT_TRUE(a) << "a deferred destroy keeps the object until the frame ends";
    // The destroy takes the component and the transform along with the object. From here on go and
    // counter must not be used, so the checks go through the Ref handles.
    Frames(1);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_FALSE(c);
    EXPECT_FALSE(t);
    EXPECT_EQ(GameObject::Find("gone"), nullptr);
}

TEST_F(LifecycleTest, DestroyImmediateAndDelayedDestroy) {
    GameObject& now = GameObject::Create("now");
    sky::Ref<GameObject> nowRef(now);
    sky::Object::DestroyImmediate(now);
    EXPECT_FALSE(nowRef);

    GameObject& later = GameObject::Create("later");
    sky::Ref<GameObject> laterRef(later);
    sky::Object::Destroy(later, 0.5f);
    // A frame lasts 0.02 s, so 24 frames stop just short of the 0.5 s delay and the 25th reaches
    // it.
    Frames(24);  // 0.48 s
    EXPECT_TRUE(laterRef);
    Frames(1);
    EXPECT_FALSE(laterRef);
}

TEST_F(LifecycleTest, ComponentsAddedAndRemovedAtRunTime) {
    GameObject& go = GameObject::Create("host");
    auto& counter = go.AddComponent<Counter>();
    Frames(2);
    EXPECT_EQ(counter.updates, 2);
    sky::Ref<Counter> ref(counter);
    // Destroys the component alone. The host lives on, so it can still be asked for a Counter and
    // answers null.
    sky::Object::Destroy(counter);
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(go.GetComponent<Counter>(), nullptr);
    // A transform cannot be removed from its object on its own; the request ends in a log message.
    sky::Object::DestroyImmediate(go.transform());
    EXPECT_TRUE(app.log().Contains("cannot be destroyed"));
}

TEST_F(LifecycleTest, AThrowingBehaviourIsLoggedWithItsObjectAndTheFrameGoesOn) {
    GameObject::Create("bad").AddComponent<Thrower>();
    auto& counter = GameObject::Create("good").AddComponent<Counter>();
    Frames(2);
    // A count of 2 needs both frames to reach the Counter although the Thrower throws in each of
    // them.
    EXPECT_EQ(counter.updates, 2);
    EXPECT_TRUE(app.log().Contains("\"bad\" threw in Update: boom"));
}

TEST_F(LifecycleTest, OnlyOverriddenFrameHooksAreRegistered) {
    EXPECT_EQ(sky::Behaviour::ClassTraits<OnlyLate>(), sky::Traits::kLateUpdate);
    EXPECT_EQ(sky::Behaviour::ClassTraits<Counter>(), sky::Traits::kUpdate);
    // Equality rather than a bit test, so a surplus flag fails too. Recorder also has Awake,
    // OnEnable and Start, yet these add nothing to the mask.
    EXPECT_EQ(sky::Behaviour::ClassTraits<Recorder>(),
              sky::Traits::kUpdate | sky::Traits::kFixedUpdate | sky::Traits::kLateUpdate);
}

TEST_F(LifecycleTest, FindByNameTagAndTypeSeesActiveObjectsOnly) {
    GameObject& a = GameObject::Create("Player");
    a.SetTag("Ground");
    a.AddComponent<Counter>();
    GameObject& b = GameObject::Create("Player");
    b.SetTag("Ground");
    GameObject& hidden = GameObject::Create("Hidden");
    hidden.AddComponent<Counter>();
    hidden.SetActive(false);
    GameObject& child = GameObject::Create("Arm");
    child.transform().SetParent(&a.transform());

    // Two active objects share this name; the one created first is returned.
    EXPECT_EQ(GameObject::Find("Player"), &a);
    EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
    // A slash walks down the hierarchy, here from Player to its child Arm.
    EXPECT_EQ(GameObject::Find("Player/Arm"), &child);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Ground").size(), 2u);
    b.SetActive(false);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Ground").size(), 1u);
    EXPECT_EQ(GameObject::FindObjectsOfType<Counter>().size(), 1u);
    // Passing true also counts components on inactive objects, which adds the one on Hidden.
    EXPECT_EQ(GameObject::FindObjectsOfType<Counter>(true).size(), 2u);
    // Both searches start at the object itself or lead back to it: a finds its own Counter, and
    // child, having none, finds the one on its parent.
    EXPECT_EQ(a.GetComponentInChildren<Counter>(), a.GetComponent<Counter>());
    EXPECT_EQ(child.GetComponentInParent<Counter>(), a.GetComponent<Counter>());
    EXPECT_TRUE(child.IsDescendantOf(a));
    EXPECT_FALSE(a.IsDescendantOf(child));
}
