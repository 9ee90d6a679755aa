/*
 * Exercises the object tree of the engine: poses under a parent, searches by type, name and tag,
 * sibling order, copying and messages by name. The tests share the fixture's App, whose scope
 * makes it current, so the static GameObject calls work on a world that starts afresh for each
 * test. Gun and Receiver are small components that give the searches, the copy and the messages
 * something to act on. Most checks run without stepping a frame, so changes to the tree must be
 * visible as soon as the call returns.
 */
#include <glm/gtc/epsilon.hpp>

#include "EngineFixture.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Transform.h"

using sky::GameObject;
using sky::Vector3;

namespace {

// Compares component by component with an absolute tolerance of 1e-4, since rotations leave small
// rounding errors that an exact comparison would reject. A failure is reported at this helper's
// own line, so the printed vectors are what tells the calls apart.
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, 1e-4f)))
        << a.x << "," << a.y << "," << a.z << " vs " << b.x << "," << b.y << "," << b.z;
}

// Carries two handles and a plain value so that the copy test can tell a remapped handle, an
// untouched handle and a copied field apart. The searches use it merely as a type to look for.
class Gun : public sky::Behaviour {
public:
    sky::Ref<sky::Transform> muzzle;
    sky::Ref<GameObject> outside;
    int damage = 10;
};

// Registering in the constructor ties each text name to a method, which is how SendMessage finds
// it. One operation takes an argument and the other none, so both forms of call are covered.
class Receiver : public sky::Behaviour {
public:
    Receiver() {
        RegisterOperation("Hit", &Receiver::Hit);
        RegisterOperation("Ping", &Receiver::Ping);
    }
    float total = 0;
    int pings = 0;
    void Hit(float amount) { total += amount; }
    void Ping() { ++pings; }
};

}  // namespace

class HierarchyTest : public EngineTest {};

TEST_F(HierarchyTest, ParentingKeepsOrReplacesTheWorldPose) {
    GameObject& parent = GameObject::Create("parent");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    GameObject& kept = GameObject::Create("kept");
    kept.transform().SetPosition({10, 0, 5});
    // With true the world pose stays and the local one is worked out from it. The offset from the
    // parent is (0, 0, 5); undoing the 90 degree turn gives (-5, 0, 0), and dividing by the scale
    // of 2 gives (-2.5, 0, 0).
    kept.transform().SetParent(&parent.transform(), true);
    ExpectNear(kept.transform().position(), {10, 0, 5});
    ExpectNear(kept.transform().localPosition(), {-2.5f, 0, 0});
    ExpectNear(kept.transform().lossyScale(), {1, 1, 1});

    GameObject& local = GameObject::Create("local");
    local.transform().SetLocalPosition({0, 0, 1});
    // With false the local pose stays and the world one follows: one unit of local Z, doubled by
    // the parent's scale, lands two units along X, at 12.
    local.transform().SetParent(&parent.transform(), false);
    ExpectNear(local.transform().localPosition(), {0, 0, 1});
    // +Z of a parent turned 90 degrees about Y is +X.
    ExpectNear(local.transform().position(), {12, 0, 0});

    // A null parent moves the object to the top level. Keeping the world pose means that it must
    // not jump back to its local (0, 0, 1).
    local.transform().SetParent(nullptr, true);
    ExpectNear(local.transform().position(), {12, 0, 0});
    EXPECT_EQ(parent.transform().childCount(), 1);
}

TEST_F(HierarchyTest, DirectionsAndSpaceConversions) {
    GameObject& go = GameObject::Create("t");
    go.transform().SetEulerAngles({0, 90, 0});
    ExpectNear(go.transform().forward(), {1, 0, 0});
    ExpectNear(go.transform().right(), {0, 0, -1});
    ExpectNear(go.transform().up(), {0, 1, 0});
    ExpectNear(go.transform().eulerAngles(), {0, 90, 0});
    ExpectNear(go.transform().InverseTransformDirection({1, 0, 0}), {0, 0, 1});
    // Without a space argument the move follows the object's own axes, so two units of Z become
    // two of world X. The next call names World and moves along world Z instead.
    go.transform().Translate({0, 0, 2});
    ExpectNear(go.transform().position(), {2, 0, 0});
    go.transform().Translate({0, 0, 2}, sky::Space::World);
    ExpectNear(go.transform().position(), {2, 0, 2});
    // The point lies one unit along world Z from the object at (2, 0, 2). The object's right axis
    // is world -Z, so the result is -1 on local X.
    ExpectNear(go.transform().InverseTransformPoint({2, 0, 3}), {-1, 0, 0});
}

