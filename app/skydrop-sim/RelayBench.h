#pragma once

// The relay load benchmark: rooms of simulated clients over real UDP on loopback (ENet), each client
// streaming one view and sending remote calls to the others of its room, through either the room server
// or the floor: the server's own transport (ENet, as many hosts as the clients need, the same batching)
// forwarding the same bytes to the same recipients without decoding anything.

#include <cstddef>
#include <cstdint>
#include <string>

namespace sky::sim {

struct RelayBenchOptions {
    std::size_t clientsPerRoom = 30;
    double streamHz = 10.0;  // stream updates per client per second
    double rpcHz = 2.0;      // remote calls per client per second
    double warmupSeconds = 1.0;
    double seconds = 3.0;         // the measured window
    std::size_t loadThreads = 4;  // load generator threads (rooms are spread over them)
    double setupTimeoutSeconds = 60.0;
    // What the server's and the clients' transports gather into one packet (0: a packet a message).
    std::size_t batchBytes = 1200;
    // The relay sends each client's stream channel at most this often (0: at every step).
    std::uint32_t streamIntervalMs = 0;
    // Relay threads, each with its own transport and port. The server's are the sharded server's
    // workers (one registry, the first the lobby every client dials, rooms placed by the server and
    // reached by its redirects); the floor gets as many, room r on floor thread r mod N.
    std::size_t workers = 1;
    // Server groups, each as a skydrop-server process would be (its own workers and registry),
    // sharing their rooms through the Redis at `redis`: a room's creator dials group r mod K, its
    // other members group r+1 mod K, so every join crosses groups. The floor gets K x workers threads.
    std::size_t servers = 1;
    std::string redis;
    // A room server already running on 127.0.0.1 to load instead of starting relays (0: none); its
    // application id must be kBenchAppId and it must accept kBenchGameVersion.
    std::uint16_t serverPort = 0;
    std::string roomPrefix = "bench-";
};

inline constexpr const char* kBenchAppId = "skydrop-bench";
inline constexpr const char* kBenchGameVersion = "bench";

enum class RelayKind { Server, Floor };

struct RelayBenchResult {
    RelayKind kind = RelayKind::Server;
    std::size_t rooms = 0;
    std::size_t clients = 0;
    std::size_t workers = 1;
    double seconds = 0.0;         // the measured window
    std::uint64_t sent = 0;       // messages the clients sent in the window
    std::uint64_t expected = 0;   // deliveries those messages owe (each goes to the room's other members)
    std::uint64_t delivered = 0;  // messages received in the window
    double deliveredPerSecond = 0.0;
    // Sender to recipient, from the sender's stamp in the message.
    double endToEndP50Us = 0.0;
    double endToEndP99Us = 0.0;
    // Server receipt to recipient, from the server's own stamp in Stream and Rpc (the server only).
    double relayP50Us = 0.0;
    double relayP99Us = 0.0;
    double serverCpuSeconds = 0.0;  // the relay thread's CPU time in the window
    double loadCpuSeconds = 0.0;    // the load generator threads' CPU time in the window
    // On the clients' side of the wire, headers included, per client and second of the window.
    double downDatagramsPerClient = 0.0;
    double downBytesPerClient = 0.0;
    double upDatagramsPerClient = 0.0;
    double upBytesPerClient = 0.0;
    double relayDatagramsPerSecond = 0.0;  // what the relay sent
    std::string error;                     // set when the run could not be made

    double serverCores() const { return seconds > 0.0 ? serverCpuSeconds / seconds : 0.0; }
    double serverCpuPerClientUs() const {
        return clients > 0 && seconds > 0.0 ? 1e6 * serverCpuSeconds / seconds / static_cast<double>(clients)
                                            : 0.0;
    }
    // Deliveries per second of relay CPU: the relay's throughput per core.
    double deliveredPerCpuSecond() const {
        return serverCpuSeconds > 0.0 ? static_cast<double>(delivered) / serverCpuSeconds : 0.0;
    }
    double clientsPerCore() const {
        return serverCores() > 0.0 ? static_cast<double>(clients) / serverCores() : 0.0;
    }
};

RelayBenchResult RunRelayBench(RelayKind kind, std::size_t rooms, const RelayBenchOptions& options);

}  // namespace sky::sim
