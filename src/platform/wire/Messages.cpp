/*
 * Turns typed messages into msgpack bytes and back. Each message or record has a Fields overload
 * that passes its members, in wire order, to a visitor: Counter counts them, Encoder writes them
 * and Decoder reads them. A message travels as one array with its type code first and its fields
 * after it; a record inside it is an array of its own. Encode writes that layout, while Decode
 * parses the bytes, finds the variant alternative with the matching code and fills it, throwing
 * DecodeError when type, range, depth or field count does not fit. PeekTypeCode reads just the
 * code from the raw bytes.
 */
#include "platform/wire/Messages.h"

#include <limits>
#include <type_traits>

#include <fmt/format.h>

#include "platform/wire/CodecMsgpack.h"

namespace sky::wire {

namespace {

// --- field lists: the wire order of every message and record ----------------------------------------

template <class V>
void Fields(V& v, RoomOptions& m) {
    // The comma operator runs these calls strictly left to right, which is what fixes the wire
    // order. Adding, removing or moving an entry changes the format for writer and reader
    // together, and a peer built with another count is refused by Decoder::Finish.
    v(m.maxPlayers), v(m.isOpen), v(m.isVisible), v(m.cleanupCacheOnLeave), v(m.publishUserId),
        v(m.properties), v(m.lobbyProperties), v(m.password);
}
template <class V>
void Fields(V& v, PlayerInfo& m) {
    v(m.actor), v(m.nickname), v(m.userId), v(m.properties);
}
template <class V>
void Fields(V& v, RoomInfo& m) {
    v(m.name), v(m.playerCount), v(m.maxPlayers), v(m.isOpen), v(m.isPrivate), v(m.properties), v(m.removed);
}
template <class V>
void Fields(V& v, Hello& m) {
    v(m.protocolVersion), v(m.appId), v(m.gameVersion), v(m.nickname), v(m.userId), v(m.publicKey);
}
template <class V>
void Fields(V& v, Welcome& m) {
    v(m.userId), v(m.publicKey), v(m.serverTimeMs);
}
template <class V>
void Fields(V& v, Refused& m) {
    v(m.cause), v(m.text);
}
template <class V>
void Fields(V& v, Ping& m) {
    v(m.clientTimeMs);
}
template <class V>
void Fields(V& v, Pong& m) {
    v(m.clientTimeMs), v(m.serverTimeMs);
}
template <class V>
void Fields(V& v, Sealed& m) {
    v(m.box);
}
template <class V>
void Fields(V& v, StaffLogin& m) {
    v(m.user), v(m.password);
}
template <class V>
void Fields(V& v, StaffLoginResult& m) {
    v(m.ok), v(m.role);
}
// A message without fields still travels, as a one-element array holding its type code.
template <class V>
void Fields(V&, JoinLobby&) {}
template <class V>
void Fields(V&, LeaveLobby&) {}
template <class V>
void Fields(V&, LobbyJoined&) {}
template <class V>
void Fields(V&, LobbyLeft&) {}
template <class V>
void Fields(V& v, RoomList& m) {
    v(m.full), v(m.rooms);
}
template <class V>
void Fields(V&, GetStats&) {}
template <class V>
void Fields(V& v, Stats& m) {
    v(m.rooms), v(m.playersOnline), v(m.playersInRooms), v(m.playersInLobby);
}
template <class V>
void Fields(V& v, CreateRoom& m) {
    v(m.name), v(m.options), v(m.playerProperties);
}
template <class V>
void Fields(V& v, JoinRoom& m) {
    v(m.name), v(m.password), v(m.playerProperties);
}
template <class V>
void Fields(V& v, JoinRandom& m) {
    v(m.expectedProperties), v(m.maxPlayers), v(m.playerProperties);
}
template <class V>
void Fields(V&, LeaveRoom&) {}
template <class V>
void Fields(V& v, RoomJoined& m) {
    v(m.name), v(m.actor), v(m.masterActor), v(m.created), v(m.maxPlayers), v(m.isOpen), v(m.isVisible),
        v(m.cleanupCacheOnLeave), v(m.publishUserId), v(m.isPrivate), v(m.properties), v(m.lobbyProperties),
        v(m.players), v(m.serverTimeMs);
}
template <class V>
void Fields(V& v, OperationFailed& m) {
    v(m.operation), v(m.code), v(m.text);
}
template <class V>
void Fields(V&, RoomLeft&) {}
template <class V>
void Fields(V& v, PlayerJoined& m) {
    v(m.player);
}
template <class V>
void Fields(V& v, PlayerLeft& m) {
    v(m.actor);
}
template <class V>
void Fields(V& v, MasterChanged& m) {
    v(m.actor);
}
// The list looks just like those of PlayerLeft and MasterChanged: the leading type code, not the
// shape of the array, decides which message is decoded.
template <class V>
void Fields(V& v, SetMaster& m) {
    v(m.actor);
}
template <class V>
void Fields(V& v, SetPlayerProperties& m) {
    v(m.actor), v(m.properties);
}
template <class V>
void Fields(V& v, PlayerPropertiesChanged& m) {
    v(m.actor), v(m.properties);
}
template <class V>
void Fields(V& v, SetRoomProperties& m) {
    v(m.properties), v(m.isOpen), v(m.isVisible);
}
template <class V>
void Fields(V& v, RoomPropertiesChanged& m) {
    v(m.sender), v(m.properties), v(m.isOpen), v(m.isVisible);
}
template <class V>
void Fields(V& v, RaiseEvent& m) {
    v(m.code), v(m.content), v(m.receivers), v(m.targetActors), v(m.reliable), v(m.caching);
}
template <class V>
void Fields(V& v, CustomEvent& m) {
    v(m.code), v(m.content), v(m.sender);
}
template <class V>
void Fields(V& v, SendRpc& m) {
    v(m.viewId), v(m.method), v(m.target), v(m.targetActor), v(m.args), v(m.afterStream);
}
template <class V>
void Fields(V& v, Rpc& m) {
    v(m.viewId), v(m.method), v(m.sender), v(m.args), v(m.serverTimeMs), v(m.sequence);
}
template <class V>
void Fields(V& v, Instantiate& m) {
    v(m.templateName), v(m.position), v(m.rotation), v(m.group), v(m.data), v(m.viewIds), v(m.sceneObject),
        v(m.cached);
}
template <class V>
void Fields(V& v, Instantiated& m) {
    v(m.owner), v(m.creator), v(m.templateName), v(m.position), v(m.rotation), v(m.group), v(m.data),
        v(m.viewIds), v(m.serverTimeMs);
}
template <class V>
void Fields(V& v, Destroy& m) {
    v(m.viewId);
}
template <class V>
void Fields(V& v, Destroyed& m) {
    v(m.viewId), v(m.sender);
}
template <class V>
void Fields(V& v, SendStream& m) {
    v(m.viewId), v(m.values), v(m.sequence), v(m.where);
}
template <class V>
void Fields(V& v, Stream& m) {
    v(m.viewId), v(m.sender), v(m.values), v(m.serverTimeMs), v(m.sequence);
}
template <class V>
void Fields(V& v, ChatJoin& m) {
    v(m.channel);
}
template <class V>
void Fields(V& v, ChatLeave& m) {
    v(m.channel);
}
template <class V>
void Fields(V& v, ChatSend& m) {
    v(m.channel), v(m.text);
}
template <class V>
void Fields(V& v, Redirect& m) {
    v(m.operation), v(m.host), v(m.port), v(m.ticket);
}
template <class V>
void Fields(V& v, Redeem& m) {
    v(m.ticket);
}
template <class V>
void Fields(V& v, RoomClosed& m) {
    v(m.text);
}
template <class V>
void Fields(V& v, ChatLine& m) {
    v(m.channel), v(m.sender), v(m.text);
}

// Selects the overloads of Encoder and Decoder that treat a type as a nested array. A new record
// type needs a Fields overload and an entry here.
template <class T>
constexpr bool kIsRecord =
    std::is_same_v<T, RoomOptions> || std::is_same_v<T, PlayerInfo> || std::is_same_v<T, RoomInfo>;

// Visitor that ignores the values and counts the calls, so a nested record or a whole vector
// counts as one field.
struct Counter {
    std::uint32_t n = 0;
    template <class T>
    Counter& operator()(const T&) {
        ++n;
        return *this;
    }
};

// Gives the size for an array header before anything is written. RoomInfo lists seven members, so
// it yields 7 whatever they hold.
template <class T>
std::uint32_t FieldCount(const T& m) {
    Counter c;
    // Fields takes a mutable reference because Decoder writes through it; Counter takes its
    // arguments as const, so the cast changes nothing in m.
    Fields(c, const_cast<T&>(m));
    return c.n;
}

// --- encoding --------------------------------------------------------------------------------------

struct Encoder {
    // Must stay declared ahead of p, whose initializer uses it. Boxed values are written straight
    // to the sink and the rest through p, so the bytes land in call order.
    detail::ByteSink& sink;
    detail::Packer p{sink};

