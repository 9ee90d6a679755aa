/*
 * Checks a character body from the outside: each test builds one under a fresh object, changes it
 * through the model and reads the result back from the object tree. Bones and slots are judged by
 * transforms and parents, worn pieces by child counts and handles, and colours by counting the
 * renderers that wear them. Detaching shows at once, but freeing a destroyed object takes a frame,
 * so those checks step the engine first.
 */
#include <string>

#include <nlohmann/json.hpp>

#include "charkit/CharacterModel.h"
#include "engine/EngineFixture.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vectors.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/MeshRenderer.h"

using sky::CharacterColors;
using sky::CharacterModel;
using sky::CharacterPaint;
using sky::CharacterSlot;
using sky::GameObject;
using sky::HumanBodyBones;
using sky::Vector3;

namespace {

bool Near(const Vector3& a, const Vector3& b, float tolerance = 1e-3f) {
    return sky::Vec3::Distance(a, b) <= tolerance;
}

// Hidden objects are counted too, because the search is asked for inactive ones. Colours are
// compared exactly and without alpha, which works because the tests look for the very values that
// were painted. Two regions painted alike would be counted together.
int RenderersPainted(GameObject& root, const sky::Color& color) {
    int count = 0;
    for (sky::MeshRenderer* r : root.GetComponentsInChildren<sky::MeshRenderer>(true)) {
        const sky::Color c = r->sharedMaterial()->color();
        if (c.r == color.r && c.g == color.g && c.b == color.b) {
            ++count;
        }
    }
    return count;
}

}  // namespace

// GoogleTest makes a new fixture for each test, so no test sees another's pieces or colours. The
// members are initialised in the order written, and root has to come first because the model is
// built from it.
class CharacterModelTest : public EngineTest {
protected:
    GameObject& root = GameObject::Create("Player");
    CharacterModel& model = CharacterModel::Build(root);
};

