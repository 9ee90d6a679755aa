#pragma once

// A room's traffic kept on disk: a small header, then every message the room relayed, each in the
// wire's own encoding with the server time it left at. Each frame carries its length and two checksums
// (of the frame header and of the message), so a file cut off by a crash reads up to its last whole
// frame, and a damaged frame is refused where it starts instead of being read as something else.
//
// Layout, little-endian:
//   file header: "SKYREC" 0 1 | u32 format version | u32 protocol version | u16 n + game version |
//                u16 n + room name | i64 start (Unix ms) | u32 crc32 of everything before it
//   frame:       u32 message length | u64 server time (IEEE double bits) | u32 crc32 of the message |
//                u32 crc32 of the 16 bytes before it | the message

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sky::wire {

inline constexpr std::uint32_t kRecordFormatVersion = 1;
// No relayed message comes near this; a length above it is a damaged frame, not a request to allocate.
inline constexpr std::uint32_t kRecordMaxMessageBytes = 16u * 1024u * 1024u;

std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

struct RecordHeader {
    std::uint32_t formatVersion = kRecordFormatVersion;
    std::uint32_t protocolVersion = 0;
    std::string gameVersion;
    std::string roomName;
    std::int64_t startUnixMs = 0;
};

struct RecordFrame {
    double serverTime = 0.0;
    std::vector<std::uint8_t> message;
    std::uint64_t offset = 0;  // where the frame starts in the file
};

// Appends frames to a new file. Frames are buffered; Flush hands them to the system, after which a
// crash of this process loses none of them.
class RecordWriter {
public:
    // Creates (or replaces) the file and writes its header; nullopt with `error` set when it cannot.
    static std::unique_ptr<RecordWriter> Create(const std::string& path, const RecordHeader& header,
                                                std::string& error);
    ~RecordWriter();
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    // False once a write failed (disk full, file gone); the failure is in error() and later frames are
    // dropped rather than written after a hole.
    bool Write(double serverTime, std::span<const std::uint8_t> message);
    bool Flush();
    bool ok() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }
    const std::string& path() const { return m_path; }
    std::uint64_t bytesWritten() const { return m_written; }

private:
    RecordWriter(std::FILE* file, std::string path);
    bool Put(std::span<const std::uint8_t> bytes);

    std::FILE* m_file = nullptr;
    std::string m_path;
    std::string m_error;
    std::uint64_t m_written = 0;
};

// Reads a file frame by frame. Every refusal names the offset where it happened.
class RecordReader {
public:
    enum class Status { Frame, End, Truncated, Damaged };

    // Opens the file and checks its header: a missing file, another format or protocol version, or a
    // damaged header gives nullptr with `error` set.
    static std::unique_ptr<RecordReader> Open(const std::string& path, std::string& error);
    // Reads a whole file already in memory (tests, and copies of damaged files).
    static std::unique_ptr<RecordReader> FromBytes(std::vector<std::uint8_t> bytes, std::string& error);

    const RecordHeader& header() const { return m_header; }
    // The next frame into `frame`. End: the file ended on a frame boundary. Truncated: it ended inside
    // a frame. Damaged: a checksum or length did not hold. After anything but Frame, error() says what
    // and where, and every later call returns the same status.
    Status Next(RecordFrame& frame);
    const std::string& error() const { return m_error; }
    std::uint64_t offset() const { return m_offset; }
    std::uint64_t size() const { return m_bytes.size(); }

private:
    explicit RecordReader(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    bool ReadHeader(std::string& error);
    Status Stop(Status status, std::string error);

    std::vector<std::uint8_t> m_bytes;
    RecordHeader m_header;
    std::uint64_t m_offset = 0;
    std::optional<Status> m_stopped;
    std::string m_error;
};

}  // namespace sky::wire
