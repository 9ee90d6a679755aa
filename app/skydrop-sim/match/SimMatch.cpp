/*
 * Runs the client Apps of a match, and a room server unless the options name an outside one, in
 * one frame loop until every pilot is done or the time limit is reached. Connect builds the
 * devices, brings them through the lobby into one room and loads "GAME". After that each pass of
 * Run ticks the server, the Apps and their pilots, then notes survivors, lets the master leave,
 * looks for a winner and reports progress. The result comes from the Apps' own match records
 * merged into one, so a device that leaves early still contributes what it saw.
 */
#include "SimMatch.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <thread>

#include <fmt/format.h>

#include "SimPilot.h"
#include "charkit/CharacterMotor.h"
#include "content/ContentRegistry.h"
#include "content/scenes/GameplayScene.h"
#include "core/PropertiesKeys.h"
#include "core/StoreKeys.h"
#include "lobby/LobbyStatics.h"
#include "match/Kelt_ChangeCircle.h"
#include "match/MatchRoomKeys.h"
#include "match/ZoneState.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Store.h"
#include "platform/engine/Transform.h"
#include "platform/engine/navigation/NavMeshWorld.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/relay/RelayClient.h"
#include "platform/relay/RelayRoom.h"
#include "platform/relay/RelayWireConnection.h"
#include "platform/server/RoomServer.h"
#include "platform/wire/EnetTransport.h"
#include "platform/wire/LoopbackTransport.h"

namespace sky::sim {

namespace {

// Longest step of network time, in milliseconds, between two steps of the in-process server.
constexpr std::uint32_t kTickMs = 20;

// Linux gives the peak resident size in the VmHWM line, in kB, hence the factor of 1024. Where the
// file or the line is absent the result is 0.
double PeakResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            // Six characters are the length of "VmHWM:"; stod skips the blanks and stops at the
            // unit, so "VmHWM:  2048 kB" gives 2097152.
            return std::stod(line.substr(6)) * 1024.0;
        }
    }
    return 0.0;
}

// One client of the match. The pilot is built on the App, so the App is declared first: members
// are destroyed in reverse order and the pilot goes before it. Both sit behind pointers, so their
// addresses hold when the vector grows and moves its devices.
struct Device {
    std::unique_ptr<App> app;
    // Not owned: the connection given to the App's RelayClient takes the transport over. It is
    // kept here to read the received bytes at the end.
    const wire::Transport* transport = nullptr;
    std::unique_ptr<SimPilot> pilot;
    // Set when MasterLeaves takes this device out, so that Run asks it for no winner.
    bool leftRoom = false;
};

}  // namespace

// The match's map as the options shape it: the island or the flat ground, with the zone's schedule.
void RegisterMap(App& app, const SimMatchOptions& options) {
    // The scene builder below runs later, when the scene is loaded, so it captures copies and not
    // a reference to the caller's options.
    const bool island = options.island;
    const std::vector<int> times = options.zoneTimes;
    const int shrink = options.zoneShrinkSeconds;
    app.scenes().Register("gameplay", 6, [island, times, shrink] {
        if (island) {
            content::BuildGameplayScene();
        } else {
            content::BuildFlatGameplayScene();
        }
        // The overrides come after the build, because the zone object exists only then. An empty
        // list, or a shrink time of 0 or less, leaves what the scene set.
        if (Kelt_ChangeCircle* circle = GameObject::FindObjectOfType<Kelt_ChangeCircle>()) {
            if (!times.empty()) {
                circle->ZoneTimes = times;
            }
            if (shrink > 0) {
                circle->timeToShrink = shrink;
            }
        }
    });
}

namespace {

// The state of one match, good for a single Run: the clocks are never set back and the trace is
// moved out into the result.
class Runner {
public:
    explicit Runner(const SimMatchOptions& options) : m_options(options), m_net(LinkOptions(options)) {}

