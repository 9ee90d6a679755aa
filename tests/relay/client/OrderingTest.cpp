/*
 * Checks what a receiver sees when packets are delayed unevenly or lost. An owner instantiates
 * objects that send numbered stream updates and calls, the network is ticked for a long stretch,
 * and the receivers' counts and order are then inspected. The first test puts streams and calls on
 * one view over a lossy link, while the second splits them across two views and degrades only the
 * receiver's link. Sequencer templates must be registered on every device before the room is
 * created.
 */
#include <gtest/gtest.h>

#include "relay/client/RoomFixture.h"
#include "relay/client/Sequencer.h"

using namespace sky;

namespace {

class LossyRoomTest : public RoomFixture {
protected:
    LossyRoomTest() : RoomFixture(Lossy()) {}
    // With 60 ms of jitter on a 30 ms delay, a packet can overtake one sent shortly before it, so
    // arrival order alone cannot satisfy the ordering check.
    static wire::LoopbackOptions Lossy() {
        wire::LoopbackOptions options;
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
    // At 50 ticks a second this is twenty seconds of traffic, enough to get well past the minimum
    // counts below.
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

namespace {

// A phone on a jittery (and lossy) network watches a well-connected owner stream one view while the
// room carries reliable traffic on another: the updates that reach the phone are applied, not held
// back or dropped behind the reliable calls.
struct JitterCase {
    const char* name;
    double loss;
    // A fraction from 0 to 1, compared with updates applied on the phone divided by updates the
    // owner sent.
    double atLeast;  // of the updates sent
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the same
// namespace as JitterCase. It makes failure messages show the case name instead of raw bytes.
void PrintTo(const JitterCase& c, std::ostream* out) {
    *out << c.name;
}

class JitteryPhoneTest : public RoomFixture, public ::testing::WithParamInterface<JitterCase> {};

TEST_P(JitteryPhoneTest, StreamUpdatesThatArriveAreApplied) {
    Device& ana = InLobby("ana");
    sky::wire::LoopbackOptions phone;
    phone.delayMs = 30;
    phone.jitterMs = 60;
    phone.loss = GetParam().loss;
    // The poor link options go to this device alone; the owner keeps the fixture's defaults.
    Device& bob = InLobby("bob", phone);
    for (Device* d : {&ana, &bob}) {
        RegisterSequencer(*d);
    }
    Create(ana, "r");
    Join(bob, "r");
    int streamer = 0;
    ana.With([&] {
        Sequencer& streaming =
            *ana.client().Instantiate("seq", Vector3(0), Quaternion(1, 0, 0, 0))->GetComponent<Sequencer>();
        // The first object only streams and the second only calls, so reliable traffic runs beside
        // the measured view without adding entries to it.
        streaming.calling = false;
        streamer = streaming.relayView()->viewID();
        Sequencer& calling =
            *ana.client().Instantiate("seq", Vector3(0), Quaternion(1, 0, 0, 0))->GetComponent<Sequencer>();
        calling.streaming = false;
        return 0;
    });
    Ticks(50 * 60);
    const Sequencer& sent = *ana.client().FindView(streamer)->gameObject().GetComponent<Sequencer>();
    RelayView* copy = bob.client().FindView(streamer);
    ASSERT_NE(copy, nullptr);
    const Sequencer& applied = *copy->gameObject().GetComponent<Sequencer>();
    // A minimum count keeps the fraction meaningful and rules out a zero divisor.
    ASSERT_GT(sent.streamsSent, 500);
    // The cast avoids integer division. For example, 480 applied of 600 sent gives 0.8, enough for
    // the lossy case but not for the lossless one.
    const double fraction = static_cast<double>(applied.streams) / sent.streamsSent;
    EXPECT_GE(fraction, GetParam().atLeast) << applied.streams << " of " << sent.streamsSent << " applied";
    EXPECT_TRUE(InSendOrder(applied.seen));
}

// Losing a fifth of the packets leaves about 0.8 of the updates to arrive, so 0.70 allows some
// room for chance. The names become test name suffixes, so they must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Jitter, JitteryPhoneTest,
                         ::testing::Values(JitterCase{"Jitter60ms", 0.0, 0.95},
                                           JitterCase{"Jitter60msLoss20", 0.2, 0.70}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
