#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/DataError.h"

namespace sky {

// Reads typed values out of one JSON value of a data file, knowing where that value sits ("the file",
// "GameTeam[2]"), so that every fault becomes a DataError naming the file, the key path and the reason.
//
// An absent key leaves the caller's value as it was (its default) and reads return false; a present
// key of the wrong type or range is an error. The reader remembers which keys were asked for, so a
// file format that knows all its keys can refuse the rest (usually a misspelt field that would
// otherwise be ignored without a word).
class JsonReader {
public:
    // Parses a whole file. Throws DataError when it cannot be read or is not JSON.
    static nlohmann::json ParseFile(const std::filesystem::path& file);

    // `value` must outlive the reader.
    JsonReader(const nlohmann::json& value, std::string file, std::string path = {});

    const nlohmann::json& value() const { return *m_value; }
    const std::string& file() const { return m_file; }
    const std::string& path() const { return m_path; }
    std::string KeyPath(std::string_view key) const;

    [[noreturn]] void Fail(std::string_view reason) const;
    [[noreturn]] void Fail(std::string_view key, std::string_view reason) const;

    // Fails unless this value is an object ("must be an object") or an array.
    void RequireObject() const;
    void RequireArray() const;

    bool Has(std::string_view key);
    // nullptr when the key is absent or this value is no object.
    const nlohmann::json* Find(std::string_view key);
    // Fails with "is missing" when the key is absent.
    const nlohmann::json& Require(std::string_view key);

    bool Read(std::string_view key, int& out);
    bool Read(std::string_view key, float& out);
    // Any finite number.
    bool Read(std::string_view key, double& out);
    bool Read(std::string_view key, bool& out);
    bool Read(std::string_view key, std::string& out);
    bool Read(std::string_view key, std::vector<std::string>& out);
    template <class T>
    requires std::is_unsigned_v<T> &&(!std::is_same_v<T, bool>)bool Read(std::string_view key, T& out) {
        std::uint64_t number = 0;
        if (!ReadUnsigned(key, std::numeric_limits<T>::max(), number)) {
            return false;
        }
        out = static_cast<T>(number);
        return true;
    }

    // Present and required: the same reads, failing with "is missing" on an absent key.
    std::string RequireString(std::string_view key);
    double RequireNumber(std::string_view key);

    // A nested object; nullopt when the key is absent, an error when it holds anything else.
    std::optional<JsonReader> Object(std::string_view key);
    // The elements of a nested array, each with its own path ("AllWeapons[3]"); empty when the key is
    // absent, an error when it holds anything else.
    std::vector<JsonReader> Array(std::string_view key);
    // The elements of this value, which must be an array.
    std::vector<JsonReader> Elements() const;

    // Fails on the first key of this object that no read asked for: "<key> <reason>".
    void RejectUnknownKeys(std::string_view reason) const;

private:
    bool ReadUnsigned(std::string_view key, std::uint64_t max, std::uint64_t& out);
    JsonReader At(const nlohmann::json& value, std::string path) const;

    const nlohmann::json* m_value;
    std::string m_file;
    std::string m_path;
    std::set<std::string, std::less<>> m_seen;
};

}  // namespace sky
