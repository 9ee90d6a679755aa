#pragma once

// The room server's fuzz harness. One input is a script of actions by three untrusted peers against a
// real RoomServer over the LoopbackTransport: raw message bytes, sealed messages, handshakes, server
// steps, time, reconnects and severed links. Beside them, three well-behaved bystanders hold two rooms
// the untrusted peers may not enter (one private, one closed) and keep streaming in them. After the
// script the harness checks that those rooms are exactly as they were (members, master, properties,
// flags, cache, objects), that the bystanders stayed connected and received nothing but their own room's
// streams, and that every byte the server sent decodes. libFuzzer (fuzz/RoomScriptFuzz.cpp) and the
// corpus replay test (tests/fuzzreplay) run the same function.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/wire/Messages.h"

namespace sky::fuzz {

inline constexpr std::size_t kFuzzPeers = 3;
inline constexpr const char* kFuzzAppId = "skydrop-fuzz";
inline constexpr const char* kFuzzGameVersion = "1.0";

// What one input found wrong; empty when the run was clean.
std::string RunRoomFuzz(std::span<const std::uint8_t> input);

// Script records. The first byte of a record holds the action in its low 3 bits and the peer (modulo
// kFuzzPeers) above them; lengths are little-endian and clamped to what is left of the input.
enum class FuzzOp : std::uint8_t {
    Reliable = 0,    // u16 length, bytes: sent as one reliable packet
    Unreliable = 1,  // u16 length, bytes: sent unreliably (as stream updates travel)
    Sealed = 2,      // u16 length, bytes: sealed with the peer's session keys, sent in a Sealed message
    Hello = 3,      // flags (1: game version "2.0", 2: another app id, 4: empty user id), u8 length, nickname
    Step = 4,       // count: 1 + count % 8 server steps
    Advance = 5,    // n: the clock moves n * 25 ms, then one step
    Reconnect = 6,  // code: the peer disconnects with it and connects anew
    Sever = 7,      // the peer's link is cut without a word, and it connects anew
};

// Writes scripts for the seed corpus and for tests.
class FuzzScript {
public:
    FuzzScript& Bytes(std::size_t peer, std::span<const std::uint8_t> bytes, bool reliable = true) {
        Record(reliable ? FuzzOp::Reliable : FuzzOp::Unreliable, peer);
        Length16(bytes.size());
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    FuzzScript& Send(std::size_t peer, const wire::Message& message, bool reliable = true) {
        const wire::Bytes bytes = wire::Encode(message);
        return Bytes(peer, bytes, reliable);
    }
    FuzzScript& Seal(std::size_t peer, const wire::Message& message) {
        const wire::Bytes bytes = wire::Encode(message);
        Record(FuzzOp::Sealed, peer);
        Length16(bytes.size());
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    FuzzScript& Hello(std::size_t peer, const std::string& nickname, std::uint8_t flags = 0) {
        Record(FuzzOp::Hello, peer);
        m_bytes.push_back(flags);
        const std::size_t n = std::min<std::size_t>(nickname.size(), 255);
        m_bytes.push_back(static_cast<std::uint8_t>(n));
        m_bytes.insert(m_bytes.end(), nickname.begin(), nickname.begin() + static_cast<std::ptrdiff_t>(n));
        return *this;
    }
    FuzzScript& Step(std::uint8_t count = 0) { return Op(FuzzOp::Step, 0, count); }
    FuzzScript& Advance(std::uint8_t quarters) { return Op(FuzzOp::Advance, 0, quarters); }
    FuzzScript& Reconnect(std::size_t peer, std::uint8_t code = 0) {
        return Op(FuzzOp::Reconnect, peer, code);
    }
    FuzzScript& Sever(std::size_t peer) {
        Record(FuzzOp::Sever, peer);
        return *this;
    }

    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

private:
    void Record(FuzzOp op, std::size_t peer) {
        m_bytes.push_back(
            static_cast<std::uint8_t>(static_cast<std::uint8_t>(op) | ((peer % kFuzzPeers) << 3)));
    }
    FuzzScript& Op(FuzzOp op, std::size_t peer, std::uint8_t arg) {
        Record(op, peer);
        m_bytes.push_back(arg);
        return *this;
    }
    void Length16(std::size_t n) {
        m_bytes.push_back(static_cast<std::uint8_t>(n & 0xff));
        m_bytes.push_back(static_cast<std::uint8_t>((n >> 8) & 0xff));
    }

    std::vector<std::uint8_t> m_bytes;
};

}  // namespace sky::fuzz
