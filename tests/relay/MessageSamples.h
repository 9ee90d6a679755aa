/*
 * Builds fixed messages with fixed contents, so that encoding them gives the same bytes on each
 * run. AllSamples first prepares a key, room options, a player and a room that several messages
 * share, then appends name and message pairs in a set order. The golden printer walks that list
 * and writes one table line per entry, so a changed value, name or position here changes the table
 * it prints. Most messages are filled by position, so a field added in the middle of a struct
 * shifts the values after it.
 */
#pragma once

// One filled-in sample of every message type, shared by the golden-bytes and round-trip tests.

#include <string>
#include <vector>

#include "platform/wire/Messages.h"

namespace sky::wire::test {

// The name is what the golden printer writes in the first column, so it identifies the entry in
// the table.
struct Sample {
    std::string name;
    Message message;
};

// Each entry holds another kind of value, among them an empty one, a nested table and a list of
// mixed kinds. The 9 is cast to std::uint8_t explicitly, since a bare literal would be an int like
// the 7. The floats are exactly representable, so no rounding enters the bytes.
inline Table SampleTable() {
    return Table{{"int", Value(7)},
                 {"f", Value(0.5f)},
                 {"s", Value("x")},
                 {"b", Value(true)},
                 {"y", Value(std::uint8_t{9})},
                 {"v", Value(Vector3(1.0f, 2.0f, 3.0f))},
                 {"q", Value(Quaternion(1.0f, 0.0f, 0.0f, 0.0f))},
                 {"ia", Value(IntArray{1, -2})},
                 {"sa", Value(StringArray{"a", "bc"})},
                 {"p", Value(PlayerRef{3})},
                 {"n", Value()},
                 {"t", Value(Table{{"k", Value(-1)}})},
                 {"l", Value(ValueList{Value(1), Value("z")})}};
}

inline std::vector<Sample> AllSamples() {
    PublicKey key{};
    // Each byte gets its own index, so a key written in the wrong order or cut short shows in the
    // encoded result.
    for (std::size_t i = 0; i < key.size(); ++i) {
        key[i] = static_cast<std::uint8_t>(i);
    }
    RoomOptions options;
    options.maxPlayers = 30;
    options.isVisible = false;
    options.publishUserId = true;
    options.properties = Table{{"map", Value(2)}};
    // Names a key that exists in the properties set just above, so the two fields agree as they
    // would in a real room.
    options.lobbyProperties = {"map"};
    options.password = "pw";
    const PlayerInfo player{2, "ana", "u-2", Table{{"team", Value(1)}}};
    // Positional: the values must follow the declaration order of RoomInfo, where several
    // neighbours are plain numbers or flags that convert into each other without a compile error.
    const RoomInfo room{"r1", 3, 30, true, true, Table{{"map", Value(2)}}, false};

    // The order of the appends below is the order in which the entries are printed.
    std::vector<Sample> s;
    s.push_back({"Hello", Hello{kProtocolVersion, "app", "1.0", "ana", "u-1", key}});
    // 123456789012 is larger than 4294967295, so an integer field of 32 bits could not carry it.
    s.push_back({"Welcome", Welcome{"u-1", key, 123456789012}});
    s.push_back({"Refused", Refused{RefusalCause::AppId, "bad app"}});
    // Negative, so that the sign has to survive the encoding.
    s.push_back({"Ping", Ping{-5}});
    s.push_back({"Pong", Pong{1000, 2000}});
    // Arbitrary bytes are enough here: encoding carries the box as it is and does not try to open
    // it.
    s.push_back({"Sealed", Sealed{Bytes{1, 2, 3}}});
    s.push_back({"StaffLogin", StaffLogin{"mod", "secret"}});
    s.push_back({"StaffLoginResult", StaffLoginResult{true, "admin"}});
    s.push_back({"JoinLobby", JoinLobby{}});
    s.push_back({"LeaveLobby", LeaveLobby{}});
    s.push_back({"LobbyJoined", LobbyJoined{}});
    s.push_back({"LobbyLeft", LobbyLeft{}});
    s.push_back({"RoomList", RoomList{true, {room}}});
    s.push_back({"GetStats", GetStats{}});
    s.push_back({"Stats", Stats{1, 2, 3, 4}});
    s.push_back({"CreateRoom", CreateRoom{"r1", options, Table{{"team", Value(1)}}}});
    // An empty table, next to the filled one in CreateRoom, so both forms are encoded.
    s.push_back({"JoinRoom", JoinRoom{"r1", "pw", Table{}}});
    s.push_back({"JoinRandom", JoinRandom{Table{{"map", Value(2)}}, 30, Table{}}});
    s.push_back({"LeaveRoom", LeaveRoom{}});
    // Seven flags and small numbers follow each other by position, so check the order in the
    // struct before changing a value here.
    s.push_back({"RoomJoined", RoomJoined{"r1",
                                          2,
                                          1,
                                          false,
                                          30,
                                          true,
                                          true,
                                          true,
                                          false,
                                          false,
                                          Table{{"map", Value(2)}},
                                          {"map"},
                                          {player},
                                          99}});
    // Carries another message's type as a value, so renumbering the message types changes these
    // bytes as well.
    s.push_back({"OperationFailed", OperationFailed{MessageType::JoinRoom, ErrorCode::WrongPassword, "no"}});
    s.push_back({"RoomLeft", RoomLeft{}});
    s.push_back({"PlayerJoined", PlayerJoined{player}});
    s.push_back({"PlayerLeft", PlayerLeft{2}});
    s.push_back({"MasterChanged", MasterChanged{3}});
    s.push_back({"SetMaster", SetMaster{3}});
    // The second key has an empty value, which must be written as an entry of its own and not left
    // out.
    s.push_back(
        {"SetPlayerProperties", SetPlayerProperties{2, Table{{"kills", Value(4)}, {"gone", Value()}}}});
    s.push_back({"PlayerPropertiesChanged", PlayerPropertiesChanged{2, Table{{"kills", Value(4)}}}});
    // One flag is given as false and the last field is left unset, so the encoding must tell a
    // value of false from no value.
    s.push_back({"SetRoomProperties", SetRoomProperties{Table{{"bots", Value(5)}}, false, std::nullopt}});
    s.push_back(
        {"RoomPropertiesChanged", RoomPropertiesChanged{1, Table{{"bots", Value(5)}}, false, std::nullopt}});
    s.push_back({"Redirect", Redirect{MessageType::JoinRoom, "", 7351, Bytes{1, 2, 3}}});
    s.push_back({"Redeem", Redeem{Bytes{1, 2, 3}}});
    s.push_back({"RoomClosed", RoomClosed{"The room failed"}});
    // Carries the whole SampleTable, so a kind added there also changes the bytes of this message.
    s.push_back(
        {"RaiseEvent",
         RaiseEvent{
             101, Value(SampleTable()), ReceiverGroup::All, {2, 3}, true, EventCaching::AddToRoomCache}});
    s.push_back({"CustomEvent", CustomEvent{101, Value("kick"), 1}});
    s.push_back(
        {"SendRpc", SendRpc{1001, "SyncDamage", RpcTarget::AllBuffered, 0,
                            ValueList{Value(10.0f), Value("ana"), Value(Vector3(0.0f, 1.0f, 0.0f))}, 3}});
    s.push_back({"Rpc", Rpc{1001, "SyncDamage", 1, ValueList{Value(10.0f)}, 77, 4}});
    // Lists two view ids, while Instantiated below carries only one, so more than one length of
    // the list is encoded.
    s.push_back({"Instantiate", Instantiate{"Player",
                                            Vector3(1.0f, 2.0f, 3.0f),
                                            Quaternion(1.0f, 0.0f, 0.0f, 0.0f),
                                            0,
                                            ValueList{Value(1)},
                                            {1001, 1002},
                                            false,
                                            true}});
    s.push_back({"Instantiated", Instantiated{1,
                                              1,
                                              "Player",
                                              Vector3(1.0f, 2.0f, 3.0f),
                                              Quaternion(1.0f, 0.0f, 0.0f, 0.0f),
                                              0,
                                              ValueList{},
                                              {1001},
                                              55}});
    s.push_back({"Destroy", Destroy{1001}});
    s.push_back({"Destroyed", Destroyed{1001, 1}});
    // The last list mixes a small number, a negative one and 70000, which is beyond the 65535 that
    // fit in 16 bits.
    s.push_back(
        {"SendStream",
         SendStream{1001, ValueList{Value(Vector3(1.0f, 2.0f, 3.0f)), Value(3)}, 4, {120, -5, 70000}}});
    s.push_back({"Stream", Stream{1001, 1, ValueList{Value(3)}, 66, 5}});
    s.push_back({"ChatJoin", ChatJoin{"global"}});
    s.push_back({"ChatLeave", ChatLeave{"global"}});
    s.push_back({"ChatSend", ChatSend{"global", "hi"}});
    s.push_back({"ChatLine", ChatLine{"global", "u-1", "hi"}});
    return s;
}

}  // namespace sky::wire::test
