#pragma once

// Every message of the room protocol (docs/protocol.md). A message travels alone in one transport
// packet as a msgpack array: its type code, then its fields in the order declared here. Any change to
// the bytes of a message raises kProtocolVersion.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/wire/Codec.h"
#include "platform/wire/Value.h"

namespace sky::wire {

inline constexpr std::uint32_t kProtocolVersion = 4;

// View ids: each actor owns the block [actor * kViewIdsPerActor, (actor + 1) * kViewIdsPerActor);
// the block of actor 0 (ids 1..kViewIdsPerActor-1) holds the views of objects placed in a scene.
inline constexpr std::int32_t kViewIdsPerActor = 1000;
// The custom event code of a kick; by default the room delivers it only from the master client.
inline constexpr std::uint8_t kKickEventCode = 101;
// The player property that carries a staff role; written only by the server.
inline constexpr const char* kUserRoleKey = "UserRole";

enum class MessageType : std::uint8_t {
    // connection
    Hello = 1,
    Welcome = 2,
    Refused = 3,
    Ping = 4,
    Pong = 5,
    Sealed = 6,
    StaffLogin = 7,
    StaffLoginResult = 8,
    // lobby
    JoinLobby = 20,
    LeaveLobby = 21,
    LobbyJoined = 22,
    LobbyLeft = 23,
    RoomList = 24,
    GetStats = 25,
    Stats = 26,
    // rooms
    CreateRoom = 40,
    JoinRoom = 41,
    JoinRandom = 42,
    LeaveRoom = 43,
    RoomJoined = 44,
    OperationFailed = 45,
    RoomLeft = 46,
    PlayerJoined = 47,
    PlayerLeft = 48,
    MasterChanged = 49,
    SetMaster = 50,
    SetPlayerProperties = 51,
    PlayerPropertiesChanged = 52,
    SetRoomProperties = 53,
    RoomPropertiesChanged = 54,
    Redirect = 55,
    Redeem = 56,
    RoomClosed = 57,
    // in-room traffic
    RaiseEvent = 60,
    CustomEvent = 61,
    SendRpc = 62,
    Rpc = 63,
    Instantiate = 64,
    Instantiated = 65,
    Destroy = 66,
    Destroyed = 67,
    SendStream = 68,
    Stream = 69,
    // lobby chat
    ChatJoin = 80,
    ChatLeave = 81,
    ChatSend = 82,
    ChatLine = 83,
};

const char* MessageTypeName(MessageType type);

// Why the server refused or ended a connection. Also the ENet disconnect data the server sends.
enum class RefusalCause : std::uint8_t {
    None = 0,
    ProtocolVersion = 1,  // the client speaks another protocol version
    AppId = 2,            // the application id is not this server's
    GameVersion = 3,      // the game version is not among the accepted ones
    Malformed = 4,        // a message could not be decoded or broke the protocol
    ServerFull = 5,
    NotWelcome = 6,  // traffic before a completed handshake
    ShuttingDown = 7,
    TooMuchTraffic = 8,  // over the per-peer limits: too many messages, refused requests, or unread output
    MaxValue = TooMuchTraffic,
};

const char* RefusalCauseName(RefusalCause cause);

// Why a lobby or room operation failed.
enum class ErrorCode : std::uint8_t {
    None = 0,
    NameTaken = 1,     // create: a room of that name exists
    RoomNotFound = 2,  // join by name: no such room (in this game version)
    RoomFull = 3,
    RoomClosed = 4,
    NoMatchFound = 5,  // join random: no open, visible, public room with space matched
    WrongPassword = 6,
    AlreadyInRoom = 7,
    NotInRoom = 8,
    NotAllowed = 9,       // the request needs a right the sender lacks (master client, view owner)
    InvalidRequest = 10,  // a value out of range or a request the state forbids
    MustBeSealed = 11,    // a password or login sent in the clear
    LoginFailed = 12,
    MaxValue = LoginFailed,
};

const char* ErrorCodeName(ErrorCode code);

enum class ReceiverGroup : std::uint8_t { Others = 0, All = 1, MasterClient = 2, MaxValue = MasterClient };

enum class EventCaching : std::uint8_t {
    DoNotCache = 0,
    AddToRoomCache = 1,       // replayed to every player who joins later
    RemoveFromRoomCache = 2,  // removes the sender's cached events of this code
    MaxValue = RemoveFromRoomCache,
};

enum class RpcTarget : std::uint8_t {
    All = 0,
    Others = 1,
    MasterClient = 2,
    Player = 3,  // the one actor in targetActor
    AllBuffered = 4,
    OthersBuffered = 5,
    AllViaServer = 6,  // every member, the sender included, in the server's order
    AllBufferedViaServer = 7,
    MaxValue = AllBufferedViaServer,
};

bool IsBuffered(RpcTarget target);
const char* RpcTargetName(RpcTarget target);

using PublicKey = std::array<std::uint8_t, 32>;

// --- shared records -------------------------------------------------------------------------------

// A one-byte field of the protocol (a room size, an instantiation group) from an int: clamped to
// 0..255 rather than wrapped.
inline std::uint8_t ClampToByte(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

struct RoomOptions {
    std::uint8_t maxPlayers = 0;  // 0: no limit
    bool isOpen = true;
    bool isVisible = true;
    bool cleanupCacheOnLeave = true;  // a leaving player's objects, calls and events leave the cache
    bool publishUserId = false;       // members see each other's user ids
    Table properties;
    StringArray lobbyProperties;  // keys of `properties` shown in the room list
    std::string password;         // empty: public. Only ever sent sealed.
    bool operator==(const RoomOptions&) const = default;
};

struct PlayerInfo {
    std::int32_t actor = 0;
    std::string nickname;
    std::string userId;  // empty unless the room publishes user ids
    Table properties;
    bool operator==(const PlayerInfo&) const = default;
};

// One room as the lobby lists it.
struct RoomInfo {
    std::string name;
    std::uint8_t playerCount = 0;
    std::uint8_t maxPlayers = 0;
    bool isOpen = true;
    bool isPrivate = false;  // the room has a password (never the password itself)
    Table properties;        // the lobby-published properties only
    bool removed = false;    // in an update: the room left the list
    bool operator==(const RoomInfo&) const = default;
};

// --- connection -----------------------------------------------------------------------------------

struct Hello {
    static constexpr MessageType kType = MessageType::Hello;
    std::uint32_t protocolVersion = kProtocolVersion;
    std::string appId;
    std::string gameVersion;
    std::string nickname;
    std::string userId;     // empty: the server assigns one
    PublicKey publicKey{};  // the client's crypto_kx public key
    bool operator==(const Hello&) const = default;
};

struct Welcome {
    static constexpr MessageType kType = MessageType::Welcome;
    std::string userId;
    PublicKey publicKey{};  // the server's crypto_kx public key
    std::int64_t serverTimeMs = 0;
    bool operator==(const Welcome&) const = default;
};

// Sent before the server disconnects the peer.
struct Refused {
    static constexpr MessageType kType = MessageType::Refused;
    RefusalCause cause = RefusalCause::None;
    std::string text;
    bool operator==(const Refused&) const = default;
};

struct Ping {
    static constexpr MessageType kType = MessageType::Ping;
    std::int64_t clientTimeMs = 0;
    bool operator==(const Ping&) const = default;
};

struct Pong {
    static constexpr MessageType kType = MessageType::Pong;
    std::int64_t clientTimeMs = 0;  // echoed
    std::int64_t serverTimeMs = 0;
    bool operator==(const Pong&) const = default;
};

// Another message, encoded and sealed with the session key (SessionCrypto). The only way a room
// password or a staff login may travel.
struct Sealed {
    static constexpr MessageType kType = MessageType::Sealed;
    Bytes box;
    bool operator==(const Sealed&) const = default;
};

struct StaffLogin {
    static constexpr MessageType kType = MessageType::StaffLogin;
    std::string user;
    std::string password;
    bool operator==(const StaffLogin&) const = default;
};

struct StaffLoginResult {
    static constexpr MessageType kType = MessageType::StaffLoginResult;
    bool ok = false;
    std::string role;  // the role tag now in the player's "UserRole" property
    bool operator==(const StaffLoginResult&) const = default;
};

// --- lobby ----------------------------------------------------------------------------------------

struct JoinLobby {
    static constexpr MessageType kType = MessageType::JoinLobby;
    bool operator==(const JoinLobby&) const = default;
};

struct LeaveLobby {
    static constexpr MessageType kType = MessageType::LeaveLobby;
    bool operator==(const LeaveLobby&) const = default;
};

struct LobbyJoined {
    static constexpr MessageType kType = MessageType::LobbyJoined;
    bool operator==(const LobbyJoined&) const = default;
};

struct LobbyLeft {
    static constexpr MessageType kType = MessageType::LobbyLeft;
    bool operator==(const LobbyLeft&) const = default;
};

// The whole list (full) on joining the lobby, then only the rooms that changed or left.
struct RoomList {
    static constexpr MessageType kType = MessageType::RoomList;
    bool full = false;
    std::vector<RoomInfo> rooms;
    bool operator==(const RoomList&) const = default;
};

struct GetStats {
    static constexpr MessageType kType = MessageType::GetStats;
    bool operator==(const GetStats&) const = default;
};

// Counts within the client's game version; pushed to the lobby with list changes and sent on request.
struct Stats {
    static constexpr MessageType kType = MessageType::Stats;
    std::int32_t rooms = 0;
    std::int32_t playersOnline = 0;
    std::int32_t playersInRooms = 0;
    std::int32_t playersInLobby = 0;
    bool operator==(const Stats&) const = default;
};

// --- rooms ----------------------------------------------------------------------------------------

struct CreateRoom {
    static constexpr MessageType kType = MessageType::CreateRoom;
    std::string name;  // empty: the server makes a unique one
    RoomOptions options;
    Table playerProperties;
    bool operator==(const CreateRoom&) const = default;
};

struct JoinRoom {
    static constexpr MessageType kType = MessageType::JoinRoom;
    std::string name;
    std::string password;
    Table playerProperties;
    bool operator==(const JoinRoom&) const = default;
};

struct JoinRandom {
    static constexpr MessageType kType = MessageType::JoinRandom;
    Table expectedProperties;     // each must equal the room's property of that key
    std::uint8_t maxPlayers = 0;  // 0: any
    Table playerProperties;
    bool operator==(const JoinRandom&) const = default;
};

struct LeaveRoom {
    static constexpr MessageType kType = MessageType::LeaveRoom;
    bool operator==(const LeaveRoom&) const = default;
};

// The room as the joining player first sees it. The room's cache (instantiations, buffered calls,
// cached events) follows as ordinary messages, in the order they were sent.
struct RoomJoined {
    static constexpr MessageType kType = MessageType::RoomJoined;
    std::string name;
    std::int32_t actor = 0;  // the joining player's actor number
    std::int32_t masterActor = 0;
    bool created = false;
    std::uint8_t maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
    bool cleanupCacheOnLeave = true;
    bool publishUserId = false;
    bool isPrivate = false;
    Table properties;
    StringArray lobbyProperties;
    std::vector<PlayerInfo> players;  // in actor-number order, the joining player included
    std::int64_t serverTimeMs = 0;
    bool operator==(const RoomJoined&) const = default;
};

struct OperationFailed {
    static constexpr MessageType kType = MessageType::OperationFailed;
    MessageType operation = MessageType::CreateRoom;
    ErrorCode code = ErrorCode::None;
    std::string text;
    bool operator==(const OperationFailed&) const = default;
};

struct RoomLeft {
    static constexpr MessageType kType = MessageType::RoomLeft;
    bool operator==(const RoomLeft&) const = default;
};

// The answer to a room request (CreateRoom, JoinRoom, JoinRandom) for a room that another server (a
// worker thread of this process or another process) hosts or is to host. The client connects to
// host:port, says Hello with the same public key, sends the ticket sealed (Redeem) and then its
// request again. The ticket is the issuing server's, opaque to the client: short-lived, signed, and
// bound to the client's public key, user id, game version, the room and the target server.
struct Redirect {
    static constexpr MessageType kType = MessageType::Redirect;
    MessageType operation = MessageType::JoinRoom;  // the request being redirected
    std::string host;                               // empty: the host this server was reached at
    std::uint32_t port = 0;
    Bytes ticket;
    bool operator==(const Redirect&) const = default;
};

// A redirect's ticket, presented to the server it names; only accepted sealed.
struct Redeem {
    static constexpr MessageType kType = MessageType::Redeem;
    Bytes ticket;
    bool operator==(const Redeem&) const = default;
};

// The server ended the player's room for a reason of its own (the room failed); RoomLeft follows.
struct RoomClosed {
    static constexpr MessageType kType = MessageType::RoomClosed;
    std::string text;
    bool operator==(const RoomClosed&) const = default;
};

struct PlayerJoined {
    static constexpr MessageType kType = MessageType::PlayerJoined;
    PlayerInfo player;
    bool operator==(const PlayerJoined&) const = default;
};

struct PlayerLeft {
    static constexpr MessageType kType = MessageType::PlayerLeft;
    std::int32_t actor = 0;
    bool operator==(const PlayerLeft&) const = default;
};

struct MasterChanged {
    static constexpr MessageType kType = MessageType::MasterChanged;
    std::int32_t actor = 0;
    bool operator==(const MasterChanged&) const = default;
};

// Hands the master client role to another member; only the master client may.
struct SetMaster {
    static constexpr MessageType kType = MessageType::SetMaster;
    std::int32_t actor = 0;
    bool operator==(const SetMaster&) const = default;
};

// A null value removes the key. A client may write only its own properties.
struct SetPlayerProperties {
    static constexpr MessageType kType = MessageType::SetPlayerProperties;
    std::int32_t actor = 0;
    Table properties;
    bool operator==(const SetPlayerProperties&) const = default;
};

struct PlayerPropertiesChanged {
    static constexpr MessageType kType = MessageType::PlayerPropertiesChanged;
    std::int32_t actor = 0;
    Table properties;  // the changed keys only; null: removed
    bool operator==(const PlayerPropertiesChanged&) const = default;
};

struct SetRoomProperties {
    static constexpr MessageType kType = MessageType::SetRoomProperties;
    Table properties;  // a null value removes the key
    std::optional<bool> isOpen;
    std::optional<bool> isVisible;
    bool operator==(const SetRoomProperties&) const = default;
};

struct RoomPropertiesChanged {
    static constexpr MessageType kType = MessageType::RoomPropertiesChanged;
    std::int32_t sender = 0;
    Table properties;  // the changed keys only; null: removed
    std::optional<bool> isOpen;
    std::optional<bool> isVisible;
    bool operator==(const RoomPropertiesChanged&) const = default;
};

// --- in-room traffic ------------------------------------------------------------------------------

struct RaiseEvent {
    static constexpr MessageType kType = MessageType::RaiseEvent;
    std::uint8_t code = 0;
    Value content;
    ReceiverGroup receivers = ReceiverGroup::Others;
    IntArray targetActors;  // when not empty: exactly these actors, whatever the group
    bool reliable = true;
    EventCaching caching = EventCaching::DoNotCache;
    bool operator==(const RaiseEvent&) const = default;
};

struct CustomEvent {
    static constexpr MessageType kType = MessageType::CustomEvent;
    std::uint8_t code = 0;
    Value content;
    std::int32_t sender = 0;  // 0: the room itself
    bool operator==(const CustomEvent&) const = default;
};

struct SendRpc {
    static constexpr MessageType kType = MessageType::SendRpc;
    std::int32_t viewId = 0;
    std::string method;
    RpcTarget target = RpcTarget::All;
    std::int32_t targetActor = 0;  // for RpcTarget::Player
    ValueList args;
    // From the view's owner: its last stream update of the view (SendStream::sequence), so the room
    // drops an earlier update that reaches it after this call. 0 from anyone else.
    std::uint32_t afterStream = 0;
    bool operator==(const SendRpc&) const = default;
};

struct Rpc {
    static constexpr MessageType kType = MessageType::Rpc;
    std::int32_t viewId = 0;
    std::string method;
    std::int32_t sender = 0;  // 0: the room itself
    ValueList args;
    std::int64_t serverTimeMs = 0;  // when the server received the call
    std::uint32_t sequence = 0;     // the view's relay number (see Stream)
    bool operator==(const Rpc&) const = default;
};

struct Instantiate {
    static constexpr MessageType kType = MessageType::Instantiate;
    std::string templateName;
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::uint8_t group = 0;
    ValueList data;
    IntArray viewIds;          // the object's views, root first; from the sender's block (or the scene block)
    bool sceneObject = false;  // owned by the room's master client; only the master client may
    bool cached = true;        // false: not replayed to later joiners (short-lived objects)
    bool operator==(const Instantiate&) const = default;
};

struct Instantiated {
    static constexpr MessageType kType = MessageType::Instantiated;
    std::int32_t owner = 0;  // 0: a scene object, owned by the master client
    std::int32_t creator = 0;
    std::string templateName;
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::uint8_t group = 0;
    ValueList data;
    IntArray viewIds;
    std::int64_t serverTimeMs = 0;
    bool operator==(const Instantiated&) const = default;
};

// Destroys the object whose root view is viewId; only its owner or the master client may.
struct Destroy {
    static constexpr MessageType kType = MessageType::Destroy;
    std::int32_t viewId = 0;
    bool operator==(const Destroy&) const = default;
};

struct Destroyed {
    static constexpr MessageType kType = MessageType::Destroyed;
    std::int32_t viewId = 0;
    std::int32_t sender = 0;
    bool operator==(const Destroyed&) const = default;
};

// One view's serialized state; sent by the view's owner on the stream channel, unreliable and
// unsequenced, so updates of one view never wait for another's or for reliable traffic.
struct SendStream {
    static constexpr MessageType kType = MessageType::SendStream;
    std::int32_t viewId = 0;
    ValueList values;
    std::uint32_t sequence = 0;  // the owner's count of its updates of this view, from 1
    // Where a spatial view is: x, y, z in centimetres from the map's origin, for the room to send it to
    // far players less often than to near ones. Empty for a view that is not spatial.
    IntArray where;
    bool operator==(const SendStream&) const = default;
};

// The room numbers every call and stream update of a view in the order it relays them (from 1, per
// view). A receiver applies an update only when its number is above the view's last applied call or
// update, so one that arrives late — after a newer update, or after a call sent behind it — is dropped.
struct Stream {
    static constexpr MessageType kType = MessageType::Stream;
    std::int32_t viewId = 0;
    std::int32_t sender = 0;
    ValueList values;
    std::int64_t serverTimeMs = 0;
    std::uint32_t sequence = 0;
    bool operator==(const Stream&) const = default;
};

// --- lobby chat -----------------------------------------------------------------------------------

struct ChatJoin {
    static constexpr MessageType kType = MessageType::ChatJoin;
    std::string channel;
    bool operator==(const ChatJoin&) const = default;
};

struct ChatLeave {
    static constexpr MessageType kType = MessageType::ChatLeave;
    std::string channel;
    bool operator==(const ChatLeave&) const = default;
};

struct ChatSend {
    static constexpr MessageType kType = MessageType::ChatSend;
    std::string channel;
    std::string text;
    bool operator==(const ChatSend&) const = default;
};

struct ChatLine {
    static constexpr MessageType kType = MessageType::ChatLine;
    std::string channel;
    std::string sender;  // the sender's user id
    std::string text;
    bool operator==(const ChatLine&) const = default;
};

using Message =
    std::variant<Hello, Welcome, Refused, Ping, Pong, Sealed, StaffLogin, StaffLoginResult, JoinLobby,
                 LeaveLobby, LobbyJoined, LobbyLeft, RoomList, GetStats, Stats, CreateRoom, JoinRoom,
                 JoinRandom, LeaveRoom, RoomJoined, OperationFailed, RoomLeft, PlayerJoined, PlayerLeft,
                 MasterChanged, SetMaster, SetPlayerProperties, PlayerPropertiesChanged, SetRoomProperties,
                 RoomPropertiesChanged, Redirect, Redeem, RoomClosed, RaiseEvent, CustomEvent, SendRpc, Rpc,
                 Instantiate, Instantiated, Destroy, Destroyed, SendStream, Stream, ChatJoin, ChatLeave,
                 ChatSend, ChatLine>;

MessageType TypeOf(const Message& message);

Bytes Encode(const Message& message);
// Throws DecodeError with the reason for anything but one whole, bounded, well-formed message.
Message Decode(std::span<const std::uint8_t> bytes, const CodecLimits& limits = {});
// The type code a message's bytes begin with, read without decoding the rest (0 when they do not begin
// like a message): lets a receiver refuse what it will not take before paying for its decoding.
std::uint64_t PeekTypeCode(std::span<const std::uint8_t> bytes);

}  // namespace sky::wire
