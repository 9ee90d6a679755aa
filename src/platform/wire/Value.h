#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/MathTypes.h"

namespace sky::wire {

class Value;

// A reference to a player of the current room by actor number.
struct PlayerRef {
    std::int32_t actor = 0;
    bool operator==(const PlayerRef&) const = default;
};

using IntArray = std::vector<std::int32_t>;
using StringArray = std::vector<std::string>;
using ValueList = std::vector<Value>;

// A table of boxed values under string keys, kept sorted by key so equal tables encode to equal bytes.
class Table {
public:
    using Entry = std::pair<std::string, Value>;

    Table() = default;
    Table(std::initializer_list<Entry> entries);

    const Value* Find(std::string_view key) const;
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    // Sets or replaces the value under `key`.
    void Set(std::string key, Value value);
    bool Erase(std::string_view key);
    // Applies a change table: each key takes the new value; a null value removes the key.
    void Merge(const Table& changes);
    // Defined after Value, which they need complete.
    void Clear();
    std::size_t size() const;
    bool empty() const;
    const std::vector<Entry>& entries() const { return m_entries; }
    std::vector<Entry>::const_iterator begin() const;
    std::vector<Entry>::const_iterator end() const;

    bool operator==(const Table& other) const;

private:
    std::vector<Entry> m_entries;
};

// Scoped enumerators are always named with their enum, so IntArray and StringArray here never hide the
// array types of the same names.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
enum class ValueKind : std::uint8_t {
    Null,
    Bool,
    Byte,
    Int,
    Float,
    String,
    Vector,
    Rotation,
    IntArray,
    StringArray,
    Table,
    List,
    Player,
};
#pragma GCC diagnostic pop

const char* ValueKindName(ValueKind kind);

// One boxed value as it crosses the network: properties, event content, call arguments, stream values.
class Value {
public:
    using Storage = std::variant<std::monostate, bool, std::uint8_t, std::int32_t, float, std::string,
                                 Vector3, Quaternion, IntArray, StringArray, Table, ValueList, PlayerRef>;

    Value() = default;
    Value(bool v) : m_v(v) {}
    Value(std::uint8_t v) : m_v(v) {}
    Value(std::int32_t v) : m_v(v) {}
    Value(float v) : m_v(v) {}
    // The wire carries 32-bit floats; a double literal narrows.
    Value(double v) : m_v(static_cast<float>(v)) {}
    Value(const char* v) : m_v(std::string(v)) {}
    Value(std::string v) : m_v(std::move(v)) {}
    Value(std::string_view v) : m_v(std::string(v)) {}
    Value(Vector3 v) : m_v(v) {}
    Value(Quaternion v) : m_v(v) {}
    Value(IntArray v) : m_v(std::move(v)) {}
    Value(StringArray v) : m_v(std::move(v)) {}
    Value(Table v) : m_v(std::move(v)) {}
    Value(ValueList v) : m_v(std::move(v)) {}
    Value(PlayerRef v) : m_v(v) {}

    ValueKind kind() const { return static_cast<ValueKind>(m_v.index()); }
    bool isNull() const { return kind() == ValueKind::Null; }

    // The held value when it has exactly type T, otherwise null.
    template <class T>
    const T* Get() const {
        return std::get_if<T>(&m_v);
    }
    template <class T>
    T* Get() {
        return std::get_if<T>(&m_v);
    }
    template <class T>
    bool Is() const {
        return std::holds_alternative<T>(m_v);
    }

    // Lenient reads with a default, as the game reads properties: a number of another width converts;
    // anything else yields the default.
    std::int32_t AsInt(std::int32_t fallback = 0) const;
    float AsFloat(float fallback = 0.0f) const;
    bool AsBool(bool fallback = false) const;
    std::string AsString(std::string fallback = {}) const;
    // Exact-type reads with a default.
    std::uint8_t AsByte(std::uint8_t fallback = 0) const;
    Vector3 AsVector(const Vector3& fallback = Vector3(0.0f)) const;
    Quaternion AsRotation(const Quaternion& fallback = Quaternion(1.0f, 0.0f, 0.0f, 0.0f)) const;
    // Empty when the value holds something else.
    const IntArray& AsIntArray() const;
    const StringArray& AsStringArray() const;
    const Table& AsTable() const;
    const ValueList& AsList() const;
    PlayerRef AsPlayer() const;

    const Storage& storage() const { return m_v; }

    bool operator==(const Value& other) const { return m_v == other.m_v; }

    // A readable one-line form for logs and the operator's tools.
    std::string ToString() const;

private:
    Storage m_v;
};

// Binds a boxed value to a typed parameter of a remote call or a stream read, leniently as the As
// reads do.
template <class T>
T ValueAs(const Value& value) {
    if constexpr (std::is_same_v<T, Value>) {
        return value;
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        return value.AsInt();
    } else if constexpr (std::is_same_v<T, float>) {
        return value.AsFloat();
    } else if constexpr (std::is_same_v<T, bool>) {
        return value.AsBool();
    } else if constexpr (std::is_same_v<T, std::string>) {
        return value.AsString();
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
        return value.AsByte();
    } else if constexpr (std::is_same_v<T, Vector3>) {
        return value.AsVector();
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        return value.AsRotation();
    } else if constexpr (std::is_same_v<T, IntArray>) {
        return value.AsIntArray();
    } else if constexpr (std::is_same_v<T, StringArray>) {
        return value.AsStringArray();
    } else if constexpr (std::is_same_v<T, Table>) {
        return value.AsTable();
    } else if constexpr (std::is_same_v<T, ValueList>) {
        return value.AsList();
    } else {
        static_assert(std::is_same_v<T, PlayerRef>, "the wire boxes no value of this type");
        return value.AsPlayer();
    }
}

inline void Table::Clear() {
    m_entries.clear();
}
inline std::size_t Table::size() const {
    return m_entries.size();
}
inline bool Table::empty() const {
    return m_entries.empty();
}
inline std::vector<Table::Entry>::const_iterator Table::begin() const {
    return m_entries.begin();
}
inline std::vector<Table::Entry>::const_iterator Table::end() const {
    return m_entries.end();
}

}  // namespace sky::wire
