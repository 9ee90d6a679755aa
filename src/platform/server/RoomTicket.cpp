/*
 * Turns ticket claims into a signed byte string and back, so that a holder of the same key can
 * tell that the claims were not altered. Signing lays the claims out in a fixed field order and
 * appends an HMAC-SHA-512-256 over those bytes. Opening checks that code first and only then
 * parses the body, with a bounds-checked reader. The claims are signed, not encrypted, so whoever
 * carries a ticket can read them. Expiry, nonce and target are returned without being judged here.
 */
#include "platform/server/RoomTicket.h"

#include <stdexcept>

#include <sodium.h>

namespace sky::server {

namespace {

// The libsodium calls below take the key as a bare pointer with no length, so a size mismatch has
// to stop the build.
static_assert(crypto_auth_hmacsha512256_KEYBYTES == TicketKey::kBytes);
constexpr std::size_t kMacBytes = crypto_auth_hmacsha512256_BYTES;
// Goes first in the body, and Open refuses any other value; change it whenever the field layout
// changes.
constexpr std::uint8_t kTicketFormat = 2;

// Writes a two-byte length, low byte first, then the characters: 300 of them give 0x2c 0x01. The
// cap keeps the length within those two bytes.
void PutString(wire::Bytes& out, const std::string& s) {
    const std::size_t n = std::min<std::size_t>(s.size(), 0xffff);
    out.push_back(static_cast<std::uint8_t>(n & 0xff));
    out.push_back(static_cast<std::uint8_t>(n >> 8));
    out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
}

// Reads the body back field by field; any shortfall or leftover makes the whole ticket unreadable.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    bool Byte(std::uint8_t& v) {
        if (m_at + 1 > m_bytes.size()) {
            return false;
        }
        v = m_bytes[m_at++];
        return true;
    }
    // A failure may leave the length bytes consumed, so the reader is of no use after a false.
    bool String(std::string& s) {
        std::uint8_t lo = 0;
        std::uint8_t hi = 0;
        if (!Byte(lo) || !Byte(hi)) {
            return false;
        }
        const std::size_t n = static_cast<std::size_t>(lo) | (static_cast<std::size_t>(hi) << 8);
        if (m_at + n > m_bytes.size()) {
            return false;
        }
        s.assign(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at),
                 m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at + n));
        m_at += n;
        return true;
    }
    template <std::size_t N>
    bool Fixed(std::array<std::uint8_t, N>& a) {
        if (m_at + N > m_bytes.size()) {
            return false;
        }
        std::copy_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_at), N, a.begin());
        m_at += N;
        return true;
    }
    bool done() const { return m_at == m_bytes.size(); }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

// The field order here must match the chain of reads in Open.
wire::Bytes Body(const TicketClaims& c) {
    wire::Bytes out;
    out.push_back(kTicketFormat);
    out.push_back(static_cast<std::uint8_t>(c.operation));
    PutString(out, c.gameVersion);
    PutString(out, c.room);
    PutString(out, c.userId);
    PutString(out, c.staffRole);
    out.insert(out.end(), c.clientKey.begin(), c.clientKey.end());
    PutString(out, c.target);
    // Unsigned, so the shifts work on plain bits; 10000 (0x2710) goes out as 0x10 0x27 and six
    // zeros.
    const auto expires = static_cast<std::uint64_t>(c.expiresAtMs);
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<std::uint8_t>(expires >> (8 * i)));
    }
    out.insert(out.end(), c.nonce.begin(), c.nonce.end());
    return out;
}

}  // namespace

TicketKey TicketKey::Random() {
    // Needed before the key is generated; a repeated call returns 1, so only a negative result is
    // a failure.
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium failed to initialize");
    }
    TicketKey key;
    crypto_auth_hmacsha512256_keygen(key.m_key.data());
    return key;
}

std::optional<TicketKey> TicketKey::FromHex(std::string_view hex) {
    if (hex.size() != 2 * kBytes) {
        return std::nullopt;
    }
    TicketKey key;
    std::size_t length = 0;
    // With no characters to ignore, separators fail too; exactly 2 * kBytes hex digits pass.
    if (sodium_hex2bin(key.m_key.data(), key.m_key.size(), hex.data(), hex.size(), nullptr, &length,
                       nullptr) != 0 ||
        length != kBytes) {
        return std::nullopt;
    }
    return key;
}

wire::Bytes TicketKey::Sign(const TicketClaims& claims) const {
    wire::Bytes ticket = Body(claims);
    std::array<std::uint8_t, kMacBytes> mac{};
    crypto_auth_hmacsha512256(mac.data(), ticket.data(), ticket.size(), m_key.data());
    ticket.insert(ticket.end(), mac.begin(), mac.end());
    return ticket;
}

std::optional<TicketClaims> TicketKey::Open(std::span<const std::uint8_t> ticket) const {
    // Also keeps the subtraction below from wrapping around on a short input.
    if (ticket.size() <= kMacBytes) {
        return std::nullopt;
    }
    const auto body = ticket.first(ticket.size() - kMacBytes);
    if (crypto_auth_hmacsha512256_verify(ticket.last(kMacBytes).data(), body.data(), body.size(),
                                         m_key.data()) != 0) {
        return std::nullopt;
    }
    Reader r(body);
    TicketClaims c;
    std::uint8_t format = 0;
    std::uint8_t operation = 0;
    std::array<std::uint8_t, 8> expires{};
    // Stops at the first failed read; done() comes last, so leftover bytes refuse the ticket as
    // well.
    if (!r.Byte(format) || format != kTicketFormat || !r.Byte(operation) || !r.String(c.gameVersion) ||
        !r.String(c.room) || !r.String(c.userId) || !r.String(c.staffRole) || !r.Fixed(c.clientKey) ||
        !r.String(c.target) || !r.Fixed(expires) || !r.Fixed(c.nonce) || !r.done()) {
        return std::nullopt;
    }
    c.operation = static_cast<wire::MessageType>(operation);
    std::uint64_t at = 0;
    for (int i = 0; i < 8; ++i) {
        at |= static_cast<std::uint64_t>(expires[static_cast<std::size_t>(i)]) << (8 * i);
    }
    c.expiresAtMs = static_cast<std::int64_t>(at);
    return c;
}

}  // namespace sky::server
