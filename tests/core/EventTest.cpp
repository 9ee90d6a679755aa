/*
 * Pins down the contract of sky::Event and its handles. Subscribe returns a Subscription that
 * keeps the callback in the event's list; Subscriptions gathers several under one owner, and
 * SubscribeForever needs no handle. Most tests append to a trace from the callbacks and compare it
 * after one or more raises, so both the order and the number of calls count. The last tests change
 * the list from inside a callback.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Event.h"
#include "platform/engine/Subscriptions.h"

namespace {

using Trace = std::vector<std::string>;

TEST(EventTest, CallsSubscribersInSubscriptionOrderWithTheArguments) {
    sky::Event<std::string, int> event;
    Trace trace;
    sky::Subscriptions kept;
    kept +=
        event.Subscribe([&](const std::string& s, int n) { trace.push_back("a:" + s + std::to_string(n)); });
    // Takes the string by value, unlike its neighbours: both signatures fit the same event, and
    // each subscriber sees "x".
    kept += event.Subscribe([&](std::string s, int n) { trace.push_back("b:" + s + std::to_string(n)); });
    kept +=
        event.Subscribe([&](const std::string& s, int n) { trace.push_back("c:" + s + std::to_string(n)); });

    event.Invoke("x", 1);

    EXPECT_EQ(trace, (Trace{"a:x1", "b:x1", "c:x1"}));
}

TEST(EventTest, AnEmptyEventIsNoneAndRaisingItDoesNothing) {
    sky::Event<int> event;
    EXPECT_TRUE(event.empty());
    event.Invoke(3);

    sky::Subscription subscription = event.Subscribe([](int) {});
    EXPECT_FALSE(event.empty());
    EXPECT_TRUE(subscription.Unsubscribe());
    EXPECT_TRUE(event.empty());
    // Subscribing an empty callback adds nothing and gives an inactive handle, so a raise has no
    // empty function to call.
    const sky::Subscription none = event.Subscribe(nullptr);
    EXPECT_FALSE(none.active());
    EXPECT_TRUE(event.empty());
}

TEST(EventTest, UnsubscribingRemovesOnlyThatSubscriptionAndOnlyOnce) {
    sky::Event<> event;
    Trace trace;
    const sky::Subscription a = event.Subscribe([&] { trace.push_back("a"); });
    sky::Subscription b = event.Subscribe([&] { trace.push_back("b"); });
    const sky::Subscription c = event.Subscribe([&] { trace.push_back("c"); });

    EXPECT_TRUE(b.Unsubscribe());
    EXPECT_FALSE(b.Unsubscribe());
    // A handle that never had a subscription answers false, just like one already used up.
    EXPECT_FALSE(sky::Subscription().Unsubscribe());
    event.Invoke();

    EXPECT_EQ(trace, (Trace{"a", "c"}));
}

// The handle owns the callback's place: letting it go, or overwriting it, unsubscribes; moving it keeps
// the subscription.
TEST(EventTest, AHandleUnsubscribesWhenItGoesAndMovesWithoutEndingTheSubscription) {
    sky::Event<> event;
    Trace trace;
    {
        const sky::Subscription scoped = event.Subscribe([&] { trace.push_back("scoped"); });
        event.Invoke();
    }
    event.Invoke();
    EXPECT_EQ(trace, (Trace{"scoped"}));

    trace.clear();
    sky::Subscription moved = event.Subscribe([&] { trace.push_back("moved"); });
    sky::Subscription target = std::move(moved);
    EXPECT_FALSE(moved.active());
    EXPECT_TRUE(target.active());
    event.Invoke();
    // Assigning over the handle ends "moved" and keeps "replacement", which leaves one subscriber
    // in the event.
    target = event.Subscribe([&] { trace.push_back("replacement"); });
    event.Invoke();
    EXPECT_EQ(trace, (Trace{"moved", "replacement"}));
    EXPECT_EQ(event.size(), 1u);
}

TEST(EventTest, AnObjectsSubscriptionsEndWithItAndForeverOnesWithTheEvent) {
    sky::Event<> event;
    Trace trace;
    event.SubscribeForever([&] { trace.push_back("forever"); });
    {
        // Ends both owned subscriptions at the closing brace, so the second raise reaches
        // "forever" alone.
        sky::Subscriptions owner;
        owner += event.Subscribe([&] { trace.push_back("owned1"); });
        owner += event.Subscribe([&] { trace.push_back("owned2"); });
        event.Invoke();
    }
    event.Invoke();
    EXPECT_EQ(trace, (Trace{"forever", "owned1", "owned2", "forever"}));
}

TEST(EventTest, AHandleOutlivingItsEventIsHarmless) {
    // Declared outside the block so that the event is destroyed first; the handle must notice that
    // and turn inactive.
    sky::Subscription subscription;
    {
        sky::Event<> event;
        subscription = event.Subscribe([] {});
        EXPECT_TRUE(subscription.active());
    }
    EXPECT_FALSE(subscription.active());
    EXPECT_FALSE(subscription.Unsubscribe());
}

// A raise walks the list as it was when the raise began: changes made by callbacks apply from the
// next raise on.
TEST(EventTest, ChangesDuringARaiseApplyFromTheNextRaise) {
    sky::Event<> event;
    Trace trace;
    sky::Subscription later;
    sky::Subscription added;
    // The handles are declared before any callback exists because the first callback captures all
    // three. It removes itself while it is running, which must not disturb the raise in progress.
    sky::Subscription self;
    self = event.Subscribe([&] {
        trace.push_back("self");
        self.Unsubscribe();
        later.Unsubscribe();
        added = event.Subscribe([&] { trace.push_back("added"); });
    });
    later = event.Subscribe([&] { trace.push_back("later"); });

    event.Invoke();
    EXPECT_EQ(trace, (Trace{"self", "later"}));

    trace.clear();
    event.Invoke();
    // "self" is gone by now, so no second "added" gets subscribed.
    EXPECT_EQ(trace, (Trace{"added"}));
}

TEST(EventTest, ClearingDuringARaiseIsSafe) {
    sky::Event<int> event;
    int calls = 0;
    const sky::Subscription first = event.Subscribe([&](int) {
        ++calls;
        event.Clear();
    });
    const sky::Subscription second = event.Subscribe([&](int) { ++calls; });

    event.Invoke(0);
    event.Invoke(0);

    // The first raise calls both subscribers although the first one clears the list; the second
    // raise finds it empty and adds nothing to the 2.
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(event.empty());
    // Clear also turns off the handles still held outside.
    EXPECT_FALSE(second.active());
}

}  // namespace
