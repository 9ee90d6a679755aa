/*
 * Plays the menu as a player would and checks the visible windows, the texts, the stored values
 * and the state of the connection. The fixtures build on one another: a phone waiting at the name
 * window, the same phone signed in to the lobby, and, apart from these, phones that go on being
 * stepped after their server is gone. Network and frames advance when a test ticks, so what a
 * click does at once is checked right after it, and what needs an answer from the server is
 * checked after ticking. Reopening the scene keeps the app and its store, which is how saved
 * values are told from unsaved ones.
 */
#include <regex>
#include <set>

#include "ads/AdNetController.h"
#include "core/PropertiesKeys.h"
#include "core/zk_GameData.h"
#include "core/zk_RelayGame.h"
#include "lobby/LobbyFixture.h"
#include "lobby/zk_RoomInfo.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Store.h"
#include "platform/engine/Templates.h"
#include "platform/engine/render/Application.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Slider.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/server/StaffPassword.h"

namespace {

// The position in this array is the window number that ChangeWindow takes and ShownWindows
// returns, so the order matters: {1, 2} means TopBar and MainMenu.
const char* const kWindows[] = {"NameWindow",  "TopBar",   "MainMenu",   "Connecting",  "RoomList",
                                "RoomOptions", "Settings", "ModeScreen", "QuitConfirm", "StaffPassword"};

class LobbyTest : public LobbyNetTest {
protected:
    // The tick gives the opened scene a frame to start in before a test looks at it.
    LobbyTest() : phone(AddDevice("phone")) { Tick(); }

    std::set<int> ShownWindows() {
        std::set<int> shown;
        // The bound is the length of kWindows and has to change together with it.
        for (int i = 0; i < 10; ++i) {
            if (phone.Shown(std::string("Canvas/") + kWindows[i])) {
                shown.insert(i);
            }
        }
        return shown;
    }
    // Looked up afresh on each call, so the result is still right after Reopen has loaded the
    // scene again. Do not keep the reference across a Reopen.
    zk_Lobby& lobby() { return *phone.lobby(); }
    // Loads the menu again in the same app. The store, the log and the network client stay, so
    // this is a return to the menu and not a restart.
    void Reopen() {
        phone.Open();
        Tick();
    }
    // True from the moment an attempt is under way, not just once the lobby is reached. Tests use
    // it right after a click to see that connecting has begun, and wait for inLobby when they need
    // the finished connection.
    bool Connected() {
        return phone.client().state() != sky::ClientState::PeerCreated &&
               phone.client().state() != sky::ClientState::Disconnected;
    }

