// skydrop-relay: operator's view of a room server.
//   skydrop-relay rooms --server HOST:PORT --app-id ID --version V   the lobby's room list as JSON
//   skydrop-relay stats --server HOST:PORT --app-id ID --version V   the counts as JSON
// Exit status: 0 done, 1 no answer in time, 2 refused by the server or bad arguments.

#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include <fmt/format.h>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "platform/wire/EnetTransport.h"
#include "platform/wire/Messages.h"
#include "platform/wire/SessionCrypto.h"

namespace {

using namespace sky::wire;
using Json = nlohmann::json;

// Dispatches on the alternative the value holds and calls itself for the contents of tables and
// lists, so nesting in the value becomes nesting in the JSON. The visitor has an overload for each
// kind on purpose: where one is missing, an implicit conversion could quietly pick another, as a
// bool would pass for an integer.
Json ToJson(const Value& v) {
    struct Visitor {
        Json operator()(std::monostate) const { return nullptr; }
        Json operator()(bool b) const { return b; }
        Json operator()(std::uint8_t b) const { return b; }
        Json operator()(std::int32_t i) const { return i; }
        Json operator()(float f) const { return f; }
        Json operator()(const std::string& s) const { return s; }
        Json operator()(const sky::Vector3& p) const { return Json::array({p.x, p.y, p.z}); }
        Json operator()(const sky::Quaternion& q) const { return Json::array({q.x, q.y, q.z, q.w}); }
        Json operator()(const IntArray& a) const { return a; }
        Json operator()(const StringArray& a) const { return a; }
        Json operator()(const Table& t) const {
            Json out = Json::object();
            for (const auto& [k, value] : t) {
                out[k] = ToJson(value);
            }
            return out;
        }
        Json operator()(const ValueList& l) const {
            Json out = Json::array();
            for (const auto& value : l) {
                out.push_back(ToJson(value));
            }
            return out;
        }
        Json operator()(const PlayerRef& p) const { return Json{{"actor", p.actor}}; }
    };
    return std::visit(Visitor{}, v.storage());
}

// One connection to the server. The owner sets the deadline and the peer before calling the waits:
// WaitConnected and Next both measure against the same deadline, so time spent connecting is taken
// from the time left for the answer.
struct Session {
    std::unique_ptr<EnetTransport> transport = EnetTransport::Client();
    PeerId peer = kNoPeer;
    std::chrono::steady_clock::time_point deadline;

