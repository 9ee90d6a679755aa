/*
 * Writes and reads a checksummed file of timed messages, built by the Put helpers and taken apart
 * by GetLe at matching offsets. Create gives out a writer only once its header is written and
 * flushed; after that RecordWriter::Put is the one path for bytes, and the first error stored by
 * it or Flush blocks later output. The reader holds the entire file in memory, checks the header
 * once, and then Next walks from m_offset, which moves only past a frame that passed its checks.
 * Any other result is latched by Stop.
 */
#include "platform/wire/RecordFile.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

namespace sky::wire {

namespace {

constexpr std::array<std::uint8_t, 8> kMagic = {'S', 'K', 'Y', 'R', 'E', 'C', 0, 1};
// Length 4, server time 8, message checksum 4 and header checksum 4. Write's field order and the
// offsets 0, 4, 12 and 16 read in Next depend on this.
constexpr std::size_t kFrameHeaderBytes = 20;

// Each entry is the effect of one byte value on the checksum, worked out low bit first, so Crc32
// needs one lookup per byte. For n = 128 seven shifts bring c to 1, and the eighth step gives
// 0xEDB88320.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

// Shifting instead of copying memory puts the low byte first on any host: 0x1234 is stored as 0x34
// 0x12.
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

void PutU64(std::vector<std::uint8_t>& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

// The length field has 16 bits, so a longer string is cut to 65,535 bytes without an error; prefix
// and copied bytes use the same n and stay consistent.
void PutString(std::vector<std::uint8_t>& out, const std::string& s) {
    const std::size_t n = std::min<std::size_t>(s.size(), 0xFFFF);
    PutU16(out, static_cast<std::uint16_t>(n));
    out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
}

// Does no bounds check: callers make sure that at + count lies inside the bytes first. Each byte
// is widened to 64 bits before the shift, as an int could not hold shifts up to 56.
std::uint64_t GetLe(std::span<const std::uint8_t> bytes, std::size_t at, int count) {
    std::uint64_t v = 0;
    for (int i = 0; i < count; ++i) {
        v |= static_cast<std::uint64_t>(bytes[at + static_cast<std::size_t>(i)]) << (8 * i);
    }
    return v;
}

}  // namespace

// The inversion on entry undoes the one on return, so a checksum can be continued over several
// pieces by passing the previous result as crc. Empty input with the default start gives 0.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
    crc = ~crc;
    for (const std::uint8_t b : bytes) {
        crc = kCrcTable[(crc ^ b) & 0xFFu] ^ (crc >> 8);
    }
    return ~crc;
}

// --- writer ---------------------------------------------------------------------------------------

RecordWriter::RecordWriter(std::FILE* file, std::string path) : m_file(file), m_path(std::move(path)) {}

// Closing also writes out what is still buffered, but its result is not reported; a caller that
// needs to know calls Flush first.
RecordWriter::~RecordWriter() {
    if (m_file != nullptr) {
        std::fclose(m_file);
    }
}

std::unique_ptr<RecordWriter> RecordWriter::Create(const std::string& path, const RecordHeader& header,
                                                   std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = fmt::format("cannot create the record file {}: {}", path, std::strerror(errno));
        return nullptr;
    }
    // From here the writer owns the file, so the failing return below closes it too. The
    // constructor is private, which rules out make_unique.
    std::unique_ptr<RecordWriter> writer(new RecordWriter(file, path));
    std::vector<std::uint8_t> head(kMagic.begin(), kMagic.end());
    PutU32(head, header.formatVersion);
    PutU32(head, header.protocolVersion);
    PutString(head, header.gameVersion);
    PutString(head, header.roomName);
    PutU64(head, static_cast<std::uint64_t>(header.startUnixMs));
    // The checksum is computed before PutU32 appends, so it covers all earlier header bytes and
    // not itself.
    PutU32(head, Crc32(head));
    if (!writer->Put(head) || !writer->Flush()) {
        error = writer->error();
        return nullptr;
    }
    return writer;
}

bool RecordWriter::Put(std::span<const std::uint8_t> bytes) {
    if (!ok()) {
        return false;
    }
    if (bytes.empty()) {
        return true;  // an empty span may carry no pointer at all
    }
    // A short write may leave part of a frame in the file. Storing the error makes ok() false, so
    // nothing is appended after that fragment.
    if (std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size()) {
        m_error = fmt::format("cannot write the record file {}: {}", m_path, std::strerror(errno));
        return false;
    }
    m_written += bytes.size();
    return true;
}

// An oversized message is refused before a byte is written and sets no error, so the writer stays
// usable for the next frame.
bool RecordWriter::Write(double serverTime, std::span<const std::uint8_t> message) {
    if (message.size() > kRecordMaxMessageBytes) {
        return false;
    }
    std::vector<std::uint8_t> head;
    head.reserve(kFrameHeaderBytes);
    PutU32(head, static_cast<std::uint32_t>(message.size()));
    // The raw bits are kept, so the time reads back exactly, with no rounding through text.
    PutU64(head, std::bit_cast<std::uint64_t>(serverTime));
    PutU32(head, Crc32(message));
    // At this point head holds exactly the 16 bytes that Next checks before it believes the
    // length.
    PutU32(head, Crc32(head));
    return Put(head) && Put(message);
}

bool RecordWriter::Flush() {
    if (!ok()) {
        return false;
    }
    if (std::fflush(m_file) != 0) {
        m_error = fmt::format("cannot write the record file {}: {}", m_path, std::strerror(errno));
        return false;
    }
    return true;
}

