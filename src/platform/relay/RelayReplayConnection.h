#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/relay/RelayConnection.h"
#include "platform/wire/RecordFile.h"

namespace sky {

// A recorded room played back as if a server sent it: the client "joins" the recorded room and from
// then on gets every message the room relayed, each when the recording's clock reaches the time it
// was relayed at. The recording's clock runs with the App's unscaled time, times `speed`, unless
// paused. Nothing is ever sent anywhere: every request is answered here or dropped.
//
// A damaged or cut-off file plays up to its last whole frame; error() then says what and where.
class RelayReplayConnection final : public RelayConnection {
public:
    // nullptr with `error` set when the file cannot be read or was recorded by another protocol.
    static std::unique_ptr<RelayReplayConnection> Open(const std::string& path, std::string& error);
    static std::unique_ptr<RelayReplayConnection> FromBytes(std::vector<std::uint8_t> bytes,
                                                            std::string& error);
    // The same recording again from its start, not yet joined (a seek back re-runs the match).
    std::unique_ptr<RelayReplayConnection> Reopen() const;
    // A connection for a client that plays this replay while both live. The replay stays with its
    // owner, so whatever the client does with its connection (drop it to reconnect, say) leaves the
    // replay readable; a connection the client closes ends the replay.
    std::unique_ptr<RelayConnection> Feed();

    const wire::RecordHeader& header() const { return m_reader->header(); }
    // The recording's clock: seconds of server time reached, and from the first frame.
    double time() const { return m_time; }
    double elapsed() const { return m_time - m_start; }
    // Seconds between the first and the last whole frame (read through once at open).
    double duration() const { return m_end - m_start; }
    bool finished() const { return m_finished; }
    // Empty while the file reads cleanly; else the reason and the offset where reading stopped.
    const std::string& error() const { return m_error; }
    std::uint64_t framesDelivered() const { return m_frames; }

    double speed = 1.0;
    bool paused = false;
    // Plays everything still ahead at once on the next poll (a replay run to its end).
    void RunToEnd() { m_toEnd = true; }

    void Open(RelayInbox& inbox, const Identity& identity) override;
    void Poll(RelayInbox& inbox) override;
    void Close() override;

    void JoinLobby() override;
    void LeaveLobby() override;
    void CreateRoom(const std::string& name, const RoomOptions& options,
                    const Table& playerProperties) override;
    void JoinRoom(const std::string& name, const std::string& password,
                  const Table& playerProperties) override;
    void JoinRandomRoom(const Table& expected, int maxPlayers, const Table& playerProperties) override;
    void LeaveRoom() override;
    void SetNickName(const std::string&) override {}
    void SetPlayerProperties(int, const Table&) override {}
    void SetRoomProperties(const Table&, std::optional<bool>, std::optional<bool>) override {}
    void SetMasterClient(int) override {}
    void RaiseEvent(std::uint8_t, const Value&, const RaiseEventOptions&, bool) override {}
    void Rpc(int, const std::string&, RpcTarget, int, std::uint32_t, const ValueList&) override {}
    void Stream(int, std::uint32_t, const ValueList&, const std::vector<std::int32_t>&) override {}
    void Instantiate(const RelayInstantiation&, bool) override {}
    void Destroy(int) override {}

private:
    RelayReplayConnection(std::unique_ptr<wire::RecordReader> reader,
                          std::shared_ptr<const std::vector<std::uint8_t>> source);
    // Reads the next whole frame into m_next; false at the end or at a fault (noted in m_error).
    bool ReadAhead();
    void Deliver(RelayInbox& inbox, std::vector<std::uint8_t> bytes);

    std::unique_ptr<wire::RecordReader> m_reader;
    // The file as read, kept for a re-run from the start.
    std::shared_ptr<const std::vector<std::uint8_t>> m_source;
    wire::RecordFrame m_next;
    bool m_hasNext = false;
    RelayInbox* m_inbox = nullptr;
    bool m_joined = false;
    bool m_left = false;
    bool m_finished = false;
    bool m_toEnd = false;
    double m_start = 0.0;
    double m_end = 0.0;
    double m_time = 0.0;
    double m_lastReal = -1.0;
    std::uint64_t m_frames = 0;
    std::string m_error;
};

}  // namespace sky