    SimMatchResult Run();

private:
    static wire::LoopbackOptions LinkOptions(const SimMatchOptions& options) {
        wire::LoopbackOptions link;
        link.loss = options.loss;
        link.delayMs = options.delayMs;
        link.jitterMs = options.jitterMs;
        link.seed = options.seed;
        // A peer that goes is told after ten seconds of the network's own time.
        link.timeoutMs = 10000;
        return link;
    }
    bool Connect(std::string& error);
    void Tick();
    bool TickUntil(const std::function<bool()>& done, int maxTicks);
    void Trace(const Device& device, const std::vector<CharacterMotor*>& characters);
    void Progress();
    void CheckForWinner();
    void MasterLeaves();
    MatchRecord Merged() const;
    std::string Phase() const;

    SimMatchOptions m_options;
    // Declared before the server and the devices, so it is destroyed after them: the server's
    // clock reads it and the loopback clients are made from it.
    wire::LoopbackNetwork m_net;
    std::unique_ptr<server::RoomServer> m_server;
    std::vector<Device> m_devices;
    // Game seconds since the first Tick, those spent connecting included.
    double m_time = 0.0;
    // m_time when the first App was seen on the map, negative until then. The match's time limit
    // and the master's leaving are both measured from it.
    double m_mapTime = -1.0;
    double m_nextProgress = 0.0;
    double m_nextCheck = 0.0;
    bool m_masterLeft = false;
    std::uint64_t m_frames = 0;
    // Exact with a trace; without one it is scaled up from every tenth frame.
    std::uint64_t m_characterFrames = 0;
    std::chrono::steady_clock::time_point m_wallStart;
    SimTrace m_trace;
    SimSurvivors m_survivors;
    double m_mapSeconds = 0.0;
    // Wall seconds spent counting and tracing characters, taken off the result's wall time.
    double m_harnessSeconds = 0.0;
};

// Returns false with the reason in error when the address has no colon or a wait runs out. Each
// wait is bounded by 1500 ticks, which is 75 game seconds at the default frame of 0.05.
bool Runner::Connect(std::string& error) {
    std::string host = "loopback";
    std::uint16_t port = 0;
    if (m_options.server.empty()) {
        server::ServerConfig config;
        config.appId = "skydrop-dev";
        config.recordDir = m_options.recordDir;
        m_server = std::make_unique<server::RoomServer>(config, m_net.Listen(0));
        // The server takes its time from the simulated network, so its timers move with Tick and
        // the match can outrun the wall clock.
        m_server->SetClock([this] { return static_cast<std::int64_t>(m_net.nowMs()); });
        port = m_server->port();
    } else {
        // Split at the last colon, so a host that has colons of its own keeps them.
        const std::size_t colon = m_options.server.rfind(':');
        if (colon == std::string::npos) {
            error = "--server takes HOST:PORT";
            return false;
        }
        host = m_options.server.substr(0, colon);
        port = static_cast<std::uint16_t>(std::stoi(m_options.server.substr(colon + 1)));
    }
    const int watchers = std::max(0, m_options.watchers);
    // Players come first, then watchers: with 2 humans and 1 watcher, devices 0 and 1 are Human1
    // and Human2 and device 2 is Watcher1. Device 0 later creates the room.
    for (int i = 0; i < m_options.humans + watchers; ++i) {
        const bool watching = i >= m_options.humans;
        Device device;
        App::Options appOptions;
        appOptions.name =
            watching ? fmt::format("Watcher{}", i - m_options.humans + 1) : fmt::format("Human{}", i + 1);
        appOptions.consoleLog = false;
        // Each App draws from its own seed, derived from the match's: seed 1 gives 7920 to device
        // 0 and 112649 to device 1. Pilots thus act differently, yet the same match seed gives
        // each the same start.
        appOptions.seed = m_options.seed * 7919u + static_cast<unsigned>(i) * 104729u + 1u;
        device.app = std::make_unique<App>(appOptions);
        App& app = *device.app;
        // The setup below works on the current App, so this one is made current until the loop
        // pass ends.
        const App::Scope scope(app);
        content::RegisterAll(app);
        RegisterMap(app, m_options);
        RelayClient& client = app.Service<RelayClient>();
        client.SetNickName(appOptions.name);
        // A watcher's device plays no one: it enters the room as a spectator.
        client.SetSpectator(watching);
        std::unique_ptr<wire::Transport> transport;
        if (m_options.server.empty()) {
            transport = m_net.Client();
        } else {
            transport = wire::EnetTransport::Client();
        }
        // Taken before the move below, which leaves the unique_ptr empty.
        device.transport = transport.get();
        const RelayWireConnection::Mode mode = m_options.server.empty() ? RelayWireConnection::Mode::Stepped
                                                                        : RelayWireConnection::Mode::Threaded;
        client.ConnectWith(std::make_unique<RelayWireConnection>(std::move(transport), host, port, mode),
                           "1.0");
        device.pilot = std::make_unique<SimPilot>(app, appOptions.name, watching, m_options.endScreenSeconds);
        m_devices.push_back(std::move(device));
    }
    if (!TickUntil(
            [&] {
                return std::all_of(m_devices.begin(), m_devices.end(),
                                   [](const Device& d) { return d.app->Service<RelayClient>().inLobby(); });
            },
            1500)) {
        error = "the clients never reached the lobby";
        return false;
    }
    // Into one room as the lobby's auto-match would put them: the first makes it, the others join.
    const std::string room = fmt::format("[SIM] {}", m_options.seed);
    // One client at a time: each has to be in the room before the next one asks, so the room
    // exists before the first JoinRoom.
    for (std::size_t i = 0; i < m_devices.size(); ++i) {
        App& app = *m_devices[i].app;
        const App::Scope scope(app);
        RelayClient& client = app.Service<RelayClient>();
        if (i == 0) {
            RoomOptions options;
            // At least 30 places and at most 255, the most a byte holds: 2 humans and 1 watcher
            // get 30, while 40 humans get 40.
            options.maxPlayers =
                static_cast<std::uint8_t>(std::min(255, std::max(30, m_options.humans + watchers)));
            options.cleanupCacheOnLeave = true;
            options.properties = {{PropertiesKeys::TimeRoomKey, m_options.roundSeconds},
                                  {PropertiesKeys::RoomRoundKey, static_cast<int>(RoundStyle::OneMacht)}};
            client.CreateRoom(room, options);
        } else {
            client.JoinRoom(room);
        }
        if (!TickUntil([&] { return client.inRoom(); }, 1500)) {
            error = app.name() + " never entered the room";
            return false;
        }
    }
    for (Device& device : m_devices) {
        const App::Scope scope(*device.app);
        // Watchers are left out of the total, since they take no place.
        Store::SetInt(std::string(StoreKeys::totalusers.name), m_options.humans + m_options.bots);
        Lobby().modojogo = 0;
        // Stopped before the load, so that room messages are not handed out while the scenes
        // change.
        device.app->Service<RelayClient>().SetMessageQueueRunning(false);
        device.app->scenes().LoadScene("GAME");
    }
    return true;
}

// One frame of everything: the in-process server first, then each App followed by its pilot, then
// the clocks. A pilot acts after its App's step, so the stick it sets is read in the next frame.
void Runner::Tick() {
    // Rounded to the nearest millisecond: 0.05 s gives 50, which the loop below splits into 20, 20
    // and 10.
    const auto ms = static_cast<std::uint32_t>(m_options.frameSeconds * 1000.0 + 0.5);
    if (m_server) {
        // The in-process server and its network advance in steps of the server's own tick.
        for (std::uint32_t done = 0; done < ms; done += kTickMs) {
            m_net.Advance(std::min(kTickMs, ms - done));
            m_server->Step();
        }
    }
    for (Device& device : m_devices) {
        // Read before the step, so the step that brings the App onto the map is not timed as a map
        // frame.
        const bool onMap = device.app->scenes().activeSceneName() == "gameplay";
        const auto start = std::chrono::steady_clock::now();
        device.app->Step(m_options.frameSeconds);
        if (onMap) {
            m_mapSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        device.pilot->Step(m_options.frameSeconds);
        // Asked again, as the scene may have changed in the meantime. The first App to arrive sets
        // the map time for the whole match.
        if (device.app->scenes().activeSceneName() == "gameplay") {
            if (m_mapTime < 0.0) {
                m_mapTime = m_time;
            }
            // Every character the App moves, its own and the copies of the others'; counted on every
            // tenth frame unless traced, so the count costs the match little.
            constexpr std::uint64_t kSample = 10;
            if (m_options.trace || m_frames % kSample == 0) {
                // The harness's own looking is not the match's cost: it is taken off the wall time.
                const auto looking = std::chrono::steady_clock::now();
                const App::Scope scope(*device.app);
                const std::vector<CharacterMotor*> characters =
                    GameObject::FindObjectsOfType<CharacterMotor>();
                // A sampled frame stands for ten: 30 characters found count as 300.
                m_characterFrames += characters.size() * (m_options.trace ? 1 : kSample);
                if (m_options.trace) {
                    Trace(device, characters);
                }
                m_harnessSeconds +=
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - looking).count();
            }
        }
    }
    ++m_frames;
    m_time += m_options.frameSeconds;
    if (m_server) {
        return;
    }
    // A real server keeps the wall clock, and so does the room's network clock: the match goes at its pace.
    const auto due = m_wallStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                       std::chrono::duration<double>(m_time));
    std::this_thread::sleep_until(due);
}

