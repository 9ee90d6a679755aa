/*
 * Converts boxed values to msgpack bytes and back. Encoding visits the value with ValuePacker,
 * which recurses through PackValue for tables and lists and wraps types msgpack lacks in extension
 * payloads. Decoding has two stages: Parse builds a msgpack object tree within the limits, then
 * ToValue walks the tree and copies it into values, refusing what has no value type. Numbers
 * inside extension payloads are little-endian, while msgpack's own are big-endian.
 */
#include "platform/wire/Codec.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include <fmt/format.h>

#include "platform/wire/CodecMsgpack.h"

namespace sky::wire {

namespace detail {

namespace {

// Writes the lowest byte first whatever the host's byte order: 0x01020304 goes out as 04 03 02 01.
void PutU32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

void PutF32(Bytes& out, float f) {
    std::uint32_t bits = 0;
    // memcpy carries the exact bit pattern over without breaking the aliasing rules, as a pointer
    // cast would.
    std::memcpy(&bits, &f, sizeof bits);
    PutU32(out, bits);
}

std::uint32_t GetU32(const char* p) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        // char may be signed, so the cast to uint8_t comes first; otherwise a byte of 0xff would
        // be sign-extended and set all the bits above it.
        v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(p[i])) << (8 * i);
    }
    return v;
}

