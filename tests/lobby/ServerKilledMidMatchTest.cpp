#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/StoreKeys.h"
#include "lobby/LobbyFixture.h"
#include "platform/engine/PersistentStore.h"
#include "platform/engine/Store.h"
#include "platform/wire/EnetTransport.h"
#include "server/ServerProcess.h"

namespace {

// How long a phone's link waits for a silent server before it counts as lost.
constexpr std::uint32_t kLinkTimeoutMs = 2000;

// What a player keeps between matches: coins, what was bought, what is worn.
struct Keepsakes {
    int coins = 0;
    int hat = 0;
    int hair = 0;
    int gender = 0;
    int shirt = 0;
};

void Keep(const Keepsakes& k) {
    sky::Store::SetInt(StoreKeys::moeda.name, k.coins);
    sky::Store::SetInt(StoreKeys::BoughtItemKey(StoreKeys::BuyType::hat, k.hat), 1);
    sky::Store::SetInt(StoreKeys::BoughtItemKey(StoreKeys::BuyType::mshirt, k.shirt), 1);
    sky::Store::SetInt(StoreKeys::hat.name, k.hat);
    sky::Store::SetInt(StoreKeys::cabelo.name, k.hair);
    sky::Store::SetInt(StoreKeys::genero.name, k.gender);
    sky::Store::SetInt(StoreKeys::valor_M_camisa.name, k.shirt);
}

// Phones with the game's content and a store file each, over real UDP to a skydrop-server process
// with several workers (a match mostly lands on another worker than the lobby, reached by a redirect),
// stepped in real time.
class ServerKilledMidMatchTest : public ::testing::Test {
protected:
    ServerKilledMidMatchTest()
        : server({"--port", "0", "--app-id", "skydrop-dev", "--workers", "4"}),
          dir(std::filesystem::temp_directory_path() / ("skydrop-killed-" + std::to_string(getpid()))) {
        sky::RegisterUiScriptSteps();
        port = server.WaitForPort();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~ServerKilledMidMatchTest() override {
        phones.clear();
        std::filesystem::remove_all(dir);
    }

    MenuDevice& AddPhone(const std::string& name) {
        phones.push_back(std::make_unique<MenuDevice>(
            name, unused, 0, 31u + static_cast<unsigned>(phones.size()), dir / (name + ".db")));
        MenuDevice& phone = *phones.back();
        const std::uint16_t serverPort = port;
        phone.With([serverPort] {
            Lobby().connect = [serverPort](const std::string&, const std::string& version) {
                auto link = std::make_unique<sky::RelayWireConnection>(
                    sky::wire::EnetTransport::Client(2, kLinkTimeoutMs), "127.0.0.1", serverPort,
                    sky::RelayWireConnection::Mode::Threaded);
                return sky::App::Current().Service<sky::RelayClient>().ConnectWith(std::move(link), version);
            };
            return 0;
        });
        phone.Open();
        return phone;
    }

    // Steps every phone 20 ms of game time at a time, in real time, until `done` or the deadline.
    bool StepUntil(const std::function<bool()>& done, double seconds = 20.0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            server.Drain();
            if (done()) {
                return true;
            }
            for (auto& phone : phones) {
                phone->app.Step(0.02);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    sky::server::test::ServerProcess server;
    std::uint16_t port = 0;
    std::filesystem::path dir;
    sky::wire::LoopbackNetwork unused;  // the phones dial UDP instead
    std::vector<std::unique_ptr<MenuDevice>> phones;
};

}  // namespace

TEST_F(ServerKilledMidMatchTest, EveryPlayerIsBackInTheMenuWithANoticeAndKeepsWhatItsStoreFlushed) {
    ASSERT_NE(port, 0) << "the server printed no port";
    const std::vector<std::pair<std::string, Keepsakes>> players = {{"alice", {1500, 3, 2, 0, 4}},
                                                                    {"bob", {220, 1, 5, 1, 2}}};
    for (const auto& [name, keep] : players) {
        MenuDevice& phone = AddPhone(name);
        phone.With([&k = keep] {
            Keep(k);
            sky::Store::Flush();
            return 0;
        });
        ASSERT_EQ(phone.NameAndAccept(name), "") << name;
    }
    ASSERT_TRUE(StepUntil([&] { return phones[0]->client().inLobby() && phones[1]->client().inLobby(); }));
    for (auto& phone : phones) {
        ASSERT_EQ(phone->Click("Canvas/MainMenu/AutoMatch"), "");
        ASSERT_TRUE(StepUntil([&] { return phone->scene() == "GAME" && phone->client().inRoom(); }))
            << phone->app.name() << " never reached a match";
    }
    // (One match or two: bob may have made his own if alice's room was not yet in his lobby's list.)
    // A reward written and flushed during the match.
    phones[0]->With([] {
        sky::Store::SetInt(StoreKeys::moeda.name, sky::Store::GetInt(StoreKeys::moeda.name, 0) + 25);
        sky::Store::Flush();
        return 0;
    });

    // Back within the link's time-out and the way home: a few time-outs at most on a busy machine.
    server.Signal(SIGKILL);
    ASSERT_TRUE(StepUntil(
        [&] {
            return phones[0]->Shown("Notices/ConnectionLostUI") &&
                   phones[1]->Shown("Notices/ConnectionLostUI");
        },
        5.0 * kLinkTimeoutMs / 1000.0));
    for (auto& phone : phones) {
        EXPECT_EQ(phone->scene(), "MainMenu") << phone->app.name();
        EXPECT_EQ(phone->TextOf("Notices/ConnectionLostUI/Reason"), "The server stopped answering.");
        EXPECT_FALSE(phone->client().inRoom());
    }

    // What each store flushed is on its disk, read afresh once the game has closed it.
    phones.clear();
    for (const auto& [name, keep] : players) {
        SCOPED_TRACE(name);
        const auto store = sky::PersistentStore::Open(dir / (name + ".db"));
        EXPECT_EQ(store->GetInt(StoreKeys::moeda.name), keep.coins + (name == "alice" ? 25 : 0));
        EXPECT_EQ(store->GetInt(StoreKeys::BoughtItemKey(StoreKeys::BuyType::hat, keep.hat)), 1);
        EXPECT_EQ(store->GetInt(StoreKeys::BoughtItemKey(StoreKeys::BuyType::mshirt, keep.shirt)), 1);
        EXPECT_EQ(store->GetInt(StoreKeys::hat.name), keep.hat);
        EXPECT_EQ(store->GetInt(StoreKeys::cabelo.name), keep.hair);
        EXPECT_EQ(store->GetInt(StoreKeys::genero.name), keep.gender);
        EXPECT_EQ(store->GetInt(StoreKeys::valor_M_camisa.name), keep.shirt);
    }
}