    MenuDevice& phone;
};

TEST_F(LobbyTest, FirstStartShowsAGuestNameAndWaitsForIt) {
    const std::string guest = phone.With([] {
        return sky::GameObject::Find("Canvas/NameWindow/PlayerNameField")
            ->GetComponent<sky::InputField>()
            ->text();
    });
    std::smatch number;
    ASSERT_TRUE(std::regex_match(guest, number, std::regex(R"(Guest (\d+))"))) << guest;
    EXPECT_GE(std::stoi(number[1]), 1);
    EXPECT_LE(std::stoi(number[1]), 9998);
    // The guest name is already stored and handed to the client before the player has confirmed
    // it.
    EXPECT_EQ(phone.With([] { return sky::Store::GetString("meunome"); }), guest);
    EXPECT_EQ(phone.client().nickName(), guest);
    EXPECT_EQ(ShownWindows(), (std::set<int>{0}));
    EXPECT_TRUE(std::regex_match(lobby().hostName, std::regex(R"(QuenwickRoom \d{2,3})")))
        << lobby().hostName;
    // A hundred ticks of 20 ms are two seconds in which the player does nothing; the menu must not
    // connect by itself.
    Ticks(100);
    EXPECT_FALSE(Connected());
    EXPECT_EQ(phone.TextOf("Canvas/RoomList/NoRoomText"),
              "THERE ARE NOT ROOMS CREATED YET, CREATE ONE TO PLAY.");
}

TEST_F(LobbyTest, BothAgreementsGateTheName) {
    ASSERT_EQ(phone.Type("Canvas/NameWindow/PlayerNameField", "Nia"), "");
    ASSERT_EQ(phone.Click("Canvas/NameWindow/Enter"), "");
    EXPECT_TRUE(phone.Shown("Notices/AgreementsPopUp"));
    EXPECT_FALSE(phone.Shown("Notices/AgreementsPopUp/TermsAccept/Tick"));

    // Terms alone, then terms pressed twice (back to not accepted): still refused.
    const std::vector<std::vector<std::string>> refusals = {{"TermsAccept"},
                                                            {"TermsAccept", "PrivacyAccept"}};
    // The two rounds share the same toggles. The first leaves terms on and privacy off; the second
    // turns terms off again and privacy on, so each agreement is the missing one once.
    for (const auto& presses : refusals) {
        for (const std::string& press : presses) {
            ASSERT_EQ(phone.Click("Notices/AgreementsPopUp/" + press), "");
        }
        ASSERT_EQ(phone.Click("Notices/AgreementsPopUp/Close"), "");
        // Continuing without both stays and says why.
        EXPECT_TRUE(phone.Shown("Notices/AgreementsPopUp"));
        EXPECT_EQ(phone.TextOf("Notices/AgreementsPopUp/Refusal"),
                  "Tick both to accept them, then continue.");
        // Pressing Enter on the name window is no way round the open pop-up: it stays, and no
        // connection starts.
        ASSERT_EQ(phone.Click("Canvas/NameWindow/Enter"), "");
        Ticks(5);
        EXPECT_TRUE(phone.Shown("Notices/AgreementsPopUp"));
        EXPECT_FALSE(Connected());
    }
    EXPECT_FALSE(phone.Shown("Notices/AgreementsPopUp/TermsAccept/Tick"));
    EXPECT_TRUE(phone.Shown("Notices/AgreementsPopUp/PrivacyAccept/Tick"));

    // Privacy is still on from the last round, so this one press completes the pair.
    ASSERT_EQ(phone.Click("Notices/AgreementsPopUp/TermsAccept"), "");
    ASSERT_EQ(phone.Click("Notices/AgreementsPopUp/Close"), "");
    EXPECT_FALSE(phone.Shown("Notices/AgreementsPopUp"));
    ASSERT_EQ(phone.Click("Canvas/NameWindow/Enter"), "");
    // No tick has passed since the click, so the attempt has begun and the connecting window
    // stands alone. The lobby itself is reached some ticks later.
    EXPECT_TRUE(Connected());
    EXPECT_EQ(ShownWindows(), (std::set<int>{3}));
    ASSERT_TRUE(TickUntil([&] { return phone.client().inLobby(); }));
    // One more frame lets the menu react to the lobby having been joined before its windows are
    // read.
    Tick();
    EXPECT_EQ(ShownWindows(), (std::set<int>{1, 2}));
    EXPECT_EQ(phone.client().nickName(), "Nia");
    EXPECT_EQ(phone.client().userId(), "Nia");
    EXPECT_EQ(phone.With([] { return sky::Store::GetString("meunome"); }), "Nia");
}

// A reserved name's password goes to the room server, which checks it against its own staff list and
// writes the role tag; the client holds no hash and cannot claim the role.
TEST_F(LobbyTest, AStaffPasswordIsCheckedByTheServerWhichWritesTheRoleTag) {
    const std::string tag = " <color=#FF0000FF>[Moderator]</color>";
    sky::server::ServerConfig config;
    config.appId = "skydrop-dev";
    // The staff entry takes the hash that StaffPassword makes, not the password itself, together
    // with the tag that the player should end up with.
    config.staff = {
        {"Mod", sky::server::StaffPassword::Hash("right", sky::server::StaffPassword::Minimum()), tag}};
    // Checked on the server's own thread: the stepped run stays the same every time.
    config.staffLoginThreads = 0;
    // The port is read while the old server still exists. That server must be gone before the new
    // one listens there, and the port must be the same, because the phone's connect hook copied it
    // when the phone was created.
    const std::uint16_t port = server->port();
    server.reset();
    server = std::make_unique<sky::server::RoomServer>(config, net.Listen(port));
    // The new server runs on the network's simulated time, so its clock moves with the ticks and
    // not with the real time the test takes.
    server->SetClock([this] { return static_cast<std::int64_t>(net.nowMs()); });
    phone.With([] {
        sky::Store::SetInt("isAgreement", 1);
        sky::Store::SetInt("isPrivacy", 1);
        // The phone's own list gets the name, the role and a colour, but no password and no tag,
        // so a tag found on the player later cannot have come from this entry.
        zk_GameData::Instance()->GameTeam.push_back({"Mod", StaffRole::Moderator, sky::Color(1, 0, 0, 1)});
        return 0;
    });
    // Kept for later: a refused login has to bring this name back.
    const std::string guest = phone.client().nickName();
    ASSERT_EQ(phone.Type("Canvas/NameWindow/PlayerNameField", "Mod"), "");
    ASSERT_EQ(phone.Click("Canvas/NameWindow/Enter"), "");
    ASSERT_TRUE(phone.Shown("Canvas/StaffPassword"));

    // A wrong password: refused by the server, the name given back, the window asks again.
    ASSERT_EQ(phone.Type("Canvas/StaffPassword/PasswordField", "wrong"), "");
    ASSERT_EQ(phone.Click("Canvas/StaffPassword/Enter"), "");
    ASSERT_TRUE(TickUntilWorkerDone([&] { return server->log().Contains("staff login of \"Mod\""); }));
    // The server's log line comes first, and the phone notices the closed connection afterwards,
    // so the two are waited for one after the other.
    ASSERT_TRUE(TickUntil([&] { return !Connected(); }));
    EXPECT_EQ(ShownWindows(), (std::set<int>{9}));
    EXPECT_EQ(phone.client().nickName(), guest);
    // The client must not keep the role while the server has refused it.
    EXPECT_FALSE(phone.With([] { return zk_GameData::Instance()->CurrentTeamUser.has_value(); }));
    EXPECT_EQ(phone.With([] {
        return sky::GameObject::Find("Canvas/StaffPassword/PasswordField")
            ->GetComponent<sky::InputField>()
            ->text();
    }),
              "");

    ASSERT_EQ(phone.Type("Canvas/StaffPassword/PasswordField", "right"), "");
    ASSERT_EQ(phone.Click("Canvas/StaffPassword/Enter"), "");
    // The server checks passwords off its room thread: the answer may come after the lobby is joined.
    ASSERT_TRUE(TickUntilWorkerDone([&] {
        return phone.client().inLobby() &&
               phone.client().localPlayer().Property(PropertiesKeys::UserRole) != nullptr;
    }));
    // The property has arrived, but the top bar needs a frame or so to show it.
    Ticks(2);
    EXPECT_EQ(phone.client().nickName(), "Mod");
    EXPECT_TRUE(phone.With([] { return zk_GameData::Instance()->CurrentTeamUser.has_value(); }));
    const sky::Value* role = phone.client().localPlayer().Property(PropertiesKeys::UserRole);
    ASSERT_NE(role, nullptr);
    EXPECT_EQ(role->AsString(), tag);
    EXPECT_NE(phone.TextOf("Canvas/TopBar/Player").find(tag), std::string::npos)
        << phone.TextOf("Canvas/TopBar/Player");
    // The log is searched for the bare word, so an unrelated message containing "right" would fail
    // this as well.
    EXPECT_FALSE(phone.Logged("right")) << "the password is never logged";
}

TEST_F(LobbyTest, TheNameChosenOnceIsOfferedOnTheNextStart) {
    auto fieldText = [&] {
        sky::GameObject* object = phone.Find("Canvas/NameWindow/PlayerNameField");
        return object == nullptr ? std::string("<no field>")
                                 : object->GetComponent<sky::InputField>()->text();
    };
    // The next start: a new process has no connection and no network name.
    auto nextStart = [&] {
        // The network name has to be cleared too, because a menu opened with one skips the name
        // window. The tick between disconnecting and reopening lets the client process the
        // disconnect.
        phone.With([] {
            sky::RelayNetwork::Disconnect();
            sky::RelayNetwork::SetNickName("");
            return 0;
        });
        Tick();
        Reopen();
    };
    phone.With([] {
        sky::Store::SetInt("isAgreement", 1);
        sky::Store::SetInt("isPrivacy", 1);
        return 0;
    });
    // A typed name, then a guest name accepted as it stands: each is what the next start offers.
    for (const std::string& typed : {std::string("Nia"), std::string()}) {
        if (typed.empty()) {
            phone.With([] { return sky::Store::DeleteKey("PlayerName"), 0; });
            nextStart();
        }
        // Read before Enter is pressed, while the field still shows the offered name.
        const std::string chosen = typed.empty() ? fieldText() : typed;
        if (!typed.empty()) {
            ASSERT_EQ(phone.Type("Canvas/NameWindow/PlayerNameField", typed), "");
        }
        ASSERT_EQ(phone.Click("Canvas/NameWindow/Enter"), "");
        ASSERT_TRUE(TickUntil([&] { return phone.client().inLobby(); }));

        nextStart();
        // A known name is offered but not taken for granted: the name window waits for the player
        // again.
        EXPECT_EQ(ShownWindows(), (std::set<int>{0})) << chosen;
        EXPECT_EQ(fieldText(), chosen);
        EXPECT_EQ(phone.client().nickName(), chosen);
        EXPECT_EQ(phone.With([] { return sky::Store::GetString("meunome"); }), chosen);
        EXPECT_EQ(phone.With([] { return sky::Store::GetString("PlayerName"); }), chosen);
    }
}

TEST_F(LobbyTest, RefusedNamesAndLineBreaks) {
    phone.With([] {
        sky::Store::SetInt("isAgreement", 1);
        sky::Store::SetInt("isPrivacy", 1);
        return 0;
    });
    // The refusal shows in two ways: the field is emptied and no connection is started.
    ASSERT_EQ(phone.Type("Canvas/NameWindow/PlayerNameField", "[ADM]Zed"), "");
    ASSERT_EQ(phone.Click("Canvas/NameWindow/Enter"), "");
    EXPECT_EQ(phone.With([] {
        return sky::GameObject::Find("Canvas/NameWindow/PlayerNameField")
            ->GetComponent<sky::InputField>()
            ->text();
    }),
              "");
    EXPECT_FALSE(Connected());

    // A name pasted with line breaks reaches the service without them.
    phone.With([&] {
        sky::InputField* field =
            sky::GameObject::Find("Canvas/NameWindow/PlayerNameField")->GetComponent<sky::InputField>();
        // The text is set on the field directly and handed to EnterName, as a paste would bring
        // it. Both kinds of line break are dropped without a space in their place, which makes
        // "AnnLee".
        field->SetText("Ann\nLee\r");
        lobby().EnterName(field);
        return 0;
    });
    EXPECT_EQ(phone.client().nickName(), "AnnLee");
    EXPECT_TRUE(Connected());
}

TEST_F(LobbyTest, WindowSwitchingKeepsTheStayingWindowExceptForSixAndEight) {
    struct Case {
        int id, id2;
        std::set<int> shown;
    };
    // The cases run in order on one lobby, and each starts from what the last one left. Window 1
    // stays when 4 replaces 2, goes when 6 opens, and is still gone for 3; it returns when {2, 1}
    // names it again. A second number of -1 opens no second window.
    const Case cases[] = {
        {2, 1, {1, 2}}, {4, -1, {1, 4}}, {5, -1, {1, 5}}, {6, -1, {6}},      {3, -1, {3}},
        {2, 1, {1, 2}}, {8, -1, {8}},    {2, 1, {1, 2}},  {0, 9, {0, 1, 9}}, {7, -1, {1, 7}},
    };
    for (const Case& c : cases) {
        phone.With([&] {
            lobby().ChangeWindow(c.id, c.id2);
            return 0;
        });
        EXPECT_EQ(ShownWindows(), c.shown) << "ChangeWindow(" << c.id << ", " << c.id2 << ")";
    }
    // The settings window's back button brings back the main menu and the staying window.
    ASSERT_EQ(phone.Click("Canvas/TopBar/Settings"), "");
    EXPECT_EQ(ShownWindows(), (std::set<int>{6}));
    ASSERT_EQ(phone.Click("Canvas/Settings/Back"), "");
    EXPECT_EQ(ShownWindows(), (std::set<int>{1, 2}));
}

TEST_F(LobbyTest, RoomOptionsStartAtTheFirstChoiceAndWrap) {
    phone.With([&] {
        lobby().ChangeWindow(5);
        return 0;
    });
    const std::pair<const char*, const char*> first[] = {
        {"MaxPlayers", "6 Players"}, {"RoundTime", "10 Minutes"}, {"GameMode", "TDM"},
        {"MaxKills", "50 Kills"},    {"MaxPing", "100 ms"},       {"Map", "Island"}};
    for (const auto& [row, text] : first) {
        EXPECT_EQ(phone.TextOf(std::string("Canvas/RoomOptions/") + row + "Value"), text) << row;
    }
    EXPECT_FALSE(phone.Shown("Canvas/RoomOptions/BDRounds"));

    // Four steps forward come full circle to the first choice. One step back from there wraps to
    // the last one, "8 Players".
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(phone.Click("Canvas/RoomOptions/MaxPlayersNext"), "");
    }
    EXPECT_EQ(phone.TextOf("Canvas/RoomOptions/MaxPlayersValue"), "6 Players");
    ASSERT_EQ(phone.Click("Canvas/RoomOptions/MaxPlayersBack"), "");
    EXPECT_EQ(phone.TextOf("Canvas/RoomOptions/MaxPlayersValue"), "8 Players");
    ASSERT_EQ(phone.Click("Canvas/RoomOptions/RoundTimeBack"), "");
    EXPECT_EQ(phone.TextOf("Canvas/RoomOptions/RoundTimeValue"), "20 Minutes");
    ASSERT_EQ(phone.Click("Canvas/RoomOptions/GameModeBack"), "");
    EXPECT_EQ(phone.TextOf("Canvas/RoomOptions/GameModeValue"), "CTF");