// Adds one frame to the App's lists: one count, one work entry and as many positions as the count
// says. Positions lie end to end, so counts of 3 and 4 mean that the second frame holds positions
// 3 to 6.
void Runner::Trace(const Device& device, const std::vector<CharacterMotor*>& characters) {
    // The index is the distance from the first element, so the reference must be to an element of
    // m_devices and not to a copy.
    const std::size_t index = static_cast<std::size_t>(&device - m_devices.data());
    if (m_trace.apps.size() < m_devices.size()) {
        m_trace.apps.resize(m_devices.size());
    }
    // Empty vertices mean the map has not been taken yet; later frames and the other Apps skip
    // this.
    if (m_trace.vertices.empty()) {
        // The map as the physics holds it, once it is built (every App builds the same).
        device.app->Service<PhysicsWorld>().CollectStaticGeometry(m_trace.vertices, m_trace.indices);
        m_trace.navigation = device.app->Service<NavMeshWorld>().meshSettings();
    }
    SimAppTrace& trace = m_trace.apps[index];
    trace.counts.push_back(static_cast<std::uint16_t>(characters.size()));
    trace.work.push_back(WorkCounts::Of(*device.app));
    for (const CharacterMotor* character : characters) {
        trace.positions.push_back(character->transform().position());
    }
}

