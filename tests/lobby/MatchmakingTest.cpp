#include <regex>

#include "lobby/LobbyFixture.h"
#include "lobby/zk_RoomInfo.h"
#include "platform/engine/StateDump.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayRoom.h"

namespace {

// Every text a room listing carries: its name and every lobby property, as text.
std::string ListingText(const sky::RoomInfo& room) {
    std::string out = room.name;
    for (const auto& [key, value] : room.properties) {
        out += " " + key + "=" + value.ToString();
    }
    return out;
}

std::string RoomName(MenuDevice& device) {
    return device.With([] {
        const sky::RelayRoom* room = sky::RelayNetwork::CurrentRoom();
        return room == nullptr ? std::string() : room->name();
    });
}

class MatchmakingTest : public LobbyNetTest {};

TEST_F(MatchmakingTest, PrivateRoomAutoMatchAndTraining) {
    const std::string secret = "kx93-secret";
    MenuDevice& alice = AddDevice("alice");
    MenuDevice& bob = AddDevice("bob");
    MenuDevice& carol = AddDevice("carol");
    Ticks(2);

    // Two name themselves, accept both agreements and connect.
    ASSERT_EQ(alice.NameAndAccept("Alice"), "");
    ASSERT_EQ(bob.NameAndAccept("Bob"), "");
    ASSERT_TRUE(TickUntil([&] { return alice.client().inLobby() && bob.client().inLobby(); }));
    Tick();
    EXPECT_TRUE(alice.Shown("Canvas/MainMenu"));
    EXPECT_TRUE(alice.Shown("Canvas/TopBar"));
    EXPECT_FALSE(alice.Shown("Canvas/Connecting"));
    EXPECT_TRUE(alice.Logged("We joined the lobby. Alice"));

    // Alice creates a private room from the room options.
    ASSERT_EQ(alice.Click("Canvas/MainMenu/CreateRoom"), "");
    ASSERT_EQ(alice.Type("Canvas/RoomOptions/RoomNameField", "Alice's den"), "");
    ASSERT_EQ(alice.Type("Canvas/RoomOptions/PassWordField", secret), "");
    ASSERT_EQ(alice.Click("Canvas/RoomOptions/Create"), "");
    ASSERT_TRUE(TickUntil([&] { return alice.scene() == "GAME"; }));
    EXPECT_EQ(RoomName(alice), "Alice's den");

    // Bob sees it in the list with its lock mark, and nothing he received holds the password.
    ASSERT_EQ(bob.Click("Canvas/MainMenu/Rooms"), "");
    ASSERT_TRUE(
        TickUntil([&] { return bob.Find("Canvas/RoomList/RoomListPanel/RoomInfo(Clone)") != nullptr; }));
    EXPECT_TRUE(bob.Shown("Canvas/RoomList/RoomListPanel/RoomInfo(Clone)/PrivateUI"));
    EXPECT_EQ(bob.TextOf("Canvas/RoomList/RoomListPanel/RoomInfo(Clone)/RoomName"), "Alice's den");
    EXPECT_EQ(bob.TextOf("Canvas/RoomList/RoomListPanel/RoomInfo(Clone)/Players"), "1/6");
    EXPECT_EQ(bob.TextOf("Canvas/RoomList/RoomListPanel/RoomInfo(Clone)/Ping"), "100 ms");
    const std::vector<sky::RoomInfo> rooms = bob.client().roomList();
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_TRUE(rooms[0].isPrivate);
    EXPECT_EQ(ListingText(rooms[0]).find(secret), std::string::npos) << ListingText(rooms[0]);
    const std::string bobState = bob.With([&] { return sky::StateDump::Capture(bob.app).dump(); });
    EXPECT_EQ(bobState.find(secret), std::string::npos);
    EXPECT_NE(bob.received->find("Alice's den"), std::string::npos);  // the link's bytes are readable here
    EXPECT_EQ(bob.received->find(secret), std::string::npos) << "the password reached Bob's link";

    // A wrong password is refused by the server and reads "Wrong room password".
    ASSERT_EQ(bob.Click("Canvas/RoomList/RoomListPanel/RoomInfo(Clone)/JoinButton"), "");
    ASSERT_TRUE(bob.Shown("Notices/EnterPasswordUI"));
    ASSERT_EQ(bob.Type("Notices/EnterPasswordUI/PasswordField", "guess"), "");
    ASSERT_EQ(bob.Click("Notices/EnterPasswordUI/Join"), "");
    ASSERT_TRUE(TickUntil(
        [&] { return bob.TextOf("Notices/EnterPasswordUI/PasswordLogText") == "Wrong room password"; }));
    EXPECT_FALSE(bob.client().inRoom());
    EXPECT_FALSE(bob.Shown("Notices/FadeImage"));
    EXPECT_TRUE(bob.Shown("Notices/EnterPasswordUI"));

    // The right one joins, and both are in "GAME".
    ASSERT_TRUE(TickUntil([&] { return bob.client().inLobby(); }));
    ASSERT_EQ(bob.Type("Notices/EnterPasswordUI/PasswordField", secret), "");
    ASSERT_EQ(bob.Click("Notices/EnterPasswordUI/Join"), "");
    ASSERT_TRUE(TickUntil([&] { return bob.scene() == "GAME"; }));
    EXPECT_EQ(bob.received->find(secret), std::string::npos) << "the password came back to Bob";
    EXPECT_EQ(RoomName(bob), "Alice's den");
    EXPECT_TRUE(bob.Logged("We have joined a room."));
    EXPECT_EQ(alice.scene(), "GAME");

    // Carol keeps her guest name; while only the private room exists, the battle-royale auto-match
    // waits 2 seconds and then makes a public room of her own.
    ASSERT_EQ(carol.NameAndAccept(""), "");
    ASSERT_TRUE(TickUntil([&] { return carol.client().inLobby(); }));
    Ticks(3);
    ASSERT_EQ(carol.Click("Canvas/MainMenu/AutoMatch"), "");
    EXPECT_TRUE(carol.Shown("Notices/SeekingMatchUI"));
    ASSERT_EQ(carol.Click("Canvas/MainMenu/AutoMatch"), "");  // a second press during the search does nothing
    Ticks(95);
    EXPECT_TRUE(carol.lobby()->isSeekingMatch);
    EXPECT_FALSE(carol.client().inRoom());
    ASSERT_TRUE(TickUntil([&] { return carol.client().inRoom(); }, 60));
    EXPECT_FALSE(carol.Shown("Notices/SeekingMatchUI"));
    EXPECT_TRUE(carol.Logged("Don't found any available room, create one automatically!"));
    EXPECT_TRUE(std::regex_match(RoomName(carol), std::regex(R"(\[PUBLIC\] Gu\d{1,4})"))) << RoomName(carol);
    EXPECT_NE(RoomName(carol), RoomName(alice));
    ASSERT_TRUE(TickUntil([&] { return carol.scene() == "GAME"; }));

    // A training auto-match joins the open public room and loads the training scene.
    MenuDevice& dave = AddDevice("dave");
    Tick();
    ASSERT_EQ(dave.NameAndAccept("Dave"), "");
    ASSERT_TRUE(TickUntil([&] { return dave.client().inLobby(); }));
    ASSERT_EQ(dave.Click("Canvas/MainMenu/AutoTraining"), "");
    ASSERT_TRUE(TickUntil([&] { return dave.scene() == "GAMETREINO"; }, 300));
    EXPECT_EQ(RoomName(dave), RoomName(carol));
}

}  // namespace