    // The map choice sets the play mode; the battle-royale button resets mode and map.
    ASSERT_EQ(phone.Click("Canvas/RoomOptions/MapNext"), "");
    EXPECT_EQ(phone.TextOf("Canvas/RoomOptions/MapValue"), "Training ground");
    // The play mode is read from the game-wide Lobby() and not from the menu's own object, while
    // CurrentScene below belongs to the menu object.
    EXPECT_EQ(phone.With([] { return Lobby().modojogo; }), 1);
    phone.With([&] {
        // Called directly, with the training map still chosen, so the zeros that follow are a real
        // reset and not the values the test began with.
        lobby().AutoMatch();
        return 0;
    });
    EXPECT_EQ(phone.With([] { return Lobby().modojogo; }), 0);
    EXPECT_EQ(lobby().CurrentScene, 0);
    EXPECT_EQ(StepIndex(0, 0, true), 0);
}

TEST_F(LobbyTest, SettingsDefaultsSaveAndRestart) {
    phone.With([&] {
        lobby().ChangeWindow(6);
        return 0;
    });
    EXPECT_EQ(phone.TextOf("Canvas/Settings/QualityValue"), "High");
    EXPECT_EQ(phone.TextOf("Canvas/Settings/AnisoValue"), "Force Enable");
    // The number is padded to two digits, so 4 reads "04%" and 7 reads "07%". The volume is stored
    // from 0 to 1 and shown as a percentage, so 0.5 reads "50%".
    EXPECT_EQ(phone.TextOf("Canvas/Settings/Sensitivity/Value"), "04%");
    EXPECT_EQ(phone.TextOf("Canvas/Settings/Volume/Value"), "100%");
    EXPECT_EQ(phone.TextOf("Canvas/Settings/WeaponFov/Value"), "60");
    EXPECT_FLOAT_EQ(phone.Find("Canvas/Settings/Volume/Slider")->GetComponent<sky::Slider>()->value(), 1.0f);

    ASSERT_EQ(phone.Click("Canvas/Settings/AnisoNext"), "");
    EXPECT_EQ(phone.TextOf("Canvas/Settings/AnisoValue"), "Disable");
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(phone.Click("Canvas/Settings/QualityBack"), "");
    }
    EXPECT_EQ(phone.TextOf("Canvas/Settings/QualityValue"), "Ultra");

    // A sensitivity change without a save is lost with the scene.
    ASSERT_EQ(phone.Ui({{"do", "slide"}, {"path", "Canvas/Settings/Sensitivity/Slider"}, {"value", 7.0}}),
              "");
    EXPECT_EQ(phone.TextOf("Canvas/Settings/Sensitivity/Value"), "07%");
    // The fraction is cut off and not rounded: 72.9 becomes 72, both in the text and in the store.
    ASSERT_EQ(phone.Ui({{"do", "slide"}, {"path", "Canvas/Settings/WeaponFov/Slider"}, {"value", 72.9}}), "");
    EXPECT_EQ(phone.TextOf("Canvas/Settings/WeaponFov/Value"), "72");
    // Loading the scene again brings the settings back from the store, so what was merely moved on
    // screen is gone.
    Reopen();
    phone.With([&] {
        lobby().ChangeWindow(6);
        return 0;
    });
    EXPECT_EQ(phone.TextOf("Canvas/Settings/Sensitivity/Value"), "04%");

    // The volume slider saves all five values and logs it.
    ASSERT_EQ(phone.Ui({{"do", "slide"}, {"path", "Canvas/Settings/Sensitivity/Slider"}, {"value", 7.0}}),
              "");
    ASSERT_EQ(phone.Ui({{"do", "slide"}, {"path", "Canvas/Settings/WeaponFov/Slider"}, {"value", 72.9}}), "");
    // The volume has to be moved last. Moving it is what saves, so values changed after it would
    // not be in the store.
    ASSERT_EQ(phone.Ui({{"do", "slide"}, {"path", "Canvas/Settings/Volume/Slider"}, {"value", 0.5}}), "");
    EXPECT_EQ(phone.TextOf("Canvas/Settings/Volume/Value"), "50%");
    EXPECT_TRUE(phone.Logged("Save Done!"));
    // The checks inside are EXPECT and not ASSERT, because ASSERT returns without a value and this
    // lambda returns an int.
    phone.With([] {
        EXPECT_FLOAT_EQ(sky::Store::GetFloat(PropertiesKeys::Volume), 0.5f);
        EXPECT_FLOAT_EQ(sky::Store::GetFloat(PropertiesKeys::Sensitivity), 7.0f);
        EXPECT_EQ(sky::Store::GetInt(PropertiesKeys::WeaponFov), 72);
        EXPECT_EQ(sky::Store::GetInt(PropertiesKeys::Quality), 3);
        EXPECT_EQ(sky::Store::GetInt(PropertiesKeys::Aniso), 2);
        return 0;
    });
    // The second visit to the menu shows that the values are read back from the store and were not
    // just left on the old sliders.
    Reopen();
    phone.With([&] {
        lobby().ChangeWindow(6);
        return 0;
    });
    EXPECT_EQ(phone.TextOf("Canvas/Settings/Sensitivity/Value"), "07%");
    EXPECT_EQ(phone.TextOf("Canvas/Settings/Volume/Value"), "50%");
}