float GetF32(const char* p) {
    const std::uint32_t bits = GetU32(p);
    float f = 0.0f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

void PackExt(Packer& packer, ExtType type, const Bytes& payload) {
    // pack_ext writes only the type and length, so the body has to follow at once with the same
    // size.
    packer.pack_ext(payload.size(), static_cast<std::int8_t>(type));
    packer.pack_ext_body(reinterpret_cast<const char*>(payload.data()),
                         static_cast<std::uint32_t>(payload.size()));
}

// Visitor over a value's storage. `p` and the direct writes append to the same sink, so the order
// of calls is the order of the bytes. `sink` must stay declared before `p`, which is initialized
// from it.
struct ValuePacker {
    ByteSink& sink;
    Packer p{sink};
    void operator()(std::monostate) { p.pack_nil(); }
    void operator()(bool v) { v ? p.pack_true() : p.pack_false(); }
    // Boxed as an extension because ToValue turns a plain msgpack integer into an int32, which
    // would lose the byte type.
    void operator()(std::uint8_t v) { PackExt(p, ExtType::Byte, Bytes{v}); }
    // msgpack-c picks the shortest form that holds the number, so 5 takes a single byte.
    void operator()(std::int32_t v) { p.pack_int32(v); }
    void operator()(float v) { PackFloat(sink, v); }
    void operator()(const std::string& v) {
        p.pack_str(static_cast<std::uint32_t>(v.size()));
        p.pack_str_body(v.data(), static_cast<std::uint32_t>(v.size()));
    }
    void operator()(const Vector3& v) {
        Bytes b;
        PutF32(b, v.x);
        PutF32(b, v.y);
        PutF32(b, v.z);
        PackExt(p, ExtType::Vector, b);
    }
    void operator()(const Quaternion& q) {
        Bytes b;
        PutF32(b, q.x);
        PutF32(b, q.y);
        PutF32(b, q.z);
        PutF32(b, q.w);
        PackExt(p, ExtType::Rotation, b);
    }
    void operator()(const IntArray& v) {
        Bytes b;
        for (const auto i : v) {
            PutU32(b, static_cast<std::uint32_t>(i));
        }
        PackExt(p, ExtType::IntArray, b);
    }
    void operator()(const StringArray& v) {
        Bytes b;
        // Each string is its length in four bytes, then its characters: {"ab", ""} becomes 02 00
        // 00 00 61 62 00 00 00 00.
        for (const auto& s : v) {
            PutU32(b, static_cast<std::uint32_t>(s.size()));
            b.insert(b.end(), s.begin(), s.end());
        }
        PackExt(p, ExtType::StringArray, b);
    }
    void operator()(const Table& t) {
        p.pack_map(static_cast<std::uint32_t>(t.size()));
        for (const auto& [k, v] : t) {
            (*this)(k);
            // The nested packer writes to the same sink, so the entry's value lands right behind
            // its key.
            PackValue(sink, v);
        }
    }
    void operator()(const ValueList& l) {
        p.pack_array(static_cast<std::uint32_t>(l.size()));
        for (const auto& v : l) {
            PackValue(sink, v);
        }
    }
    void operator()(const PlayerRef& r) {
        Bytes b;
        PutU32(b, static_cast<std::uint32_t>(r.actor));
        PackExt(p, ExtType::Player, b);
    }
};

// To msgpack an extension payload is just bytes, so each case checks the length itself before it
// reads.
Value ExtToValue(const msgpack::object_ext& ext, const CodecLimits& limits) {
    const char* data = ext.data();
    const std::uint32_t size = ext.size;
    auto want = [&](std::uint32_t n, const char* what) {
        if (size != n) {
            throw DecodeError(fmt::format("{} value of {} bytes (expected {})", what, size, n));
        }
    };
    switch (static_cast<ExtType>(ext.type())) {
        case ExtType::Byte:
            want(1, "byte");
            return Value(static_cast<std::uint8_t>(data[0]));
        case ExtType::Vector:
            want(12, "vector");
            return Value(Vector3(GetF32(data), GetF32(data + 4), GetF32(data + 8)));
        case ExtType::Rotation:
            want(16, "rotation");
            // The constructor takes w first while the payload ends with it, hence the read at
            // offset 12 before the others.
            return Value(Quaternion(GetF32(data + 12), GetF32(data), GetF32(data + 4), GetF32(data + 8)));
        case ExtType::Player:
            want(4, "player");
            return Value(PlayerRef{static_cast<std::int32_t>(GetU32(data))});
        case ExtType::IntArray: {
            if (size % 4 != 0) {
                throw DecodeError(fmt::format("int array of {} bytes", size));
            }
            // Parse bounds an extension by its bytes alone: with the default limits 8192 bytes
            // would pass there, yet they hold 2048 elements, twice maxContainer.
            if (size / 4 > limits.maxContainer) {
                throw DecodeError(
                    fmt::format("int array of {} elements exceeds {}", size / 4, limits.maxContainer));
            }
            IntArray out(size / 4);
            for (std::uint32_t i = 0; i < size / 4; ++i) {
                out[i] = static_cast<std::int32_t>(GetU32(data + 4 * i));
            }
            return Value(std::move(out));
        }
        case ExtType::StringArray: {
            StringArray out;
            std::uint32_t at = 0;
            while (at < size) {
                if (out.size() >= limits.maxContainer) {
                    throw DecodeError(fmt::format("string array exceeds {} elements", limits.maxContainer));
                }
                if (size - at < 4) {
                    throw DecodeError("truncated string array");
                }
                const std::uint32_t len = GetU32(data + at);
                at += 4;
                // `at` never passes `size`, so the subtraction cannot wrap. Comparing against what
                // is left also avoids the sum at + len, which a huge length could overflow.
                if (len > size - at) {
                    throw DecodeError("truncated string array");
                }
                if (len > limits.maxString) {
                    throw DecodeError(fmt::format("string of {} bytes exceeds {}", len, limits.maxString));
                }
                out.emplace_back(data + at, len);
                at += len;
            }
            return Value(std::move(out));
        }
    }
    // Reached when the type byte matches none of the enumerators, since the cast accepts any
    // number.
    throw DecodeError(fmt::format("unknown extension type {}", static_cast<int>(ext.type())));
}

}  // namespace

void PackValue(ByteSink& sink, const Value& value) {
    ValuePacker packer{sink};
    std::visit(packer, value.storage());
}

