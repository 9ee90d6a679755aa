#pragma once

#include <string>
#include <string_view>

namespace sky {

// The game's static view of the current App's persistent store. Reads come from memory; writes are
// saved with the App's end-of-frame commit, and Flush() saves them at once.
class Store {
public:
    static int GetInt(std::string_view key, int def = 0);
    static float GetFloat(std::string_view key, float def = 0.0f);
    static std::string GetString(std::string_view key, std::string_view def = {});
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static void Flush();
};

}  // namespace sky
