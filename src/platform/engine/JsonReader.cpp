/*
 * Reads typed values out of parsed JSON and reports a misfit as a DataError naming the file and
 * the path of the value. A reader points at one json value, and Object, Array and Elements make
 * child readers with longer paths, so the document must outlive them all. Lookups by key go
 * through Find, which records the keys asked for; RejectUnknownKeys compares that record with the
 * keys present and so must run after the reads. For a missing key the Read methods return false
 * and leave the output unchanged, while a value of the wrong kind throws.
 */
#include "platform/engine/JsonReader.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <fstream>

#include <fmt/format.h>

namespace sky {

using nlohmann::json;

json JsonReader::ParseFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        throw DataError(file.string(), {}, "cannot be read");
    }
    try {
        return json::parse(in);
    } catch (const json::parse_error& e) {
        throw DataError(file.string(), {}, fmt::format("is not valid JSON: {}", e.what()));
    }
}

JsonReader::JsonReader(const json& value, std::string file, std::string path)
    : m_value(&value), m_file(std::move(file)), m_path(std::move(path)) {}

std::string JsonReader::KeyPath(const std::string_view key) const {
    // At the root the key stands alone; below it, path units[2] and key name give units[2].name.
    return m_path.empty() ? std::string(key) : fmt::format("{}.{}", m_path, key);
}

void JsonReader::Fail(const std::string_view reason) const {
    throw DataError(m_file, m_path, std::string(reason));
}

void JsonReader::Fail(const std::string_view key, const std::string_view reason) const {
    throw DataError(m_file, KeyPath(key), std::string(reason));
}

void JsonReader::RequireObject() const {
    if (!m_value->is_object()) {
        Fail("must be an object");
    }
}

void JsonReader::RequireArray() const {
    if (!m_value->is_array()) {
        Fail("must be an array");
    }
}

bool JsonReader::Has(const std::string_view key) {
    return Find(key) != nullptr;
}

const json* JsonReader::Find(const std::string_view key) {
    // A value that is not an object looks like one with no keys, so callers that need the clearer
    // error call RequireObject first.
    if (!m_value->is_object()) {
        return nullptr;
    }
    // Recorded before the lookup, so a key that is absent, or only tested with Has, counts as
    // known too.
    m_seen.emplace(key);
    const auto it = m_value->find(key);
    return it == m_value->end() ? nullptr : &*it;
}

const json& JsonReader::Require(const std::string_view key) {
    const json* const value = Find(key);
    if (value == nullptr) {
        Fail(key, "is missing");
    }
    return *value;
}

bool JsonReader::Read(const std::string_view key, int& out) {
    const json* const value = Find(key);
    if (value == nullptr) {
        return false;
    }
    // The parser stores whole numbers without a minus sign as unsigned and negative ones as
    // signed, hence the two tests. 3000000000 is above INT_MAX and fails both, as does 2.0, which
    // is stored as floating point.
    if (value->is_number_unsigned() && value->get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX)) {
        out = static_cast<int>(value->get<std::uint64_t>());
        return true;
    }
    if (value->is_number_integer() && !value->is_number_unsigned()) {
        const auto number = value->get<std::int64_t>();
        if (number >= INT_MIN && number <= INT_MAX) {
            out = static_cast<int>(number);
            return true;
        }
    }
    Fail(key, "must be a whole number within the int range");
}

bool JsonReader::Read(const std::string_view key, float& out) {
    const json* const value = Find(key);
    if (value == nullptr) {
        return false;
    }
    // Checked as a double, before narrowing: 1e39 fits a double but is above FLT_MAX, about
    // 3.4e38.
    if (!value->is_number() || std::fabs(value->get<double>()) > FLT_MAX) {
        Fail(key, "must be a number within the float range");
    }
    out = value->get<float>();
    return true;
}