    Encoder& operator()(bool v) {
        v ? p.pack_true() : p.pack_false();
        return *this;
    }
    Encoder& operator()(std::uint8_t v) {
        p.pack_uint8(v);
        return *this;
    }
    // msgpack picks the shortest form for the number, so 5 takes one byte here as it does for a
    // uint8. The declared width is not on the wire, which is why Decoder checks ranges instead of
    // widths.
    Encoder& operator()(std::uint32_t v) {
        p.pack_uint32(v);
        return *this;
    }
    // Non-negative values go out in msgpack's unsigned forms, so Decoder::Signed has to accept
    // both integer kinds.
    Encoder& operator()(std::int32_t v) {
        p.pack_int32(v);
        return *this;
    }
    Encoder& operator()(std::int64_t v) {
        p.pack_int64(v);
        return *this;
    }
    // The header with the byte length has to come first, then exactly that many bytes; the same
    // holds for the binary overloads below.
    Encoder& operator()(const std::string& v) {
        p.pack_str(static_cast<std::uint32_t>(v.size()));
        p.pack_str_body(v.data(), static_cast<std::uint32_t>(v.size()));
        return *this;
    }
    Encoder& operator()(const Bytes& v) {
        p.pack_bin(static_cast<std::uint32_t>(v.size()));
        p.pack_bin_body(reinterpret_cast<const char*>(v.data()), static_cast<std::uint32_t>(v.size()));
        return *this;
    }
    // Written like Bytes, with its length, which lets the reader refuse a key of another size.
    Encoder& operator()(const PublicKey& v) {
        p.pack_bin(static_cast<std::uint32_t>(v.size()));
        p.pack_bin_body(reinterpret_cast<const char*>(v.data()), static_cast<std::uint32_t>(v.size()));
        return *this;
    }
    Encoder& operator()(const std::optional<bool>& v) {
        if (v) {
            (*this)(*v);
        } else {
            // An empty optional still fills its slot with nil, since the array header has already
            // promised a fixed number of fields.
            p.pack_nil();
        }
        return *this;
    }
    // Boxed values and the typed containers share the value encoding.
    Encoder& operator()(const Value& v) {
        detail::PackValue(sink, v);
        return *this;
    }
    // Wrapping in Value gives these types the encoding that Decoder::Typed expects, as it reads a
    // boxed value first and then takes the wanted type out of it.
    Encoder& operator()(const Table& v) { return (*this)(Value(v)); }
    Encoder& operator()(const ValueList& v) { return (*this)(Value(v)); }
    Encoder& operator()(const IntArray& v) { return (*this)(Value(v)); }
    Encoder& operator()(const StringArray& v) { return (*this)(Value(v)); }
    Encoder& operator()(const Vector3& v) { return (*this)(Value(v)); }
    Encoder& operator()(const Quaternion& v) { return (*this)(Value(v)); }

