/*
 * Forwards the game's networking calls to the RelayClient that the current App provides as a
 * service. Nothing is stored here: Client() finds the client again for each call, so connection,
 * room and player state lives in that object. Most functions pass arguments and results through
 * unchanged. The exceptions to know are CurrentRoom, which adds a room check, and the lobby and
 * rate setters, which write the client's public fields directly.
 */
#include "platform/relay/RelayNetwork.h"

#include "platform/engine/App.h"
#include "platform/relay/RelayClient.h"

namespace sky {

// The reference is not kept between calls, so a call reaches the App that is current at that
// moment. Code that holds on to the result must not use it once that App's client is gone.
RelayClient& RelayNetwork::Client() {
    return App::Current().Service<RelayClient>();
}

bool RelayNetwork::ConnectUsingSettings(const std::string& gameVersion) {
    return Client().ConnectUsingSettings(gameVersion);
}
bool RelayNetwork::ConnectToRegion(const std::string& region, const std::string& gameVersion) {
    return Client().ConnectToRegion(region, gameVersion);
}
void RelayNetwork::Disconnect() {
    Client().Disconnect();
}
bool RelayNetwork::OfflineMode() {
    return Client().offlineMode();
}
void RelayNetwork::SetOfflineMode(bool on) {
    Client().SetOfflineMode(on);
}
bool RelayNetwork::IsConnected() {
    return Client().isConnected();
}
bool RelayNetwork::IsConnectedAndReady() {
    return Client().isConnectedAndReady();
}
ClientState RelayNetwork::NetworkClientState() {
    return Client().state();
}
std::string RelayNetwork::NetworkClientStateName() {
    return ClientStateName(Client().state());
}
bool RelayNetwork::InLobby() {
    return Client().inLobby();
}
bool RelayNetwork::InRoom() {
    return Client().inRoom();
}

bool RelayNetwork::IsSpectator() {
    return Client().spectator();
}

bool RelayNetwork::AutoJoinLobby() {
    return Client().autoJoinLobby;
}
// Assigns a public field of the client, so no client method runs here; the flag matters only when
// the client next reads it.
void RelayNetwork::SetAutoJoinLobby(bool on) {
    Client().autoJoinLobby = on;
}
std::string RelayNetwork::GameVersion() {
    return Client().gameVersion();
}
std::string RelayNetwork::CloudRegion() {
    return Client().region();
}
bool RelayNetwork::StaffLogin(const std::string& user, const std::string& password) {
    return Client().StaffLogin(user, password);
}
bool RelayNetwork::ChatJoin(const std::string& channel) {
    return Client().ChatJoin(channel);
}
bool RelayNetwork::ChatLeave(const std::string& channel) {
    return Client().ChatLeave(channel);
}
bool RelayNetwork::ChatSend(const std::string& channel, const std::string& text) {
    return Client().ChatSend(channel, text);
}

std::string RelayNetwork::NickName() {
    return Client().nickName();
}
void RelayNetwork::SetNickName(const std::string& name) {
    Client().SetNickName(name);
}
std::string RelayNetwork::UserId() {
    return Client().userId();
}
void RelayNetwork::SetUserId(const std::string& id) {
    Client().SetUserId(id);
}
// The address of a reference, so callers need no null check, in a room or outside one.
RelayPlayer* RelayNetwork::LocalPlayer() {
    return &Client().localPlayer();
}

bool RelayNetwork::JoinLobby() {
    return Client().JoinLobby();
}
bool RelayNetwork::LeaveLobby() {
    return Client().LeaveLobby();
}
// Returned by value: the caller holds a snapshot that later lobby updates do not change.
std::vector<RoomInfo> RelayNetwork::GetRoomList() {
    return Client().roomList();
}
int RelayNetwork::CountOfRooms() {
    return Client().countOfRooms();
}
int RelayNetwork::CountOfPlayers() {
    return Client().countOfPlayers();
}
int RelayNetwork::CountOfPlayersInRooms() {
    return Client().countOfPlayersInRooms();
}
int RelayNetwork::CountOfPlayersOnMaster() {
    return Client().countOfPlayersOnMaster();
}
bool RelayNetwork::CreateRoom(const std::string& name, const RoomOptions& options) {
    return Client().CreateRoom(name, options);
}
bool RelayNetwork::JoinRoom(const std::string& name, const std::string& password) {
    return Client().JoinRoom(name, password);
}
bool RelayNetwork::JoinRandomRoom(const Table& expectedProperties, int expectedMaxPlayers) {
    return Client().JoinRandomRoom(expectedProperties, expectedMaxPlayers);
}
bool RelayNetwork::LeaveRoom() {
    return Client().LeaveRoom();
}
// The client is asked whether it is in a room before its room pointer is handed out, so a pointer
// it may hold at other times does not reach the game. Callers must check for null.
RelayRoom* RelayNetwork::CurrentRoom() {
    return Client().inRoom() ? Client().room() : nullptr;
}
bool RelayNetwork::IsMasterClient() {
    return Client().isMasterClient();
}
RelayPlayer* RelayNetwork::MasterClient() {
    return Client().masterClient();
}
// The vector belongs to the caller but the players do not: the client owns them, so the pointers
// must not be deleted or kept after leaving the room.
std::vector<RelayPlayer*> RelayNetwork::PlayerList() {
    return Client().playerList();
}
std::vector<RelayPlayer*> RelayNetwork::PlayerListOthers() {
    return Client().playerListOthers();
}
bool RelayNetwork::SetMasterClient(const RelayPlayer& player) {
    return Client().SetMasterClient(player);
}
// Goes through RelayPlayer::SetCustomProperties, which hands the table back to the client's
// WritePlayerProperties; no result comes back to the caller.
void RelayNetwork::SetPlayerCustomProperties(const Table& changes) {
    Client().localPlayer().SetCustomProperties(changes);
}

bool RelayNetwork::RaiseEvent(std::uint8_t code, const Value& content, const RaiseEventOptions& options,
                              const SendOptions& send) {
    return Client().RaiseEvent(code, content, options, send);
}
// `data` is taken by value and moved on, so a caller that passes a temporary or uses std::move
// saves a copy of the values.
GameObject* RelayNetwork::Instantiate(const std::string& templateName, const Vector3& position,
                                      const Quaternion& rotation, int group, std::vector<Value> data,
                                      bool cached) {
    return Client().Instantiate(templateName, position, rotation, group, std::move(data), cached);
}
GameObject* RelayNetwork::InstantiateRoomObject(const std::string& templateName, const Vector3& position,
                                                const Quaternion& rotation, int group,
                                                std::vector<Value> data) {
    return Client().InstantiateRoomObject(templateName, position, rotation, group, std::move(data));
}
bool RelayNetwork::Destroy(GameObject& object) {
    return Client().Destroy(object);
}
RelayView* RelayNetwork::GetRelayView(int viewId) {
    return Client().FindView(viewId);
}

bool RelayNetwork::IsMessageQueueRunning() {
    return Client().isMessageQueueRunning();
}
void RelayNetwork::SetMessageQueueRunning(bool running) {
    Client().SetMessageQueueRunning(running);
}
int RelayNetwork::SendRate() {
    return Client().sendRate;
}
// A plain field write, stored as given: after SetSendRate(20), SendRate() returns 20.
void RelayNetwork::SetSendRate(int perSecond) {
    Client().sendRate = perSecond;
}
int RelayNetwork::SerializationRate() {
    return Client().serializationRate;
}
void RelayNetwork::SetSerializationRate(int perSecond) {
    Client().serializationRate = perSecond;
}
double RelayNetwork::Time() {
    return Client().time();
}
int RelayNetwork::GetPing() {
    return Client().ping();
}

}  // namespace sky
