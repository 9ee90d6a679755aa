/*
 * Drives zk_UpdateManager and the behaviours that register with it. A behaviour goes into the list
 * of each phase it overrides, fixed, regular or late, and the manager walks these lists as frames
 * are stepped. Pulse overrides all three phases and writes its label and the phase to a journal
 * shared through the fixture, so journal lines show the order of dispatch, while the manager's
 * arrays and counts show who is registered.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/zk_PulseBehaviour.h"
#include "core/zk_UpdateManager.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/Logger.h"

using sky::GameObject;
using Journal = std::vector<std::string>;

namespace {

// Overrides a single phase, which makes it visible that registration leaves the other two lists
// alone.
class LateOnly : public zk_PulseBehaviour {
public:
    void OnLateUpdate() override {}
};

class Pulse : public zk_PulseBehaviour {
public:
    // Empty until the creator assigns it, which must happen before the next dispatch, as the
    // updates write through it without a check.
    std::shared_ptr<Journal> journal;
    std::string label;
    // Work some tests make a behaviour do from its own update.
    std::function<void()> onUpdate;
    void OnUpdate() override {
        journal->push_back(label + ".OnUpdate");
        if (onUpdate) {
            onUpdate();
        }
    }
    void OnFixedUpdate() override { journal->push_back(label + ".OnFixedUpdate"); }
    void OnLateUpdate() override { journal->push_back(label + ".OnLateUpdate"); }
};

// Finds a behaviour by address in one of the manager's lists and gives its position, or -1 when it
// is absent.
int IndexOf(const std::vector<sky::Ref<zk_PulseBehaviour>>& list, const zk_PulseBehaviour& b) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == &b) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace

class UpdateManagerTest : public ::testing::Test {
protected:
    // Options is static because it runs before the members exist. The scope has to be in place
    // before the body creates the manager, and the manager before the behaviours, which register
    // as they are added.
    UpdateManagerTest() : app(Options()), scope(app), driver(app, 0.02) {
        manager = &GameObject::Create("UpdateManager").AddComponent<zk_UpdateManager>();
    }
    static sky::App::Options Options() {
        sky::App::Options o;
        o.consoleLog = false;
        return o;
    }
    Pulse& Make(const std::string& label) {
        auto& p = GameObject::Create(label).AddComponent<Pulse>();
        p.journal = journal;
        p.label = label;
        return p;
    }

    sky::App app;
    sky::App::Scope scope;
    sky::HeadlessDriver driver;
    zk_UpdateManager* manager = nullptr;
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
};

TEST_F(UpdateManagerTest, ABehaviourGoesOnlyIntoTheListsOfThePhasesItOverrides) {
    auto& late = GameObject::Create("late").AddComponent<LateOnly>();
    EXPECT_TRUE(late.isRegister);
    EXPECT_EQ(manager->regularUpdateArrayCount, 0);
    EXPECT_EQ(manager->fixedUpdateArrayCount, 0);
    EXPECT_EQ(manager->lateUpdateArrayCount, 1);
    // A behaviour that overrides no phase joins no list, so the total stays at the 1 that LateOnly
    // brought.
    GameObject::Create("plain").AddComponent<zk_PulseBehaviour>();
    EXPECT_EQ(
        manager->regularUpdateArrayCount + manager->fixedUpdateArrayCount + manager->lateUpdateArrayCount, 1);
}

TEST_F(UpdateManagerTest, NothingIsDispatchedInTheFrameThatCreatedTheManager) {
    // The fixture made this manager before the frame began, so the very first step already
    // dispatches, in the order fixed, regular, late.
    Make("a");
    driver.Step();
    EXPECT_TRUE(manager->Initializate);
    EXPECT_EQ(*journal, (Journal{"a.OnFixedUpdate", "a.OnUpdate", "a.OnLateUpdate"}));

    // A manager made during a frame, as a scene built at run time would be.
    sky::App other(Options());
    Journal seen;
    {
        // Puts the maker object into the second App instead of the fixture's.
        const sky::App::Scope s(other);
        // Creates the manager and a Pulse from within its own Update; `made` limits that to the
        // first frame.
        struct Maker : sky::Behaviour {
            std::shared_ptr<Journal> journal;
            bool made = false;
            void Update() override {
                if (made) {
                    return;
                }
                made = true;
                GameObject::Create("UpdateManager").AddComponent<zk_UpdateManager>();
                auto& p = GameObject::Create("p").AddComponent<Pulse>();
                p.journal = journal;
                p.label = "p";
            }
        };
        GameObject::Create("maker").AddComponent<Maker>().journal = journal;
    }
    // p writes to the fixture's journal too, so the lines left there by a are cleared first.
    journal->clear();
    other.Step(0.02);
    EXPECT_TRUE(journal->empty()) << "created in this frame: no late dispatch yet";
    other.Step(0.02);
    EXPECT_EQ(*journal, (Journal{"p.OnFixedUpdate", "p.OnUpdate", "p.OnLateUpdate"}));
}

TEST_F(UpdateManagerTest, DisablingRemovesEverywhereAndEnablingAppendsAtTheEnd) {
    Pulse& a = Make("a");
    Pulse& b = Make("b");
    a.SetEnabled(false);
    EXPECT_FALSE(a.isRegister);
    EXPECT_EQ(IndexOf(manager->regularArray, a), -1);
    EXPECT_EQ(IndexOf(manager->fixedArray, a), -1);
    EXPECT_EQ(IndexOf(manager->lateArray, a), -1);
    // c joins while a is out, so a comes back behind it and the order goes from a, b to b, c, a.
    Pulse& c = Make("c");
    a.SetEnabled(true);
    EXPECT_EQ(IndexOf(manager->regularArray, b), 0);
    EXPECT_EQ(IndexOf(manager->regularArray, c), 1);
    EXPECT_EQ(IndexOf(manager->regularArray, a), 2);
    EXPECT_EQ(manager->regularUpdateArrayCount, 3);
    // Deactivating the object takes its behaviour out of the lists just as disabling the component
    // does, here from 3 down to 2.
    a.gameObject().SetActive(false);
    EXPECT_EQ(manager->regularUpdateArrayCount, 2);
}

TEST_F(UpdateManagerTest, ListsChangedDuringADispatchFollowTheReReadRule) {
    driver.Step();
    Pulse& a = Make("a");
    Pulse& b = Make("b");
    Pulse& c = Make("c");
    // a disables itself: b moves down to index 0, below the walk, and is skipped for this pass.
    a.onUpdate = [&a] { a.SetEnabled(false); };
    // c registers a newcomer, which the same pass still reaches.
    c.onUpdate = [this, &c] {
        c.onUpdate = nullptr;
        Make("d");
    };
    journal->clear();
    driver.Step();
    // The journal mixes the three phases, and the walk under test is that of OnUpdate alone.
    Journal updates;
    for (const auto& line : *journal) {
        if (line.ends_with(".OnUpdate")) {
            updates.push_back(line);
        }
    }
    // Traced by index: 0 runs a and leaves b, c; 1 runs c and leaves b, c, d; 2 runs d. The walk
    // can reach d because it looks at the current length after each call.
    EXPECT_EQ(updates, (Journal{"a.OnUpdate", "c.OnUpdate", "d.OnUpdate"}));
    (void)b;
}

TEST_F(UpdateManagerTest, RemoveAndDestroyAndTheManagersOwnDestruction) {
    Pulse& a = Make("a");
    // Taken before the removal, because `a` must not be touched once its object is destroyed; the
    // Ref turns false when that has happened.
    sky::Ref<GameObject> object(a.gameObject());
    zk_UpdateManager::RemoveSpecificItemAndDestroyIt(a);
    EXPECT_EQ(manager->regularUpdateArrayCount, 0);
    // The list entry is gone at once, but the object is checked after a full step.
    driver.Step();
    EXPECT_FALSE(object);

    Make("b");
    // b is still registered at this point, and instance must not go on pointing at the destroyed
    // manager.
    sky::Object::DestroyImmediate(manager->gameObject());
    EXPECT_EQ(zk_UpdateManager::instance(), nullptr);
    Pulse& late = Make("late");  // no manager now: a scene set-up error, reported, nothing breaks
    EXPECT_TRUE(app.log().Contains("has no zk_UpdateManager"));
    // With no manager there is no list to leave, and disabling has to cope with that.
    late.SetEnabled(false);
    driver.Step();
}

TEST_F(UpdateManagerTest, AThrowingBehaviourDoesNotStopTheOthers) {
    driver.Step();
    Pulse& a = Make("a");
    Make("b");
    // a is registered ahead of b, so b's line can appear only if the walk goes on after the
    // exception.
    a.onUpdate = [] { throw std::runtime_error("bad"); };
    journal->clear();
    driver.Step();
    EXPECT_NE(std::find(journal->begin(), journal->end(), "b.OnUpdate"), journal->end());
    EXPECT_TRUE(app.log().Contains("threw in OnUpdate: bad"));
}
