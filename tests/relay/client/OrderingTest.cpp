#include <gtest/gtest.h>

#include "relay/client/RoomFixture.h"
#include "relay/client/Sequencer.h"

using namespace sky;

namespace {

class LossyRoomTest : public RoomFixture {
protected:
    LossyRoomTest() : RoomFixture(Lossy()) {}
    static relay::LoopbackOptions Lossy() {
        relay::LoopbackOptions options;
        options.delayMs = 30;
        options.jitterMs = 60;
        options.loss = 0.2;
        options.seed = 7;
        return options;
    }
};

TEST_F(LossyRoomTest, StreamReadsAndCallsArriveInSendOrderOverLoopback) {
    Device& ana = InLobby("ana");
    Device& bob = InLobby("bob");
    Device& cid = InLobby("cid");
    for (Device* d : {&ana, &bob, &cid}) {
        RegisterSequencer(*d);
    }
    Create(ana, "r");
    Join(bob, "r");
    Join(cid, "r");
    int viewId = 0;
    ana.With([&] {
        viewId = ana.client()
                     .Instantiate("seq", Vector3(0), Quaternion(1, 0, 0, 0))
                     ->GetComponent<RelayView>()
                     ->viewID();
        return 0;
    });
    Ticks(50 * 20);
    for (Device* d : {&bob, &cid}) {
        RelayView* view = d->client().FindView(viewId);
        ASSERT_NE(view, nullptr);
        const Sequencer& copy = *view->gameObject().GetComponent<Sequencer>();
        EXPECT_GT(copy.calls, 300) << "every call arrives";
        EXPECT_GT(copy.streams, 20) << "most stream updates arrive";
        EXPECT_TRUE(InSendOrder(copy.seen)) << d->app.name();
    }
    EXPECT_GT(net.packetsDropped(), 0u) << "the link did lose and reorder packets";
}

}  // namespace
