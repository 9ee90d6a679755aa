/*
 * Runs the built server as a child process and talks to it over real UDP on loopback, and also
 * covers ServerRunner, the relay tool and the parsing of ServerConfig. Most process tests follow
 * one path: start on port 0, read the chosen port from the output, dial with RawPeer, act, then
 * signal the server and check its exit code. Raw peers have no thread, so they send
 * acknowledgements and receive messages only while PumpUntil or Pump runs. Any wait that depends
 * on a peer must therefore include that peer.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/server/ServerRunner.h"
#include "platform/wire/EnetTransport.h"
#include "server/RawPeer.h"
#include "server/ServerProcess.h"

namespace sky::server::test {

using namespace sky::wire;

namespace {

// Used both for the server's --app-id and in each Hello that Dial sends; the two must match or the
// server refuses the peer.
constexpr const char* kApp = "skydrop-udp";

// Tests the condition before each round, so one that already holds returns true without pumping.
// Each peer may wait up to 2 ms, so a round with two peers takes up to about 4 ms, and the
// deadline is checked between rounds. Returns false on timeout and leaves it to the caller to fail
// the test. The condition runs once per round and may itself send.
bool PumpUntil(std::vector<RawPeer*> peers, const std::function<bool()>& done,
               std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        for (RawPeer* p : peers) {
            p->Pump(2);
        }
    }
    return true;
}

// Returns once the peer has its user id, or once it is disconnected so that a refusal does not use
// up the whole deadline. The checks here are not fatal, so a caller that needs a working link
// tests userId itself. The Welcome that brings the id also derives the session keys, so SendSealed
// works from then on.
std::unique_ptr<RawPeer> Dial(std::uint16_t port, const std::string& nickname) {
    auto p = std::make_unique<RawPeer>(EnetTransport::Client(), "127.0.0.1", port);
    EXPECT_TRUE(PumpUntil({p.get()}, [&] { return p->connected; }));
    p->Send(p->MakeHello(kApp, "1.0", nickname));
    EXPECT_TRUE(PumpUntil({p.get()}, [&] { return !p->userId.empty() || p->disconnected; }));
    return p;
}

}  // namespace

TEST(ServerProcess, TwoClientsShareARoomOverUdpAndTheServerStopsOnSignal) {
    // One worker: these raw peers do not follow redirects.
    ServerProcess server({"--port", "0", "--app-id", kApp, "--workers", "1"});
    const std::uint16_t port = server.WaitForPort();
    ASSERT_NE(port, 0) << "no port printed";

    auto a = Dial(port, "a");
    auto b = Dial(port, "b");
    ASSERT_FALSE(a->userId.empty());
    RoomOptions options;
    options.password = "udp-secret";
    // Sealed because the options hold the password, which must not cross the network in the clear.
    a->SendSealed(CreateRoom{"udp", options, {}});
    ASSERT_TRUE(PumpUntil({a.get()}, [&] { return a->Count<RoomJoined>() == 1; }));
    a->Send(
        Instantiate{"Player", Vector3(1.0f), Quaternion(1.0f, 0.0f, 0.0f, 0.0f), 0, {}, {1001}, false, true});
    // b is not in the room yet, so this call can reach it only from the room's buffer when it
    // joins.
    a->Send(SendRpc{1001, "Hello", RpcTarget::AllBuffered, 0, ValueList{Value("hi")}});
    b->SendSealed(JoinRoom{"udp", "udp-secret", {}});
    ASSERT_TRUE(
        PumpUntil({a.get(), b.get()}, [&] { return b->Count<Rpc>() == 1 && a->Count<PlayerJoined>() == 1; }));
    // Nothing is pumped between the wait for the call and this check, so the object was already in
    // the inbox by the time the call was seen.
    EXPECT_EQ(b->Take<Instantiated>().size(), 1u) << "the late joiner got the object before the call";
    // A stream update crosses unreliably; resend until one lands.
    ASSERT_TRUE(PumpUntil({a.get(), b.get()}, [&] {
        // Sent again in each round of the wait, since an unreliable packet may be lost.
        a->Send(SendStream{1001, ValueList{Value(Vector3(2.0f))}}, Delivery::UnreliableFragment);
        return b->Count<Stream>() > 0;
    }));

    // The clients keep answering while the server says goodbye.
    server.Signal(SIGTERM);
    ASSERT_TRUE(PumpUntil({a.get(), b.get()}, [&] { return a->disconnected && b->disconnected; }));
    EXPECT_EQ(server.Wait(), 0);
    const auto bye = a->TakeLast<Refused>();
    ASSERT_TRUE(bye);
    EXPECT_EQ(bye->cause, RefusalCause::ShuttingDown);
    EXPECT_EQ(a->code, static_cast<std::uint32_t>(RefusalCause::ShuttingDown));
    bool stopped = false;
    // Looks through all the server's output for two things: a line that reports the stop, and the
    // room password, which must not be printed anywhere.
    for (const auto& line : server.lines()) {
        stopped = stopped || line.find("stopped") != std::string::npos;
        EXPECT_EQ(line.find("udp-secret"), std::string::npos) << line;
    }
    EXPECT_TRUE(stopped);
}

TEST(ServerProcess, AViewsStreamNeverArrivesAfterALaterCallOverUdp) {
    // One worker: these raw peers do not follow redirects.
    ServerProcess server({"--port", "0", "--app-id", kApp, "--workers", "1"});
    const std::uint16_t port = server.WaitForPort();
    ASSERT_NE(port, 0);
    auto a = Dial(port, "a");
    auto b = Dial(port, "b");
    a->Send(CreateRoom{"order", {}, {}});
    ASSERT_TRUE(PumpUntil({a.get()}, [&] { return a->Count<RoomJoined>() == 1; }));
    b->Send(JoinRoom{"order", "", {}});
    ASSERT_TRUE(PumpUntil({a.get(), b.get()}, [&] { return b->Count<RoomJoined>() == 1; }));
    // Drops the replies to the join, so the loop below looks only at what the sends produce.
    b->inbox.clear();
    // Each update carries its own number and each fourth one is followed by a call with the same
    // number: updates 1 to 4, call 4, updates 5 to 8, call 8. That makes 50 calls for 200 updates.
    for (std::int32_t i = 1; i <= 200; ++i) {
        a->Send(SendStream{1001, ValueList{Value(i)}}, Delivery::UnreliableFragment);
        if (i % 4 == 0) {
            a->Send(SendRpc{1001, "Mark", RpcTarget::Others, 0, ValueList{Value(i)}});
        }
        // Pumping both sides without waiting spreads the packets over many sends instead of one
        // burst at the end.
        a->Pump();
        b->Pump();
    }
    // Waits for the calls alone: they are reliable, while updates may be lost and are not counted.
    ASSERT_TRUE(PumpUntil({a.get(), b.get()}, [&] { return b->Count<Rpc>() == 50; }));
    std::int32_t lastStream = 0;
    std::int32_t lastCall = 0;
    for (const auto& m : b->inbox) {
        if (const auto* s = std::get_if<Stream>(&m)) {
            const std::int32_t v = s->values.at(0).AsInt();
            EXPECT_GT(v, lastStream);
            // After call 4 the next update must be 5 or higher; a late 3 or 4 would fail here.
            // Gaps from lost updates are fine.
            EXPECT_GT(v, lastCall) << "an update sent before call " << lastCall << " arrived after it";
            lastStream = v;
        } else if (const auto* r = std::get_if<Rpc>(&m)) {
            const std::int32_t v = r->args.at(0).AsInt();
            // Equal is allowed, since update 8 is sent just before call 8. Update 9 arriving
            // before call 8 would fail.
            EXPECT_GE(v, lastStream);
            lastCall = v;
        }
    }
    server.Signal(SIGTERM);
    PumpUntil({a.get(), b.get()}, [&] { return a->disconnected && b->disconnected; });
    EXPECT_EQ(server.Wait(), 0);
}

TEST(ServerProcess, RefusesAnotherApplicationIdAndStopsOnSigint) {
    ServerProcess server({"--port", "0", "--app-id", kApp});
    const std::uint16_t port = server.WaitForPort();
    ASSERT_NE(port, 0);
    // Built by hand because Dial sends the matching application id and expects an answer to it.
    auto p = std::make_unique<RawPeer>(EnetTransport::Client(), "127.0.0.1", port);
    ASSERT_TRUE(PumpUntil({p.get()}, [&] { return p->connected; }));
    p->Send(p->MakeHello("intruder", "1.0", "x"));
    ASSERT_TRUE(PumpUntil({p.get()}, [&] { return p->disconnected; }));
    const auto refused = p->TakeLast<Refused>();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->cause, RefusalCause::AppId);
    EXPECT_EQ(p->cause, DisconnectCause::Remote);
    EXPECT_FALSE(server.WaitFor("invalid application id").empty());
    EXPECT_EQ(server.Stop(SIGINT), 0);
}

TEST(ServerProcess, RefusesAPortThatAnotherServerHolds) {
    ServerProcess first({"--port", "0", "--app-id", kApp});
    const std::uint16_t port = first.WaitForPort();
    ASSERT_NE(port, 0);
    ServerProcess second({"--port", std::to_string(port), "--app-id", kApp});
    // The second process has to end by itself, as Stop is given 0 instead of a terminating signal.
    // Exit code 1 stands for a failed start, where bad arguments give 2 and help gives 0.
    EXPECT_EQ(second.Stop(0), 1) << "a second server on a held port must not start";
    // The first one still serves its clients.
    EXPECT_FALSE(Dial(port, "Ana")->userId.empty());
    EXPECT_EQ(first.Stop(SIGTERM), 0);
}

TEST(ServerProcess, HelpAndBadArguments) {
    {
        ServerProcess help({"--help"});
        EXPECT_FALSE(help.WaitFor("--port").empty());
        EXPECT_EQ(help.Stop(0), 0);
    }
    {
        ServerProcess noApp({"--port", "0"});
        EXPECT_EQ(noApp.Stop(0), 2) << "an application id is required";
    }
}

TEST(ServerRunner, ServesOnItsOwnThreadOnAFreeLoopbackPort) {
    ServerConfig config;
    config.appId = kApp;
    config.port = 0;
    std::vector<std::string> lines;
    std::mutex mutex;
    // The log callback can run on the runner's thread while the test reads the lines, hence the
    // mutex. Both are declared before the runner, so they outlive it and it may still log while
    // being destroyed.
    ServerRunner runner(config, [&](LogLevel, std::string_view text) {
        std::lock_guard lock(mutex);
        lines.emplace_back(text);
    });
    ASSERT_NE(runner.port(), 0);
    auto a = Dial(runner.port(), "a");
    a->Send(JoinLobby{});
    ASSERT_TRUE(PumpUntil({a.get()}, [&] { return a->Count<RoomList>() == 1; }));
    // Stop runs on a second thread so that this one can keep pumping the peer, which has to answer
    // while the server disconnects it.
    std::thread stopper([&] { runner.Stop(); });
    ASSERT_TRUE(PumpUntil({a.get()}, [&] { return a->disconnected; }));
    stopper.join();
    EXPECT_EQ(a->cause, DisconnectCause::Remote);
    // Declared after the runner, so the lock is released before the runner's destructor runs and
    // could log again.
    std::lock_guard lock(mutex);
    EXPECT_NE(lines.front().find("listening on 127.0.0.1:"), std::string::npos);
}

}  // namespace sky::server::test

namespace sky::server::test {

namespace {

// The operator's tool sits beside the server in the build.
std::string RelayTool() {
    const std::string server = SKYDROP_SERVER_BIN;
    // Keeps the path up to and including the last slash: for "/out/server" rfind gives 4, so the
    // first 5 characters, "/out/", remain. Without a slash, npos + 1 wraps to 0 and the bare tool
    // name is left.
    return server.substr(0, server.rfind('/') + 1) + "skydrop-relay";
}

// Runs the command through the shell and returns its standard output. The exit code is not looked
// at, and a pipe that fails to open gives an empty string, which the callers' JSON parse then
// rejects by throwing.
std::string RunCommand(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return out;
    }
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) {
        // fread adds no terminator, so the length has to be passed along.
        out.append(buf, n);
    }
    pclose(pipe);
    return out;
}

}  // namespace

TEST(RelayTool, PrintsTheRoomListAndTheCountsAsJson) {
    if (access(RelayTool().c_str(), X_OK) != 0) {
        GTEST_SKIP() << "skydrop-relay not built";
    }
    // One worker: these raw peers do not follow redirects.
    ServerProcess server({"--port", "0", "--app-id", kApp, "--workers", "1"});
    const std::uint16_t port = server.WaitForPort();
    ASSERT_NE(port, 0);
    auto a = Dial(port, "a");
    RoomOptions options;
    options.password = "tool-secret";
    options.maxPlayers = 30;
    options.properties = Table{{"map", Value(2)}};
    options.lobbyProperties = {"map"};
    a->SendSealed(CreateRoom{"listed", options, {}});
    ASSERT_TRUE(PumpUntil({a.get()}, [&] { return a->Count<RoomJoined>() == 1; }));

    const std::string args = fmt::format(" --server 127.0.0.1:{} --app-id {} --version 1.0", port, kApp);
    // The tool's own connection needs the server to be served while it runs: the process does that.
    std::string rooms;
    std::atomic<bool> done{false};
    std::thread tool([&] {
        rooms = RunCommand(RelayTool() + " rooms" + args);
        done = true;
    });
    // Keeps the host's link alive while the tool runs. The result is ignored because the join
    // below waits for the tool in any case, and only after it may rooms be read.
    PumpUntil(
        {a.get()}, [&] { return done.load(); }, std::chrono::seconds(10));
    tool.join();
    const auto json = nlohmann::json::parse(rooms);
    ASSERT_EQ(json.size(), 1u);
    EXPECT_EQ(json[0]["name"], "listed");
    EXPECT_EQ(json[0]["players"], 1);
    EXPECT_EQ(json[0]["maxPlayers"], 30);
    // The room counts as private because it has a password; the password itself must not show up
    // in the output.
    EXPECT_EQ(json[0]["private"], true);
    EXPECT_EQ(json[0]["properties"]["map"], 2);
    EXPECT_EQ(rooms.find("tool-secret"), std::string::npos);

    const auto stats = nlohmann::json::parse(RunCommand(RelayTool() + " stats" + args));
    EXPECT_EQ(stats["rooms"], 1);
    EXPECT_EQ(stats["playersInRooms"], 1);
    // At least the host and the tool's own connection. It is a lower bound because the tool's
    // first connection could still be counted.
    EXPECT_GE(stats["playersOnline"], 2);
    server.Signal(SIGTERM);
    PumpUntil({a.get()}, [&] { return a->disconnected; });
    EXPECT_EQ(server.Wait(), 0);
}

TEST(ServerConfig, ReadsTheFileAndNamesABadKey) {
    const auto good =
        ServerConfig::FromJson(nlohmann::json::parse(R"({"port": 0, "appId": "x", "gameVersions": ["1.0"],
            "staff": [{"user": "mod", "hash": "$argon2id$v=19$m=8,t=1,p=1$abc$def", "role": "moderator"}],
            "masterOnlyEvents": [101, 7],
            "limits": {"maxClients": 10, "maxPlayersPerRoom": 1000}})"),
                               "test.json");
    EXPECT_EQ(good.port, 0);
    EXPECT_EQ(good.appId, "x");
    EXPECT_TRUE(good.AcceptsVersion("1.0"));
    EXPECT_FALSE(good.AcceptsVersion("2.0"));
    EXPECT_EQ(good.maxClients, 10u);
    // The file asks for 1000 players per room; the value is accepted and lowered to 255, whereas a
    // port out of range is an error.
    EXPECT_EQ(good.maxPlayersPerRoom, 255u);
    ASSERT_EQ(good.staff.size(), 1u);
    EXPECT_TRUE(good.IsMasterOnly(7));
    EXPECT_FALSE(good.IsMasterOnly(8));
    EXPECT_TRUE(ServerConfig{}.IsMasterOnly(wire::kKickEventCode)) << "the kick is master-only by default";

    struct Case {
        const char* json;
        const char* message;
    };
    // Each message needs to be only a part of the error text. The first includes the file name to
    // show that it is put in front, and the nested cases show that the key is given with its full
    // path and index.
    const std::vector<Case> cases = {
        {R"({"port": "x"})", "test.json: key \"port\" must be a whole number from 0 to 65535"},
        {R"({"port": 70000})", "key \"port\" must be a whole number from 0 to 65535"},
        {R"({"staff": [{"user": "m", "hash": "plain", "role": "r"}]})",
         "key \"staff[0].hash\" is not an Argon2id"},
        {R"({"staff": [{"hash": "$argon2id$x", "role": "r"}]})", "key \"staff[0].user\" is required"},
        {R"({"limits": {"maxRooms": -1}})", "key \"limits.maxRooms\" must be a whole number"},
        {R"({"masterOnlyEvents": [300]})", "key \"masterOnlyEvents\" holds 300, not an event code"},
        {R"([1])", "not a JSON object"},
    };
    for (const auto& c : cases) {
        try {
            (void)ServerConfig::FromJson(nlohmann::json::parse(c.json), "test.json");
            // Reached only if the bad input was accepted. An exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << c.json << " was accepted";
        } catch (const ConfigError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(ServerConfig::Load("/nonexistent/server.json"), ConfigError);
}

}  // namespace sky::server::test
