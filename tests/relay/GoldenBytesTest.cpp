/*
 * Pins the wire format by comparing the encoding of one sample per message type with recorded hex.
 * The samples come from AllSamples and are matched with the table by position, with the names
 * checked along the way. The first test proves that samples and table cover the whole Message
 * variant; the second compares bytes in both directions. A change in the encoding thus shows up
 * even when encoder and decoder still agree with each other.
 */
#include <set>

#include <gtest/gtest.h>

#include "relay/MessageSamples.h"

namespace sky::wire::test {

namespace {

// The bytes of every message type. A change here changes the protocol: raise kProtocolVersion and
// docs/protocol.md with it. Refresh with SKYDROP_PRINT_GOLDEN=1 relay_tests --gtest_filter=GoldenBytes.*
const std::vector<std::pair<std::string, std::string>> kGolden = {
    {"Hello",
     "970104a3617070a3312e30a3616e61a3752d31c420000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1"
     "e1f"},
    {"Welcome",
     "9402a3752d31c420000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1fcf0000001cbe991a14"},
    {"Refused", "930302a762616420617070"},
    {"Ping", "9204fb"},
    {"Pong", "9305cd03e8cd07d0"},
    {"Sealed", "9206c403010203"},
    {"StaffLogin", "9307a36d6f64a6736563726574"},
    {"StaffLoginResult", "9308c3a561646d696e"},
    {"JoinLobby", "9114"},
    {"LeaveLobby", "9115"},
    {"LobbyJoined", "9116"},
    {"LobbyLeft", "9117"},
    {"RoomList", "9318c39197a27231031ec3c381a36d617002c2"},
    {"GetStats", "9119"},
    {"Stats", "951a01020304"},
    {"CreateRoom", "9428a27231981ec3c2c3c381a36d617002c70706030000006d6170a2707781a47465616d01"},
    {"JoinRoom", "9429a27231a2707780"},
    {"JoinRandom", "942a81a36d6170021e80"},
    {"LeaveRoom", "912b"},
    {"RoomJoined",
     "9f2ca272310201c21ec3c3c3c2c281a36d617002c70706030000006d6170919402a3616e61a3752d3281a47465616d0163"},
    {"OperationFailed", "942d2906a26e6f"},
    {"RoomLeft", "912e"},
    {"PlayerJoined", "922f9402a3616e61a3752d3281a47465616d01"},
    {"PlayerLeft", "923002"},
    {"MasterChanged", "923103"},
    {"SetMaster", "923203"},
    {"SetPlayerProperties", "93330282a4676f6e65c0a56b696c6c7304"},
    {"PlayerPropertiesChanged", "93340281a56b696c6c7304"},
    {"SetRoomProperties", "943581a4626f747305c2c0"},
    {"RoomPropertiesChanged", "95360181a4626f747305c2c0"},
    {"Redirect", "953729a0cd1cb7c403010203"},
    {"Redeem", "9238c403010203"},
    {"RoomClosed", "9239af54686520726f6f6d206661696c6564"},
    {"RaiseEvent",
     "973c658da162c3a166ca3f000000a26961d70501000000feffffffa3696e7407a16c9201a17aa16ec0a170d60403000000a171d"
     "8030000000000000000000000000000803fa173a178a27361c70b060100000061020000006263a17481a16bffa176c70c020000"
     "803f0000004000004040a179d4010901d7050200000003000000c301"},
    {"CustomEvent", "943d65a46b69636b01"},
    {"SendRpc", "973ecd03e9aa53796e6344616d616765040093ca41200000a3616e61c70c02000000000000803f0000000003"},
    {"Rpc", "973fcd03e9aa53796e6344616d6167650191ca412000004d04"},
    {"Instantiate",
     "9940a6506c61796572c70c020000803f0000004000004040d8030000000000000000000000000000803f009101d705e9030000e"
     "a030000c2c3"},
    {"Instantiated",
     "9a410101a6506c61796572c70c020000803f0000004000004040d8030000000000000000000000000000803f0090d605e903000"
     "037"},
    {"Destroy", "9242cd03e9"},
    {"Destroyed", "9343cd03e901"},
    {"SendStream", "9544cd03e992c70c020000803f00000040000040400304c70c0578000000fbffffff70110100"},
    {"Stream", "9645cd03e90191034205"},
    {"ChatJoin", "9250a6676c6f62616c"},
    {"ChatLeave", "9251a6676c6f62616c"},
    {"ChatSend", "9352a6676c6f62616ca26869"},
    {"ChatLine", "9453a6676c6f62616ca3752d31a26869"},
};

}  // namespace

TEST(GoldenBytes, EveryMessageTypeHasAGoldenSample) {
    const auto samples = AllSamples();
    // The size of the variant is the number of message types, so adding one without a sample stops
    // the test here. The table is held to the same count next.
    ASSERT_EQ(samples.size(), std::variant_size_v<Message>);
    ASSERT_EQ(kGolden.size(), samples.size());
    std::set<MessageType> types;
    for (const auto& s : samples) {
        // A set drops repeats, so its final size equals the number of samples only if no type
        // occurs twice. Together with the count above, this means one sample for each type.
        types.insert(TypeOf(s.message));
        // Ties the sample's label to the codec's own name for the type, so the labels in the table
        // cannot drift from the real names.
        EXPECT_EQ(s.name, MessageTypeName(TypeOf(s.message)));
    }
    EXPECT_EQ(types.size(), samples.size());
}

TEST(GoldenBytes, EncodingMatchesAndDecodesBack) {
    // Only an expectation, so the byte comparisons still run after a version change and show which
    // messages differ.
    EXPECT_EQ(kProtocolVersion, 4u) << "golden bytes belong to protocol version 4";
    const auto samples = AllSamples();
    for (std::size_t i = 0; i < samples.size(); ++i) {
        SCOPED_TRACE(samples[i].name);
        // Table and samples must be in the same order. A mismatch stops the test here, before
        // bytes of two different messages are compared.
        ASSERT_EQ(kGolden[i].first, samples[i].name);
        // The comparison is on hex text, so a number written in a longer but equally valid form
        // also counts as a change.
        EXPECT_EQ(ToHex(Encode(samples[i].message)), kGolden[i].second);
        // Decodes the recorded bytes and not the fresh encoding, so the decoder is held to the
        // recorded format even if the encoder has moved away from it.
        const Message decoded = Decode(FromHex(kGolden[i].second));
        EXPECT_TRUE(decoded == samples[i].message);
    }
}

}  // namespace sky::wire::test