// The condition is tested before each tick and once after the last, so one that already holds
// costs no game time and one met by the final tick still counts.
bool Runner::TickUntil(const std::function<bool()>& done, const int maxTicks) {
    for (int i = 0; i < maxTicks; ++i) {
        if (done()) {
            return true;
        }
        Tick();
    }
    return done();
}

// Built anew at each call from every device, those that left the room included.
MatchRecord Runner::Merged() const {
    std::vector<const MatchRecord*> records;
    for (const Device& device : m_devices) {
        records.push_back(&device.app->Slot<MatchRecord>());
    }
    return MatchRecord::Merge(records);
}

std::string Runner::Phase() const {
    // A set names each scene once and in order: two Apps in "gameplay" and one in "MainMenu" give
    // "MainMenu+gameplay".
    std::set<std::string> scenes;
    for (const Device& device : m_devices) {
        scenes.insert(device.app->scenes().activeSceneName());
    }
    std::string text;
    for (const std::string& scene : scenes) {
        text += (text.empty() ? "" : "+") + scene;
    }
    return text;
}

void Runner::Progress() {
    if (!m_options.progress || m_time < m_nextProgress) {
        return;
    }
    m_nextProgress = m_time + m_options.progressSeconds;
    const MatchRecord merged = Merged();
    // The first App with a zone speaks for all; Apps without one are passed over, and "-" is shown
    // when none has it.
    const ZoneState* zone = nullptr;
    for (const Device& device : m_devices) {
        const ZoneState& state = ZoneState::Of(*device.app);
        if (state.present) {
            zone = &state;
            break;
        }
    }
    // Still includes the time spent counting and tracing, which the final figure leaves out.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_wallStart).count();
    m_options.progress(fmt::format(
        "{:<22} alive {:>2}  zone {}  game {:>6.0f} s  speed-up {:>5.0f}x", Phase(), merged.Living().size(),
        zone != nullptr ? fmt::format("{} {} r {:>3.0f}", zone->phase,
                                      zone->shrinking ? "closing" : "waiting", zone->radius)
                        : std::string("-"),
        m_time, wall > 0.0 ? m_time / wall : 0.0));
}