TEST_F(HierarchyTest, RotateAroundLookAtAndAnglesReportedInRange) {
    GameObject& go = GameObject::Create("t");
    go.transform().SetPosition({1, 0, 0});
    // The pivot is the origin, so the object swings from +X to -Z as well as turning. The LookAt
    // below starts from that new position.
    go.transform().RotateAround({0, 0, 0}, {0, 1, 0}, 90);
    ExpectNear(go.transform().position(), {0, 0, -1});
    go.transform().LookAt(Vector3{0, 0, 5});
    ExpectNear(go.transform().forward(), {0, 0, 1});
    go.transform().SetEulerAngles({-10, -90, 0});
    // Angles are reported from 0 up to 360, so -10 reads as 350 and -90 as 270.
    ExpectNear(go.transform().eulerAngles(), {350, 270, 0});
    // A turn about world Y adds to the yaw alone, 270 + 30 = 300, and leaves the pitch at 350.
    // About the tilted local Y it would disturb the other angles.
    go.transform().Rotate({0, 30, 0}, sky::Space::World);
    ExpectNear(go.transform().localEulerAngles(), {350, 300, 0});
}

TEST_F(HierarchyTest, SearchesBelowAnObjectSkipInactiveBranchesAndKeepDepthFirstOrder) {
    // root
    //   a          (gun)
    //     a1       (gun, two)
    //   b inactive (gun)
    //     b1       (gun; active itself, inactive in the hierarchy)
    //   c
    //     c1       (gun, destroyed at once)
    //     c2       (gun)
    GameObject& root = GameObject::Create("root");
    // Creates a child with the given number of guns. Parents have to be made before their
    // children, and the order of the calls fixes the sibling order that the searches are checked
    // against.
    const auto node = [](const char* name, GameObject& parent, int guns) -> GameObject& {
        GameObject& go = GameObject::Create(name);
        go.transform().SetParent(&parent.transform(), false);
        for (int i = 0; i < guns; ++i) {
            go.AddComponent<Gun>().damage = i;
        }
        return go;
    };
    GameObject& a = node("a", root, 1);
    GameObject& a1 = node("a1", a, 2);
    GameObject& b = node("b", root, 1);
    GameObject& b1 = node("b1", b, 1);
    GameObject& c = node("c", root, 0);
    GameObject& c1 = node("c1", c, 1);
    GameObject& c2 = node("c2", c, 1);
    // Only b's own flag changes. b1 drops out of the default searches because it inherits the
    // inactive state.
    b.SetActive(false);
    // Immediate destruction is needed here because no frame is stepped before the searches, and c1
    // must be missing from them even when inactive objects are included.
    sky::Object::DestroyImmediate(c1);

    // Maps each gun to its object's name, so an object with two guns appears twice and the
    // expected lists show both order and count.
    const auto owners = [](const std::vector<Gun*>& guns) {
        std::vector<std::string> names;
        for (const Gun* gun : guns) {
            names.push_back(gun->gameObject().name());
        }
        return names;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(owners(root.GetComponentsInChildren<Gun>()), (Names{"a", "a1", "a1", "c2"}));
    EXPECT_EQ(owners(root.GetComponentsInChildren<Gun>(true)), (Names{"a", "a1", "a1", "b", "b1", "c2"}));
    // The object that the search starts from gets the same activity test as those below it, so
    // starting inside an inactive branch finds nothing by default.
    EXPECT_TRUE(b1.GetComponentsInChildren<Gun>().empty());
    EXPECT_EQ(owners(b1.GetComponentsInChildren<Gun>(true)), (Names{"b1"}));
    // c has no gun of its own and c1 is gone, so the search has to go on to the next child.
    EXPECT_EQ(c.GetComponentInChildren<Gun>(), c2.GetComponent<Gun>());
    EXPECT_EQ(b.GetComponentInChildren<Gun>(), nullptr);
    EXPECT_EQ(b.GetComponentInChildren<Gun>(true), b.GetComponent<Gun>());
    // Switching off a hides a1 too, which moves the first match under root from a to c2.
    a.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Gun>(), c2.GetComponent<Gun>());
    EXPECT_EQ(a1.GetComponentInChildren<Gun>(), nullptr);
    EXPECT_EQ(owners(GameObject::FindObjectsOfType<Gun>()), (Names{"c2"}));
}