TEST_F(LobbyTest, ComingBackFromAMatchSkipsTheNameAndShowsTheKickNoticeOnce) {
    phone.With([] {
        // A kick mark in the store and a network name are what the test uses to stand for a player
        // coming back from a match. The name makes the menu skip the name window and connect on
        // its own.
        sky::Store::SetInt(PropertiesKeys::KickKey, 1);
        sky::RelayNetwork::SetNickName("Returning");
        return 0;
    });
    Reopen();
    EXPECT_EQ(ShownWindows(), (std::set<int>{1, 2}));
    EXPECT_TRUE(phone.Shown("Notices/KickMessageUI"));
    EXPECT_TRUE(Connected());
    ASSERT_EQ(phone.Click("Notices/KickMessageUI/OK"), "");
    EXPECT_FALSE(phone.Shown("Notices/KickMessageUI"));
    ASSERT_TRUE(TickUntil([&] { return phone.client().inLobby(); }));

    // The kick handler survived; its ping flag shows its notice until it is closed, the idle flag once.
    phone.With([] {
        zk_RelayGame* kick = sky::GameObject::FindObjectOfType<zk_RelayGame>();
        kick->hasPingKick = true;
        kick->hasAFKKick = true;
        return 0;
    });
    Reopen();
    EXPECT_FALSE(phone.Shown("Notices/KickMessageUI"));
    EXPECT_TRUE(phone.Shown("Notices/PingKickMessageUI"));
    EXPECT_TRUE(phone.Shown("Notices/AFKKickMessageUI"));
    // The menu has been loaded three times by now. Objects that outlive a scene would pile up if
    // each load added another, so there must still be one of each.
    EXPECT_EQ(phone.With([] { return sky::GameObject::FindObjectsOfType<zk_RelayGame>().size(); }), 1u);
    EXPECT_EQ(phone.With([] { return sky::GameObject::FindObjectsOfType<AdNetController>().size(); }), 1u);
    ASSERT_EQ(phone.Click("Notices/PingKickMessageUI/OK"), "");
    ASSERT_EQ(phone.Click("Notices/AFKKickMessageUI/OK"), "");
    Reopen();
    EXPECT_FALSE(phone.Shown("Notices/PingKickMessageUI"));
    EXPECT_FALSE(phone.Shown("Notices/AFKKickMessageUI"));
}