// Merges the records once a game second and not in each frame. When the sole survivor is a bot, no
// pilot's name matches and nobody is told.
void Runner::CheckForWinner() {
    if (m_time < m_nextCheck) {
        return;
    }
    m_nextCheck = m_time + 1.0;
    const MatchRecord merged = Merged();
    const std::vector<std::string> living = merged.Living();
    if (living.size() != 1) {
        return;
    }
    // The last one standing only once no bot is left to come.
    for (const Device& device : m_devices) {
        const RelayRoom* room =
            device.app->Service<RelayClient>().inRoom() ? device.app->Service<RelayClient>().room() : nullptr;
        if (room != nullptr) {
            // A missing property counts as no bots. One device that still reports bots to come is
            // enough to hold the win back.
            const wire::Value* bots = room->Property(MatchRoomKeys::Bots);
            if (bots != nullptr && bots->AsInt(0) > 0) {
                return;
            }
        }
    }
    for (Device& device : m_devices) {
        if (device.pilot->name() == living.front()) {
            device.pilot->Win();
        }
    }
}

// Acts at most once, and not before the map has been up for the chosen time; a negative time turns
// it off.
void Runner::MasterLeaves() {
    if (m_masterLeft || m_options.masterLeavesAt < 0.0 || m_mapTime < 0.0 ||
        m_time - m_mapTime < m_options.masterLeavesAt) {
        return;
    }
    for (Device& device : m_devices) {
        App& app = *device.app;
        RelayClient& client = app.Service<RelayClient>();
        // The current master is looked up rather than taken to be device 0. A watcher is passed
        // over, and while no player is master the search is repeated in the next frame.
        if (!client.inRoom() || !client.isMasterClient() || device.pilot->watching()) {
            continue;
        }
        const App::Scope scope(app);
        m_masterLeft = true;
        device.leftRoom = true;
        MatchRecord& record = app.Slot<MatchRecord>();
        // Written before the device leaves the room, so the merged record does not go on listing
        // the player as living. One that is already dead keeps its first death.
        if (!record.Dead(device.pilot->name())) {
            record.Death(MatchRecord::Now(), device.pilot->name(), "", std::string(MatchRecord::kLeft), {});
        }
        client.LeaveRoom();
        // A pilot that has seen the map takes "MainMenu" as its end, so this device no longer
        // holds up the loop in Run.
        app.scenes().LoadScene("MainMenu");
        return;
    }
}

