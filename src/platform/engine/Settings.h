#pragma once

#include <filesystem>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/DataError.h"

namespace sky {

// A settings file that cannot be used: the message names the file and the offending key.
using SettingsError = DataError;

struct RegionEndpoint {
    std::string host;
    int port = 0;
};

// The build's and the operator's configuration of one App: service identity, regions, links, key
// bindings and the ads stand-in. Read once at start; the game treats it as read-only.
class Settings {
public:
    Settings();

    // Reads `file`. A missing file yields the defaults; an unreadable or malformed file, or a key of
    // the wrong type, throws SettingsError naming the file and the key.
    static Settings Load(const std::filesystem::path& file);
    static Settings FromJson(const nlohmann::json& json, const std::string& source);

    const std::string& applicationId() const { return m_applicationId; }
    const std::string& gameVersion() const { return m_gameVersion; }
    // Prefixes the saved player-class key.
    const std::string& productName() const { return m_productName; }
    // Where the embedded room server records every room it hosts (replay files); empty: nowhere.
    const std::string& recordDir() const { return m_recordDir; }
    const std::map<std::string, RegionEndpoint>& regions() const { return m_regions; }
    const std::string& defaultRegion() const { return m_defaultRegion; }
    const std::string& termsLink() const { return m_termsLink; }
    const std::string& privacyLink() const { return m_privacyLink; }
    // Button or axis name -> key names, replacing the input layer's defaults for that name.
    const std::map<std::string, std::vector<std::string>>& keyBindings() const { return m_keyBindings; }
    double adsFillRate() const { return m_adsFillRate; }
    // The whole document, for services that read keys of their own.
    const nlohmann::json& raw() const { return m_raw; }
    const std::string& source() const { return m_source; }

private:
    std::string m_source = "(defaults)";
    std::string m_applicationId = "skydrop-dev";
    std::string m_gameVersion = "1.0";
    std::string m_productName = "skydrop";
    std::string m_recordDir;
    std::map<std::string, RegionEndpoint> m_regions;
    std::string m_defaultRegion;
    std::string m_termsLink;
    std::string m_privacyLink;
    std::map<std::string, std::vector<std::string>> m_keyBindings;
    double m_adsFillRate = 1.0;
    nlohmann::json m_raw = nlohmann::json::object();
};

}  // namespace sky