void PackFloat(ByteSink& sink, float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // 0xca is msgpack's float32 marker and the bits follow highest byte first: 1.0f becomes ca 3f
    // 80 00 00.
    const char out[5] = {static_cast<char>(0xca), static_cast<char>(bits >> 24),
                         static_cast<char>(bits >> 16), static_cast<char>(bits >> 8),
                         static_cast<char>(bits)};
    sink.write(out, sizeof out);
}

msgpack::object_handle Parse(std::span<const std::uint8_t> bytes, const CodecLimits& limits) {
    if (bytes.empty()) {
        throw DecodeError("empty message");
    }
    // Checked before unpacking, so an overlong message costs no parsing or allocation.
    if (bytes.size() > limits.maxMessageBytes) {
        throw DecodeError(
            fmt::format("message of {} bytes exceeds {}", bytes.size(), limits.maxMessageBytes));
    }
    // unpack_limit takes its bounds in the order array, map, string, binary, extension, depth,
    // which is why two of the limits appear twice.
    const msgpack::unpack_limit bounds(limits.maxContainer, limits.maxContainer, limits.maxString,
                                       limits.maxBinary, limits.maxBinary, limits.maxDepth);
    std::size_t offset = 0;
    msgpack::object_handle handle;
    // The handlers run from specific to general: depth_size_overflow derives from size_overflow,
    // and the last one would catch them all, so reordering them would lose the precise messages.
    try {
        // Without a reference function msgpack copies strings and payloads into the handle's own
        // memory, so the result does not point into `bytes`.
        handle = msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size(), offset, nullptr,
                                 nullptr, bounds);
    } catch (const msgpack::insufficient_bytes&) {
        throw DecodeError("truncated message");
    } catch (const msgpack::depth_size_overflow&) {
        throw DecodeError(fmt::format("message nested deeper than {}", limits.maxDepth));
    } catch (const msgpack::size_overflow& e) {
        throw DecodeError(fmt::format("message exceeds a bound ({})", e.what()));
    } catch (const std::exception& e) {
        throw DecodeError(fmt::format("malformed message ({})", e.what()));
    }
    // unpack stops after the first complete document and leaves its end in `offset`; anything
    // behind it makes the message invalid.
    if (offset != bytes.size()) {
        throw DecodeError(fmt::format("{} trailing bytes after the message", bytes.size() - offset));
    }
    return handle;
}