SimMatchResult Runner::Run() {
    SimMatchResult result;
    // Set before Connect, because Connect already ticks and Tick may wait on this clock.
    m_wallStart = std::chrono::steady_clock::now();
    if (!Connect(result.error)) {
        return result;
    }
    const auto allDone = [&] {
        return std::all_of(m_devices.begin(), m_devices.end(),
                           [](const Device& d) { return d.pilot->done(); });
    };
    const double limit = m_options.maxSeconds;
    // The limit applies once the map is up, so time in the waiting room does not use it up.
    while (!allDone() && (m_mapTime < 0.0 || m_time - m_mapTime < limit)) {
        Tick();
        // Noted in each frame and before MasterLeaves, while the devices still have their
        // characters.
        for (Device& device : m_devices) {
            m_survivors.Note(*device.app);
        }
        MasterLeaves();
        CheckForWinner();
        Progress();
    }
    // Asked again, since the last pilot may finish in the same pass that reaches the limit.
    result.ended = allDone();
    if (!result.ended) {
        result.error = fmt::format("the match was called off after {:.0f} game seconds", limit);
    }
    result.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m_wallStart).count() -
        m_harnessSeconds;
    result.gameSeconds = m_time;
    result.frames = m_frames;
    result.mapSeconds = m_mapSeconds;
    result.characterFrames = m_characterFrames;
    m_trace.frameSeconds = m_options.frameSeconds;
    result.trace = std::move(m_trace);
    result.record = Merged();
    // The match ends at its last recorded event and not at m_time, which also holds the players'
    // way home. Without events the end stays 0.
    double end = 0.0;
    for (const MatchEvent& e : result.record.events()) {
        end = std::max(end, e.time);
    }
    result.record.Finish(end, m_options.humans + m_options.bots);
    result.survivors = m_survivors.Of(result.record.Living());
    double bytes = 0.0;
    for (Device& device : m_devices) {
        result.humans.push_back(device.pilot->name());
        result.finalScenes.push_back(device.app->scenes().activeSceneName());
        bytes += static_cast<double>(device.transport->traffic().bytesReceived);
        // What this App saw: its own record, as complete as its stay in the match.
        result.deviceRecords.push_back(device.app->Slot<MatchRecord>());
        // An App whose player was still in the match at its end names a winner of its own.
        std::string seen;
        if (!device.pilot->dead() && !device.leftRoom) {
            // Merging a single record gives a separate one to finish, so the App's own record
            // stays as it was.
            MatchRecord own = MatchRecord::Merge({&device.app->Slot<MatchRecord>()});
            own.Finish(end, m_options.humans + m_options.bots);
            seen = own.Standings().front().name;
        }
        // Left empty for a dead or departed player, so that entry i of each list still belongs to
        // device i.
        result.winnerSeen.push_back(seen);
    }
    // Mean over the clients: 6,000,000 bytes received by 3 clients in 1000 game seconds give 2000.
    result.downBytesPerClientSecond =
        m_devices.empty() || m_time <= 0.0 ? 0.0 : bytes / static_cast<double>(m_devices.size()) / m_time;
    // The whole process is shared out among the Apps, so an in-process server is counted in.
    result.peakBytesPerApp =
        m_devices.empty() ? 0.0 : PeakResidentBytes() / static_cast<double>(m_devices.size());
    return result;
}

}  // namespace

// The Runner is local, so the Apps, the server and the network are gone when this returns.
SimMatchResult RunSimMatch(const SimMatchOptions& options) {
    Runner runner(options);
    return runner.Run();
}

nlohmann::json SimMatchResult::Summary() const {
    nlohmann::json out;
    // The record writes first and the figures join the same object, so a figure would replace an
    // entry of the same key.
    record.WriteSummary(out);
    out["ended"] = ended;
    out["wall_seconds"] = wallSeconds;
    out["game_seconds"] = gameSeconds;
    out["speed_up"] = speedUp();
    out["peak_memory_per_app_bytes"] = peakBytesPerApp;
    out["down_bytes_per_client_second"] = downBytesPerClientSecond;
    return out;
}

// The header and the rows use the same column widths and have to be changed together. A negative
// death time marks a player still alive.
std::string FormatStandings(const MatchRecord& record) {
    std::string text = fmt::format("{:>5}  {:<18} {:>5}  {:<5}  {:>8}  {:<10} {}\n", "place", "name", "kills",
                                   "who", "died at", "cause", "killer");
    for (const MatchStanding& line : record.Standings()) {
        text += fmt::format(
            "{:>5}  {:<18} {:>5}  {:<5}  {:>8}  {:<10} {}\n", line.place, line.name, line.kills,
            line.bot ? "bot" : "human",
            line.deathTime >= 0.0 ? fmt::format("{:.1f} s", line.deathTime) : std::string("alive"),
            line.cause, line.killer);
    }
    return text;
}

}  // namespace sky::sim