    // Enumerations travel as one unsigned number, so their values must fit in a byte.
    template <class E>
    requires std::is_enum_v<E> Encoder& operator()(E e) {
        p.pack_uint8(static_cast<std::uint8_t>(e));
        return *this;
    }
    // Writes the field count and then runs Fields with this same encoder, so the members follow
    // the header directly and may themselves be boxed values or records.
    template <class R>
    requires kIsRecord<R> Encoder& operator()(const R& r) {
        p.pack_array(FieldCount(r));
        Fields(*this, const_cast<R&>(r));
        return *this;
    }
    // An outer array of records, each with a header of its own: two RoomInfo become an array of 2
    // holding two arrays of 7. An empty vector becomes an empty array.
    template <class R>
    requires kIsRecord<R> Encoder& operator()(const std::vector<R>& rs) {
        p.pack_array(static_cast<std::uint32_t>(rs.size()));
        for (const auto& r : rs) {
            (*this)(r);
        }
        return *this;
    }
};

// --- decoding --------------------------------------------------------------------------------------

bool IsKnownType(std::uint64_t code);

// Visitor that reads one msgpack array from front to back, one element for each field. It holds
// references, so the parsed tree and the limits must outlive it. Nested records get a Decoder of
// their own, with a greater depth but the outer message's name.
struct Decoder {
    const msgpack::object_array& array;
    const CodecLimits& limits;
    std::size_t depth;  // nesting of `array`
    const char* what;   // the message or record being read, for errors
    // Position of the next element. Once Next has run it is also the 1-based number of the element
    // just read, which is what Fail reports. In a message the type code counts as field 1.
    std::uint32_t index = 0;