Value ToValue(const msgpack::object& o, const CodecLimits& limits, std::size_t depth) {
    switch (o.type) {
        case msgpack::type::NIL:
            return Value();
        case msgpack::type::BOOLEAN:
            return Value(o.via.boolean);
        case msgpack::type::POSITIVE_INTEGER:
            // The comparison is made in unsigned 64 bits: 2147483647 passes and 2147483648 is
            // refused instead of wrapping to a negative number.
            if (o.via.u64 > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
                throw DecodeError(fmt::format("integer {} outside 32 bits", o.via.u64));
            }
            return Value(static_cast<std::int32_t>(o.via.u64));
        case msgpack::type::NEGATIVE_INTEGER:
            // msgpack-c files every non-negative number under POSITIVE_INTEGER, so only the lower
            // end needs a check here.
            if (o.via.i64 < std::numeric_limits<std::int32_t>::min()) {
                throw DecodeError(fmt::format("integer {} outside 32 bits", o.via.i64));
            }
            return Value(static_cast<std::int32_t>(o.via.i64));
        case msgpack::type::FLOAT32:
            // msgpack-c keeps a float32 widened in f64, so narrowing it again gives back the same
            // value.
            return Value(static_cast<float>(o.via.f64));
        case msgpack::type::STR:
            return Value(std::string(o.via.str.ptr, o.via.str.size));
        case msgpack::type::EXT:
            return ExtToValue(o.via.ext, limits);
        case msgpack::type::ARRAY: {
            // Containers count towards the depth and scalars do not: with maxDepth 8 an array at
            // depth 7 passes and one at depth 8 is refused.
            if (depth + 1 > limits.maxDepth) {
                throw DecodeError(fmt::format("value nested deeper than {}", limits.maxDepth));
            }
            ValueList out;
            // Parse has already held the element count to maxContainer, which bounds this
            // reservation.
            out.reserve(o.via.array.size);
            for (std::uint32_t i = 0; i < o.via.array.size; ++i) {
                out.push_back(ToValue(o.via.array.ptr[i], limits, depth + 1));
            }
            return Value(std::move(out));
        }
        case msgpack::type::MAP: {
            if (depth + 1 > limits.maxDepth) {
                throw DecodeError(fmt::format("value nested deeper than {}", limits.maxDepth));
            }
            // The keys are put in order first, so the table is built by appending whatever order they
            // came in: decoding stays n log n in the table's size (inserting each key where it belongs
            // would move the table once per key).
            std::vector<const msgpack::object_kv*> pairs;
            pairs.reserve(o.via.map.size);
            for (std::uint32_t i = 0; i < o.via.map.size; ++i) {
                const auto& kv = o.via.map.ptr[i];
                // keyOf reads the key as a string without looking at its type, so this check must
                // come before the sort.
                if (kv.key.type != msgpack::type::STR) {
                    throw DecodeError("table key is not a string");
                }
                pairs.push_back(&kv);
            }
            auto keyOf = [](const msgpack::object_kv* kv) {
                return std::string_view(kv->key.via.str.ptr, kv->key.via.str.size);
            };
            std::sort(pairs.begin(), pairs.end(),
                      [&](const auto* a, const auto* b) { return keyOf(a) < keyOf(b); });
            Table out;
            for (std::size_t i = 0; i < pairs.size(); ++i) {
                // Sorting puts equal keys side by side, so one look back is enough: b, a, b
                // becomes a, b, b and the last one is refused.
                if (i > 0 && keyOf(pairs[i - 1]) == keyOf(pairs[i])) {
                    throw DecodeError(fmt::format("table key \"{}\" repeated", keyOf(pairs[i])));
                }
                out.Set(std::string(keyOf(pairs[i])), ToValue(pairs[i]->val, limits, depth + 1));
            }
            return Value(std::move(out));
        }
        case msgpack::type::FLOAT64:
            throw DecodeError("64-bit float is not a value type");
        case msgpack::type::BIN:
            throw DecodeError("binary is not a value type");
    }
    throw DecodeError("unknown msgpack type");
}

}  // namespace detail

Bytes EncodeValue(const Value& value) {
    detail::ByteSink sink;
    detail::PackValue(sink, value);
    // A member of a local is not moved by a plain return, so without std::move the buffer would be
    // copied.
    return std::move(sink.bytes);
}

Value DecodeValue(std::span<const std::uint8_t> bytes, const CodecLimits& limits) {
    // The handle owns the memory of the object tree, so it must live until ToValue has copied
    // everything out.
    const auto handle = detail::Parse(bytes, limits);
    return detail::ToValue(handle.get(), limits, 0);
}

std::string ToHex(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const auto b : bytes) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 15]);
    }
    return out;
}

Bytes FromHex(std::string_view hex) {
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return -1;
    };
    Bytes out;
    // The first digit of a pair waits here, and -1 means none is waiting. Separators leave it
    // alone, so "a1 b2" and "a 1b2" both give a1 b2; a last digit without a partner adds no byte.
    int high = -1;
    for (const char c : hex) {
        const int n = nibble(c);
        if (n < 0) {
            continue;  // spaces and separators
        }
        if (high < 0) {
            high = n;
        } else {
            out.push_back(static_cast<std::uint8_t>(high * 16 + n));
            high = -1;
        }
    }
    return out;
}

}  // namespace sky::wire
