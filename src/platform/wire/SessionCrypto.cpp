/*
 * Makes a key pair, derives a receiving and a sending key from it and the other side's public key,
 * and seals and opens boxes with them. Derive must succeed first: until then Seal throws and Open
 * returns nothing. Seal numbers its boxes through m_sent and Open remembers the highest number
 * accepted in m_received, so each direction has its own count. SealMessage and OpenMessage put the
 * message codec around the two.
 */
#include "platform/wire/SessionCrypto.h"

#include <stdexcept>

#include <sodium.h>

namespace sky::wire {

namespace {

// Each constructor may call this: sodium_init returns 1 when the library is already set up, and
// only a negative result is a failure.
void InitializeSodium() {
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium failed to initialize");
    }
}

void PutCounter(std::uint8_t* nonce, std::uint64_t counter) {
    for (int i = 0; i < 8; ++i) {
        nonce[i] = static_cast<std::uint8_t>(counter >> (8 * i));
    }
}

std::uint64_t GetCounter(const std::uint8_t* nonce) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) {
        v |= static_cast<std::uint64_t>(nonce[i]) << (8 * i);
    }
    return v;
}

}  // namespace

// The key arrays are passed as bare pointers, so a different size in libsodium has to stop the
// build rather than overrun them.
static_assert(crypto_kx_PUBLICKEYBYTES == 32 && crypto_kx_SECRETKEYBYTES == 32 &&
              crypto_kx_SESSIONKEYBYTES == 32);
static_assert(crypto_secretbox_KEYBYTES == 32);

SessionCrypto::SessionCrypto(Role role) : m_role(role) {
    InitializeSodium();
    crypto_kx_keypair(m_public.data(), m_secret.data());
}

SessionCrypto::~SessionCrypto() {
    // Unlike a plain memset before destruction, sodium_memzero is not optimized away.
    sodium_memzero(m_secret.data(), m_secret.size());
    sodium_memzero(m_rx.data(), m_rx.size());
    sodium_memzero(m_tx.data(), m_tx.size());
}

// Session keys and counters are reset with the pair, so Derive has to run again before sealing.
// The role stays as constructed.
void SessionCrypto::AdoptKeyPair(const SessionCrypto& other) {
    m_public = other.m_public;
    m_secret = other.m_secret;
    sodium_memzero(m_rx.data(), m_rx.size());
    sodium_memzero(m_tx.data(), m_tx.size());
    m_sent = m_received = 0;
    m_ready = false;
}

bool SessionCrypto::Derive(const PublicKey& remote) {
    // One side's sending key is the other's receiving key, so the two ends must hold opposite
    // roles.
    const int rc = m_role == Role::Client
                       ? crypto_kx_client_session_keys(m_rx.data(), m_tx.data(), m_public.data(),
                                                       m_secret.data(), remote.data())
                       : crypto_kx_server_session_keys(m_rx.data(), m_tx.data(), m_public.data(),
                                                       m_secret.data(), remote.data());
    m_ready = rc == 0;
    m_sent = m_received = 0;
    return m_ready;
}

Bytes SessionCrypto::Seal(std::span<const std::uint8_t> plain) {
    if (!m_ready) {
        throw std::logic_error("session keys not derived");
    }
    Bytes box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
    std::uint8_t* nonce = box.data();
    // Incrementing first makes the first number 1; Open starts from 0 and would refuse a box
    // numbered 0.
    PutCounter(nonce, ++m_sent);
    crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES, plain.data(), plain.size(), nonce,
                          m_tx.data());
    return box;
}

std::optional<Bytes> SessionCrypto::Open(std::span<const std::uint8_t> box) {
    if (!m_ready || box.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
        return std::nullopt;
    }
    const std::uint8_t* nonce = box.data();
    for (std::size_t i = 8; i < crypto_secretbox_NONCEBYTES; ++i) {
        if (nonce[i] != 0) {
            return std::nullopt;
        }
    }
    const std::uint64_t counter = GetCounter(nonce);
    // Gaps are allowed but going back is not: after 5, a 7 opens and a later 6 is refused.
    if (counter <= m_received) {
        return std::nullopt;  // replayed or reordered
    }
    Bytes plain(box.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES);
    if (crypto_secretbox_open_easy(plain.data(), box.data() + crypto_secretbox_NONCEBYTES,
                                   box.size() - crypto_secretbox_NONCEBYTES, nonce, m_rx.data()) != 0) {
        return std::nullopt;
    }
    // Moved only after the box authenticated, so a forged one with a high number cannot block the
    // genuine ones that follow.
    m_received = counter;
    return plain;
}

Sealed SessionCrypto::SealMessage(const Message& message) {
    const Bytes plain = Encode(message);
    return Sealed{Seal(plain)};
}

std::optional<Message> SessionCrypto::OpenMessage(const Sealed& sealed, const CodecLimits& limits) {
    auto plain = Open(sealed.box);
    if (!plain) {
        return std::nullopt;
    }
    try {
        auto message = Decode(*plain, limits);
        sodium_memzero(plain->data(), plain->size());
        return message;
    } catch (const DecodeError&) {
        sodium_memzero(plain->data(), plain->size());
        return std::nullopt;
    }
}

}  // namespace sky::wire
