#include <gtest/gtest.h>

#include <string>

#include "bots/zk_SimpleAI.h"
#include "charkit/CharacterHealth.h"
#include "core/zk_UpdateManager.h"
#include "match/MatchFixture.h"
#include "match/NamedAfterOwner.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayTransformView.h"
#include "platform/relay/RelayView.h"

namespace {

// A flat square of ground with one creature at its centre, and a plain networked player: named after
// its owner, its pose streamed, its health kept by the kit's component.
void BuildArena() {
    sky::GameObject::Create("UpdateManager").AddComponent<zk_UpdateManager>();
    sky::GameObject& ground = sky::GameObject::Create("Ground");
    ground.transform().SetPosition({0.0f, -0.5f, 0.0f});
    ground.AddComponent<sky::BoxCollider>().SetSize({120.0f, 1.0f, 120.0f});
    sky::Templates::Instantiate("ShooterBot", {0.0f, 0.0f, 0.0f}, sky::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
}

void BuildPlayer(sky::GameObject& root) {
    sky::RelayView& view = root.AddComponent<sky::RelayView>();
    root.AddComponent<NamedAfterOwner>();
    root.AddComponent<sky::CharacterController>().SetRadius(0.4f);
    view.AddObserved(root.AddComponent<sky::RelayTransformView>());
    view.AddObserved(root.AddComponent<sky::CharacterHealth>());
}

class SimpleAITest : public MatchTest {
protected:
    void SetUp() override {
        for (const char* name : {"Alpha", "Bravo"}) {
            MatchDevice& device = AddDevice(name);
            device.With([&device] {
                device.app.scenes().Register("BotArena", 130, [] { BuildArena(); });
                device.app.templates().Register("TestPlayer",
                                                [](sky::GameObject& root) { BuildPlayer(root); });
                return 0;
            });
        }
        EnterRoom(*devices[0], "arena", true);
        EnterRoom(*devices[1], "arena", false);
        for (auto& device : devices) {
            device->With([&] { return device->app.scenes().LoadScene("BotArena"); });
        }
        Ticks(5);
    }

    MatchDevice& alpha() { return *devices[0]; }
    MatchDevice& bravo() { return *devices[1]; }

    zk_SimpleAI* Bot(MatchDevice& device) { return device.Get<zk_SimpleAI>(); }

    sky::GameObject* SpawnPlayer(MatchDevice& device, const sky::Vector3& at) {
        return device.With([&] {
            return sky::RelayNetwork::Instantiate("TestPlayer", at, sky::Quaternion(1.0f, 0.0f, 0.0f, 0.0f),
                                                  0);
        });
    }

    static float Gap(zk_SimpleAI& a, zk_SimpleAI& b) {
        return glm::distance(a.transform().position(), b.transform().position());
    }
};

TEST_F(SimpleAITest, PatrolsOnTheMasterAndItsCopyFollowsTheStream) {
    zk_SimpleAI* master = Bot(alpha());
    zk_SimpleAI* copy = Bot(bravo());
    ASSERT_NE(master, nullptr);
    ASSERT_NE(copy, nullptr);
    Seconds(6.0f, 1.0f);
    // It has walked somewhere of its own choosing, and the copy shows it there.
    EXPECT_GT(glm::length(master->transform().position()), 1.0f);
    EXPECT_LT(Gap(*master, *copy), 0.6f);
    EXPECT_EQ(master->colorState(), 0);
    EXPECT_EQ(copy->colorState(), 0);
}

TEST_F(SimpleAITest, WatchesFollowsAndStrikesAPlayerAndTheCopiesAgree) {
    zk_SimpleAI* master = Bot(alpha());
    zk_SimpleAI* copy = Bot(bravo());
    ASSERT_NE(master, nullptr);
    ASSERT_NE(copy, nullptr);
    // Far away at first: nobody to watch.
    sky::GameObject* player = SpawnPlayer(bravo(), {40.0f, 0.0f, 40.0f});
    ASSERT_NE(player, nullptr);
    Seconds(2.0f, 1.0f);
    EXPECT_FALSE(master->Target);

    // Within look range: the master takes the player as its target and tells the copy.
    bravo().With([&] {
        player->transform().SetPosition(master->transform().position() + sky::Vector3(18.0f, 0.0f, 0.0f));
        return 0;
    });
    Seconds(6.0f, 1.0f);
    ASSERT_TRUE(master->Target);
    EXPECT_EQ(master->Target->gameObject().name(), "Bravo");
    ASSERT_TRUE(copy->Target);
    EXPECT_EQ(&copy->Target->gameObject(), player);

    // Within follow range: it comes and strikes, every AttackRate seconds.
    bravo().With([&] {
        player->transform().SetPosition(master->transform().position() + sky::Vector3(6.0f, 0.0f, 0.0f));
        return 0;
    });
    Seconds(2.0f, 1.0f);
    EXPECT_EQ(master->colorState(), 2);
    EXPECT_EQ(copy->colorState(), 2);
    Seconds(6.0f, 1.0f);
    EXPECT_GE(master->strikes(), 2);
    EXPECT_LT(glm::distance(master->transform().position(), master->Target->position()), 2.0f);
    const sky::CharacterHealth* own = player->GetComponent<sky::CharacterHealth>();
    sky::GameObject* mirrored = alpha().Find("Bravo");
    ASSERT_NE(mirrored, nullptr);
    const sky::CharacterHealth* seen = mirrored->GetComponent<sky::CharacterHealth>();
    EXPECT_FLOAT_EQ(own->Health, 100.0f - 20.0f * static_cast<float>(master->strikes()));
    EXPECT_FLOAT_EQ(seen->Health, own->Health);
    // Both clients show it where the master has it.
    EXPECT_LT(Gap(*master, *copy), 0.6f);
}

}  // namespace
