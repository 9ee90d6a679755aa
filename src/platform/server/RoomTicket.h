#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/wire/Messages.h"

namespace sky::server {

// What a redirect's ticket lets its holder do: one room request at one server, for a short while.
struct TicketClaims {
    wire::MessageType operation = wire::MessageType::JoinRoom;
    std::string gameVersion;
    std::string room;       // the room named (for a random join: the candidate the lobby found)
    std::string userId;     // the client's, as it said Hello to the lobby
    std::string staffRole;  // the role a staff login at the lobby gave the client (empty: none)
    wire::PublicKey clientKey{};
    std::string target;                    // the id of the server that takes it
    std::int64_t expiresAtMs = 0;          // wall clock, milliseconds since 1970
    std::array<std::uint8_t, 16> nonce{};  // makes every ticket unique; a server takes each once
    bool operator==(const TicketClaims&) const = default;
};

// The secret that signs and checks tickets (HMAC-SHA-512-256). Every server that hands clients to
// another, and every server that takes them, holds the same key: a setting or the environment, never
// a built-in value. A process whose servers share nothing with others may make a random one.
class TicketKey {
public:
    static constexpr std::size_t kBytes = 32;

    static TicketKey Random();
    // 64 hex digits; nothing for anything else.
    static std::optional<TicketKey> FromHex(std::string_view hex);

    wire::Bytes Sign(const TicketClaims& claims) const;
    // The claims of a ticket this key signed, or nothing when it is forged, damaged or not a ticket.
    // Expiry and binding are the taker's to check.
    std::optional<TicketClaims> Open(std::span<const std::uint8_t> ticket) const;

private:
    TicketKey() = default;
    std::array<std::uint8_t, kBytes> m_key{};
};

}  // namespace sky::server
