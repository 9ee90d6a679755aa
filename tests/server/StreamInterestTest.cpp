#include <gtest/gtest.h>

#include <vector>

#include "platform/server/StreamInterest.h"

namespace sky::server::test {

namespace {

// How many of `updates` updates, one every 100 ms, a player `metres` away from the view gets.
int Delivered(float metres, int updates, const StreamRates& rates = {}) {
    StreamInterest interest;
    const std::vector<std::int32_t> here{0, 0, 0};
    const std::vector<std::int32_t> there{static_cast<std::int32_t>(metres * 100.0f), 0, 0};
    interest.Place(2001, 2, here);  // the recipient's own character
    int got = 0;
    for (int i = 0; i < updates; ++i) {
        interest.Place(1001, 1, there);
        got += interest.Due(1001, 2, 100 * i, rates) ? 1 : 0;
    }
    return got;
}

}  // namespace

TEST(StreamInterest, FarPlayersGetFewerUpdatesThanNearOnes) {
    struct Case {
        float metres;
        int atLeast;
        int atMost;
    };
    // 100 updates over ten seconds at 10 Hz; beyond 150 m at 2 Hz.
    const std::vector<Case> cases = {
        {0.0f, 100, 100}, {30.0f, 100, 100}, {90.0f, 25, 40}, {150.0f, 19, 21}, {2000.0f, 19, 21}};
    for (const Case& c : cases) {
        const int got = Delivered(c.metres, 100);
        EXPECT_GE(got, c.atLeast) << c.metres << " m";
        EXPECT_LE(got, c.atMost) << c.metres << " m";
    }
    EXPECT_EQ(Delivered(2000.0f, 100, StreamRates{30.0f, 150.0f, 0.0f}), 100) << "no far rate: every update";
}

TEST(StreamInterest, ViewsAndPlayersWithoutAPlaceGetEverything) {
    StreamInterest interest;
    const std::vector<std::int32_t> far{1000000, 0, 0};
    const std::vector<std::int32_t> none;
    interest.Place(1001, 1, far);
    // Player 2 has no spatial view of its own (a spectator): every update.
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(interest.Due(1001, 2, i, {}));
    }
    // A view that stops saying where it is is no longer spatial.
    interest.Place(2001, 2, std::vector<std::int32_t>{0, 0, 0});
    EXPECT_TRUE(interest.Due(1001, 2, 100, {}));
    EXPECT_FALSE(interest.Due(1001, 2, 101, {}));
    interest.Place(1001, 1, none);
    EXPECT_TRUE(interest.Due(1001, 2, 102, {}));
    EXPECT_EQ(interest.spatialViews(), 1u);
    // A place of the wrong shape counts as none.
    interest.Place(2001, 2, std::vector<std::int32_t>{0, 0});
    EXPECT_EQ(interest.spatialViews(), 0u);
    interest.Place(1001, 1, far);
    interest.Place(2001, 2, std::vector<std::int32_t>{0, 0, 0});
    interest.Place(3001, 3, far);
    EXPECT_TRUE(interest.Due(1001, 2, 1000, {}));
    EXPECT_TRUE(interest.Due(1001, 3, 1000, {}));
    EXPECT_TRUE(interest.Due(3001, 2, 1000, {}));
    interest.ForgetActor(1);
    EXPECT_EQ(interest.spatialViews(), 2u);
    EXPECT_EQ(interest.remembered(), 1u) << "a leaver's views are forgotten with what they were sent to";
    interest.ForgetActor(2);
    EXPECT_EQ(interest.remembered(), 0u) << "and so is what a leaver was sent";
}

}  // namespace sky::server::test
