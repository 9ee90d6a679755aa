/*
 * Keeps one process's room list and those of its peers in step through Redis, on a background
 * thread. Run repeats Round, which connects when there is no link, writes this process's hosts
 * when due, reads the generation hash, fetches the entries whose generation moved and hands the
 * decoded hosts to RoomRegistry::SetRemote. A failed command goes through Lost, which drops the
 * link and the remote hosts, so a later round starts over with a fresh connection. The link, the
 * cached entries and the counters belong to the thread until the destructor has joined it; the
 * mutex guards the stop flag alone.
 */
#include "platform/server/RedisRegistry.h"

#include <chrono>
#include <stdexcept>

#include <fmt/format.h>
#include <hiredis/hiredis.h>

#include "platform/wire/Codec.h"

namespace sky::server {

using namespace sky::wire;

namespace {

std::int64_t SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t WallMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// An entry lives this many rounds unless refreshed: a killed process's rooms leave the lists soon.
constexpr std::int64_t kEntryLifeRounds = 30;
// A process rewrites its entry at least this often, however quiet, so it never expires while alive.
constexpr std::int64_t kRefreshRounds = 10;

// One entry carries the rooms of every worker of a process in a single value, so it is decoded
// under bounds of its own: 64 MiB in total and 1,048,576 for maxContainer.
CodecLimits EntryLimits() {
    CodecLimits limits;
    limits.maxMessageBytes = 64u * 1024 * 1024;
    limits.maxContainer = 1u << 20;
    return limits;
}

}  // namespace

struct RedisRegistry::Link {
    redisContext* context = nullptr;
    ~Link() {
        if (context != nullptr) {
            redisFree(context);
        }
    }
};

namespace {

// Owns one hiredis reply. A command that failed on the connection yields a null reply and one that
// Redis refused yields an error reply; ok() is false for both, and callers test it before they
// read the type.
struct Reply {
    redisReply* reply = nullptr;
    ~Reply() {
        if (reply != nullptr) {
            freeReplyObject(reply);
        }
    }
    bool ok() const { return reply != nullptr && reply->type != REDIS_REPLY_ERROR; }
};

}  // namespace

RedisRegistry::RedisRegistry(std::shared_ptr<RoomRegistry> registry, std::string endpoint, std::string appId,
                             std::string processId, RoomServer::LogSink log, std::uint32_t intervalMs)
    : m_registry(std::move(registry)),
      m_prefix(fmt::format("skydrop:{}:", appId)),
      m_processId(std::move(processId)),
      m_log(std::move(log)),
      m_intervalMs(std::max<std::uint32_t>(10, intervalMs)) {
    // Splits at the last colon, so "::1:6379" gives host "::1" and port 6379. An empty host is
    // refused here; an empty or non-numeric port makes stoi throw, becomes 0 and fails the range
    // check below with the same message.
    const auto colon = endpoint.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        throw std::runtime_error(fmt::format("the registry \"{}\" is not HOST:PORT", endpoint));
    }
    m_host = endpoint.substr(0, colon);
    try {
        m_port = std::stoi(endpoint.substr(colon + 1));
    } catch (const std::exception&) {
        m_port = 0;
    }
    if (m_port <= 0 || m_port > 65535) {
        throw std::runtime_error(fmt::format("the registry \"{}\" is not HOST:PORT", endpoint));
    }
    // Started last: Run uses the members set above, and a constructor that threw with a running
    // thread would end the process.
    m_thread = std::thread([this] { Run(); });
}

RedisRegistry::~RedisRegistry() {
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    // After the join nothing else touches m_link, so the two commands below need no lock. Their
    // replies go unchecked: if they fail, the entry still expires by itself.
    m_thread.join();
    if (m_link) {
        // This process's rooms leave every list at once rather than when the entry expires.
        Reply gone{static_cast<redisReply*>(
            redisCommand(m_link->context, "DEL %s", (m_prefix + "server:" + m_processId).c_str()))};
        Reply unlisted{static_cast<redisReply*>(redisCommand(
            m_link->context, "HDEL %s %s", (m_prefix + "generations").c_str(), m_processId.c_str()))};
    }
}

