/*
 * Plays a three-client room over slow, lossy links and checks that all sides end up agreeing. Each
 * client owns one moving object and repeatedly overwrites its score, while the master also
 * overwrites a room property. After the owners stop and the links have had time to drain, the test
 * compares the server's room state, each client's view of the properties, and each copy's position
 * with that of its owner. The order matters: templates are registered before anyone enters the
 * room, and movement stops before positions are compared.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Clock.h"
#include "platform/engine/Transform.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayPlayer.h"
#include "platform/relay/RelayRoom.h"
#include "platform/relay/RelayTransformView.h"
#include "relay/client/RoomFixture.h"

using namespace sky;

namespace {

// Moves its owner's object in a line while `moving`; copies are moved by the transform view.
class Mover : public Behaviour {
public:
    std::string TypeName() const override { return "Mover"; }
    void Update() override {
        const RelayView* view = gameObject().GetComponent<RelayView>();
        // This component runs on the copies too, so without the ownership check a copy would push
        // itself along and compete with the positions arriving from its owner.
        if (moving && view != nullptr && view->isMine()) {
            // Adding the frame time gives one unit per second along x, whatever the frame rate.
            transform().SetLocalPosition(transform().localPosition() +
                                         Vector3(gameObject().world().app().clock().deltaTime(), 0.0f, 0.0f));
        }
    }
    bool moving = true;
};

// Every link loses a fifth of its unreliable packets and delays everything by 200 ms each way.
class LossyConvergenceTest : public RoomFixture {
protected:
    LossyConvergenceTest() : RoomFixture(Poor()) {}
    // The round trip is 400 ms, so the ten-second timeout leaves room for many retries. The fixed
    // seed keeps the simulated loss from depending on a fresh random start in each run.
    static wire::LoopbackOptions Poor() {
        wire::LoopbackOptions options;
        options.delayMs = 200;
        options.loss = 0.2;
        options.timeoutMs = 10000;
        options.seed = 21;
        return options;
    }
    // Each app has its own template list, so every device needs "mover" registered to build its
    // copy from the name. The transform view has to be observed by the relay view for positions to
    // be streamed.
    static void RegisterMover(Device& d) {
        d.app.templates().Register("mover", [](GameObject& root) {
            RelayView& view = root.AddComponent<RelayView>();
            view.spatial = true;
            view.AddObserved(root.AddComponent<RelayTransformView>());
            root.AddComponent<Mover>();
        });
    }
};

TEST_F(LossyConvergenceTest, RoomsKeepTheirStateAndCopiesConverge) {
    Device& ana = InLobby("ana");
    Device& bob = InLobby("bob");
    Device& cid = InLobby("cid");
    std::vector<Device*> all{&ana, &bob, &cid};
    for (Device* d : all) {
        RegisterMover(*d);
    }
    Create(ana, "storm");
    Join(bob, "storm");
    Join(cid, "storm");
    std::vector<int> viewIds;
    for (std::size_t i = 0; i < all.size(); ++i) {
        Device& d = *all[i];
        viewIds.push_back(d.With([&] {
            // The start positions are x = 0, 10 and 20, so a copy matched to the wrong owner would
            // show up as a large gap.
            return RelayNetwork::Instantiate("mover", Vector3(10.0f * static_cast<float>(i), 0, 0),
                                             Quaternion(1, 0, 0, 0))
                ->GetComponent<RelayView>()
                ->viewID();
        }));
    }
    // Ten seconds of play: everyone moves and keeps writing its score; the master writes the round.
    for (int second = 1; second <= 10; ++second) {
        for (std::size_t i = 0; i < all.size(); ++i) {
            Device& d = *all[i];
            d.With([&] {
                // Each write replaces the last, so only the values from second 10 must survive:
                // 10, 20 and 30 for actors 1, 2 and 3. This relies on the join order making the
                // actor number i + 1.
                d.client().localPlayer().SetCustomProperties({{"Score", second * static_cast<int>(i + 1)}});
                if (d.client().isMasterClient()) {
                    d.client().room()->SetCustomProperties({{"Round", second}});
                }
                return 0;
            });
        }
        Ticks(50);
    }
    // Each device looks up all three views but stops only its own. Comparing while owners still
    // moved would measure latency: at one unit per second, a 200 ms delay alone is a gap of 0.2,
    // ten times the tolerance used below.
    for (Device* d : all) {
        for (const int id : viewIds) {
            if (RelayView* view = d->client().FindView(id); view != nullptr && view->isMine()) {
                view->gameObject().GetComponent<Mover>()->moving = false;
            }
        }
    }
    Ticks(150);  // three seconds to settle

    const auto state = server->FindRoom("1.0", "storm");
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->actors, (std::vector<std::int32_t>{1, 2, 3})) << "nobody dropped out";
    EXPECT_EQ(state->properties.Find("Round")->AsInt(), 10);
    for (Device* d : all) {
        ASSERT_TRUE(d->client().inRoom()) << d->app.name();
        EXPECT_EQ(d->client().room()->Property("Round")->AsInt(), 10) << d->app.name();
        for (int actor = 1; actor <= 3; ++actor) {
            const RelayPlayer* p = d->client().FindPlayer(actor);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->Property("Score")->AsInt(), 10 * actor) << d->app.name() << " sees actor " << actor;
        }
        // Every device is checked against every owner, nine pairs in all. Where device and owner
        // are the same, both pointers name one view and the gap is zero.
        for (std::size_t owner = 0; owner < all.size(); ++owner) {
            const RelayView* mine = all[owner]->client().FindView(viewIds[owner]);
            const RelayView* copy = d->client().FindView(viewIds[owner]);
            ASSERT_NE(mine, nullptr);
            ASSERT_NE(copy, nullptr) << d->app.name() << " lacks a copy of view " << viewIds[owner];
            const float gap =
                glm::length(copy->transform().localPosition() - mine->transform().localPosition());
            EXPECT_LT(gap, 0.02f) << d->app.name() << "'s copy of view " << viewIds[owner];
        }
    }
    // Without this check the test could pass on links that never lost anything and so prove
    // nothing about recovery.
    EXPECT_GT(net.packetsDropped(), 0u) << "the links did lose packets";
}

}  // namespace