    // Each read passes through here, so a short array ends in a DecodeError and not in a read past
    // its end.
    const msgpack::object& Next() {
        if (index >= array.size) {
            throw DecodeError(fmt::format("{}: truncated, field {} missing", what, index + 1));
        }
        return array.ptr[index++];
    }
    // Call it only after Next, so that index names the offending field. Being noreturn, it lets
    // callers use the value after a failed check without a further branch.
    [[noreturn]] void Fail(const char* expected) const {
        throw DecodeError(fmt::format("{}: field {} is not {}", what, index, expected));
    }
    // Refuses surplus elements. Together with the check in Next this makes the field count exact:
    // too few fail there, too many here.
    void Finish() const {
        if (index != array.size) {
            throw DecodeError(fmt::format("{}: {} fields where {} expected", what, array.size, index));
        }
    }
    // Accepts 0 to max inclusive; a negative number has another msgpack type and fails the first
    // test.
    std::uint64_t Unsigned(std::uint64_t max, const char* expected) {
        const auto& o = Next();
        if (o.type != msgpack::type::POSITIVE_INTEGER || o.via.u64 > max) {
            Fail(expected);
        }
        return o.via.u64;
    }
    std::int64_t Signed(std::int64_t min, std::int64_t max, const char* expected) {
        const auto& o = Next();
        std::int64_t v = 0;
        if (o.type == msgpack::type::POSITIVE_INTEGER) {
            // Compared while still unsigned, so a value above the int64 range cannot turn negative
            // in the cast below. For an int32 field 2147483648 stops here, while -2147483649 is
            // caught by the range check at the end.
            if (o.via.u64 > static_cast<std::uint64_t>(max)) {
                Fail(expected);
            }
            v = static_cast<std::int64_t>(o.via.u64);
        } else if (o.type == msgpack::type::NEGATIVE_INTEGER) {
            v = o.via.i64;
        } else {
            Fail(expected);
        }
        if (v < min || v > max) {
            Fail(expected);
        }
        return v;
    }
    // Reads an element as a self-describing value, handing on the current depth so that nesting
    // inside the value counts towards the same limit.
    Value Boxed() {
        try {
            return detail::ToValue(Next(), limits, depth);
        } catch (const DecodeError& e) {
            // The conversion sees one element only, so the message name and field number are added
            // here.
            throw DecodeError(fmt::format("{}: field {}: {}", what, index, e.what()));
        }
    }
    // Reads a boxed value and moves the T out of it; a value of another type is refused, not
    // converted.
    template <class T>
    T Typed(const char* expected) {
        Value v = Boxed();
        if (auto* t = v.Get<T>()) {
            return std::move(*t);
        }
        Fail(expected);
    }