TEST_F(LobbyTest, RegionChoice) {
    phone.With([&] {
        // Neither 11 nor -1 leads to a connection attempt; the menu stays as it was.
        lobby().ChangeServerCloud(11);
        lobby().ChangeServerCloud(-1);
        return 0;
    });
    EXPECT_FALSE(Connected());
    std::string region;
    phone.With([&] {
        // The hook records the region and reports success without opening a link. The client
        // therefore stays unconnected, and the second choice below is handled like the first and
        // not as a change during a connection.
        Lobby().connect = [&region](const std::string& r, const std::string&) {
            region = r;
            return true;
        };
        lobby().ChangeServerCloud(3);
        return 0;
    });
    EXPECT_EQ(region, "eu");

    phone.With([&] {
        lobby().ChangeServerCloud(10);
        return 0;
    });
    EXPECT_EQ(region, "ru");
}

TEST_F(LobbyTest, RegionChangeWhileConnectedDisconnectsFirst) {
    phone.With([] {
        sky::Store::SetInt("isAgreement", 1);
        sky::Store::SetInt("isPrivacy", 1);
        return 0;
    });
    // Nothing was typed, so the phone goes online under the guest name already in the field.
    ASSERT_EQ(phone.Click("Canvas/NameWindow/Enter"), "");
    ASSERT_TRUE(TickUntil([&] { return phone.client().inLobby(); }));
    phone.With([&] {
        // While connected, the call does not switch regions: it logs that it must be tried again
        // and disconnects. The client needs some ticks to leave, hence the wait.
        lobby().ChangeServerCloud(42);
        return 0;
    });
    EXPECT_TRUE(phone.Logged("Try again, because still not disconnect"));
    ASSERT_TRUE(TickUntil([&] { return !Connected(); }));
}

TEST_F(LobbyTest, TermsLinksComeFromTheSettings) {
    // The agreements have not been accepted, so Enter brings up the pop-up that holds the read
    // buttons.
    ASSERT_EQ(phone.Click("Canvas/NameWindow/Enter"), "");
    ASSERT_EQ(phone.Click("Notices/AgreementsPopUp/TermsRead"), "");
    // Reads the address opened last, so the second check passes only if the privacy button has
    // replaced the one from the terms button.
    const auto opened = [&] {
        return phone.With(
            [] { return sky::App::Current().Service<sky::ApplicationState>().lastOpenedUrl(); });
    };
    EXPECT_EQ(opened(), phone.app.settings().termsLink());
    ASSERT_EQ(phone.Click("Notices/AgreementsPopUp/PrivacyRead"), "");
    EXPECT_EQ(opened(), phone.app.settings().privacyLink());
}

TEST_F(LobbyTest, ClassButtonsLeaveTheChosenOneUnclickable) {
    phone.With([&] {
        // Shows the main menu without going online, which is enough to make the class buttons
        // clickable.
        lobby().ChangeWindow(2, 1);
        return 0;
    });
    // The chosen class is drawn apart from the others: its tint is the disabled one.
    auto chosen = [&] {
        std::vector<int> out;
        for (int i = 0; i < 4; ++i) {
            const auto* button =
                phone.Find("Canvas/MainMenu/Class" + std::to_string(i))->GetComponent<sky::Button>();
            // Both comparisons are needed: if the disabled and the normal colour were the same,
            // the button would match the first one and still look like its neighbours.
            if (button->tintColor() == button->disabledColor() &&
                button->tintColor() != button->normalColor()) {
                out.push_back(i);
            }
        }
        return out;
    };
    EXPECT_EQ(chosen(), std::vector<int>{0});
    EXPECT_NE(phone.Click("Canvas/MainMenu/Class0"), "");  // Assault is the saved default
    ASSERT_EQ(phone.Click("Canvas/MainMenu/Class2"), "");
    EXPECT_EQ(chosen(), std::vector<int>{2});
    // A click that fails is the expected result here: the step returns a reason because the chosen
    // button does not accept it.
    EXPECT_NE(phone.Click("Canvas/MainMenu/Class2"), "");
    EXPECT_EQ(phone.Click("Canvas/MainMenu/Class0"), "");
    // The last choice was class 0, so after reopening it is again the button that refuses the
    // click.
    Reopen();
    phone.With([&] {
        lobby().ChangeWindow(2, 1);
        return 0;
    });
    EXPECT_NE(phone.Click("Canvas/MainMenu/Class0"), "");
}

}  // namespace

