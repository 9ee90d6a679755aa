// Writes the room server's seed corpus: short scripts of well-formed traffic (handshakes, rooms, calls,
// events, instantiation, streams, chat) and of the refusals the server must survive, one file each.
// Usage: room_script_corpus DIR

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "RoomScriptHarness.h"

namespace {

using namespace sky::wire;
using sky::Quaternion;
using sky::Vector3;
using sky::fuzz::FuzzScript;

const Quaternion kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

// Peers 0 and 1 say Hello; peer 0 creates room "fz" and peer 1 joins it.
FuzzScript InRoom(bool cleanup = true) {
    FuzzScript s;
    s.Hello(0, "ana").Hello(1, "bo").Step();
    RoomOptions options;
    options.maxPlayers = 4;
    options.cleanupCacheOnLeave = cleanup;
    options.properties = Table{{"map", Value(2)}};
    options.lobbyProperties = {"map"};
    // The step after this send makes sure the room exists before peer 1 asks for it. The creator
    // becomes actor 1 and the joiner actor 2; later scripts use these numbers as targets and,
    // times 1000, as the base of view ids.
    s.Send(0, CreateRoom{"fz", options, Table{{"team", Value(1)}}}).Step();
    s.Send(1, JoinRoom{"fz", "", Table{{"team", Value(2)}}}).Step();
    return s;
}

// Pairs a name, which main turns into a file name, with a finished script. Names must stay unique,
// since a repeated one would overwrite the earlier file.
std::vector<std::pair<std::string, FuzzScript>> Seeds() {
    std::vector<std::pair<std::string, FuzzScript>> seeds;
    auto add = [&](const std::string& name, FuzzScript s) { seeds.emplace_back(name, std::move(s)); };

    add("hello", FuzzScript().Hello(0, "ana").Step().Send(0, Ping{42}).Step());
    // Flag 2 sends another app id, flag 1 the second game version and flag 4 an empty user id,
    // here beside an empty nickname. Peer 2 greets a step after the other two.
    add("hello-refused", FuzzScript().Hello(0, "x", 2).Hello(1, "y", 1).Step().Hello(2, "", 4).Step());
    add("before-hello", FuzzScript().Send(0, JoinLobby{}).Send(1, CreateRoom{}).Step().Advance(250).Step());
    add("second-hello", FuzzScript().Hello(0, "a").Step().Hello(0, "b").Send(0, Welcome{}).Step());
    add("lobby", FuzzScript()
                     .Hello(0, "a")
                     .Step()
                     .Send(0, JoinLobby{})
                     .Send(0, GetStats{})
                     .Step()
                     .Send(0, LeaveLobby{})
                     .Step());
    add("room", InRoom().Send(1, LeaveRoom{}).Step().Send(0, LeaveRoom{}).Step());
    add("room-lobby-watch", InRoom()
                                .Hello(2, "c")
                                .Step()
                                .Send(2, JoinLobby{})
                                .Step()
                                .Send(0, SetRoomProperties{Table{{"map", Value(5)}}, false, true})
                                .Step());
    // Map 2 with four seats fits only "fz", because the harness's own rooms have map 3 and map 1.
    // The unfiltered JoinRandom comes a step later, when peer 2 may already be in a room.
    add("join-random", InRoom()
                           .Hello(2, "c")
                           .Step()
                           .Send(2, JoinRandom{Table{{"map", Value(2)}}, 4, Table{}})
                           .Step()
                           .Send(2, JoinRandom{})
                           .Step());
    // Both rooms come from the harness's SetUp, not from this script. With no other room around,
    // JoinRandom has only a closed and a private one to look at, and the wrong password is tried
    // both sealed and in the clear.
    add("join-guarded", FuzzScript()
                            .Hello(0, "a")
                            .Step()
                            .Send(0, JoinRoom{"calm-closed", "", {}})
                            .Seal(0, JoinRoom{"calm-private", "guess", {}})
                            .Step()
                            .Send(0, JoinRandom{})
                            .Send(0, JoinRoom{"calm-private", "guess", {}})
                            .Step());
    {
        RoomOptions options;
        options.password = "pw";
        FuzzScript s;
        s.Hello(0, "a").Hello(1, "b").Step();
        // Sealing needs the keys that arrive during the step above. Without them the harness would
        // send the bare encoding as a box that cannot open.
        s.Seal(0, CreateRoom{"locked", options, {}}).Step();
        s.Seal(1, JoinRoom{"locked", "nope", {}}).Seal(1, JoinRoom{"locked", "pw", {}}).Step();
        s.Send(1, CreateRoom{"plain", options, {}}).Step();
        add("sealed-rooms", s);
    }
    add("create-taken", InRoom()
                            .Hello(2, "c")
                            .Step()
                            .Send(2, CreateRoom{"fz", {}, {}})
                            .Send(2, CreateRoom{"calm-private", {}, {}})
                            .Step());
    // The empty Values fall on keys InRoom has already set, team and map. Peer 1 writes to actor
    // 1, which is not its own, and then to itself.
    add("properties",
        InRoom()
            .Send(0, SetPlayerProperties{1, Table{{"kills", Value(3)}, {"team", Value()}}})
            .Send(1, SetPlayerProperties{1, Table{{"kills", Value(99)}}})
            .Send(1, SetPlayerProperties{2, Table{{"UserRole", Value("admin")}}})
            .Send(1, SetRoomProperties{Table{{"bots", Value(4)}, {"map", Value()}}, std::nullopt, false})
            .Step());
    add("master", InRoom()
                      .Send(1, SetMaster{1})
                      .Send(0, SetMaster{2})
                      .Step()
                      .Send(0, SetMaster{7})
                      .Send(1, SetMaster{1})
                      .Step());
    {
        FuzzScript s = InRoom();
        // Even targets go from peer 0 on view 1001, odd ones from peer 1 on view 2001: t = 3 gives
        // peer 1 and 1001 + 1000 * 1 = 2001. Nothing was instantiated before, so these views name
        // no object of this room.
        for (std::uint8_t t = 0; t <= static_cast<std::uint8_t>(RpcTarget::MaxValue); ++t) {
            s.Send(
                t % 2,
                SendRpc{1001 + 1000 * (t % 2), "Fire", static_cast<RpcTarget>(t), 2, {Value(t), Value("x")}});
        }
        s.Step().Send(0, SendRpc{0, "", RpcTarget::Player, 9, {}}).Step();
        add("rpc-targets", s);
    }
    // Peer 0 caches event 3 and later asks for its removal; its reliable messages keep that order.
    // Event 4 also lists actor 3, whom this room lacks.
    add("events",
        InRoom()
            .Send(0, RaiseEvent{3,
                                Value(Table{{"a", Value(1)}}),
                                ReceiverGroup::All,
                                {},
                                true,
                                EventCaching::AddToRoomCache})
            .Send(1, RaiseEvent{101, Value(1), ReceiverGroup::Others, {}, true, EventCaching::DoNotCache})
            .Send(0, RaiseEvent{101, Value(2), ReceiverGroup::Others, {2}, true, EventCaching::DoNotCache})
            .Send(1,
                  RaiseEvent{
                      4, Value(), ReceiverGroup::MasterClient, {1, 2, 3}, false, EventCaching::DoNotCache})
            .Send(0,
                  RaiseEvent{3, Value(), ReceiverGroup::Others, {}, true, EventCaching::RemoveFromRoomCache})
            .Step());
    // Actor 1's views start at 1001 and actor 2's at 2001, so "Steal" has peer 1 taking a number
    // from peer 0's range. After the step both peer 1 and the object's maker, peer 0, ask to
    // destroy 1001.
    add("instantiate",
        InRoom()
            .Send(0,
                  Instantiate{"Player", Vector3(1.0f), kIdentity, 0, {Value(1)}, {1001, 1002}, false, true})
            .Send(1, Instantiate{"Bullet", Vector3(0.0f), kIdentity, 2, {}, {2001}, false, false})
            .Send(0, Instantiate{"Door", Vector3(0.0f), kIdentity, 0, {}, {5}, true, true})
            .Send(1, Instantiate{"Steal", Vector3(0.0f), kIdentity, 0, {}, {1003}, false, true})
            .Send(1, SendRpc{1001, "Hit", RpcTarget::AllBuffered, 0, {}})
            .Step()
            .Send(1, Destroy{1001})
            .Send(0, Destroy{5})
            .Send(0, Destroy{1001})
            .Step());
    add("leave-cleanup",
        InRoom(true)
            .Send(1, Instantiate{"Player", Vector3(0.0f), kIdentity, 0, {}, {2001}, false, true})
            .Send(1, SendRpc{2001, "Hi", RpcTarget::OthersBuffered, 0, {}})
            .Step()
            .Reconnect(1, 3)
            .Step()
            .Send(0, LeaveRoom{})
            .Step());
    // With cleanup off, peer 0's object is meant to outlast its owner. The cut link gives no
    // notice, and 220 * 25 = 5500 ms pass before peer 1 asks to destroy an object it did not make.
    add("leave-keep",
        InRoom(false)
            .Send(0, Instantiate{"Player", Vector3(0.0f), kIdentity, 0, {}, {1001}, false, true})
            .Step()
            .Sever(0)
            .Advance(220)
            .Step()
            .Send(1, Destroy{1001})
            .Step());
    // The trailing false sends the streams unreliably, while the call between them is reliable.
    // Peer 1 streams to a view peer 0 made, and 1001001 belongs to nothing in the room.
    add("streams", InRoom()
                       .Send(0, Instantiate{"Player", Vector3(0.0f), kIdentity, 0, {}, {1001}, false, true})
                       .Step()
                       .Send(0, SendStream{1001, {Value(Vector3(1.0f)), Value(kIdentity)}}, false)
                       .Send(1, SendStream{1001, {Value(1)}}, false)
                       .Send(0, SendRpc{1001, "Jump", RpcTarget::Others, 0, {}})
                       .Send(0, SendStream{1001, {Value(2.0f)}}, false)
                       .Step()
                       .Send(0, SendStream{1001001, {}}, false)
                       .Step());
    add("chat", FuzzScript()
                    .Hello(0, "a")
                    .Hello(1, "b")
                    .Step()
                    .Send(0, ChatJoin{"general"})
                    .Send(1, ChatJoin{"general"})
                    .Step()
                    .Send(0, ChatSend{"general", "hi there"})
                    .Send(1, ChatSend{"other", "nobody"})
                    .Send(1, ChatLeave{"general"})
                    .Step());
    add("staff-login", FuzzScript()
                           .Hello(0, "a")
                           .Step()
                           .Send(0, StaffLogin{"mod", "pw"})
                           .Seal(0, StaffLogin{"mod", "pw"})
                           .Step());
    add("sealed-bad", FuzzScript().Hello(0, "a").Step().Seal(0, Ping{1}).Seal(0, Sealed{Bytes{1, 2}}).Step());
    {
        const Bytes good = Encode(CreateRoom{"trunc", {}, {}});
        // Both broken copies start from a valid encoding, so they differ from a good message only
        // at the very end.
        const Bytes truncated(good.begin(), good.end() - 2);
        const Bytes trailing = [&] {
            Bytes b = good;
            b.push_back(0xc0);
            return b;
        }();
        FuzzScript s;
        s.Hello(0, "a").Hello(1, "b").Hello(2, "c").Step();
        // Each broken message gets its own peer, so if the server drops one connection over it,
        // the others are still read.
        s.Bytes(0, truncated).Bytes(1, trailing).Bytes(2, Bytes{0x91, 0x7f}).Step();
        add("malformed", s);
    }
    {
        // Nesting and size right at the bounds: deep lists in a call, a wide table in properties.
        Value deep(1);
        // Five rounds put the 1 inside five nested lists, and the call's own argument list adds
        // one more level around them.
        for (int i = 0; i < 5; ++i) {
            deep = Value(ValueList{deep});
        }
        Table wide;
        for (int i = 0; i < 200; ++i) {
            wide.Set("k" + std::to_string(i), Value(i));
        }
        add("bounds", InRoom()
                          .Send(0, SendRpc{1001, "Deep", RpcTarget::All, 0, {deep}})
                          .Send(1, SetPlayerProperties{2, wide})
                          .Send(0, SetRoomProperties{wide, std::nullopt, std::nullopt})
                          .Step());
    }
    add("server-messages", InRoom().Send(0, RoomJoined{}).Send(1, Stream{}).Send(0, Refused{}).Step());
    // One Advance carries a single byte, at most 255 * 25 = 6375 ms, so the silence of 12750 ms
    // takes two. Peer 1 never says Hello, so the link cut here is one that was never greeted.
    add("timeout",
        FuzzScript().Hello(0, "a").Step().Advance(255).Advance(255).Step().Sever(1).Advance(255).Step());
    return seeds;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    for (const auto& [name, script] : Seeds()) {
        // Binary mode keeps the bytes unaltered: the file is the fuzzer input itself, without a
        // header. A seed of the same name is replaced, and other files in DIR stay.
        std::ofstream out(dir / ("seed-" + name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(script.bytes().data()),
                  static_cast<std::streamsize>(script.bytes().size()));
    }
    std::printf("wrote %zu seeds to %s\n", Seeds().size(), dir.c_str());
    return 0;
}
