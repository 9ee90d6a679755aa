#include "match/MatchFixture.h"
#include "match/MatchRoomKeys.h"
#include "match/esperandoBots.h"
#include "match/ger_chegada.h"
#include "match/zk_GameManager.h"
#include "platform/engine/ui/Text.h"
#include "platform/relay/RelayNetwork.h"

namespace {

class WaitingRoomTest : public MatchTest {};

std::string WaitText(MatchDevice& device) {
    sky::GameObject* label = device.Find("Canvas/Wait");
    return label == nullptr ? std::string("<none>") : label->GetComponent<sky::Text>()->text();
}

TEST_F(WaitingRoomTest, TheMasterDrawsTheWaitAndEveryoneLoadsTheMapTogetherWithDispatchHeld) {
    MatchDevice& ana = AddDevice("Ana");
    MatchDevice& bia = AddDevice("Bia");
    EnterRoom(ana, "r1", true);
    ana.Load("GAME");
    Ticks(30);
    EnterRoom(bia, "r1", false);
    bia.Load("GAME");
    Ticks(5);

    // One wait for the room: the master's, published as a room property; the other client shows what
    // is left of it, not a draw of its own.
    esperandoBots* waitA = ana.Get<esperandoBots>();
    esperandoBots* waitB = bia.Get<esperandoBots>();
    ASSERT_NE(waitA, nullptr);
    ASSERT_NE(waitB, nullptr);
    ASSERT_TRUE(waitA->waitEnd().has_value());
    ASSERT_TRUE(waitB->waitEnd().has_value());
    EXPECT_NEAR(*waitA->waitEnd(), *waitB->waitEnd(), 0.01);
    EXPECT_TRUE(ana.With(
        [] { return sky::RelayNetwork::CurrentRoom()->Property(MatchRoomKeys::WaitEnd) != nullptr; }));
    EXPECT_GE(waitA->tempo, 43.0f);
    EXPECT_LE(waitA->tempo, 54.0f);
    EXPECT_NEAR(waitA->tempo, waitB->tempo, 0.25f);
    EXPECT_EQ(WaitText(ana), WaitText(bia));
    EXPECT_TRUE(bia.client().isMessageQueueRunning()) << "the waiting room runs the messages the lobby held";
    TimeScale(5.0f);

    // The last ten seconds sound and pulse; the last three fade.
    ASSERT_TRUE(TickUntil([&] { return waitA->tempo <= 9.9f; }, 3000));
    EXPECT_TRUE(ana.Shown("CountdownSound"));
    EXPECT_FALSE(ana.Shown("Canvas/Fade"));
    ASSERT_TRUE(TickUntil([&] { return waitA->tempo <= 2.9f; }, 500));
    EXPECT_TRUE(ana.Shown("Canvas/Fade"));

    // Both are on the map within a tick of each other, still in the room, and the master's arrival
    // countdown reaches the other client: nothing sent to the map's views was lost in the load.
    ASSERT_TRUE(TickUntil([&] { return ana.scene() == "gameplay" || bia.scene() == "gameplay"; }, 300));
    Tick();
    EXPECT_EQ(ana.scene(), "gameplay");
    EXPECT_EQ(bia.scene(), "gameplay");
    EXPECT_TRUE(ana.client().inRoom());
    EXPECT_TRUE(bia.client().inRoom());
    Ticks(25);
    EXPECT_TRUE(bia.client().isMessageQueueRunning()) << "the game manager resumes dispatch";
    ger_chegada* arrivalB = bia.Get<ger_chegada>();
    ger_chegada* arrivalA = ana.Get<ger_chegada>();
    ASSERT_NE(arrivalB, nullptr);
    EXPECT_GT(arrivalB->contador_number2, 25.0f);
    EXPECT_NEAR(arrivalB->contador_number2, arrivalA->contador_number, 0.5f);
    EXPECT_EQ(arrivalB->contador_number3, arrivalB->contador_number2);
}

TEST_F(WaitingRoomTest, ALeaveButtonGoesHome) {
    MatchDevice& ana = AddDevice("Ana");
    EnterRoom(ana, "r2", true);
    ana.Load("GAME");
    Ticks(3);
    ana.With([&] { ana.Get<esperandoBots>()->Leave(); });
    ASSERT_TRUE(TickUntil([&] { return ana.scene() == "load_home"; }));
    EXPECT_FALSE(ana.client().inRoom());
}

}  // namespace