TEST_F(HierarchyTest, FindsByNameAndTagFollowRenamesAndKeepTheOldestFirst) {
    GameObject& first = GameObject::Create("crate");
    GameObject& second = GameObject::Create("box");
    GameObject& third = GameObject::Create("crate");
    EXPECT_EQ(GameObject::Find("crate"), &first);
    // A renamed object takes its place among the others by age, not at the end.
    first.SetName("old crate");
    second.SetName("crate");
    // second was named "crate" after third but was created before it, so age decides and not the
    // time of the rename.
    EXPECT_EQ(GameObject::Find("crate"), &second);
    EXPECT_EQ(GameObject::Find("old crate"), &first);
    EXPECT_EQ(GameObject::Find("box"), nullptr);
    second.SetActive(false);
    EXPECT_EQ(GameObject::Find("crate"), &third);
    // Including inactive objects does not make them equal: the active third wins over the older
    // but inactive second. Age decides again once neither is active, as the next check shows.
    EXPECT_EQ(app.world().Find("crate", true), &third);
    third.SetActive(false);
    EXPECT_EQ(app.world().Find("crate", true), &second);
    sky::Object::DestroyImmediate(second);
    EXPECT_EQ(app.world().Find("crate", true), &third);

    third.SetActive(true);
    third.SetTag("Loot");
    first.SetTag("Loot");
    // The tag went to third first, yet first is returned, so tag searches also go by age.
    EXPECT_EQ(GameObject::FindWithTag("Loot"), &first);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Loot"), (std::vector<GameObject*>{&first, &third}));
    first.SetTag("Untagged");
    EXPECT_EQ(GameObject::FindWithTag("Loot"), &third);
    // "Untagged" can be searched like any other tag. An object given another tag must leave its
    // old group, or the previous check would still find first.
    EXPECT_EQ(GameObject::FindWithTag("Untagged"), &first);
    sky::Object::DestroyImmediate(third);
    EXPECT_EQ(GameObject::FindWithTag("Loot"), nullptr);
}

TEST_F(HierarchyTest, FindingObjectsOfATypeKeepsCreationOrderAsComponentsComeAndGo) {
    GameObject& old = GameObject::Create("old");
    GameObject& middle = GameObject::Create("middle");
    middle.AddComponent<Gun>();
    const auto owners = [](bool includeInactive) {
        std::vector<std::string> names;
        for (const Gun* gun : GameObject::FindObjectsOfType<Gun>(includeInactive)) {
            names.push_back(gun->gameObject().name());
        }
        return names;
    };
    using Names = std::vector<std::string>;
    // This search runs before more guns are added, so anything the world remembers from it has to
    // be kept up to date by the later additions and removals.
    EXPECT_EQ(owners(false), (Names{"middle"}));
    // After the first search: a gun on the oldest object comes first, a new object's last.
    GameObject& young = GameObject::Create("young");
    young.AddComponent<Gun>();
    old.AddComponent<Gun>();
    old.AddComponent<Gun>();
    // Order follows the age of the owning object and not that of the component: old got its guns
    // last but comes first, once for each gun.
    EXPECT_EQ(owners(false), (Names{"old", "old", "middle", "young"}));
    EXPECT_EQ(GameObject::FindObjectOfType<Gun>(), old.GetComponent<Gun>());

    middle.SetActive(false);
    EXPECT_EQ(owners(false), (Names{"old", "old", "young"}));
    EXPECT_EQ(owners(true), (Names{"old", "old", "middle", "young"}));
    // This removes one of the two guns and leaves the object, whereas the next line takes a whole
    // object with its gun.
    sky::Object::DestroyImmediate(*old.GetComponent<Gun>());
    sky::Object::DestroyImmediate(young);
    EXPECT_EQ(owners(true), (Names{"old", "middle"}));
    // The list must read the same after a frame, so end-of-frame work may neither restore a
    // destroyed gun nor drop a living one.
    Frames(1);
    EXPECT_EQ(owners(true), (Names{"old", "middle"}));
    EXPECT_EQ(GameObject::FindObjectOfType<Receiver>(), nullptr);
}