// --- reader ---------------------------------------------------------------------------------------

std::unique_ptr<RecordReader> RecordReader::Open(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = fmt::format("cannot open the record file {}", path);
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromBytes(std::move(bytes), error);
}

std::unique_ptr<RecordReader> RecordReader::FromBytes(std::vector<std::uint8_t> bytes, std::string& error) {
    std::unique_ptr<RecordReader> reader(new RecordReader(std::move(bytes)));
    if (!reader->ReadHeader(error)) {
        return nullptr;
    }
    return reader;
}

bool RecordReader::ReadHeader(std::string& error) {
    const std::span<const std::uint8_t> bytes(m_bytes);
    // The size test must come first, because std::equal reads as many bytes from the input as the
    // magic has.
    if (bytes.size() < kMagic.size() || !std::equal(kMagic.begin(), kMagic.end(), bytes.begin())) {
        error = "not a match record (its first bytes are not a record header)";
        return false;
    }
    std::size_t at = kMagic.size();
    // Captures at by reference, so each call tests from the current position.
    const auto need = [&](std::size_t n) { return at + n <= bytes.size(); };
    if (!need(8)) {
        error = fmt::format("the record header is cut off at offset {}", bytes.size());
        return false;
    }
    m_header.formatVersion = static_cast<std::uint32_t>(GetLe(bytes, at, 4));
    m_header.protocolVersion = static_cast<std::uint32_t>(GetLe(bytes, at + 4, 4));
    at += 8;
    // Checked before the remaining fields are read, because their layout is known only for this
    // version.
    if (m_header.formatVersion != kRecordFormatVersion) {
        error = fmt::format("the record is of format version {}; this build reads version {}",
                            m_header.formatVersion, kRecordFormatVersion);
        return false;
    }
    for (std::string* text : {&m_header.gameVersion, &m_header.roomName}) {
        if (!need(2)) {
            error = fmt::format("the record header is cut off at offset {}", bytes.size());
            return false;
        }
        const auto n = static_cast<std::size_t>(GetLe(bytes, at, 2));
        at += 2;
        if (!need(n)) {
            error = fmt::format("the record header is cut off at offset {}", bytes.size());
            return false;
        }
        text->assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                     bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    }
    if (!need(12)) {
        error = fmt::format("the record header is cut off at offset {}", bytes.size());
        return false;
    }
    m_header.startUnixMs = static_cast<std::int64_t>(GetLe(bytes, at, 8));
    at += 8;
    // With a 5-byte game version and a 4-byte room name the checksum sits at 8 + 8 + 7 + 6 + 8 =
    // 37, and the first frame starts at 41.
    if (static_cast<std::uint32_t>(GetLe(bytes, at, 4)) != Crc32(bytes.first(at))) {
        error = fmt::format("the record header is damaged (checksum at offset {})", at);
        return false;
    }
    at += 4;
    m_offset = at;
    return true;
}

// Latches the outcome, End included, so later calls to Next repeat it without reading again.
RecordReader::Status RecordReader::Stop(Status status, std::string error) {
    m_stopped = status;
    m_error = std::move(error);
    return status;
}

RecordReader::Status RecordReader::Next(RecordFrame& frame) {
    if (m_stopped) {
        return *m_stopped;
    }
    const std::span<const std::uint8_t> bytes(m_bytes);
    const std::uint64_t left = bytes.size() - m_offset;
    if (left == 0) {
        return Stop(Status::End, {});
    }
    const auto at = static_cast<std::size_t>(m_offset);
    if (left < kFrameHeaderBytes) {
        return Stop(Status::Truncated,
                    fmt::format("the record is cut off inside the frame header at offset {}", m_offset));
    }
    // Comes before any use of the length, so a damaged length neither moves the reader nor sizes a
    // copy.
    if (static_cast<std::uint32_t>(GetLe(bytes, at + 16, 4)) != Crc32(bytes.subspan(at, 16))) {
        return Stop(Status::Damaged, fmt::format("damaged frame header at offset {}", m_offset));
    }
    const auto length = static_cast<std::uint32_t>(GetLe(bytes, at, 4));
    if (length > kRecordMaxMessageBytes) {
        return Stop(Status::Damaged, fmt::format("frame at offset {} claims {} bytes, more than any message",
                                                 m_offset, length));
    }
    // The subtraction cannot wrap, since left was found to cover the frame header. With 50 bytes
    // left and a length of 40, only 30 are there and the frame is Truncated.
    if (left - kFrameHeaderBytes < length) {
        return Stop(Status::Truncated,
                    fmt::format("the record is cut off inside the frame at offset {} ({} of {} bytes)",
                                m_offset, left - kFrameHeaderBytes, length));
    }
    const std::span<const std::uint8_t> message = bytes.subspan(at + kFrameHeaderBytes, length);
    if (static_cast<std::uint32_t>(GetLe(bytes, at + 12, 4)) != Crc32(message)) {
        return Stop(Status::Damaged, fmt::format("damaged message in the frame at offset {}", m_offset));
    }
    // The caller's frame is filled only after both checksums hold, so a refused frame leaves its
    // old contents in place.
    frame.offset = m_offset;
    frame.serverTime = std::bit_cast<double>(GetLe(bytes, at + 4, 8));
    frame.message.assign(message.begin(), message.end());
    // A 100-byte message in a frame at offset 41 moves the offset to 161.
    m_offset += kFrameHeaderBytes + length;
    return Status::Frame;
}

}  // namespace sky::wire
