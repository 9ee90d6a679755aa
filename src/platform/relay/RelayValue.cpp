/*
 * Reads, compares and prints a boxed value held in a variant. The As methods ask the variant for
 * the wanted type and give a fallback or an empty result when it holds another, so a mismatch does
 * not throw. type() is the variant's index cast to the enum, so the order of Type must match the
 * order of the variant's alternatives. Reads return copies, except AsTable, which returns a
 * reference.
 */
#include "platform/relay/RelayValue.h"

#include <fmt/format.h>

namespace sky {

// A stored byte widens, so byte 200 reads as 200. Floats and bools are not converted and give the
// fallback.
std::int32_t RelayValue::AsInt(std::int32_t fallback) const {
    if (const auto* v = std::get_if<std::int32_t>(&m_value)) {
        return *v;
    }
    if (const auto* b = std::get_if<std::uint8_t>(&m_value)) {
        return *b;
    }
    return fallback;
}

// Ints beyond 16777216 in magnitude may round: 16777217 reads as 16777216. A byte gives the
// fallback here, unlike in AsInt.
float RelayValue::AsFloat(float fallback) const {
    if (const auto* v = std::get_if<float>(&m_value)) {
        return *v;
    }
    if (const auto* i = std::get_if<std::int32_t>(&m_value)) {
        return static_cast<float>(*i);
    }
    return fallback;
}

// Only a stored bool counts; an int 1 gives the fallback.
bool RelayValue::AsBool(bool fallback) const {
    const auto* v = std::get_if<bool>(&m_value);
    return v != nullptr ? *v : fallback;
}

std::string RelayValue::AsString(std::string fallback) const {
    const auto* v = std::get_if<std::string>(&m_value);
    return v != nullptr ? *v : fallback;
}

// Ints are not narrowed, even when they would fit: a stored int 5 gives the fallback.
std::uint8_t RelayValue::AsByte(std::uint8_t fallback) const {
    const auto* v = std::get_if<std::uint8_t>(&m_value);
    return v != nullptr ? *v : fallback;
}

Vector3 RelayValue::AsVector(const Vector3& fallback) const {
    const auto* v = std::get_if<Vector3>(&m_value);
    return v != nullptr ? *v : fallback;
}

Quaternion RelayValue::AsRotation(const Quaternion& fallback) const {
    const auto* v = std::get_if<Quaternion>(&m_value);
    return v != nullptr ? *v : fallback;
}

// A stored empty array and a value of another type look the same to the caller; type() tells them
// apart.
std::vector<std::int32_t> RelayValue::AsIntArray() const {
    const auto* v = std::get_if<std::vector<std::int32_t>>(&m_value);
    return v != nullptr ? *v : std::vector<std::int32_t>{};
}

std::vector<std::string> RelayValue::AsStringArray() const {
    const auto* v = std::get_if<std::vector<std::string>>(&m_value);
    return v != nullptr ? *v : std::vector<std::string>{};
}

// The static empty table gives the reference something to point to when no table is stored. A
// reference to a stored table lasts only while some value still shares that table, so do not keep
// one taken from a temporary.
const RelayTable& RelayValue::AsTable() const {
    static const RelayTable empty;
    const auto* v = std::get_if<std::shared_ptr<const RelayTable>>(&m_value);
    // The second test covers a null pointer, which a moved-from table value can hold.
    return v != nullptr && *v ? **v : empty;
}

RelayPlayerRef RelayValue::AsPlayer() const {
    const auto* v = std::get_if<RelayPlayerRef>(&m_value);
    return v != nullptr ? *v : RelayPlayerRef{};
}

// Values of different types are never equal: int 1 and float 1.0 differ, although AsFloat gives 1
// for both.
bool RelayValue::operator==(const RelayValue& other) const {
    if (m_value.index() != other.m_value.index()) {
        return false;
    }
    // Tables sit behind shared pointers, and comparing the variants would compare addresses.
    // Comparing contents makes two separately built tables with the same entries equal, and nested
    // tables come back through this operator.
    if (type() == Type::Table) {
        return AsTable() == other.AsTable();
    }
    return m_value == other.m_value;
}

// Strings are quoted but not escaped, and arrays and tables show only their size, so the text
// cannot be read back into a value.
std::string RelayValue::ToString() const {
    switch (type()) {
        case Type::None:
            return "null";
        case Type::Int:
            return std::to_string(AsInt());
        case Type::Float:
            return fmt::format("{}", AsFloat());
        case Type::Bool:
            return AsBool() ? "true" : "false";
        case Type::String:
            return "\"" + AsString() + "\"";
        case Type::Byte:
            return fmt::format("(byte){}", AsByte());
        case Type::Vector: {
            const Vector3 v = AsVector();
            return fmt::format("({}, {}, {})", v.x, v.y, v.z);
        }
        case Type::Rotation: {
            const Quaternion q = AsRotation();
            // The scalar part w is printed last, although the Quaternion constructor takes it
            // first.
            return fmt::format("({}, {}, {}, {})", q.x, q.y, q.z, q.w);
        }
        case Type::IntArray:
            return fmt::format("int[{}]", AsIntArray().size());
        case Type::StringArray:
            return fmt::format("string[{}]", AsStringArray().size());
        case Type::Table:
            return fmt::format("table[{}]", AsTable().size());
        case Type::Player:
            return fmt::format("player #{}", AsPlayer().actorNumber);
    }
    return "?";
}

// Names the type alone and differs from ToString in places: an empty value is "none" here and
// "null" there.
const char* RelayValueTypeName(RelayValue::Type type) {
    switch (type) {
        case RelayValue::Type::None:
            return "none";
        case RelayValue::Type::Int:
            return "int";
        case RelayValue::Type::Float:
            return "float";
        case RelayValue::Type::Bool:
            return "bool";
        case RelayValue::Type::String:
            return "string";
        case RelayValue::Type::Byte:
            return "byte";
        case RelayValue::Type::Vector:
            return "vector";
        case RelayValue::Type::Rotation:
            return "rotation";
        case RelayValue::Type::IntArray:
            return "int[]";
        case RelayValue::Type::StringArray:
            return "string[]";
        case RelayValue::Type::Table:
            return "table";
        case RelayValue::Type::Player:
            return "player";
    }
    return "?";
}

// The table's std::less<> comparator lets a string_view be looked up without building a string.
// The result points into the table and is valid until that entry is erased or the table is
// destroyed.
const RelayValue* FindValue(const RelayTable& table, std::string_view key) {
    const auto it = table.find(key);
    return it == table.end() ? nullptr : &it->second;
}

}  // namespace sky
