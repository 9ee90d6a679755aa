/*
 * Checks the weapon models that BuildWeaponModel puts together. Each index from 0 to
 * kWeaponModelCount - 1 must give a complete model under the parent passed in, and an index
 * outside that range must give nothing. WeaponModelInfoAt describes a model by its index, while
 * WeaponModelIndexFor and WeaponModelIndexByName turn a gun type or a name into such an index.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/models/WeaponModels.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/MeshRenderer.h"

namespace {

class WeaponModelsTest : public ::testing::Test {
protected:
    // Static, so it needs nothing from the fixture, whose `app` is still being built from its
    // result.
    static sky::App::Options Quiet() {
        sky::App::Options options;
        options.consoleLog = false;
        return options;
    }
    sky::App app{Quiet()};
    sky::App::Scope scope{app};
};

TEST_F(WeaponModelsTest, EveryModelIsBuiltUnderItsParentInItsParentsLayer) {
    sky::GameObject& holder = sky::GameObject::Create("Holder");
    // Set before the models are built, so a 9 on their parts shows that the layer was taken over
    // from the parent.
    holder.SetLayer(9);
    std::set<std::string> names;
    for (int i = 0; i < content::kWeaponModelCount; ++i) {
        const content::BuiltWeaponModel model = content::BuildWeaponModel(i, holder.transform());
        // The pointers are asserted, not just expected, because the lines below dereference them.
        ASSERT_NE(model.root, nullptr) << i;
        ASSERT_NE(model.muzzle, nullptr) << i;
        EXPECT_EQ(model.root->transform().parent(), &holder.transform());
        EXPECT_EQ(model.muzzle->parent(), &model.root->transform());
        ASSERT_NE(model.sight, nullptr);
        EXPECT_GT(model.sight->localPosition().y, 0.0f);
        EXPECT_EQ(model.root->name(), std::string(content::WeaponModelInfoAt(i)->name));
        // A set drops duplicates, so the size check after the loop fails if two models share a
        // name.
        names.insert(model.root->name());
        const std::vector<sky::MeshRenderer*> parts =
            model.root->GetComponentsInChildren<sky::MeshRenderer>();
        EXPECT_GE(parts.size(), 3u) << model.root->name();
        for (sky::MeshRenderer* part : parts) {
            EXPECT_EQ(part->gameObject().layer(), 9);
            ASSERT_NE(part->sharedMaterial(), nullptr);
            EXPECT_GT(part->sharedMaterial()->color().a, 0.0f);
            // one component besides the transform: the renderer, and no collider
            EXPECT_EQ(part->gameObject().components().size(), 2u);
            // The muzzle is a bare marker, so it must not turn up among the objects that carry a
            // renderer.
            EXPECT_NE(part->gameObject().name(), "Muzzle");
        }
        // Grenade is the one class exempt from this; Melee models must have their muzzle forward
        // along z as well.
        if (content::WeaponModelInfoAt(i)->kind != content::WeaponModelClass::Grenade) {
            EXPECT_GT(model.muzzle->localPosition().z, 0.1f) << model.root->name();
        }
    }
    EXPECT_EQ(names.size(), static_cast<size_t>(content::kWeaponModelCount));
}

TEST_F(WeaponModelsTest, AnIndexOutsideTheListBuildsNothing) {
    sky::GameObject& holder = sky::GameObject::Create("Holder");
    // These are the nearest indexes outside the range at either end, as the last valid one is the
    // count minus 1.
    for (const int index : {-1, content::kWeaponModelCount}) {
        const content::BuiltWeaponModel model = content::BuildWeaponModel(index, holder.transform());
        EXPECT_EQ(model.root, nullptr);
        EXPECT_EQ(model.muzzle, nullptr);
        EXPECT_FALSE(content::WeaponModelInfoAt(index).has_value());
    }
    // A refused index must not leave even an empty root under the holder.
    EXPECT_EQ(holder.transform().childCount(), 0);
}

TEST_F(WeaponModelsTest, WeaponTypesAndNamesFindModelsOfTheirClass) {
    // The class is compared and not the index, so a different model of the same class may stand
    // for a type. Machinegun and Burst both map to Rifle.
    struct Case {
        GunType type;
        content::WeaponModelClass kind;
    };
    for (const Case c : {Case{GunType::Knife, content::WeaponModelClass::Melee},
                         Case{GunType::Pistol, content::WeaponModelClass::Pistol},
                         Case{GunType::Sniper, content::WeaponModelClass::Sniper},
                         Case{GunType::Shotgun, content::WeaponModelClass::Shotgun},
                         Case{GunType::Machinegun, content::WeaponModelClass::Rifle},
                         Case{GunType::Burst, content::WeaponModelClass::Rifle},
                         Case{GunType::Grenade, content::WeaponModelClass::Grenade}}) {
        EXPECT_EQ(content::WeaponModelInfoAt(content::WeaponModelIndexFor(c.type))->kind, c.kind);
    }
    // The fixed numbers tie names to positions, so inserting a model ahead of these two fails
    // here. The match is case-sensitive, as ak-47 finds nothing.
    EXPECT_EQ(content::WeaponModelIndexByName("AK-47"), 13);
    EXPECT_EQ(content::WeaponModelIndexByName("M67 Grenade"), 26);
    EXPECT_FALSE(content::WeaponModelIndexByName("ak-47").has_value());
}

}  // namespace