TEST_F(HierarchyTest, ChildrenByNameIndexAndSiblingOrder) {
    GameObject& root = GameObject::Create("root");
    std::vector<GameObject*> kids;
    for (const char* name : {"a", "b", "c"}) {
        kids.push_back(&GameObject::Create(name));
        kids.back()->transform().SetParent(&root.transform());
    }
    EXPECT_EQ(root.transform().childCount(), 3);
    EXPECT_EQ(root.transform().GetChild(1), &kids[1]->transform());
    // An index past the last child gives null, so callers can probe without checking childCount
    // first.
    EXPECT_EQ(root.transform().GetChild(3), nullptr);
    EXPECT_EQ(root.transform().Find("c"), &kids[2]->transform());
    // The order becomes c, a, b, which pushes a from index 0 to 1.
    kids[2]->transform().SetAsFirstSibling();
    EXPECT_EQ(kids[2]->transform().GetSiblingIndex(), 0);
    EXPECT_EQ(kids[0]->transform().GetSiblingIndex(), 1);
    kids[0]->transform().SetParent(&kids[1]->transform());
    // A slash in the name steps down a level, so this looks for b under root and then a under b.
    EXPECT_EQ(root.transform().Find("b/a"), &kids[0]->transform());
    EXPECT_TRUE(kids[0]->IsDescendantOf(root));
    // a is already below b, so this call would close a loop. It has to leave the tree as it was,
    // with b still under root.
    kids[1]->transform().SetParent(&kids[0]->transform());
    EXPECT_EQ(kids[1]->transform().parent(), &root.transform()) << "a cycle is refused";
    // Detaching frees the direct children only. a stays below b, so whole branches survive.
    root.transform().DetachChildren();
    EXPECT_EQ(root.transform().childCount(), 0);
    EXPECT_EQ(kids[0]->transform().parent(), &kids[1]->transform());
}

TEST_F(HierarchyTest, ACopyIsNamedCloneAndItsHandlesNameItsOwnParts) {
    GameObject& other = GameObject::Create("other");
    GameObject& gun = GameObject::Create("Gun");
    GameObject& muzzle = GameObject::Create("Muzzle");
    muzzle.transform().SetParent(&gun.transform());
    muzzle.transform().SetLocalPosition({0, 0, 1});
    auto& g = gun.AddComponent<Gun>();
    g.muzzle = muzzle.transform();
    g.outside = other;
    g.damage = 33;
    gun.transform().SetPosition({5, 0, 0});

    // The position and rotation given here replace those of the original, which stands at (5, 0,
    // 0). Children keep their local pose, so the muzzle ends at (0, 1, 0) + (0, 0, 1) = (0, 1, 1).
    GameObject& copy = GameObject::Instantiate(gun, {0, 1, 0}, sky::Quat::Identity());
    EXPECT_EQ(copy.name(), "Gun(Clone)");
    // The suffix goes on the root of the copy alone; children keep their names, so paths below the
    // root still resolve.
    EXPECT_EQ(copy.transform().GetChild(0)->gameObject().name(), "Muzzle");
    const Gun* cg = copy.GetComponent<Gun>();
    ASSERT_NE(cg, nullptr);
    EXPECT_EQ(cg->damage, 33);
    EXPECT_EQ(cg->muzzle.get(), copy.transform().GetChild(0))
        << "a handle inside the copied hierarchy moves to the copy";
    EXPECT_EQ(cg->outside.get(), &other) << "a handle outside it stays";
    ExpectNear(cg->muzzle->position(), {0, 1, 1});
    // The suffix is appended to whatever name the source has, so a copy of a copy carries it
    // twice.
    GameObject& second = GameObject::Instantiate(copy);
    EXPECT_EQ(second.name(), "Gun(Clone)(Clone)");
}

TEST_F(HierarchyTest, MessagesReachRegisteredOperationsOnTheObjectAndUpwards) {
    GameObject& body = GameObject::Create("body");
    GameObject& arm = GameObject::Create("arm");
    arm.transform().SetParent(&body.transform());
    auto& onBody = body.AddComponent<Receiver>();
    auto& onArm = arm.AddComponent<Receiver>();
    // A plain message stays on the object it is sent to, so the parent's total remains 0.
    arm.SendMessage("Hit", 5.0f);
    EXPECT_FLOAT_EQ(onArm.total, 5.0f);
    EXPECT_FLOAT_EQ(onBody.total, 0.0f);
    // The upward form starts with the object itself and then goes to its ancestors: arm reaches 5
    // + 2 = 7 and body gets 2.
    arm.SendMessageUpwards("Hit", 2.0f);
    EXPECT_FLOAT_EQ(onArm.total, 7.0f);
    EXPECT_FLOAT_EQ(onBody.total, 2.0f);
    body.SendMessage("Ping");
    EXPECT_EQ(onBody.pings, 1);
    body.SendMessage("Nothing");
    EXPECT_TRUE(app.log().Contains("message \"Nothing\" sent to \"body\" has no receiver"));
    // Clears the warning just checked, so the empty log below speaks for the last message alone.
    app.log().ClearRecord();
    body.SendMessage("Nothing", {}, sky::SendMessageOptions::DontRequireReceiver);
    EXPECT_TRUE(app.log().Lines().empty());
}