bool JsonReader::Read(const std::string_view key, double& out) {
    const json* const value = Find(key);
    if (value == nullptr) {
        return false;
    }
    if (!value->is_number()) {
        Fail(key, "must be a number");
    }
    if (!std::isfinite(value->get<double>())) {
        Fail(key, "must be finite");
    }
    out = value->get<double>();
    return true;
}

bool JsonReader::Read(const std::string_view key, bool& out) {
    const json* const value = Find(key);
    if (value == nullptr) {
        return false;
    }
    if (!value->is_boolean()) {
        Fail(key, "must be true or false");
    }
    out = value->get<bool>();
    return true;
}

bool JsonReader::Read(const std::string_view key, std::string& out) {
    const json* const value = Find(key);
    if (value == nullptr) {
        return false;
    }
    if (!value->is_string()) {
        Fail(key, "must be a string");
    }
    out = value->get<std::string>();
    return true;
}

bool JsonReader::Read(const std::string_view key, std::vector<std::string>& out) {
    const json* const value = Find(key);
    if (value == nullptr) {
        return false;
    }
    if (!value->is_array()) {
        Fail(key, "must be an array of strings");
    }
    // Filled aside so that a bad element throws with out untouched; the error path names that
    // element, such as tags[1].
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < value->size(); ++i) {
        if (!(*value)[i].is_string()) {
            throw DataError(m_file, fmt::format("{}[{}]", KeyPath(key), i), "must be a string");
        }
        texts.push_back((*value)[i].get<std::string>());
    }
    out = std::move(texts);
    return true;
}

bool JsonReader::ReadUnsigned(const std::string_view key, const std::uint64_t max, std::uint64_t& out) {
    const json* const value = Find(key);
    if (value == nullptr) {
        return false;
    }
    // A parsed negative number is stored as signed, so it fails the first test instead of wrapping
    // to a huge value.
    if (!value->is_number_unsigned() || value->get<std::uint64_t>() > max) {
        Fail(key, fmt::format("must be a whole number from 0 to {}", max));
    }
    out = value->get<std::uint64_t>();
    return true;
}

std::string JsonReader::RequireString(const std::string_view key) {
    std::string text;
    // Only an absent key gets here: a value of another type has already thrown inside Read, and an
    // empty string passes.
    if (!Read(key, text)) {
        Fail(key, "is missing");
    }
    return text;
}

double JsonReader::RequireNumber(const std::string_view key) {
    double number = 0.0;
    if (!Read(key, number)) {
        Fail(key, "is missing");
    }
    return number;
}

std::optional<JsonReader> JsonReader::Object(const std::string_view key) {
    const json* const value = Find(key);
    if (value == nullptr) {
        return std::nullopt;
    }
    // A JSON null counts as present, so it fails RequireObject rather than giving nullopt.
    JsonReader child = At(*value, KeyPath(key));
    child.RequireObject();
    return child;
}

std::vector<JsonReader> JsonReader::Array(const std::string_view key) {
    const json* const value = Find(key);
    if (value == nullptr) {
        return {};
    }
    return At(*value, KeyPath(key)).Elements();
}

std::vector<JsonReader> JsonReader::Elements() const {
    RequireArray();
    std::vector<JsonReader> elements;
    elements.reserve(m_value->size());
    for (std::size_t i = 0; i < m_value->size(); ++i) {
        // The index is appended to this reader's path: the third element of units is units[2],
        // that of a root array is [2].
        elements.push_back(At((*m_value)[i], fmt::format("{}[{}]", m_path, i)));
    }
    return elements;
}

void JsonReader::RejectUnknownKeys(const std::string_view reason) const {
    // Checks the keys of this one object; a nested object needs the call on its own reader, where
    // its keys were recorded. The first unknown key throws.
    for (const auto& [key, value] : m_value->items()) {
        if (!m_seen.contains(key)) {
            Fail(key, reason);
        }
    }
}

JsonReader JsonReader::At(const json& value, std::string path) const {
    return JsonReader(value, m_file, std::move(path));
}

}  // namespace sky
