/*
 * Seals messages on one end of a session and opens them on the other. Each side must derive its
 * keys from the other's public key first.
 */
#include <gtest/gtest.h>

#include "platform/wire/SessionCrypto.h"

namespace sky::wire::test {

TEST(SessionCrypto, SealedMessagesOpenOnlyOnceOnTheOtherSide) {
    SessionCrypto client(SessionCrypto::Role::Client);
    SessionCrypto server(SessionCrypto::Role::Server);
    ASSERT_TRUE(client.Derive(server.publicKey()));
    ASSERT_TRUE(server.Derive(client.publicKey()));

    const Message login = StaffLogin{"mod", "hunter2"};
    const Sealed first = client.SealMessage(login);
    const Sealed second = client.SealMessage(JoinRoom{"r", "pw", {}});
    const std::string hex = ToHex(first.box);
    EXPECT_EQ(hex.find(ToHex(Bytes{'h', 'u', 'n', 't', 'e', 'r'})), std::string::npos) << "no plaintext";

    const auto opened = server.OpenMessage(first);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(*opened == login);
    EXPECT_FALSE(server.OpenMessage(first)) << "a replay fails";
    // Opens after the replay was refused, so a failed attempt does not disturb the messages that
    // follow.
    ASSERT_TRUE(server.OpenMessage(second));

    Sealed tampered = client.SealMessage(login);
    // A single flipped bit in the last byte is enough for the whole box to be refused.
    tampered.box.back() ^= 1;
    EXPECT_FALSE(server.OpenMessage(tampered));
    EXPECT_FALSE(server.Open(Bytes(10, 0))) << "too short";
    EXPECT_FALSE(client.OpenMessage(client.SealMessage(login))) << "own direction's key does not open";

    // It used the server's real public key, but the server derived its keys from the client's.
    SessionCrypto stranger(SessionCrypto::Role::Client);
    ASSERT_TRUE(stranger.Derive(server.publicKey()));
    EXPECT_FALSE(server.OpenMessage(stranger.SealMessage(login))) << "another session's key does not open";
}

}  // namespace sky::wire::test