namespace {

// Adds signing in to the one-phone fixture. The phone still starts at the name window, and a test
// that wants the lobby calls Connect itself.
class LobbyOnlineTest : public LobbyTest {
protected:
    void Connect() {
        phone.With([] {
            // With both agreements in the store, Enter goes straight to connecting without the
            // pop-up.
            sky::Store::SetInt("isAgreement", 1);
            sky::Store::SetInt("isPrivacy", 1);
            return 0;
        });
        ASSERT_EQ(phone.Type("Canvas/NameWindow/PlayerNameField", "Ola"), "");
        ASSERT_EQ(phone.Click("Canvas/NameWindow/Enter"), "");
        ASSERT_TRUE(TickUntil([&] { return phone.client().inLobby(); }));
        // Another 1.2 seconds after joining, so that the chat and the status texts have had time
        // to follow the connection.
        Ticks(60);
    }
};

TEST_F(LobbyOnlineTest, ChatLinesCrossTheServiceBetweenLobbies) {
    Connect();
    MenuDevice& friendPhone = AddDevice("friend");
    Tick();
    friendPhone.With([] {
        sky::Store::SetInt("isAgreement", 1);
        sky::Store::SetInt("isPrivacy", 1);
        return 0;
    });
    ASSERT_EQ(friendPhone.Type("Canvas/NameWindow/PlayerNameField", "Rui"), "");
    ASSERT_EQ(friendPhone.Click("Canvas/NameWindow/Enter"), "");
    ASSERT_TRUE(TickUntil([&] { return friendPhone.client().inLobby(); }));
    Ticks(10);

    // These pointers hold for the whole test because neither phone loads its menu again.
    zk_LobbyChat* mine = lobby().Chat.get();
    const zk_LobbyChat* theirs = friendPhone.lobby()->Chat.get();
    ASSERT_TRUE(mine->isConnected() && theirs->isConnected());
    EXPECT_TRUE(phone.With([&] { return mine->Send("anyone for a match?"); }));
    ASSERT_TRUE(TickUntil([&] { return !theirs->lines().empty(); }));
    // The sender's network name is put in front of the text, so the receiver sees who wrote it.
    EXPECT_EQ(theirs->lines().back(), "Ola: anyone for a match?");

    // A chat that has left hears nothing more and cannot send.
    friendPhone.With([&] {
        friendPhone.lobby()->Chat->Disconnect();
        return 0;
    });
    EXPECT_TRUE(phone.With([&] { return mine->Send("still there?"); }));
    // The message was sent successfully, so it gets 20 ticks to arrive. The count staying at 1
    // then shows that the chat that left did not receive it.
    Ticks(20);
    EXPECT_EQ(theirs->lines().size(), 1u);
    EXPECT_FALSE(friendPhone.With([&] { return friendPhone.lobby()->Chat->Send("bye"); }));
}

TEST_F(LobbyOnlineTest, StatusLinesStatisticsAndChatFollowTheConnection) {
    Connect();
    EXPECT_EQ(phone.TextOf("Canvas/TopBar/Status"), "<color=#FFE300>STATUS:</color>  IN THE LOBBY");
    EXPECT_EQ(phone.TextOf("Canvas/TopBar/Player"), "<color=#FFE300>PLAYER:</color>  Ola");
    EXPECT_TRUE(phone.Shown("Canvas/MainMenu/RelayStatistics"));
    EXPECT_NE(phone.TextOf("Canvas/MainMenu/RelayStatistics/Text").find("<b>PLAYERS ONLINE:</b> 1"),
              std::string::npos)
        << phone.TextOf("Canvas/MainMenu/RelayStatistics/Text");
    const zk_LobbyChat* chat = lobby().Chat.get();
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(chat->isConnected());
    EXPECT_EQ(chat->userId(), "Ola");
    EXPECT_EQ(chat->appVersion(), "1.0");

    // Entering a match leaves the chat, pauses dispatch for the scene load and fades the music down.
    const float before = lobby().BackSource->volume();
    EXPECT_GT(before, 0.0f);
    EXPECT_TRUE(lobby().musicFadingUp());
    ASSERT_EQ(phone.Click("Canvas/MainMenu/CreateRoom"), "");
    ASSERT_EQ(phone.Click("Canvas/RoomOptions/Create"), "");
    EXPECT_TRUE(lobby().musicFadingDown());
    EXPECT_TRUE(phone.Shown("Notices/FadeImage"));
    ASSERT_TRUE(TickUntil([&] { return phone.scene() == "GAME"; }));
    EXPECT_TRUE(phone.Logged("Chat disconnected"));
    // Has to be checked before another tick: the match scene turns dispatch on again within its
    // first two.
    EXPECT_FALSE(phone.client().isMessageQueueRunning());
    Ticks(2);
    EXPECT_TRUE(phone.client().isMessageQueueRunning());  // the match scene resumes it

    // Its leave button goes home through build index 1, and the menu comes back without the name.
    ASSERT_EQ(phone.Click("Canvas/Leave"), "");
    // The passing scene gets its own wait, so the test sees that the way home leads through it and
    // not straight to the menu.
    ASSERT_TRUE(TickUntil([&] { return phone.scene() == "load_home"; }));
    ASSERT_TRUE(TickUntil([&] { return phone.scene() == "MainMenu"; }));
    ASSERT_TRUE(TickUntil([&] { return phone.Shown("Canvas/MainMenu"); }));
    EXPECT_FALSE(phone.Shown("Canvas/NameWindow"));
}

// The phone stays at the name window here: the music rises without a connection.
TEST_F(LobbyOnlineTest, MusicFadesUpSlowlyToItsCeiling) {
    const auto volume = [&] { return lobby().BackSource->volume(); };
    // One tick has passed, worth 0.02 seconds or about 0.0002 of volume, well under the bound.
    const float start = volume();
    EXPECT_LT(start, 0.001f);  // it starts silent
    Ticks(50);
    EXPECT_NEAR(volume() - start, 0.01f, 0.0005f);  // 0.01 a second
    // Another 31 seconds make 32 in all, enough for a rise of 0.32. The volume must stop exactly
    // at the ceiling instead of passing it, and the fade must report that it has ended.
    Ticks(50 * 31);
    EXPECT_FLOAT_EQ(volume(), lobby().MaxBackgroundVolume);
    EXPECT_FALSE(lobby().musicFadingUp());
    EXPECT_TRUE(lobby().BackSource->loop());
}

TEST_F(LobbyOnlineTest, PrivateRoomChecksBeforeTheServer) {
    phone.With([&] {
        // The name field is just an input field to pass in. No room is being checked at this
        // point, so the call has nothing to compare and logs that.
        sky::InputField* pass =
            sky::GameObject::Find("Canvas/NameWindow/PlayerNameField")->GetComponent<sky::InputField>();
        lobby().OnEnterPassworld(pass);
        return 0;
    });
    EXPECT_TRUE(phone.Logged("Checking room is not assigned more!"));

    Connect();
    sky::RoomInfo full;
    // This room is both full and private, with a ping limit wide enough not to matter. The message
    // is about the password, so the password is compared before the lack of places is reported.
    full.name = "Full house";
    full.maxPlayers = 2;
    full.playerCount = 2;
    full.isPrivate = true;
    full.properties.Set(PropertiesKeys::MaxPing, 1000);
    phone.With([&] {
        lobby().CheckRoomPassword(full);
        return 0;
    });
    ASSERT_TRUE(phone.Shown("Notices/EnterPasswordUI"));
    ASSERT_EQ(phone.Type("Notices/EnterPasswordUI/PasswordField", "anything"), "");
    ASSERT_EQ(phone.Click("Notices/EnterPasswordUI/Join"), "");
    EXPECT_EQ(phone.TextOf("Notices/EnterPasswordUI/PasswordLogText"), "Wrong room password");
    // The phone is still in the lobby: a wrong password does not lead to a join.
    EXPECT_TRUE(phone.client().inLobby());

    // Over the room's ping limit nothing happens at all.
    sky::RoomInfo distant = full;
    distant.playerCount = 0;
    // A limit of 0 puts the phone's ping over it. The room now has free places, so being full
    // cannot be why nothing happens.
    distant.properties.Set(PropertiesKeys::MaxPing, 0);
    phone.With([&] {
        lobby().CheckRoomPassword(distant);
        return 0;
    });
    ASSERT_EQ(phone.Click("Notices/EnterPasswordUI/Join"), "");
    // Checking another room has cleared the earlier message, and the refused join adds no new one.
    EXPECT_EQ(phone.TextOf("Notices/EnterPasswordUI/PasswordLogText"), "");
    EXPECT_FALSE(phone.Shown("Notices/FadeImage"));
    EXPECT_TRUE(phone.client().inLobby());
}

}  // namespace

