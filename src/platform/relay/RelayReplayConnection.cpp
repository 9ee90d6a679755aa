/*
 * Plays a recording into a RelayInbox in place of a server. FromBytes reads the recording once for
 * its first and last times, then keeps a second reader one frame ahead in m_next. The calls must
 * come in order: Open stores the inbox, JoinRoom delivers the first frame, and Poll then delivers
 * each later frame once the replay clock m_time reaches it. Results are queued on the inbox as
 * closures, each time update ahead of the message it belongs to. LeaveRoom or Close ends delivery
 * for good; Reopen makes a fresh replay.
 */
#include "platform/relay/RelayReplayConnection.h"

#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "platform/engine/App.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Logger.h"
#include "platform/relay/RoomDelivery.h"
#include "platform/wire/Messages.h"

namespace sky {

namespace {

// What the client holds of a replay: every call goes to the replay, which the client does not own.
class ReplayFeed final : public RelayConnection {
public:
    // Keeps only a reference, so the replay must outlive the feed. Destroying a feed leaves the
    // replay as it was, while calling Close on it ends playback.
    explicit ReplayFeed(RelayConnection& replay) : m_replay(replay) {}

    void Open(RelayInbox& inbox, const Identity& identity) override { m_replay.Open(inbox, identity); }
    void Poll(RelayInbox& inbox) override { m_replay.Poll(inbox); }
    void Flush() override { m_replay.Flush(); }
    void Close() override { m_replay.Close(); }
    void JoinLobby() override { m_replay.JoinLobby(); }
    void LeaveLobby() override { m_replay.LeaveLobby(); }
    void CreateRoom(const std::string& name, const RoomOptions& options,
                    const Table& playerProperties) override {
        m_replay.CreateRoom(name, options, playerProperties);
    }
    void JoinRoom(const std::string& name, const std::string& password,
                  const Table& playerProperties) override {
        m_replay.JoinRoom(name, password, playerProperties);
    }
    void JoinRandomRoom(const Table& expected, int maxPlayers, const Table& playerProperties) override {
        m_replay.JoinRandomRoom(expected, maxPlayers, playerProperties);
    }
    void LeaveRoom() override { m_replay.LeaveRoom(); }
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
    RelayConnection& m_replay;
};

}  // namespace

// Feeds share this replay's clock and joined state, so a new feed does not restart the recording;
// Reopen does that.
std::unique_ptr<RelayConnection> RelayReplayConnection::Feed() {
    return std::make_unique<ReplayFeed>(*this);
}

std::unique_ptr<RelayReplayConnection> RelayReplayConnection::Open(const std::string& path,
                                                                   std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = fmt::format("cannot open the replay {}", path);
        return nullptr;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromBytes(std::move(bytes), error);
}

std::unique_ptr<RelayReplayConnection> RelayReplayConnection::FromBytes(std::vector<std::uint8_t> bytes,
                                                                        std::string& error) {
    // Read through once for where the recording starts and ends.
    double start = 0.0;
    double end = 0.0;
    {
        auto scan = wire::RecordReader::FromBytes(bytes, error);
        if (!scan) {
            return nullptr;
        }
        // Checked only here: Reopen reuses the same bytes and does not ask again.
        if (scan->header().protocolVersion != wire::kProtocolVersion) {
            error =
                fmt::format("the replay was recorded with protocol version {}; this build speaks version {}",
                            scan->header().protocolVersion, wire::kProtocolVersion);
            return nullptr;
        }
        wire::RecordFrame frame;
        bool first = true;
        // Stops at the first status other than Frame, so a cut-off file gets the time of its last
        // whole frame as its end. Frames at 100.0, 100.5 and 103.0 give start 100.0, end 103.0 and
        // a duration of 3 seconds.
        while (scan->Next(frame) == wire::RecordReader::Status::Frame) {
            if (first) {
                start = frame.serverTime;
                first = false;
            }
            end = frame.serverTime;
        }
    }
    // Must come before the move on the next line, which gives the bytes away. Replays made by
    // Reopen share this buffer.
    auto source = std::make_shared<const std::vector<std::uint8_t>>(bytes);
    auto reader = wire::RecordReader::FromBytes(std::move(bytes), error);
    if (!reader) {
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot be used.
    std::unique_ptr<RelayReplayConnection> replay(
        new RelayReplayConnection(std::move(reader), std::move(source)));
    replay->m_start = start;
    replay->m_end = end;
    replay->m_time = start;
    replay->ReadAhead();
    // An empty m_error means a clean end with no frames; otherwise the reader's own reason is
    // passed on.
    if (!replay->m_hasNext) {
        error = replay->m_error.empty() ? std::string("the replay holds no frame") : replay->m_error;
        return nullptr;
    }
    // JoinRoom delivers this frame as the answer to the join, so it has to be a RoomJoined.
    if (!std::holds_alternative<wire::RoomJoined>(wire::Decode(replay->m_next.message))) {
        error = "the replay does not begin with its room";
        return nullptr;
    }
    return replay;
}

RelayReplayConnection::RelayReplayConnection(std::unique_ptr<wire::RecordReader> reader,
                                             std::shared_ptr<const std::vector<std::uint8_t>> source)
    : m_reader(std::move(reader)), m_source(std::move(source)) {}

// Start and end are copied, not scanned for again, and speed and pause carry over. The inbox,
// joined and left flags, frame count and a RunToEnd request start afresh. Returns null if the
// reader cannot be made.
std::unique_ptr<RelayReplayConnection> RelayReplayConnection::Reopen() const {
    // The file was read through once already: it opens the same way again.
    std::string error;
    auto reader = wire::RecordReader::FromBytes(*m_source, error);
    if (!reader) {
        return nullptr;
    }
    std::unique_ptr<RelayReplayConnection> replay(new RelayReplayConnection(std::move(reader), m_source));
    replay->m_start = m_start;
    replay->m_end = m_end;
    replay->m_time = m_start;
    replay->speed = speed;
    replay->paused = paused;
    replay->ReadAhead();
    return replay;
}

// After a fault m_error blocks further reads, so the first reason is kept. A clean end leaves
// m_error empty, which is how Poll tells the two apart.
bool RelayReplayConnection::ReadAhead() {
    m_hasNext = false;
    if (!m_error.empty()) {
        return false;
    }
    switch (m_reader->Next(m_next)) {
        case wire::RecordReader::Status::Frame:
            m_hasNext = true;
            return true;
        case wire::RecordReader::Status::End:
            return false;
        case wire::RecordReader::Status::Truncated:
        case wire::RecordReader::Status::Damaged:
            m_error = m_reader->error();
            return false;
    }
    return false;
}

// Queues the start time before the connected notice, so the client's handler already sees the
// recording's clock. No frame is delivered until a room is joined.
void RelayReplayConnection::Open(RelayInbox& inbox, const Identity& /*identity*/) {
    m_inbox = &inbox;
    inbox.Enqueue([&inbox, t = m_start] {
        inbox.HandleTime(t, 0);
        inbox.HandleConnected("replay");
    });
}

// A frame that cannot be decoded or is of an unhandled kind is logged and skipped, and playback
// goes on.
void RelayReplayConnection::Deliver(RelayInbox& inbox, std::vector<std::uint8_t> bytes) {
    wire::Message message;
    try {
        message = wire::Decode(bytes);
    } catch (const std::exception& e) {
        inbox.app().log().Write(LogLevel::Warning,
                                fmt::format("The replay skipped a frame it cannot read: {}", e.what()));
        return;
    }
    // The watcher does not take over the recorded actor number, and did not create the room, so
    // both fields are overwritten before the message is queued.
    if (auto* joined = std::get_if<wire::RoomJoined>(&message)) {
        joined->actor = 0;
        joined->created = false;
        inbox.Enqueue([&inbox, joined = std::move(*joined)] { inbox.HandleJoinedRoom(joined); });
        return;
    }
    if (!DeliverRoomMessage(inbox, message)) {
        inbox.app().log().Write(LogLevel::Warning, fmt::format("The replay skipped a {} message",
                                                               wire::MessageTypeName(wire::TypeOf(message))));
    }
}

void RelayReplayConnection::Poll(RelayInbox& inbox) {
    if (m_left) {
        m_finished = true;  // the watcher has left: nothing more is delivered
        return;
    }
    // Returns before m_lastReal is set, so time spent waiting to join does not advance the replay.
    if (!m_joined) {
        return;
    }
    const double real = inbox.app().clock().unscaledTimeAsDouble();
    // A negative m_lastReal marks the first poll, which has no interval to add. Later, real time
    // going from 10.0 to 10.5 at speed 2 adds 1.0. m_lastReal is updated even while paused, so
    // resuming does not jump ahead.
    if (m_lastReal >= 0.0 && !paused) {
        m_time += (real - m_lastReal) * speed;
    }
    m_lastReal = real;
    // With the clock at 103.0, frames at 101.0 and 102.5 go out in this poll and one at 104.0
    // waits. RunToEnd ignores the clock, and so works while paused.
    while (m_hasNext && (m_toEnd || m_next.serverTime <= m_time)) {
        const double at = m_next.serverTime;
        inbox.Enqueue([&inbox, at] { inbox.HandleTime(at, 0); });
        Deliver(inbox, std::move(m_next.message));
        ++m_frames;
        // Overwrites m_next, so it must follow the use of its time and message.
        ReadAhead();
    }
    if (m_toEnd) {
        // std::max keeps the clock from moving back if it is already past the last frame.
        m_time = std::max(m_time, m_end);
    }
    // The room's clock is the recording's, frame by frame: between messages it keeps the replay's pace
    // (and stands still while paused), and it reads the same however long the App has run.
    inbox.Enqueue([&inbox, t = m_time] { inbox.HandleTime(t, 0); });
    // m_finished makes the warning appear once. Later polls still advance the clock, so elapsed()
    // can exceed duration().
    if (!m_hasNext && !m_finished) {
        m_finished = true;
        if (!m_error.empty()) {
            inbox.app().log().Write(
                LogLevel::Warning,
                fmt::format("The replay stopped early: {}; what came before it played", m_error));
        }
    }
}

// Unlike LeaveRoom, this queues no HandleLeftRoom and sets m_finished without waiting for a poll.
void RelayReplayConnection::Close() {
    m_left = true;
    m_finished = true;
}

void RelayReplayConnection::JoinLobby() {
    if (m_inbox != nullptr) {
        // The closure captures a copy of the pointer instead of `this`, so it does not depend on
        // the replay when it runs.
        RelayInbox* inbox = m_inbox;
        inbox->Enqueue([inbox] { inbox->HandleJoinedLobby(); });
    }
}

void RelayReplayConnection::LeaveLobby() {}

void RelayReplayConnection::CreateRoom(const std::string& /*name*/, const RoomOptions& /*options*/,
                                       const Table& playerProperties) {
    JoinRoom({}, {}, playerProperties);
}

// Whatever room is asked for, the recorded one is joined: a replay has no other.
void RelayReplayConnection::JoinRoom(const std::string& /*name*/, const std::string& /*password*/,
                                     const Table& /*playerProperties*/) {
    // Ignored before Open, on a second join, or with no frame left. m_joined is never reset, so
    // joining again after leaving needs Reopen.
    if (m_inbox == nullptr || m_joined || !m_hasNext) {
        return;
    }
    m_joined = true;
    RelayInbox& inbox = *m_inbox;
    inbox.Enqueue([&inbox, t = m_next.serverTime] { inbox.HandleTime(t, 0); });
    Deliver(inbox, std::move(m_next.message));
    ++m_frames;
    ReadAhead();
}

void RelayReplayConnection::JoinRandomRoom(const Table& /*expected*/, int /*maxPlayers*/,
                                           const Table& playerProperties) {
    JoinRoom({}, {}, playerProperties);
}

// m_left lets the departure be reported only once; the next Poll then marks the replay finished.
void RelayReplayConnection::LeaveRoom() {
    if (m_inbox == nullptr || m_left) {
        return;
    }
    m_left = true;
    RelayInbox* inbox = m_inbox;
    inbox->Enqueue([inbox] { inbox->HandleLeftRoom(); });
}

}  // namespace sky
