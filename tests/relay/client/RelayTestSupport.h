/*
 * Turns relay traffic into lines of text that tests can compare. CallbackJournal writes down what
 * a client reports to its behaviours, RpcReceiver what remote calls reach an object, and
 * RecordingConnection what a client asks of its link. The first and last append to a vector held
 * by shared pointer, so a test can read it after giving the recorder away. Tests match whole
 * lines, so the exact wording and spacing are part of the contract.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "platform/relay/RelayBehaviour.h"
#include "platform/relay/RelayClient.h"
#include "platform/relay/RelayConnection.h"
#include "platform/relay/RelayPlayer.h"
#include "platform/relay/RelayView.h"

// Records every callback it gets as text, in order, into a shared journal.
class CallbackJournal : public sky::RelayBehaviour {
public:
    // Without a journal the component still works as a listener, but Note drops every line.
    CallbackJournal() = default;
    CallbackJournal(std::shared_ptr<std::vector<std::string>> journal, std::string label)
        : m_journal(std::move(journal)), m_label(std::move(label)) {}

    void OnConnected() override { Note("OnConnected"); }
    void OnConnectedToMaster() override { Note("OnConnectedToMaster"); }
    void OnJoinedLobby() override { Note("OnJoinedLobby"); }
    void OnLeftLobby() override { Note("OnLeftLobby"); }
    void OnReceivedRoomListUpdate() override { Note("OnReceivedRoomListUpdate"); }
    // Notes the number of rooms alone: a list of two gives "OnRoomListUpdate 2".
    void OnRoomListUpdate(const std::vector<sky::RoomInfo>& rooms) override {
        Note("OnRoomListUpdate " + std::to_string(rooms.size()));
    }
    void OnCreatedRoom() override { Note("OnCreatedRoom"); }
    // Notes the name of the code, as in "OnCreateRoomFailed room name taken", and drops the
    // message, so tests do not depend on its wording. The other failure callbacks do the same.
    void OnCreateRoomFailed(sky::ErrorCode code, const std::string&) override {
        Note(std::string("OnCreateRoomFailed ") + sky::wire::ErrorCodeName(code));
    }
    void OnJoinedRoom() override { Note("OnJoinedRoom"); }
    void OnJoinRoomFailed(sky::ErrorCode code, const std::string&) override {
        Note(std::string("OnJoinRoomFailed ") + sky::wire::ErrorCodeName(code));
    }
    void OnRelayRandomJoinFailed(sky::ErrorCode code, const std::string&) override {
        Note(std::string("OnRelayRandomJoinFailed ") + sky::wire::ErrorCodeName(code));
    }
    void OnLeftRoom() override { Note("OnLeftRoom"); }
    void OnRoomClosed(const std::string& notice) override { Note("OnRoomClosed " + notice); }
    void OnPlayerEnteredRoom(sky::RelayPlayer& p) override { Note("OnPlayerEnteredRoom " + p.nickName()); }
    void OnPlayerLeftRoom(sky::RelayPlayer& p) override { Note("OnPlayerLeftRoom " + p.nickName()); }
    void OnMasterClientSwitched(sky::RelayPlayer& p) override {
        Note("OnMasterClientSwitched " + p.nickName());
    }
    // Keys puts a space before each key, so none is added here: a change of Kills and Team by bob
    // gives "OnPlayerPropertiesUpdate bob Kills Team".
    void OnPlayerPropertiesUpdate(sky::RelayPlayer& p, const sky::Table& changed) override {
        Note("OnPlayerPropertiesUpdate " + p.nickName() + Keys(changed));
    }
    void OnRoomPropertiesUpdate(const sky::Table& changed) override {
        Note("OnRoomPropertiesUpdate" + Keys(changed));
    }
    void OnChatMessage(const std::string& channel, const std::string& sender,
                       const std::string& text) override {
        Note("OnChatMessage " + channel + " " + sender + " " + text);
    }
    // The payload is left out; code 7 raised by actor 1 gives "OnEvent 7 from 1".
    void OnEvent(const sky::RelayEventData& e) override {
        Note("OnEvent " + std::to_string(e.code) + " from " + std::to_string(e.sender));
    }
    void OnInstantiate(const sky::RelayMessageInfo&) override { Note("OnInstantiate"); }
    void OnFailedToConnect(sky::DisconnectCause c) override {
        Note(std::string("OnFailedToConnect ") + sky::DisconnectCauseName(c));
    }
    void OnConnectionLost(sky::DisconnectCause c) override {
        Note(std::string("OnConnectionLost ") + sky::DisconnectCauseName(c));
    }
    void OnDisconnected(sky::DisconnectCause c) override {
        Note(std::string("OnDisconnected ") + sky::DisconnectCauseName(c));
    }

private:
    // Joins the keys in the table's own order and leaves out the values. An empty table gives an
    // empty string.
    static std::string Keys(const sky::Table& table) {
        std::string out;
        for (const auto& [key, value] : table) {
            out += " " + key;
        }
        return out;
    }
    void Note(const std::string& text) {
        if (m_journal) {
            // With the label "bob" a line reads "bob: OnJoinedRoom". An empty label adds no
            // prefix, which exact comparisons of a single device's journal rely on.
            m_journal->push_back(m_label.empty() ? text : m_label + ": " + text);
        }
    }
    std::shared_ptr<std::vector<std::string>> m_journal;
    std::string m_label;
};

// A networked behaviour with remote procedures and a stream of two values.
class RpcReceiver : public sky::RelayBehaviour, public sky::RelayObservable {
public:
    // Calls travel by name, so these strings must equal the ones that tests pass to RPC.
    RpcReceiver() {
        RegisterRpc("Hit", &RpcReceiver::Hit);
        RegisterRpc("Ping", &RpcReceiver::Ping);
        RegisterRpc("Who", &RpcReceiver::Who);
    }
    // The arguments go into the line, so a test can check their values as well as the order of
    // calls: 1 and "first" give "Hit 1 first".
    void Hit(int amount, std::string from) { calls.push_back("Hit " + std::to_string(amount) + " " + from); }
    void Ping() { calls.push_back("Ping"); }
    // Takes no argument from the caller, only the message info. A call without a sender is noted
    // as "Who none" and the pointer is not followed.
    void Who(const sky::RelayMessageInfo& info) {
        calls.push_back(info.sender == nullptr ? "Who none" : "Who " + info.sender->nickName());
    }
    // The same body writes on the owner and reads on the copies, which keeps the order of the two
    // values equal on both sides.
    void OnRelaySerializeView(sky::RelayStream& stream, const sky::RelayMessageInfo&) override {
        stream.Serialize(counter);
        stream.Serialize(label);
    }

    std::vector<std::string> calls;
    int counter = 0;
    std::string label;
};

// A link that records what the client sends; the test plays the server through the inbox the client
// handed it on Open.
class RecordingConnection : public sky::RelayConnection {
public:
    // Copy this pointer before moving the connection into a client, and the log stays readable
    // whoever owns the connection.
    std::shared_ptr<std::vector<std::string>> sent = std::make_shared<std::vector<std::string>>();

    void Open(sky::RelayInbox& client, const Identity& identity) override {
        // Kept without ownership, so it may be used only while the client's inbox exists.
        inbox = &client;
        Note("Open " + identity.applicationId);
    }
    // Delivers nothing by itself; messages reach the client only when the test calls the inbox.
    void Poll(sky::RelayInbox&) override {}
    void Close() override { Note("Close"); }
    void JoinLobby() override { Note("JoinLobby"); }
    void LeaveLobby() override { Note("LeaveLobby"); }
    void CreateRoom(const std::string& name, const sky::RoomOptions&, const sky::Table&) override {
        Note("CreateRoom " + name);
    }
    void JoinRoom(const std::string& name, const std::string&, const sky::Table&) override {
        Note("JoinRoom " + name);
    }
    void JoinRandomRoom(const sky::Table&, int, const sky::Table&) override { Note("JoinRandomRoom"); }
    void LeaveRoom() override { Note("LeaveRoom"); }
    void SetNickName(const std::string& name) override { Note("SetNickName " + name); }
    // Notes the actor and then the number of changed keys, so one change to actor 2 gives
    // "SetPlayerProperties 2 1".
    void SetPlayerProperties(int actor, const sky::Table& changes) override {
        Note("SetPlayerProperties " + std::to_string(actor) + " " + std::to_string(changes.size()));
    }
    void SetRoomProperties(const sky::Table& changes, std::optional<bool>, std::optional<bool>) override {
        Note("SetRoomProperties " + std::to_string(changes.size()));
    }
    void SetMasterClient(int actor) override { Note("SetMasterClient " + std::to_string(actor)); }
    void RaiseEvent(std::uint8_t code, const sky::Value&, const sky::RaiseEventOptions&, bool) override {
        Note("RaiseEvent " + std::to_string(code));
    }
    // A call to a single player names the actor, any other the target group. Method Hit on view 5
    // for actor 2 with one argument gives "Rpc 5 Hit to 2 1".
    void Rpc(int viewId, const std::string& method, sky::RpcTarget target, int targetActor, std::uint32_t,
             const sky::ValueList& args) override {
        Note("Rpc " + std::to_string(viewId) + " " + method + " " +
             (target != sky::RpcTarget::Player ? sky::wire::RpcTargetName(target)
                                               : "to " + std::to_string(targetActor)) +
             " " + std::to_string(args.size()));
    }
    void Stream(int viewId, std::uint32_t, const sky::ValueList& values,
                const std::vector<std::int32_t>&) override {
        Note("Stream " + std::to_string(viewId) + " " + std::to_string(values.size()));
        // Holds just the latest stream, whatever its view; the log keeps only the number of values
        // of each.
        lastStream = values;
    }
    void Instantiate(const sky::RelayInstantiation& creation, bool cached) override {
        Note("Instantiate " + creation.templateName + (cached ? " cached" : " uncached"));
    }
    void Destroy(int viewId) override { Note("Destroy " + std::to_string(viewId)); }

    std::vector<sky::Value> lastStream;
    // Null until the client calls Open, and not cleared by Close.
    sky::RelayInbox* inbox = nullptr;

private:
    void Note(std::string text) { sent->push_back(std::move(text)); }
};