    // The next message from the server, or nothing at the deadline or on disconnect.
    std::optional<Message> Next() {
        std::vector<TransportEvent> events;
        // The clock is checked before the queue, so once the deadline has passed even messages
        // already queued are no longer handed out.
        while (std::chrono::steady_clock::now() < deadline) {
            // One Service call can bring several messages, but each call of Next returns one; the
            // rest wait here in order of arrival.
            if (!m_queue.empty()) {
                Message m = std::move(m_queue.front());
                m_queue.erase(m_queue.begin());
                return m;
            }
            events.clear();
            transport->Service(events, 20);
            for (auto& e : events) {
                if (e.type == TransportEvent::Type::Receive) {
                    // A message that does not decode is reported and dropped; the ones after it
                    // are still read.
                    try {
                        m_queue.push_back(Decode(e.data));
                    } catch (const DecodeError& err) {
                        fmt::print(stderr, "skydrop-relay: bad message from the server: {}\n", err.what());
                    }
                } else if (e.type == TransportEvent::Type::Disconnect) {
                    m_closed = true;
                } else if (e.type == TransportEvent::Type::Connect) {
                    m_connected = true;
                }
            }
            // A disconnect ends the reading only when the queue is drained, so a refusal that
            // arrives in the same batch as the disconnect still reaches the caller.
            if (m_closed && m_queue.empty()) {
                return std::nullopt;
            }
        }
        return std::nullopt;
    }
    // Services the transport until the connect or disconnect event, or the deadline. Messages
    // received in these batches are not queued, so this has to run before anything is sent that
    // draws an answer. A disconnect seen here stays in m_closed, where Next finds it.
    bool WaitConnected() {
        std::vector<TransportEvent> events;
        while (!m_connected && !m_closed && std::chrono::steady_clock::now() < deadline) {
            events.clear();
            transport->Service(events, 20);
            for (const auto& e : events) {
                m_connected = m_connected || e.type == TransportEvent::Type::Connect;
                m_closed = m_closed || e.type == TransportEvent::Type::Disconnect;
            }
        }
        return m_connected;
    }
    // Everything goes reliably on the one channel, so the request cannot overtake the Hello it
    // depends on.
    void Send(const Message& m) {
        const Bytes bytes = Encode(m);
        transport->Send(peer, kRoomChannel, bytes, Delivery::Reliable);
        transport->Flush();
    }
    // Keeps servicing the transport so that the disconnect can go out and be confirmed. The wait
    // has its own limit of 500 ms, whatever is left of the deadline, and ends quietly if no
    // confirmation comes; messages that arrive meanwhile are dropped.
    void Close() {
        transport->Disconnect(peer);
        std::vector<TransportEvent> events;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        while (std::chrono::steady_clock::now() < end) {
            events.clear();
            transport->Service(events, 20);
            for (const auto& e : events) {
                if (e.type == TransportEvent::Type::Disconnect) {
                    return;
                }
            }
        }
    }

private:
    std::vector<Message> m_queue;
    bool m_connected = false;
    bool m_closed = false;
};

int Run(const std::string& command, const std::string& server, const std::string& appId,
        const std::string& version, int timeoutMs) {
    // The last colon separates the port, so a host may hold colons itself: "::1:5055" gives host
    // "::1" and port 5055.
    const auto colon = server.rfind(':');
    if (colon == std::string::npos) {
        fmt::print(stderr, "skydrop-relay: --server must be HOST:PORT\n");
        return 2;
    }
    const std::string host = server.substr(0, colon);
    int port = 0;
    try {
        // stoi throws on text without a number and on numbers too large for an int; both become -1
        // and fail the range check below with one message.
        port = std::stoi(server.substr(colon + 1));
    } catch (const std::exception&) {
        port = -1;
    }
    if (port <= 0 || port > 65535) {
        fmt::print(stderr, "skydrop-relay: bad port in --server {}\n", server);
        return 2;
    }
    Session s;
    // One limit for the whole exchange: with 5000 ms, a connection made after 2000 ms leaves 3000
    // ms for the answer.
    s.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    s.peer = s.transport->Connect(host, static_cast<std::uint16_t>(port));
    if (s.peer == kNoPeer || !s.WaitConnected()) {
        fmt::print(stderr, "skydrop-relay: no connection to {}\n", server);
        return 1;
    }
    SessionCrypto crypto(SessionCrypto::Role::Client);
    // The request follows at once, without waiting for the Hello to be accepted; a refusal of
    // either turns up in the loop below.
    s.Send(Hello{kProtocolVersion, appId, version, "skydrop-relay", "", crypto.publicKey()});
    // Both branches are wrapped in Message because the conditional operator needs one common type.
    s.Send(command == "rooms" ? Message(JoinLobby{}) : Message(GetStats{}));
    // Keyed by room name: a room sent again replaces its earlier entry, and the output comes
    // sorted by name.
    std::map<std::string, RoomInfo> listed;
    bool haveList = false;
    while (auto m = s.Next()) {
        if (const auto* refused = std::get_if<Refused>(&*m)) {
            fmt::print(stderr, "skydrop-relay: refused: {}\n", refused->text);
            return 2;
        }
        // The list comes in pages: the first says it is full, the next ones add to it, and the counts
        // follow the last.
        if (const auto* list = std::get_if<RoomList>(&*m); list && command == "rooms") {
            if (list->full) {
                listed.clear();
                haveList = true;
            }
            for (const auto& r : list->rooms) {
                // Erasing a name that was never listed does nothing, so a removal needs no check.
                if (r.removed) {
                    listed.erase(r.name);
                } else {
                    listed[r.name] = r;
                }
            }
            continue;
        }
        // The counts mark the end of the list only after a full page has come; counts that arrive
        // earlier are passed over, or a partial or empty list would be printed.
        if (std::holds_alternative<Stats>(*m) && command == "rooms" && haveList) {
            Json rooms = Json::array();
            for (const auto& [name, r] : listed) {
                rooms.push_back(Json{{"name", r.name},
                                     {"players", r.playerCount},
                                     {"maxPlayers", r.maxPlayers},
                                     {"open", r.isOpen},
                                     {"private", r.isPrivate},
                                     {"properties", ToJson(Value(r.properties))}});
            }
            fmt::print("{}\n", rooms.dump(2));
            s.Close();
            return 0;
        }
        if (const auto* stats = std::get_if<Stats>(&*m); stats && command == "stats") {
            const Json out{{"rooms", stats->rooms},
                           {"playersOnline", stats->playersOnline},
                           {"playersInRooms", stats->playersInRooms},
                           {"playersInLobby", stats->playersInLobby}};
            fmt::print("{}\n", out.dump(2));
            s.Close();
            return 0;
        }
    }
    // Reached when Next gives up, be it at the deadline or because the server closed the
    // connection without an answer.
    fmt::print(stderr, "skydrop-relay: no answer from {}\n", server);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Skydrop room server operator's tool"};
    cli.require_subcommand(1);
    std::string server;
    std::string appId;
    std::string version;
    int timeoutMs = 5000;
    // Both subcommands write into the same variables, which works because exactly one of them can
    // be given.
    for (const char* name : {"rooms", "stats"}) {
        auto* sub =
            cli.add_subcommand(name, std::string(name) == "rooms" ? "print the lobby's room list as JSON"
                                                                  : "print the counts as JSON");
        sub->add_option("--server", server, "HOST:PORT of the room server")->required();
        sub->add_option("--app-id", appId, "application id")->required();
        sub->add_option("--version", version, "game version whose rooms to show")->required();
        sub->add_option("--timeout-ms", timeoutMs, "give up after this long")->check(CLI::Range(1, 600000));
    }
    CLI11_PARSE(cli, argc, argv);
    // The parse has made sure that there is one subcommand, so front() has an element.
    const std::string command = cli.get_subcommands().front()->get_name();
    return Run(command, server, appId, version, timeoutMs);
}