void RedisRegistry::Say(LogLevel level, const std::string& text) const {
    if (m_log) {
        m_log(level, text);
    }
}

void RedisRegistry::Run() {
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        // The lock is dropped for the round, which may wait on the network; otherwise the
        // destructor could not set m_stop until Redis answered. After a failed round the wait is
        // at least 250 ms, so a 100 ms interval does not turn an outage into ten connection
        // attempts a second.
        lock.unlock();
        const bool ok = Round();
        lock.lock();
        m_wake.wait_for(
            lock, std::chrono::milliseconds(ok ? m_intervalMs : std::max<std::uint32_t>(m_intervalMs, 250)),
            [this] { return m_stop; });
    }
}

void RedisRegistry::Lost(const std::string& why) {
    // This frees the redisContext, so Round must return right after calling Lost. The reason
    // passed in is a string of its own, built before the call, and outlives the context's error
    // text.
    m_link.reset();
    m_others.clear();
    m_registry->SetRemote({});
    if (m_connected.exchange(false) || !m_everConnected) {
        Say(LogLevel::Warning,
            fmt::format("the room registry at {}:{} is away ({}); listing this process's rooms only", m_host,
                        m_port, why));
        m_everConnected = true;  // one warning per outage, and one at a start without it
    }
}

bool RedisRegistry::Round() {
    if (!m_link) {
        const timeval timeout{0, 500 * 1000};
        redisContext* context = redisConnectWithTimeout(m_host.c_str(), m_port, timeout);
        if (context == nullptr || context->err != 0) {
            const std::string why = context != nullptr ? context->errstr : "no memory";
            if (context != nullptr) {
                redisFree(context);
            }
            Lost(why);
            return false;
        }
        // The same 500 ms bound then applies to each command, which also bounds how long the
        // destructor can wait on a Redis that stopped answering.
        redisSetTimeout(context, timeout);
        m_link = std::make_unique<Link>();
        m_link->context = context;
        // Zero forces a write in this round, whatever the registry's generation is.
        m_written = 0;  // whatever Redis held of us may be gone: write it all again
        // Generations go on growing across reconnections, so no reader mistakes a new entry for the
        // one it read before the outage.
        m_entryGeneration = WallMs() * 1024;
        m_lastWriteMs = 0;
    }
    redisContext* context = m_link->context;
    const std::string generations = m_prefix + "generations";
    const std::int64_t now = SteadyMs();
    // Read before LocalHosts. A change published between the two calls is then written now and,
    // since m_written holds the older number, once more next round; the other way round it could
    // be marked as written without being in the entry.
    const std::uint64_t generation = m_registry->generation();
    // With the default interval of 100 ms an entry lives 3000 ms and is rewritten after 1000 ms at
    // the latest, so a couple of late refreshes do not remove it.
    const std::int64_t life = kEntryLifeRounds * m_intervalMs;
    const bool refresh = now - m_lastWriteMs >= kRefreshRounds * static_cast<std::int64_t>(m_intervalMs);
    if (generation != m_written || refresh || m_written == 0) {
        const Bytes entry = EncodeHosts(m_registry->LocalHosts());
        ++m_entryGeneration;
        Reply set{static_cast<redisReply*>(
            redisCommand(context, "SET %s %b PX %lld", (m_prefix + "server:" + m_processId).c_str(),
                         entry.data(), entry.size(), static_cast<long long>(life)))};
        // The generation is announced after the entry is stored. A reader that sees the new number
        // therefore fetches the new entry; in the reverse order it could cache the old one under
        // the new number.
        Reply listed{static_cast<redisReply*>(redisCommand(context, "HSET %s %s %lld", generations.c_str(),
                                                           m_processId.c_str(),
                                                           static_cast<long long>(m_entryGeneration)))};
        if (!set.ok() || !listed.ok()) {
            Lost(context->err != 0 ? context->errstr : "a write was refused");
            return false;
        }
        m_written = generation;
        m_lastWriteMs = now;
    }
    Reply all{static_cast<redisReply*>(redisCommand(context, "HGETALL %s", generations.c_str()))};
    if (!all.ok() || all.reply->type != REDIS_REPLY_ARRAY) {
        Lost(context->err != 0 ? context->errstr : "the list of servers could not be read");
        return false;
    }
    if (!m_connected.exchange(true)) {
        Say(LogLevel::Message,
            fmt::format("the room registry at {}:{} is {}; this process's rooms are registered", m_host,
                        m_port, m_everConnected ? "back" : "reached"));
        m_everConnected = true;
    }
    std::map<std::string, std::pair<std::int64_t, std::shared_ptr<const HostList>>> others;
    bool changed = false;
    // Now and then every entry is read again: one whose process stopped refreshing it has expired
    // though its generation stayed.
    const bool rereadAll = ++m_rounds % kRefreshRounds == 0;
    // HGETALL answers with a flat array of field, value, field, value, hence the steps of two.
    for (std::size_t i = 0; i + 1 < all.reply->elements; i += 2) {
        const std::string id(all.reply->element[i]->str, all.reply->element[i]->len);
        if (id == m_processId) {
            continue;
        }
        const std::int64_t theirs =
            std::atoll(std::string(all.reply->element[i + 1]->str, all.reply->element[i + 1]->len).c_str());
        const auto known = m_others.find(id);
        if (!rereadAll && known != m_others.end() && known->second.first == theirs) {
            others.emplace(id, known->second);
            continue;
        }
        changed = true;
        Reply entry{
            static_cast<redisReply*>(redisCommand(context, "GET %s", (m_prefix + "server:" + id).c_str()))};
        if (!entry.ok()) {
            Lost(context->err != 0 ? context->errstr : "an entry could not be read");
            return false;
        }
        if (entry.reply->type != REDIS_REPLY_STRING) {
            // Expired: that process stopped refreshing it (killed, or cut off from Redis).
            Reply forget{static_cast<redisReply*>(
                redisCommand(context, "HDEL %s %s", generations.c_str(), id.c_str()))};
            continue;
        }
        try {
            const auto bytes =
                std::span(reinterpret_cast<const std::uint8_t*>(entry.reply->str), entry.reply->len);
            others.emplace(id, std::make_pair(theirs, std::make_shared<const HostList>(DecodeHosts(bytes))));
        } catch (const DecodeError& e) {
            Say(LogLevel::Warning, fmt::format("ignored the registry entry of server {}: {}", id, e.what()));
        }
    }
    // Equal sizes with nothing fetched mean the same processes at the same generations. A process
    // that withdrew its field leaves others smaller than m_others, and the lists are then rebuilt
    // although no entry was read.
    if (!changed && others.size() == m_others.size()) {
        return true;
    }
    // A full reread sets changed for each peer, so the result is compared by id and generation.
    // Returning early spares a SetRemote, which would move the registry's generation and make the
    // workers take a new snapshot.
    if (rereadAll && others.size() == m_others.size()) {
        bool same = true;
        for (const auto& [id, entry] : others) {
            const auto known = m_others.find(id);
            same = same && known != m_others.end() && known->second.first == entry.first;
        }
        if (same) {
            m_others = std::move(others);
            return true;  // read again, found as it was: the local lists need no change
        }
    }
    m_others = std::move(others);
    HostList remote;
    for (const auto& [id, entry] : m_others) {
        remote.insert(remote.end(), entry.second->begin(), entry.second->end());
    }
    m_registry->SetRemote(std::move(remote));
    return true;
}