TEST_F(CharacterModelTest, BuildsAJointedBodyOnTheRigWithItsSlots) {
    for (const HumanBodyBones bone : sky::HumanoidRig::kBones) {
        ASSERT_NE(model.bone(bone), nullptr) << sky::HumanoidRig::BoneName(bone);
        EXPECT_FALSE(model.bone(bone)->gameObject().GetComponentsInChildren<sky::MeshRenderer>().empty());
    }
    for (const CharacterSlot slot : CharacterModel::kSlots) {
        ASSERT_NE(model.slot(slot), nullptr) << CharacterModel::SlotName(slot);
        EXPECT_EQ(model.piece(slot), nullptr);
    }
    EXPECT_TRUE(model.slot(CharacterSlot::RightHand)->IsChildOf(*model.bone(HumanBodyBones::RightHand)));
    EXPECT_TRUE(model.slot(CharacterSlot::Head)->IsChildOf(*model.bone(HumanBodyBones::Head)));
    EXPECT_TRUE(model.slot(CharacterSlot::Back)->IsChildOf(*model.bone(HumanBodyBones::Chest)));
    // The head slot sits on top of the head, the feet slot on the ground.
    EXPECT_NEAR(model.slot(CharacterSlot::Head)->position().y, 1.9f, 0.05f);
    // World heights can stand for heights above the soles because the root is never moved from its
    // starting place.
    EXPECT_NEAR(model.slot(CharacterSlot::Feet)->position().y, 0.0f, 0.01f);
    // The hand slot's forward runs along the fingers: out to the right in the rest pose.
    EXPECT_TRUE(Near(model.slot(CharacterSlot::RightHand)->forward(), {1.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(Near(model.slot(CharacterSlot::LeftHand)->forward(), {-1.0f, 0.0f, 0.0f}));
    // Building again returns the same model.
    EXPECT_EQ(&CharacterModel::Build(root), &model);
}

TEST_F(CharacterModelTest, PiecesFollowTheirBone) {
    GameObject& gun = GameObject::Create("Rifle");
    gun.transform().SetLocalPosition({0.0f, 0.0f, 0.2f});
    model.SetPiece(CharacterSlot::RightHand, gun);
    EXPECT_EQ(model.piece(CharacterSlot::RightHand), &gun);
    // The grip offset set before the call survives it, so a piece is attached by its local values
    // and not held at its old world place.
    EXPECT_TRUE(Near(gun.transform().localPosition(), {0.0f, 0.0f, 0.2f}));

    // Pointing the arm forward points the gun forward.
    model.bone(HumanBodyBones::RightUpperArm)->SetLocalRotation(sky::Quat::Euler(0.0f, -90.0f, 0.0f));
    // In the rest pose the arm points along +X, and a yaw of -90 degrees turns +X into +Z.
    EXPECT_TRUE(Near(gun.transform().forward(), {0.0f, 0.0f, 1.0f}));
    // The gun's own offset gives 0.2 of this, so more than 0.5 must come from the arm swung out
    // ahead of the body.
    EXPECT_GT(gun.transform().position().z, 0.7f);
}

TEST_F(CharacterModelTest, SettingAPieceReplacesTheOldOneAndClearEmpties) {
    // Handles, because a piece that is let go of is destroyed and freed at the end of the frame.
    const sky::Ref<GameObject> cap = GameObject::Create("Cap");
    const sky::Ref<GameObject> helmet = GameObject::Create("Helmet");
    model.SetPiece(CharacterSlot::Head, *cap);
    model.SetPiece(CharacterSlot::Head, *helmet);
    EXPECT_EQ(model.piece(CharacterSlot::Head), helmet.get());
    // One child straight away, before a frame has run: the cap leaves the slot at once, although
    // its object lives on until the frame ends.
    EXPECT_EQ(model.slot(CharacterSlot::Head)->childCount(), 1);
    Frames(1);
    EXPECT_FALSE(cap);
    model.ClearPiece(CharacterSlot::Head);
    EXPECT_EQ(model.piece(CharacterSlot::Head), nullptr);
    Frames(1);
    EXPECT_FALSE(helmet);
}

TEST_F(CharacterModelTest, ShoesGoOnBothFeet) {
    GameObject& shoe = GameObject::Create("Boot");
    shoe.transform().SetLocalPosition({0.02f, 0.0f, 0.0f});
    model.SetPiece(CharacterSlot::Feet, shoe);
    const sky::Transform* left = nullptr;
    // SetPiece is given a single boot, so the one on the left foot is looked up through the name
    // of its slot object under the bone.
    for (const sky::Transform* child : model.bone(HumanBodyBones::LeftFoot)->children()) {
        if (child->gameObject().name() == "Slot_LeftFoot") {
            left = child;
        }
    }
    ASSERT_NE(left, nullptr);
    ASSERT_EQ(left->childCount(), 1);
    EXPECT_EQ(left->GetChild(0)->gameObject().name(), "Boot");
    // The second boot is a mirror image: a sideways offset of 0.02 becomes -0.02 on the left.
    EXPECT_NEAR(left->GetChild(0)->localPosition().x, -0.02f, 1e-6f);
    model.ClearPiece(CharacterSlot::Feet);
    EXPECT_EQ(left->childCount(), 0);
}

TEST_F(CharacterModelTest, ColoursRepaintTheirRegionsOnly) {
    const sky::Color red{0.9f, 0.1f, 0.1f, 1.0f};
    const int shirts = RenderersPainted(root, model.colors().shirt);
    // Without a lower bound, the equal counts below would also hold for a body with no shirt at
    // all.
    EXPECT_GE(shirts, 4);
    model.SetColor(CharacterPaint::Shirt, red);
    // The same count as before means that each shirt part turned red and no other part did.
    EXPECT_EQ(RenderersPainted(root, red), shirts);
    EXPECT_EQ(model.colors().shirt.r, red.r);

    // A copy repainted leaves the original alone.
    GameObject& copy = GameObject::Instantiate(root);
    CharacterModel* copied = copy.GetComponent<CharacterModel>();
    ASSERT_NE(copied, nullptr);
    const sky::Color green{0.1f, 0.8f, 0.2f, 1.0f};
    copied->SetColor(CharacterPaint::Shirt, green);
    EXPECT_EQ(RenderersPainted(copy, green), shirts);
    // Painting a material that both bodies shared would turn the original green here.
    EXPECT_EQ(RenderersPainted(root, red), shirts);
    EXPECT_EQ(RenderersPainted(root, green), 0);
    EXPECT_NE(copied->slot(CharacterSlot::Head), model.slot(CharacterSlot::Head));
    EXPECT_TRUE(copied->slot(CharacterSlot::Head)->IsChildOf(copy.transform()));
}

TEST_F(CharacterModelTest, HairHidesUnderAHat) {
    model.SetHairVisible(false);
    nlohmann::json state;
    model.WriteState(state);
    EXPECT_FALSE(state["hairVisible"].get<bool>());
    EXPECT_EQ(RenderersPainted(root, model.colors().hair), 5) << "hidden, not removed";
    int active = 0;
    for (sky::MeshRenderer* r : root.GetComponentsInChildren<sky::MeshRenderer>()) {
        // rfind with start 0 matches only at the beginning, so this tests for names that start
        // with Hair. The search leaves out inactive objects, hence the expected zero.
        active += r->gameObject().name().rfind("Hair", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(active, 0);
}

TEST_F(CharacterModelTest, BonesAndSlotsAreFoundAgainWhenTheObjectsUnderTheModelChange) {
    // Asked once, so the answers below come after the first search.
    sky::Transform* hips = model.bone(HumanBodyBones::Hips);
    sky::Transform* hand = model.slot(CharacterSlot::RightHand);
    ASSERT_NE(hips, nullptr);
    ASSERT_NE(hand, nullptr);
    hips->gameObject().SetName("OldHips");
    EXPECT_EQ(model.bone(HumanBodyBones::Hips), nullptr) << "a renamed bone is no longer the bone";
    hips->gameObject().SetName("Hips");
    // Renaming it back brings the same bone back, so a failed lookup is not remembered.
    EXPECT_EQ(model.bone(HumanBodyBones::Hips), hips);
    // A slot taken out of the model is not the model's, and a new one put in is.
    hand->SetParent(nullptr, false);
    EXPECT_EQ(model.slot(CharacterSlot::RightHand), nullptr);
    // A slot is recognised by its name and its place under the model, so a plain object with the
    // right name is enough.
    GameObject& fresh = GameObject::Create(std::string(CharacterModel::SlotName(CharacterSlot::RightHand)));
    fresh.transform().SetParent(model.bone(HumanBodyBones::RightHand), false);
    EXPECT_EQ(model.slot(CharacterSlot::RightHand), &fresh.transform());
    // A copy answers with its own objects, not the original's.
    GameObject& copy = GameObject::Instantiate(root);
    CharacterModel& copied = *copy.GetComponent<CharacterModel>();
    ASSERT_NE(copied.bone(HumanBodyBones::Chest), nullptr);
    EXPECT_TRUE(copied.bone(HumanBodyBones::Chest)->IsChildOf(copy.transform()));
    EXPECT_TRUE(copied.slot(CharacterSlot::RightHand)->IsChildOf(copy.transform()));
    // A destroyed bone is gone from the answers after the frame that frees it.
    sky::Object::Destroy(model.bone(HumanBodyBones::LeftFoot)->gameObject());
    Frames(1);
    EXPECT_EQ(model.bone(HumanBodyBones::LeftFoot), nullptr);
}