namespace {

TEST_F(LobbyTest, RoomEntriesShowFullAndLockMarksAndCheckThePingLimit) {
    // The whole test runs in one With, because it works on the entries and the menu's objects
    // directly and not through paths.
    phone.With([&] {
        // Takes the room by value and fills a fresh entry from it. The room can then be altered
        // for the next case without touching the entries already made.
        const auto entry = [](sky::RoomInfo room) {
            sky::GameObject* object = sky::Templates::Instantiate("RoomInfo");
            zk_RoomInfo* info = object->GetComponent<zk_RoomInfo>();
            info->GetInfo(room);
            return info;
        };
        sky::RoomInfo room;
        room.name = "Crowded";
        room.maxPlayers = 4;
        room.playerCount = 4;
        room.properties = {{PropertiesKeys::CustomSceneName, "Island"},
                           {PropertiesKeys::GameModeKey, "FFA"},
                           {PropertiesKeys::RoomMaxKills, 100},
                           {PropertiesKeys::MaxPing, 0}};
        zk_RoomInfo* full = entry(room);
        // In a full room the mark takes the place of the join button.
        EXPECT_FALSE(full->JoinButton->activeSelf());
        EXPECT_TRUE(full->FullText->activeSelf());
        EXPECT_FALSE(full->PrivateUI->activeSelf());
        EXPECT_EQ(full->PlayersText->text(), "4/4");
        EXPECT_EQ(full->MaxKillText->text(), "100 Kills");
        EXPECT_EQ(full->MapNameText->text(), "Island");
        EXPECT_EQ(full->GameModeText->text(), "FFA");
        EXPECT_EQ(full->PingText->text(), "0 ms");

        // Over the ping limit: the notice, which the kick notices' close hides.
        room.playerCount = 1;
        zk_RoomInfo* distant = entry(room);
        distant->JoinRoom();
        EXPECT_TRUE(lobby().MaxPingMessageUI->activeSelf());
        // The fade is still off here, so its appearance at the end belongs to the public join.
        EXPECT_FALSE(lobby().FadeImage->activeSelf());
        lobby().CloseKickMessage();
        EXPECT_FALSE(lobby().MaxPingMessageUI->activeSelf());

        // A private room asks for its password; a public one fades in and joins.
        room.properties.Erase(PropertiesKeys::MaxPing);
        room.isPrivate = true;
        zk_RoomInfo* locked = entry(room);
        EXPECT_TRUE(locked->PrivateUI->activeSelf());
        locked->JoinRoom();
        EXPECT_TRUE(lobby().EnterPasswordUI->activeSelf());
        // The menu remembers which room the password is for, since the player's answer comes
        // later.
        EXPECT_EQ(lobby().checkingRoom->name, "Crowded");
        room.isPrivate = false;
        entry(room)->JoinRoom();
        EXPECT_TRUE(lobby().FadeImage->activeSelf());
        return 0;
    });
}

}  // namespace

namespace {

TEST_F(LobbyTest, AFailedConnectionWarnsAndTheNameWindowRetries) {
    // Nothing listens on the port after the server's, so the attempt fails without the server
    // being stopped.
    const std::uint16_t nowhere = static_cast<std::uint16_t>(server->port() + 1);
    // A local reference, so the hooks below can capture the network by itself and do not need the
    // test object.
    sky::wire::LoopbackNetwork& network = net;
    phone.With([&] {
        sky::Store::SetInt("isAgreement", 1);
        sky::Store::SetInt("isPrivacy", 1);
        Lobby().connect = [&network, nowhere](const std::string&, const std::string& version) {
            auto link = std::make_unique<sky::RelayWireConnection>(network.Client(), "loopback", nowhere,
                                                                   sky::RelayWireConnection::Mode::Stepped);
            return sky::App::Current().Service<sky::RelayClient>().ConnectWith(std::move(link), version);
        };
        return 0;
    });
    ASSERT_EQ(phone.Click("Canvas/NameWindow/Enter"), "");
    EXPECT_TRUE(phone.Shown("Canvas/Connecting"));
    EXPECT_EQ(phone.TextOf("Canvas/Connecting/Message"), "CONNECTING...");
    EXPECT_FALSE(phone.Shown("Canvas/Connecting/Retry"));
    // Up to 1500 ticks, or 30 simulated seconds, because the failure shows only when the client
    // gives up waiting.
    ASSERT_TRUE(TickUntil([&] { return phone.Logged("OnFailedToConnectToRelay: "); }, 1500));
    EXPECT_TRUE(phone.Shown("Canvas/Connecting"));
    EXPECT_FALSE(phone.Shown("Notices/FadeImage"));
    // The window says so, and why, and offers to try again.
    EXPECT_EQ(phone.TextOf("Canvas/Connecting/Message"), "COULD NOT CONNECT");
    EXPECT_EQ(phone.TextOf("Canvas/Connecting/Reason"), "The server could not be reached.");
    EXPECT_TRUE(phone.Shown("Canvas/Connecting/Retry"));
    // The hook still points at the empty port, so the retry first returns the window to its
    // connecting look and then fails in the same way.
    ASSERT_EQ(phone.Click("Canvas/Connecting/Retry"), "");
    EXPECT_EQ(phone.TextOf("Canvas/Connecting/Message"), "CONNECTING...");
    EXPECT_EQ(phone.TextOf("Canvas/Connecting/Reason"), "");
    EXPECT_FALSE(phone.Shown("Canvas/Connecting/Retry"));
    ASSERT_TRUE(TickUntil([&] { return phone.Shown("Canvas/Connecting/Retry"); }, 1500));

    ASSERT_EQ(phone.Click("Canvas/Connecting/Back"), "");
    EXPECT_TRUE(phone.Shown("Canvas/NameWindow"));
    const std::uint16_t port = server->port();
    // The hook is pointed at the real server. The same name window then connects, so the earlier
    // failures have left nothing behind that blocks it.
    phone.With([&] {
        Lobby().connect = [&network, port](const std::string&, const std::string& version) {
            auto link = std::make_unique<sky::RelayWireConnection>(network.Client(), "loopback", port,
                                                                   sky::RelayWireConnection::Mode::Stepped);
            return sky::App::Current().Service<sky::RelayClient>().ConnectWith(std::move(link), version);
        };
        return 0;
    });
    ASSERT_EQ(phone.Click("Canvas/NameWindow/Enter"), "");
    ASSERT_TRUE(TickUntil([&] { return phone.client().inLobby(); }));
}

}  // namespace

