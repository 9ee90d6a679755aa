/*
 * Implements a table kept sorted by key and the reads of a boxed value. Table lookups and changes
 * share one binary search, which works only while the entries stay in ascending order with no key
 * twice; Set keeps that order, and the constructor and Merge rely on it. The As reads test which
 * type the variant holds and fall back instead of failing, while ToString visits the same variant
 * and recurses into nested tables and lists.
 */
#include "platform/wire/Value.h"

#include <algorithm>

#include <fmt/format.h>

namespace sky::wire {

namespace {

// Gives the first entry whose key is not less than `key`, which is the match or the place to
// insert it. It may be the end or a different key, so callers check both before using it.
std::vector<Table::Entry>::const_iterator LowerBound(const std::vector<Table::Entry>& entries,
                                                     std::string_view key) {
    return std::lower_bound(entries.begin(), entries.end(), key,
                            [](const Table::Entry& e, std::string_view k) { return e.first < k; });
}

}  // namespace

Table::Table(std::initializer_list<Entry> entries) {
    // Going through Set sorts the entries and lets the last duplicate win: {b: 1}, {a: 2}, {b: 3}
    // becomes a: 2, b: 3.
    for (const auto& e : entries) {
        Set(e.first, e.second);
    }
}

// The pointer leads into the entry vector, so a later Set, Erase or Merge on this table may
// invalidate it.
const Value* Table::Find(std::string_view key) const {
    const auto it = LowerBound(m_entries, key);
    if (it == m_entries.end() || it->first != key) {
        return nullptr;
    }
    return &it->second;
}

void Table::Set(std::string key, Value value) {
    const auto at = LowerBound(m_entries, key);
    // The search yields a const iterator; its index gives write access to the same entry. With
    // keys a and c, setting b finds c at index 1 and inserts before it.
    const auto index = static_cast<std::size_t>(at - m_entries.begin());
    if (at != m_entries.end() && at->first == key) {
        m_entries[index].second = std::move(value);
        return;
    }
    m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(index),
                     Entry{std::move(key), std::move(value)});
}

bool Table::Erase(std::string_view key) {
    const auto at = LowerBound(m_entries, key);
    if (at == m_entries.end() || at->first != key) {
        return false;
    }
    m_entries.erase(at);
    return true;
}

// The merge is shallow: a nested table replaces the old one whole. Merging {b: null, c: 3} into
// {a: 1, b: 2} leaves {a: 1, c: 3}. `changes` must not be this table, because erasing would
// disturb the loop.
void Table::Merge(const Table& changes) {
    for (const auto& [key, value] : changes) {
        if (value.isNull()) {
            // A null for a key that is not present changes nothing; Erase just returns false.
            Erase(key);
        } else {
            Set(key, value);
        }
    }
}

bool Table::operator==(const Table& other) const {
    // Insertion order plays no part, since both sides are sorted. Kinds must match too: a Byte 1
    // differs from an Int 1.
    return m_entries == other.m_entries;
}

const char* ValueKindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::Null:
            return "null";
        case ValueKind::Bool:
            return "bool";
        case ValueKind::Byte:
            return "byte";
        case ValueKind::Int:
            return "int";
        case ValueKind::Float:
            return "float";
        case ValueKind::String:
            return "string";
        case ValueKind::Vector:
            return "vector";
        case ValueKind::Rotation:
            return "rotation";
        case ValueKind::IntArray:
            return "int array";
        case ValueKind::StringArray:
            return "string array";
        case ValueKind::Table:
            return "table";
        case ValueKind::List:
            return "list";
        case ValueKind::Player:
            return "player";
    }
    // Reached only by a number cast to ValueKind that names no enumerator.
    return "?";
}

std::int32_t Value::AsInt(std::int32_t fallback) const {
    if (const auto* v = Get<std::int32_t>()) {
        return *v;
    }
    // A byte always fits, 0 to 255. A float is not truncated but gives the fallback.
    if (const auto* v = Get<std::uint8_t>()) {
        return *v;
    }
    return fallback;
}

