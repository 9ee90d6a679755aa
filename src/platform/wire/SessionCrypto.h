#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/wire/Messages.h"

namespace sky::wire {

// The session keys of one connection, made in the handshake by libsodium's key exchange (crypto_kx):
// each side sends its public key (Hello, Welcome) and derives a receiving and a sending key. Sealed
// boxes (crypto_secretbox_easy) carry a counter nonce, so a replayed or reordered box fails to open.
class SessionCrypto {
public:
    enum class Role { Client, Server };

    explicit SessionCrypto(Role role);
    ~SessionCrypto();
    SessionCrypto(const SessionCrypto&) = delete;
    SessionCrypto& operator=(const SessionCrypto&) = delete;

    const PublicKey& publicKey() const { return m_public; }
    // Takes the other's key pair (no session keys): the same client speaking to a second server,
    // which a redirect's ticket binds to that public key.
    void AdoptKeyPair(const SessionCrypto& other);

    // Derives the session keys from the other side's public key; false for an unusable key.
    bool Derive(const PublicKey& remote);
    bool ready() const { return m_ready; }

    // nonce (24 bytes) || MAC || ciphertext.
    Bytes Seal(std::span<const std::uint8_t> plain);
    // The plaintext, or nothing when the box is forged, damaged, replayed or out of order.
    std::optional<Bytes> Open(std::span<const std::uint8_t> box);

    // Seals a whole message into a Sealed message; opens one back (nothing when it fails to open or
    // decode).
    Sealed SealMessage(const Message& message);
    std::optional<Message> OpenMessage(const Sealed& sealed, const CodecLimits& limits = {});

private:
    Role m_role;
    PublicKey m_public{};
    std::array<std::uint8_t, 32> m_secret{};
    std::array<std::uint8_t, 32> m_rx{};
    std::array<std::uint8_t, 32> m_tx{};
    std::uint64_t m_sent = 0;
    std::uint64_t m_received = 0;
    bool m_ready = false;
};

}  // namespace sky::wire