// Fields are written by position: 4 per host, 5 per version, 7 per room. DecodeHosts checks
// exactly these counts, so both must change together. The host's local flag is not written; a
// decoded host keeps the default false, which keeps it out of the choice among this process's
// workers.
Bytes RedisRegistry::EncodeHosts(const HostList& hosts) {
    ValueList list;
    for (const auto& host : hosts) {
        ValueList versions;
        for (const auto& [version, v] : host->versions) {
            ValueList rooms;
            for (const auto& [name, room] : v.rooms) {
                const RoomInfo& info = room.info;
                rooms.push_back(
                    Value(ValueList{Value(info.name), Value(static_cast<std::int32_t>(info.playerCount)),
                                    Value(static_cast<std::int32_t>(info.maxPlayers)), Value(info.isOpen),
                                    Value(info.isPrivate), Value(room.isVisible), Value(info.properties)}));
            }
            versions.push_back(
                Value(ValueList{Value(version), Value(v.playersOnline), Value(v.playersInRooms),
                                Value(v.playersInLobby), Value(std::move(rooms))}));
        }
        list.push_back(
            Value(ValueList{Value(host->id), Value(host->address),
                            Value(static_cast<std::int32_t>(host->port)), Value(std::move(versions))}));
    }
    return EncodeValue(Value(std::move(list)));
}