float Value::AsFloat(float fallback) const {
    if (const auto* v = Get<float>()) {
        return *v;
    }
    if (const auto* v = Get<std::int32_t>()) {
        // A float holds integers exactly only up to 16777216; 16777217 comes back as 16777216.
        return static_cast<float>(*v);
    }
    if (const auto* v = Get<std::uint8_t>()) {
        return static_cast<float>(*v);
    }
    return fallback;
}

bool Value::AsBool(bool fallback) const {
    if (const auto* v = Get<bool>()) {
        return *v;
    }
    return fallback;
}

std::string Value::AsString(std::string fallback) const {
    if (const auto* v = Get<std::string>()) {
        return *v;
    }
    return fallback;
}

// An Int gives the fallback even when its number would fit a byte.
std::uint8_t Value::AsByte(std::uint8_t fallback) const {
    const auto* v = Get<std::uint8_t>();
    return v != nullptr ? *v : fallback;
}

Vector3 Value::AsVector(const Vector3& fallback) const {
    const auto* v = Get<Vector3>();
    return v != nullptr ? *v : fallback;
}

Quaternion Value::AsRotation(const Quaternion& fallback) const {
    const auto* v = Get<Quaternion>();
    return v != nullptr ? *v : fallback;
}

const IntArray& Value::AsIntArray() const {
    // Static, so the returned reference outlives the call. When the type matches, the reference
    // points into this value and lasts only as long as the value keeps that array.
    static const IntArray empty;
    const auto* v = Get<IntArray>();
    return v != nullptr ? *v : empty;
}

const StringArray& Value::AsStringArray() const {
    static const StringArray empty;
    const auto* v = Get<StringArray>();
    return v != nullptr ? *v : empty;
}

const Table& Value::AsTable() const {
    static const Table empty;
    const auto* v = Get<Table>();
    return v != nullptr ? *v : empty;
}

const ValueList& Value::AsList() const {
    static const ValueList empty;
    const auto* v = Get<ValueList>();
    return v != nullptr ? *v : empty;
}

PlayerRef Value::AsPlayer() const {
    const auto* v = Get<PlayerRef>();
    // Any other kind reads as actor 0.
    return v != nullptr ? *v : PlayerRef{};
}

std::string Value::ToString() const {
    struct Printer {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool v) const { return v ? "true" : "false"; }
        // The suffixes keep number kinds apart: Byte 7 prints as 7b, Int 7 as 7 and Float 1.5 as
        // 1.5f.
        std::string operator()(std::uint8_t v) const { return fmt::format("{}b", v); }
        std::string operator()(std::int32_t v) const { return fmt::format("{}", v); }
        std::string operator()(float v) const { return fmt::format("{}f", v); }
        // Quotes inside the text are not escaped, so the output is for reading, not for parsing
        // back.
        std::string operator()(const std::string& v) const { return fmt::format("\"{}\"", v); }
        std::string operator()(const Vector3& v) const { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }
        std::string operator()(const Quaternion& q) const {
            return fmt::format("({}, {}, {}, {})", q.x, q.y, q.z, q.w);
        }
        std::string operator()(const IntArray& v) const { return fmt::format("[{}]", fmt::join(v, ", ")); }
        std::string operator()(const StringArray& v) const {
            std::string out = "[";
            for (std::size_t i = 0; i < v.size(); ++i) {
                out += (i ? ", \"" : "\"") + v[i] + "\"";
            }
            return out + "]";
        }
        std::string operator()(const Table& t) const {
            std::string out = "{";
            bool first = true;
            for (const auto& [k, v] : t) {
                // Keys print unquoted in sorted order, as in {a: 1, b: "x"}.
                out += (first ? "" : ", ") + k + ": " + v.ToString();
                first = false;
            }
            return out + "}";
        }
        std::string operator()(const ValueList& l) const {
            std::string out = "[";
            for (std::size_t i = 0; i < l.size(); ++i) {
                out += (i ? ", " : "") + l[i].ToString();
            }
            return out + "]";
        }
        std::string operator()(const PlayerRef& p) const { return fmt::format("#{}", p.actor); }
    };
    return std::visit(Printer{}, m_v);
}

}  // namespace sky::wire