    Decoder& operator()(bool& v) {
        const auto& o = Next();
        if (o.type != msgpack::type::BOOLEAN) {
            Fail("a bool");
        }
        v = o.via.boolean;
        return *this;
    }
    Decoder& operator()(std::uint8_t& v) {
        v = static_cast<std::uint8_t>(Unsigned(0xff, "a byte"));
        return *this;
    }
    Decoder& operator()(std::uint32_t& v) {
        v = static_cast<std::uint32_t>(Unsigned(0xffffffffu, "a 32-bit unsigned integer"));
        return *this;
    }
    Decoder& operator()(std::int32_t& v) {
        v = static_cast<std::int32_t>(Signed(std::numeric_limits<std::int32_t>::min(),
                                             std::numeric_limits<std::int32_t>::max(), "a 32-bit integer"));
        return *this;
    }
    Decoder& operator()(std::int64_t& v) {
        v = Signed(std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(),
                   "a 64-bit integer");
        return *this;
    }
    Decoder& operator()(std::string& v) {
        const auto& o = Next();
        if (o.type != msgpack::type::STR) {
            Fail("a string");
        }
        // Copies the characters out of the parsed tree, which is gone once Decode returns.
        v.assign(o.via.str.ptr, o.via.str.size);
        return *this;
    }
    Decoder& operator()(Bytes& v) {
        const auto& o = Next();
        if (o.type != msgpack::type::BIN) {
            Fail("binary");
        }
        v.assign(reinterpret_cast<const std::uint8_t*>(o.via.bin.ptr),
                 reinterpret_cast<const std::uint8_t*>(o.via.bin.ptr) + o.via.bin.size);
        return *this;
    }
    Decoder& operator()(PublicKey& v) {
        const auto& o = Next();
        // The size has to match before the copy below, which reads exactly v.size() bytes.
        if (o.type != msgpack::type::BIN || o.via.bin.size != v.size()) {
            Fail("a 32-byte key");
        }
        std::copy(o.via.bin.ptr, o.via.bin.ptr + v.size(), v.begin());
        return *this;
    }
    Decoder& operator()(std::optional<bool>& v) {
        const auto& o = Next();
        if (o.type == msgpack::type::NIL) {
            v.reset();
        } else if (o.type == msgpack::type::BOOLEAN) {
            v = o.via.boolean;
        } else {
            Fail("a bool or nil");
        }
        return *this;
    }
    // Takes whatever value type arrives; checking that it suits the field is left to the code that
    // uses the message.
    Decoder& operator()(Value& v) {
        v = Boxed();
        return *this;
    }
    Decoder& operator()(Table& v) {
        v = Typed<Table>("a table");
        return *this;
    }
    Decoder& operator()(ValueList& v) {
        v = Typed<ValueList>("a list");
        return *this;
    }
    Decoder& operator()(IntArray& v) {
        v = Typed<IntArray>("an int array");
        return *this;
    }
    Decoder& operator()(StringArray& v) {
        v = Typed<StringArray>("a string array");
        return *this;
    }
    Decoder& operator()(Vector3& v) {
        v = Typed<Vector3>("a vector");
        return *this;
    }
    Decoder& operator()(Quaternion& v) {
        v = Typed<Quaternion>("a rotation");
        return *this;
    }
    // As a non-template, this overload is preferred to the enumeration template below. It accepts
    // just the codes of Message's alternatives, where the template would only test an upper bound.
    Decoder& operator()(MessageType& v) {
        const auto code = Unsigned(0xff, "a message type");
        if (!IsKnownType(code)) {
            Fail("a known message type");
        }
        v = static_cast<MessageType>(code);
        return *this;
    }
    // E needs a MaxValue enumerator equal to its largest value. Everything from 0 up to it is
    // accepted, so the check is exact for enumerations numbered without gaps.
    template <class E>
    requires std::is_enum_v<E> Decoder& operator()(E& e) {
        e = static_cast<E>(Unsigned(static_cast<std::uint64_t>(E::MaxValue), "a known enumeration value"));
        return *this;
    }
    // Takes the next element as an array one level further down. The message itself is at depth 1,
    // so a record directly in it is at depth 2 and needs maxDepth of at least 2.
    const msgpack::object_array& NestedArray() {
        const auto& o = Next();
        if (o.type != msgpack::type::ARRAY) {
            Fail("an array");
        }
        if (depth + 1 > limits.maxDepth) {
            throw DecodeError(fmt::format("{}: nested deeper than {}", what, limits.maxDepth));
        }
        return o.via.array;
    }
    template <class R>
    requires kIsRecord<R>
    void ReadRecord(const msgpack::object_array& a, R& r) {
        // The record's array is counted by itself: index starts at 0, as a record has no type
        // code, and Finish checks the record's own size.
        Decoder inner{a, limits, depth + 1, what};
        Fields(inner, r);
        inner.Finish();
    }
    template <class R>
    requires kIsRecord<R> Decoder& operator()(R& r) {
        ReadRecord(NestedArray(), r);
        return *this;
    }
    template <class R>
    requires kIsRecord<R> Decoder& operator()(std::vector<R>& rs) {
        const auto& list = NestedArray();
        // Clearing first makes resize build each element anew, so nothing from earlier contents
        // survives.
        rs.clear();
        rs.resize(list.size);
        for (std::uint32_t i = 0; i < list.size; ++i) {
            const auto& o = list.ptr[i];
            if (o.type != msgpack::type::ARRAY) {
                // The index has not moved since the list was read, so the error names the list's
                // field and not the record's place in it.
                Fail("an array of records");
            }
            // The records lie two levels below this array: with the message at 1 the list is at 2
            // and each record at 3. ReadRecord adds a single level, so the loop builds its
            // decoders itself.
            if (depth + 2 > limits.maxDepth) {
                throw DecodeError(fmt::format("{}: nested deeper than {}", what, limits.maxDepth));
            }
            Decoder inner{o.via.array, limits, depth + 2, what};
            Fields(inner, rs[i]);
            inner.Finish();
        }
        return *this;
    }
};

// Walks the alternatives of Message at compile time, so a type added to the variant is recognised
// without a second list to maintain.
template <std::size_t I = 0>
bool IsKnownTypeAt(std::uint64_t code) {
    // The branch must be constexpr: one step past the last alternative, variant_alternative_t
    // would not compile.
    if constexpr (I == std::variant_size_v<Message>) {
        return false;
    } else {
        using T = std::variant_alternative_t<I, Message>;
        return static_cast<std::uint64_t>(T::kType) == code || IsKnownTypeAt<I + 1>(code);
    }
}

// Declared ahead of Decoder, whose MessageType overload calls it; defined here, after the template
// it starts.
bool IsKnownType(std::uint64_t code) {
    return IsKnownTypeAt(code);
}

// Tries the alternatives in order until one has this code, then fills and returns that type. Codes
// must be unique within Message, since the first match wins. Running off the end means the code is
// unknown, and throws.
template <std::size_t I = 0>
Message DecodeAs(std::uint64_t code, const msgpack::object_array& array, const CodecLimits& limits) {
    if constexpr (I == std::variant_size_v<Message>) {
        throw DecodeError(fmt::format("unknown message type {}", code));
    } else {
        using T = std::variant_alternative_t<I, Message>;
        if (static_cast<std::uint64_t>(T::kType) != code) {
            return DecodeAs<I + 1>(code, array, limits);
        }
        T message;
        Decoder decoder{array, limits, 1, MessageTypeName(T::kType)};
        // Starts past the type code, which Decode has already read. Finish then compares with the
        // full array size: a PlayerLeft must have 2 elements, the code and the actor.
        decoder.index = 1;  // the type code
        Fields(decoder, message);
        decoder.Finish();
        return message;
    }
}

}  // namespace

// DecodeAs puts this name at the front of its errors. The switch has no default, so a compiler
// that checks enumeration switches can point out a missing case.
const char* MessageTypeName(MessageType type) {
    switch (type) {
        case MessageType::Hello:
            return "Hello";
        case MessageType::Welcome:
            return "Welcome";
        case MessageType::Refused:
            return "Refused";
        case MessageType::Ping:
            return "Ping";
        case MessageType::Pong:
            return "Pong";
        case MessageType::Sealed:
            return "Sealed";
        case MessageType::StaffLogin:
            return "StaffLogin";
        case MessageType::StaffLoginResult:
            return "StaffLoginResult";
        case MessageType::JoinLobby:
            return "JoinLobby";
        case MessageType::LeaveLobby:
            return "LeaveLobby";
        case MessageType::LobbyJoined:
            return "LobbyJoined";
        case MessageType::LobbyLeft:
            return "LobbyLeft";
        case MessageType::RoomList:
            return "RoomList";
        case MessageType::GetStats:
            return "GetStats";
        case MessageType::Stats:
            return "Stats";
        case MessageType::CreateRoom:
            return "CreateRoom";
        case MessageType::JoinRoom:
            return "JoinRoom";
        case MessageType::JoinRandom:
            return "JoinRandom";
        case MessageType::LeaveRoom:
            return "LeaveRoom";
        case MessageType::RoomJoined:
            return "RoomJoined";
        case MessageType::OperationFailed:
            return "OperationFailed";
        case MessageType::RoomLeft:
            return "RoomLeft";
        case MessageType::Redirect:
            return "Redirect";
        case MessageType::Redeem:
            return "Redeem";
        case MessageType::RoomClosed:
            return "RoomClosed";
        case MessageType::PlayerJoined:
            return "PlayerJoined";
        case MessageType::PlayerLeft:
            return "PlayerLeft";
        case MessageType::MasterChanged:
            return "MasterChanged";
        case MessageType::SetMaster:
            return "SetMaster";
        case MessageType::SetPlayerProperties:
            return "SetPlayerProperties";
        case MessageType::PlayerPropertiesChanged:
            return "PlayerPropertiesChanged";
        case MessageType::SetRoomProperties:
            return "SetRoomProperties";
        case MessageType::RoomPropertiesChanged:
            return "RoomPropertiesChanged";
        case MessageType::RaiseEvent:
            return "RaiseEvent";
        case MessageType::CustomEvent:
            return "CustomEvent";
        case MessageType::SendRpc:
            return "SendRpc";
        case MessageType::Rpc:
            return "Rpc";
        case MessageType::Instantiate:
            return "Instantiate";
        case MessageType::Instantiated:
            return "Instantiated";
        case MessageType::Destroy:
            return "Destroy";
        case MessageType::Destroyed:
            return "Destroyed";
        case MessageType::SendStream:
            return "SendStream";
        case MessageType::Stream:
            return "Stream";
        case MessageType::ChatJoin:
            return "ChatJoin";
        case MessageType::ChatLeave:
            return "ChatLeave";
        case MessageType::ChatSend:
            return "ChatSend";
        case MessageType::ChatLine:
            return "ChatLine";
    }
    // Reached by a number cast to MessageType that matches no enumerator.
    return "unknown";
}

// Readable text for a cause. Like the other name functions it returns a string literal, which
// needs no freeing and stays valid for the whole run.
const char* RefusalCauseName(RefusalCause cause) {
    switch (cause) {
        case RefusalCause::None:
            return "none";
        case RefusalCause::ProtocolVersion:
            return "protocol version mismatch";
        case RefusalCause::AppId:
            return "invalid application id";
        case RefusalCause::GameVersion:
            return "game version not accepted";
        case RefusalCause::Malformed:
            return "malformed message";
        case RefusalCause::ServerFull:
            return "server full";
        case RefusalCause::NotWelcome:
            return "no handshake";
        case RefusalCause::ShuttingDown:
            return "server shutting down";
        case RefusalCause::TooMuchTraffic:
            return "too much traffic";
    }
    return "unknown";
}

// The text describes the code and is not its identifier: NameTaken gives "room name taken".
// Compare codes, not these strings.
const char* ErrorCodeName(ErrorCode code) {
    switch (code) {
        case ErrorCode::None:
            return "none";
        case ErrorCode::NameTaken:
            return "room name taken";
        case ErrorCode::RoomNotFound:
            return "room not found";
        case ErrorCode::RoomFull:
            return "room full";
        case ErrorCode::RoomClosed:
            return "room closed";
        case ErrorCode::NoMatchFound:
            return "no match found";
        case ErrorCode::WrongPassword:
            return "wrong room password";
        case ErrorCode::AlreadyInRoom:
            return "already in a room";
        case ErrorCode::NotInRoom:
            return "not in a room";
        case ErrorCode::NotAllowed:
            return "not allowed";
        case ErrorCode::InvalidRequest:
            return "invalid request";
        case ErrorCode::MustBeSealed:
            return "secret sent unsealed";
        case ErrorCode::LoginFailed:
            return "login failed";
    }
    return "unknown";
}

// Unlike the two functions above, this one returns the enumerator's own spelling.
const char* RpcTargetName(RpcTarget target) {
    switch (target) {
        case RpcTarget::All:
            return "All";
        case RpcTarget::Others:
            return "Others";
        case RpcTarget::MasterClient:
            return "MasterClient";
        case RpcTarget::Player:
            return "Player";
        case RpcTarget::AllBuffered:
            return "AllBuffered";
        case RpcTarget::OthersBuffered:
            return "OthersBuffered";
        case RpcTarget::AllViaServer:
            return "AllViaServer";
        case RpcTarget::AllBufferedViaServer:
            return "AllBufferedViaServer";
    }
    return "Unknown";
}

// A new buffered target has to be added here by hand; otherwise it counts as unbuffered.
bool IsBuffered(RpcTarget target) {
    return target == RpcTarget::AllBuffered || target == RpcTarget::OthersBuffered ||
           target == RpcTarget::AllBufferedViaServer;
}

// Reads the constant of the held alternative; decay_t strips const and reference from the
// visitor's parameter so that kType can be named.
MessageType TypeOf(const Message& message) {
    return std::visit([](const auto& m) { return std::decay_t<decltype(m)>::kType; }, message);
}

Bytes Encode(const Message& message) {
    detail::ByteSink sink;
    detail::Packer packer(sink);
    std::visit(
        [&](const auto& m) {
            // One more than the fields, for the type code: ChatSend has two fields and gets an
            // array of 3. The header must match what follows exactly, or the reader would misplace
            // the elements.
            packer.pack_array(FieldCount(m) + 1);
            packer.pack_uint8(static_cast<std::uint8_t>(std::decay_t<decltype(m)>::kType));
            Encoder encoder{sink};
            // The cast only satisfies the signature of Fields; Encoder reads the message and
            // leaves it unchanged.
            Fields(encoder, const_cast<std::decay_t<decltype(m)>&>(m));
        },
        message);
    // A member of a local is not moved implicitly on return, so without std::move the buffer would
    // be copied.
    return std::move(sink.bytes);
}

// Checks the outer shape and the code's type, then leaves the fields to DecodeAs. The handle owns
// the parsed tree and has to stay alive until that call is done.
Message Decode(std::span<const std::uint8_t> bytes, const CodecLimits& limits) {
    const auto handle = detail::Parse(bytes, limits);
    const auto& root = handle.get();
    // The size test also guards the access to element 0 below.
    if (root.type != msgpack::type::ARRAY || root.via.array.size == 0) {
        throw DecodeError("message is not a typed array");
    }
    const auto& code = root.via.array.ptr[0];
    if (code.type != msgpack::type::POSITIVE_INTEGER) {
        throw DecodeError("message type is not a number");
    }
    return DecodeAs(code.via.u64, root.via.array, limits);
}

// Finds the code without parsing the message or checking its fields. It returns 0 when no code can
// be read, and a nonzero result need not be a known type, nor does it mean that Decode will
// succeed.
std::uint64_t PeekTypeCode(std::span<const std::uint8_t> bytes) {
    // The message array's header: fixarray, array 16 or array 32.
    std::size_t at = 0;
    if (bytes.empty()) {
        return 0;
    }
    const std::uint8_t head = bytes[0];
    // The low four bits hold the element count. 0x90, an empty array, is left out because it has
    // no room for a type code.
    if (head >= 0x91 && head <= 0x9f) {
        at = 1;
    } else if (head == 0xdc) {
        // The marker and a 2-byte count come before the first element; array 32 has a 4-byte
        // count, hence 5. The count itself is skipped.
        at = 3;
    } else if (head == 0xdd) {
        at = 5;
    } else {
        return 0;
    }
    // The data ends with the array header, so there is no first element to look at.
    if (bytes.size() <= at) {
        return 0;
    }
    const std::uint8_t code = bytes[at];
    // Values up to 127 are stored in the marker byte itself, which is how Encode writes small
    // codes.
    if (code <= 0x7f) {
        return code;
    }
    // uint 8, 16, 32 and 64: big-endian after the marker.
    std::size_t width = 0;
    switch (code) {
        case 0xcc:
            width = 1;
            break;
        case 0xcd:
            width = 2;
            break;
        case 0xce:
            width = 4;
            break;
        case 0xcf:
            width = 8;
            break;
        // Other first elements, such as strings or negative numbers, are no type code.
        default:
            return 0;
    }
    // The marker at position at and all width bytes after it must be present before the loop reads
    // them.
    if (bytes.size() < at + 1 + width) {
        return 0;
    }
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        // Appends one byte at the low end. The bytes cd 01 2c give 1 and then 1 * 256 + 44 = 300.
        // At most 8 bytes are read, so a uint64 holds the result.
        value = (value << 8) | bytes[at + 1 + i];
    }
    return value;
}

}  // namespace sky::wire
