/*
 * Exercises the message codec from both sides: values and messages that must survive a round trip,
 * and byte sequences that must be refused. Valid input comes from Encode or the shared samples,
 * while broken input is written by hand as MessagePack bytes in hex. Refusals are observed through
 * DecodeFailure, which turns the decoder's exception into text that the tests search for a reason.
 * The rest covers the limits on size, count, length and depth, the handling of table keys, and
 * reading a type code without a full decode.
 */
#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "relay/MessageSamples.h"

namespace sky::wire::test {

namespace {

// Gives the decoder's error text, or an empty string when the bytes decode. Only DecodeError is
// caught; another exception escapes and fails the test, so bad input must not surface as some
// other error.
std::string DecodeFailure(const Bytes& bytes, const CodecLimits& limits = {}) {
    try {
        (void)Decode(bytes, limits);
    } catch (const DecodeError& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(Codec, EveryValueKindRoundTrips) {
    // Many entries sit at the edges of an encoding: 127 and -32 are the last integers that fit in
    // a single MessagePack byte, and a 300-character string needs a two-byte length. Empty
    // strings, arrays and tables are there because they must keep their kind with no element to
    // show it.
    const std::vector<Value> values = {
        Value(),
        Value(true),
        Value(false),
        Value(std::uint8_t{0}),
        Value(std::uint8_t{255}),
        Value(0),
        Value(127),
        Value(-32),
        Value(std::numeric_limits<std::int32_t>::max()),
        Value(std::numeric_limits<std::int32_t>::min()),
        Value(-0.0f),
        Value(3.25f),
        Value(std::numeric_limits<float>::infinity()),
        Value(""),
        Value(std::string(300, 'x')),
        Value(Vector3(-1.5f, 0.0f, 1e9f)),
        Value(Quaternion(0.5f, 0.5f, -0.5f, 0.5f)),
        Value(IntArray{}),
        Value(IntArray{std::numeric_limits<std::int32_t>::min(), 0, 5}),
        Value(StringArray{}),
        Value(StringArray{"", "é", std::string(100, 'y')}),
        Value(Table{}),
        Value(SampleTable()),
        Value(ValueList{Value(ValueList{Value(Table{{"deep", Value(1)}})})}),
        Value(PlayerRef{-1}),
    };
    for (const auto& v : values) {
        SCOPED_TRACE(v.ToString());
        EXPECT_EQ(DecodeValue(EncodeValue(v)), v);
    }
    // A byte and an int of the same number stay distinct kinds on the wire.
    EXPECT_EQ(DecodeValue(EncodeValue(Value(std::uint8_t{5}))).kind(), ValueKind::Byte);
    EXPECT_EQ(DecodeValue(EncodeValue(Value(5))).kind(), ValueKind::Int);
    // NaN is not equal to itself, so it cannot go through the equality check in the loop above.
    EXPECT_TRUE(std::isnan(DecodeValue(EncodeValue(Value(std::nanf("")))).AsFloat()));
}

TEST(Codec, TruncatedMessagesAreRefusedAtEveryLength) {
    for (const auto& s : AllSamples()) {
        const Bytes full = Encode(s.message);
        // Starts at the empty buffer and ends one byte short of the full message, so each proper
        // prefix has to be refused and none may pass as a shorter message.
        for (std::size_t n = 0; n < full.size(); ++n) {
            const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
            EXPECT_NE(DecodeFailure(cut), "") << s.name << " cut to " << n << " bytes decoded";
        }
    }
}

TEST(Codec, MalformedMessagesAreRefusedWithTheirReason) {
    // The reason is a fragment of the error text, so the wording around it may change without
    // breaking a case.
    struct Case {
        const char* what;
        std::string hex;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"not an array", "04", "not a typed array"},
        {"empty array", "90", "not a typed array"},
        {"unknown type", "91cc99", "unknown message type 153"},
        {"type not a number", "91a141", "type is not a number"},
        {"missing field", "9104", "Ping: truncated, field 2 missing"},
        {"extra field", "93040102", "Ping: 3 fields where 2 expected"},
        {"wrong field type", "9204a141", "Ping: field 2 is not a 64-bit integer"},
        {"trailing bytes", "92040100", "1 trailing bytes"},
        {"enum out of range", "930309a0", "Refused: field 2 is not a known enumeration value"},
        {"unknown operation", "942dcc99 06 a0", "not a known message type"},
        {"int beyond 32 bits", "9230ce80000000", "is not a 32-bit integer"},
        {"float64 value", "943d65cb3ff000000000000000", "64-bit float"},
        {"non-string table key", "9333 02 81 01 02", "table key is not a string"},
        {"repeated table key", "9333 02 82 a16b 01 a16b 02", "repeated"},
        {"short vector", "943d65 c70802 0000000000000000 00", "vector value of 8 bytes"},
        {"bad extension", "943d65 d42a00 00", "unknown extension type 42"},
        {"short key", "9402a0c4020102 00", "not a 32-byte key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string why = DecodeFailure(FromHex(c.hex));
        // If the bytes were accepted, the text would be empty, no reason would be found in it and
        // the case would fail.
        EXPECT_NE(why.find(c.reason), std::string::npos) << "reason: " << why;
    }
}

TEST(Codec, BoundsOnSizeCountLengthAndDepthHold) {
    // The bounds are small and differ from each other, so most cases can pass one while staying
    // inside the rest. A string of 17 characters breaks the string bound in a message far below
    // 256 bytes.
    CodecLimits limits;
    limits.maxMessageBytes = 256;
    limits.maxContainer = 8;
    limits.maxString = 16;
    limits.maxDepth = 4;

    // Wraps one value as the only argument of a stream message. Encode is not given the limits, so
    // oversized messages can be built here and the refusal comes from decoding.
    auto stream = [](Value v) { return Encode(SendStream{1, ValueList{std::move(v)}}); };
    // Each exactly at its bound passes; one beyond is refused.
    EXPECT_EQ(DecodeFailure(stream(Value(std::string(16, 'a'))), limits), "");
    EXPECT_NE(DecodeFailure(stream(Value(std::string(17, 'a'))), limits).find("bound"), std::string::npos);
    EXPECT_EQ(DecodeFailure(Encode(SendStream{1, ValueList(8, Value(1))}), limits), "");
    EXPECT_NE(DecodeFailure(Encode(SendStream{1, ValueList(9, Value(1))}), limits), "");
    EXPECT_EQ(DecodeFailure(stream(Value(IntArray(8, 1))), limits), "");
    EXPECT_NE(DecodeFailure(stream(Value(IntArray(9, 1))), limits).find("int array of 9"), std::string::npos);
    EXPECT_NE(DecodeFailure(stream(Value(StringArray(9, "s"))), limits).find("string array"),
              std::string::npos);
    // The array has a single element, so it is the length of the string inside it that breaks a
    // bound.
    EXPECT_NE(DecodeFailure(stream(Value(StringArray{std::string(17, 's')})), limits), "");

    // Message array, args list, then two more levels: depth 4.
    EXPECT_EQ(DecodeFailure(stream(Value(ValueList{Value(ValueList{})})), limits), "");
    // One more nested list makes five levels, one above the bound.
    const std::string deep =
        DecodeFailure(stream(Value(ValueList{Value(ValueList{Value(ValueList{})})})), limits);
    EXPECT_NE(deep.find("deeper"), std::string::npos) << deep;

    // This string is too long for the string bound as well, yet the expected reason names the 256
    // bytes. The total size therefore has to be checked before the content is parsed.
    const std::string big = DecodeFailure(stream(Value(std::string(300, 'a'))), limits);
    EXPECT_NE(big.find("exceeds 256"), std::string::npos) << big;

    // A header that claims far more elements than the bytes hold is refused, not allocated.
    EXPECT_NE(DecodeFailure(FromHex("dd7fffffff"), limits), "");
    // A count of four is modest, so here the refusal comes from the elements not being there.
    EXPECT_NE(DecodeFailure(FromHex("dd00000004"), CodecLimits{}), "");
}

TEST(Codec, DeepNestingWithinTheSizeBoundIsRefusedWithoutRecursion) {
    // 60,000 nested arrays in 60 KB: refused by depth before any value is built.
    Bytes bytes = FromHex("92 44");
    // Each 0x91 opens an array of one element, so every byte goes one level deeper. A decoder that
    // called itself per level would need 60,000 nested calls before it reached the end.
    bytes.insert(bytes.end(), 60000, 0x91);
    bytes.push_back(0x01);
    EXPECT_NE(DecodeFailure(bytes), "");
}

}  // namespace sky::wire::test

namespace sky::wire::test {

TEST(Codec, ATableDecodesTheSameInAnyKeyOrder) {
    // A SendStream of one table of 1,024 keys, written by hand in descending and ascending order.
    auto withKeys = [](bool descending) {
        Bytes bytes = FromHex("95 44 01 91 de 04 00");
        // Both orders write the same pairs, since key and value come from the same number.
        // Descending, i = 0 writes k1023 with the value 23.
        for (int i = 0; i < 1024; ++i) {
            const std::string key = fmt::format("k{:04}", descending ? 1023 - i : i);
            // The header of a five-character string, which fits because each key is the letter k
            // and four digits.
            bytes.push_back(0xa5);
            bytes.insert(bytes.end(), key.begin(), key.end());
            // The remainder stays below 128, so the raw byte is already a complete MessagePack
            // integer.
            bytes.push_back(static_cast<std::uint8_t>((descending ? 1023 - i : i) % 100));
        }
        bytes.push_back(0x00);  // the sequence
        // No place: an empty int array, the view is not spatial.
        const Bytes nowhere = FromHex("c7 00 05");
        bytes.insert(bytes.end(), nowhere.begin(), nowhere.end());
        return bytes;
    };
    // Both messages are kept in variables because the table below is a reference into the first
    // one.
    const Message down = Decode(withKeys(true));
    const Message up = Decode(withKeys(false));
    const Table& table = std::get<SendStream>(down).values.at(0).AsTable();
    ASSERT_EQ(table.size(), 1024u);
    // The input began with k1023, so finding k0000 in front shows that the decoded entries are
    // sorted by key.
    EXPECT_EQ(table.entries().front().first, "k0000");
    EXPECT_EQ(table.Find("k1023")->AsInt(), 1023 % 100);
    EXPECT_EQ(std::get<SendStream>(up).values.at(0).AsTable().Find("k1023")->AsInt(), 1023 % 100);
    // A key repeated out of order is found as well.
    EXPECT_NE(DecodeFailure(FromHex("94 44 01 91 83 a1 63 01 a1 61 02 a1 63 03 00")).find("repeated"),
              std::string::npos);
}

TEST(Codec, TheTypeCodeIsReadWithoutDecoding) {
    struct Case {
        const char* hex;
        std::uint64_t code;
    };
    // The code is returned even when the fields after it are missing or would not decode. Input
    // without a readable code gives 0 instead of an exception.
    const std::vector<Case> cases = {
        {"91 01", 1},    {"93 14 c0 c0", 20}, {"dc 00 02 cc 7f", 127}, {"dd 00 00 00 01 cd 01 00", 256},
        {"", 0},         {"91", 0},           {"81 01 02", 0},         {"91 a1 61", 0},
        {"91 cd 01", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PeekTypeCode(FromHex(c.hex)), c.code) << c.hex;
    }
    EXPECT_EQ(PeekTypeCode(Encode(JoinLobby{})), static_cast<std::uint64_t>(MessageType::JoinLobby));
}

}  // namespace sky::wire::test