namespace {

const ValueList& ListOf(const Value& v, std::size_t size) {
    const ValueList* list = v.Get<ValueList>();
    if (list == nullptr || list->size() != size) {
        throw DecodeError("a registry entry is not in the expected form");
    }
    return *list;
}

template <class T>
const T& Field(const Value& v) {
    const T* t = v.Get<T>();
    if (t == nullptr) {
        throw DecodeError("a registry entry holds a field of the wrong type");
    }
    return *t;
}

std::uint8_t ByteOf(const Value& v) {
    return ClampToByte(Field<std::int32_t>(v));
}

}  // namespace

HostList RedisRegistry::DecodeHosts(std::span<const std::uint8_t> bytes) {
    const Value root = DecodeValue(bytes, EntryLimits());
    const ValueList* hosts = root.Get<ValueList>();
    if (hosts == nullptr) {
        throw DecodeError("a registry entry is not a list of servers");
    }
    HostList out;
    for (const Value& h : *hosts) {
        const ValueList& fields = ListOf(h, 4);
        auto host = std::make_shared<HostRooms>();
        host->id = Field<std::string>(fields[0]);
        host->address = Field<std::string>(fields[1]);
        const std::int32_t port = Field<std::int32_t>(fields[2]);
        if (port <= 0 || port > 65535) {
            throw DecodeError("a registry entry names a port out of range");
        }
        host->port = static_cast<std::uint16_t>(port);
        for (const Value& ver : Field<ValueList>(fields[3])) {
            const ValueList& vf = ListOf(ver, 5);
            HostVersion& v = host->versions[Field<std::string>(vf[0])];
            v.playersOnline = Field<std::int32_t>(vf[1]);
            v.playersInRooms = Field<std::int32_t>(vf[2]);
            v.playersInLobby = Field<std::int32_t>(vf[3]);
            for (const Value& r : Field<ValueList>(vf[4])) {
                const ValueList& rf = ListOf(r, 7);
                ListedRoom room;
                room.info.name = Field<std::string>(rf[0]);
                room.info.playerCount = ByteOf(rf[1]);
                room.info.maxPlayers = ByteOf(rf[2]);
                room.info.isOpen = Field<bool>(rf[3]);
                room.info.isPrivate = Field<bool>(rf[4]);
                room.isVisible = Field<bool>(rf[5]);
                room.info.properties = Field<Table>(rf[6]);
                // The key is copied out before the room is moved into the map. A name that occurs
                // twice in one version keeps its first room, since emplace does not replace.
                const std::string name = room.info.name;
                v.rooms.emplace(name, std::move(room));
            }
        }
        out.push_back(std::move(host));
    }
    return out;
}

}  // namespace sky::server