namespace {

// For tests that destroy the server partway. After that the phones must be stepped by the helper
// here, as the usual ticks are made for stepping the server with them.
class LobbyLossTest : public LobbyNetTest {
protected:
    // Steps the phones alone: the server is gone.
    bool TickWithoutServerUntil(const std::function<bool()>& done, int maxTicks) {
        // The condition is tested before each step and once more at the end, so it may run one
        // time more than there are steps. That matters for a condition that counts its own calls.
        for (int i = 0; i < maxTicks && !done(); ++i) {
            // The network moves by 20 ms and each app by 0.02 seconds. The two must stay equal, or
            // timeouts and game time would drift apart.
            net.Advance(20);
            for (auto& device : devices) {
                device->app.Step(0.02);
            }
        }
        return done();
    }
};

TEST_F(LobbyLossTest, AMatchThatLosesItsServerGoesBackToTheMenuWithANotice) {
    MenuDevice& alice = AddDevice("alice");
    MenuDevice& bob = AddDevice("bob");
    Tick();
    ASSERT_EQ(alice.NameAndAccept("Alice"), "");
    ASSERT_EQ(bob.NameAndAccept("Bob"), "");
    ASSERT_TRUE(TickUntil([&] { return alice.client().inLobby() && bob.client().inLobby(); }));
    ASSERT_EQ(alice.Click("Canvas/MainMenu/AutoMatch"), "");
    // Alice has to be in her match before Bob searches, so that there is a room for his search to
    // find.
    ASSERT_TRUE(TickUntil([&] { return alice.scene() == "GAME"; }));
    ASSERT_EQ(bob.Click("Canvas/MainMenu/AutoMatch"), "");
    ASSERT_TRUE(TickUntil([&] { return bob.scene() == "GAME" && bob.client().inRoom(); }));

    // Destroying the server sends both phones into silence at the same moment; each has to notice
    // the loss by itself.
    server.reset();
    ASSERT_TRUE(TickWithoutServerUntil(
        [&] { return alice.Shown("Notices/ConnectionLostUI") && bob.Shown("Notices/ConnectionLostUI"); },
        1000));
    for (MenuDevice* phone : {&alice, &bob}) {
        EXPECT_EQ(phone->scene(), "MainMenu");
        EXPECT_EQ(phone->TextOf("Notices/ConnectionLostUI/Reason"), "The server stopped answering.");
        EXPECT_TRUE(phone->Logged("Clean up a bit after server quit"));
        // The name is kept; the menu tries to reconnect, and says so when it cannot.
        EXPECT_FALSE(phone->Shown("Canvas/NameWindow"));
    }
    // The menu has gone back to connecting under the kept name. With no server to answer, the
    // attempt ends with the retry button.
    ASSERT_TRUE(TickWithoutServerUntil([&] { return alice.Shown("Canvas/Connecting/Retry"); }, 1000));
    EXPECT_EQ(alice.TextOf("Canvas/Connecting/Message"), "COULD NOT CONNECT");
    ASSERT_EQ(alice.Click("Notices/ConnectionLostUI/OK"), "");
    EXPECT_FALSE(alice.Shown("Notices/ConnectionLostUI"));
    // Shown once: the next visit to the menu has no notice.
    alice.Open();
    // The condition is always false, so this simply runs two ticks; the result is of no interest.
    TickWithoutServerUntil([] { return false; }, 2);
    EXPECT_FALSE(alice.Shown("Notices/ConnectionLostUI"));
}

TEST_F(LobbyLossTest, ALostConnectionInTheMenuSaysSoAndEndsTheSearch) {
    MenuDevice& phone = AddDevice("phone");
    Tick();
    ASSERT_EQ(phone.NameAndAccept("Ola"), "");
    ASSERT_TRUE(TickUntil([&] { return phone.client().inLobby(); }));
    Tick();
    // The server goes; the player starts a search shortly before the silence counts as a loss.
    server.reset();
    // 220 ticks are 4.4 seconds of silence, which must not yet count as a loss. The next check
    // confirms that before the search begins.
    TickWithoutServerUntil([] { return false; }, 220);
    ASSERT_FALSE(phone.Shown("Canvas/Connecting"));
    ASSERT_EQ(phone.Click("Canvas/MainMenu/AutoMatch"), "");
    int ticks = 0;
    ASSERT_TRUE(
        TickWithoutServerUntil([&] { return ++ticks, phone.Shown("Canvas/Connecting/Retry"); }, 1000));
    // Fewer than 100 ticks means less than two seconds after the click, so the search was still
    // waiting when the loss came. The silence lasted between 4.4 and about 6.4 seconds.
    ASSERT_LT(ticks, 100) << "the loss came after the search's two seconds";
    EXPECT_EQ(phone.TextOf("Canvas/Connecting/Message"), "CONNECTION LOST");
    EXPECT_EQ(phone.TextOf("Canvas/Connecting/Reason"), "The server stopped answering.");
    EXPECT_TRUE(phone.Logged("OnConnectionFail: ServerTimeout"));
    // The loss has to end the search as well, or its notice would stay over the connection window.
    EXPECT_FALSE(phone.Shown("Notices/SeekingMatchUI"));
    EXPECT_FALSE(phone.lobby()->isSeekingMatch);
}

TEST_F(LobbyLossTest, ASearchCanBeCancelledBeforeItAsksForARoom) {
    MenuDevice& phone = AddDevice("phone");
    Tick();
    ASSERT_EQ(phone.NameAndAccept("Ola"), "");
    ASSERT_TRUE(TickUntil([&] { return phone.client().inLobby(); }));
    Tick();
    ASSERT_EQ(phone.Click("Canvas/MainMenu/AutoMatch"), "");
    EXPECT_TRUE(phone.Shown("Notices/SeekingMatchUI"));
    // One second, half of the search's two, so the cancel comes before a room is asked for.
    Ticks(50);
    ASSERT_EQ(phone.Click("Notices/SeekingMatchUI/Cancel"), "");
    EXPECT_FALSE(phone.Shown("Notices/SeekingMatchUI"));
    EXPECT_FALSE(phone.lobby()->isSeekingMatch);
    // Three more seconds take the phone well past the moment when the search would have gone on.
    // The scene, the room state and the log all have to show that it did not.
    Ticks(150);
    EXPECT_EQ(phone.scene(), "MainMenu");
    EXPECT_FALSE(phone.client().inRoom());
    EXPECT_FALSE(phone.Logged("Don't found any available room"));

    // A new search after the cancelled one runs its course.
    ASSERT_EQ(phone.Click("Canvas/MainMenu/AutoTraining"), "");
    // The training button leads to a scene of its own; reaching it shows that the cancelled search
    // does not block a new one.
    ASSERT_TRUE(TickUntil([&] { return phone.scene() == "GAMETREINO"; }));
}

}  // namespace
