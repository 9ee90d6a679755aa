#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Event.h"

namespace {

using Trace = std::vector<std::string>;

TEST(EventTest, CallsSubscribersInSubscriptionOrderWithTheArguments) {
    sky::Event<std::string, int> event;
    Trace trace;
    event.Subscribe([&](const std::string& s, int n) { trace.push_back("a:" + s + std::to_string(n)); });
    event.Subscribe([&](std::string s, int n) { trace.push_back("b:" + s + std::to_string(n)); });
    event.Subscribe([&](const std::string& s, int n) { trace.push_back("c:" + s + std::to_string(n)); });

    event.Invoke("x", 1);

    EXPECT_EQ(trace, (Trace{"a:x1", "b:x1", "c:x1"}));
}

TEST(EventTest, AnEmptyEventIsNoneAndRaisingItDoesNothing) {
    sky::Event<int> event;
    EXPECT_TRUE(event.empty());
    event.Invoke(3);

    const auto id = event.Subscribe([](int) {});
    EXPECT_FALSE(event.empty());
    EXPECT_TRUE(event.Unsubscribe(id));
    EXPECT_TRUE(event.empty());
    EXPECT_EQ(event.Subscribe(nullptr), 0u);
    EXPECT_TRUE(event.empty());
}

TEST(EventTest, UnsubscribeByIdRemovesOnlyThatSubscription) {
    sky::Event<> event;
    Trace trace;
    event.Subscribe([&] { trace.push_back("a"); });
    const auto b = event.Subscribe([&] { trace.push_back("b"); });
    event.Subscribe([&] { trace.push_back("c"); });

    EXPECT_TRUE(event.Unsubscribe(b));
    EXPECT_FALSE(event.Unsubscribe(b));
    EXPECT_FALSE(event.Unsubscribe(0));
    event.Invoke();

    EXPECT_EQ(trace, (Trace{"a", "c"}));
}

TEST(EventTest, UnsubscribeByOwnerRemovesEverySubscriptionOfThatOwner) {
    sky::Event<> event;
    Trace trace;
    const int ownerA = 0;
    const int ownerB = 0;
    event.Subscribe([&] { trace.push_back("a1"); }, &ownerA);
    event.Subscribe([&] { trace.push_back("b"); }, &ownerB);
    event.Subscribe([&] { trace.push_back("a2"); }, &ownerA);
    event.Subscribe([&] { trace.push_back("anonymous"); });

    EXPECT_EQ(event.UnsubscribeOwner(&ownerA), 2u);
    EXPECT_EQ(event.UnsubscribeOwner(nullptr), 0u);
    event.Invoke();

    EXPECT_EQ(trace, (Trace{"b", "anonymous"}));
}

// A raise walks the list as it was when the raise began: changes made by callbacks apply from the
// next raise on.
TEST(EventTest, ChangesDuringARaiseApplyFromTheNextRaise) {
    sky::Event<> event;
    Trace trace;
    sky::Event<>::Id later = 0;
    sky::Event<>::Id self = 0;
    self = event.Subscribe([&] {
        trace.push_back("self");
        event.Unsubscribe(self);
        event.Unsubscribe(later);
        event.Subscribe([&] { trace.push_back("added"); });
    });
    later = event.Subscribe([&] { trace.push_back("later"); });

    event.Invoke();
    EXPECT_EQ(trace, (Trace{"self", "later"}));

    trace.clear();
    event.Invoke();
    EXPECT_EQ(trace, (Trace{"added"}));
}

TEST(EventTest, ClearingDuringARaiseIsSafe) {
    sky::Event<int> event;
    int calls = 0;
    event.Subscribe([&](int) {
        ++calls;
        event.Clear();
    });
    event.Subscribe([&](int) { ++calls; });

    event.Invoke(0);
    event.Invoke(0);

    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(event.empty());
}

}  // namespace
