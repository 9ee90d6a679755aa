#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine/MathTypes.h"

namespace sky {

class RelayValue;

// A table of boxed values: player and room properties, event contents, tables inside values.
using RelayTable = std::map<std::string, RelayValue, std::less<>>;

// A reference to a player of the room by actor number; it travels as the number only.
struct RelayPlayerRef {
    int actorNumber = 0;
    bool operator==(const RelayPlayerRef&) const = default;
};

// One boxed value of the types the networking service carries: 32-bit int, 32-bit float, bool,
// string, byte, vector (3 floats), rotation (4 floats), int and string arrays, tables and player
// references. Reads of another type than the stored one give the reader's fallback, as a missing
// value does.
class RelayValue {
public:
    enum class Type {
        None,
        Int,
        Float,
        Bool,
        String,
        Byte,
        Vector,
        Rotation,
        IntArray,
        StringArray,
        Table,
        Player
    };

    RelayValue() = default;
    RelayValue(std::int32_t v) : m_value(v) {}
    RelayValue(float v) : m_value(v) {}
    RelayValue(double v) : m_value(static_cast<float>(v)) {}
    RelayValue(bool v) : m_value(v) {}
    RelayValue(std::string v) : m_value(std::move(v)) {}
    RelayValue(std::string_view v) : m_value(std::string(v)) {}
    RelayValue(const char* v) : m_value(std::string(v)) {}
    RelayValue(std::uint8_t v) : m_value(v) {}
    RelayValue(const Vector3& v) : m_value(v) {}
    RelayValue(const Quaternion& v) : m_value(v) {}
    RelayValue(std::vector<std::int32_t> v) : m_value(std::move(v)) {}
    RelayValue(std::vector<std::string> v) : m_value(std::move(v)) {}
    RelayValue(RelayTable v) : m_value(std::make_shared<const RelayTable>(std::move(v))) {}
    RelayValue(RelayPlayerRef v) : m_value(v) {}

    Type type() const { return static_cast<Type>(m_value.index()); }
    bool isNone() const { return type() == Type::None; }

    std::int32_t AsInt(std::int32_t fallback = 0) const;
    // Ints read as floats too: a whole number written from a literal stays usable as a float.
    float AsFloat(float fallback = 0.0f) const;
    bool AsBool(bool fallback = false) const;
    std::string AsString(std::string fallback = {}) const;
    std::uint8_t AsByte(std::uint8_t fallback = 0) const;
    Vector3 AsVector(const Vector3& fallback = Vector3(0.0f)) const;
    Quaternion AsRotation(const Quaternion& fallback = Quaternion(1.0f, 0.0f, 0.0f, 0.0f)) const;
    std::vector<std::int32_t> AsIntArray() const;
    std::vector<std::string> AsStringArray() const;
    // Empty when the value is not a table.
    const RelayTable& AsTable() const;
    RelayPlayerRef AsPlayer() const;

    template <class T>
    bool Is() const {
        return std::holds_alternative<T>(m_value);
    }

    bool operator==(const RelayValue& other) const;

    // Short text for logs and diagnostics.
    std::string ToString() const;

private:
    std::variant<std::monostate, std::int32_t, float, bool, std::string, std::uint8_t, Vector3, Quaternion,
                 std::vector<std::int32_t>, std::vector<std::string>, std::shared_ptr<const RelayTable>,
                 RelayPlayerRef>
        m_value;
};

const char* RelayValueTypeName(RelayValue::Type type);

// The value under `key`, or null when absent.
const RelayValue* FindValue(const RelayTable& table, std::string_view key);

// Conversions used by remote calls and streams to bind boxed values to typed parameters.
template <class T>
T FromRelayValue(const RelayValue& value);

template <>
inline RelayValue FromRelayValue<RelayValue>(const RelayValue& value) {
    return value;
}
template <>
inline std::int32_t FromRelayValue<std::int32_t>(const RelayValue& value) {
    return value.AsInt();
}
template <>
inline float FromRelayValue<float>(const RelayValue& value) {
    return value.AsFloat();
}
template <>
inline bool FromRelayValue<bool>(const RelayValue& value) {
    return value.AsBool();
}
template <>
inline std::string FromRelayValue<std::string>(const RelayValue& value) {
    return value.AsString();
}
template <>
inline std::uint8_t FromRelayValue<std::uint8_t>(const RelayValue& value) {
    return value.AsByte();
}
template <>
inline Vector3 FromRelayValue<Vector3>(const RelayValue& value) {
    return value.AsVector();
}
template <>
inline Quaternion FromRelayValue<Quaternion>(const RelayValue& value) {
    return value.AsRotation();
}
template <>
inline std::vector<std::int32_t> FromRelayValue<std::vector<std::int32_t>>(const RelayValue& value) {
    return value.AsIntArray();
}
template <>
inline std::vector<std::string> FromRelayValue<std::vector<std::string>>(const RelayValue& value) {
    return value.AsStringArray();
}
template <>
inline RelayTable FromRelayValue<RelayTable>(const RelayValue& value) {
    return value.AsTable();
}
template <>
inline RelayPlayerRef FromRelayValue<RelayPlayerRef>(const RelayValue& value) {
    return value.AsPlayer();
}

}  // namespace sky
