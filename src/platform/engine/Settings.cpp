#include "platform/engine/Settings.h"

#include <fmt/format.h>

#include <fstream>

namespace sky {

namespace {

class Reader {
public:
    Reader(const nlohmann::json& json, const std::string& source) : m_json(json), m_source(source) {}

    [[noreturn]] void Fail(const std::string& key, const std::string& why) const {
        throw SettingsError(fmt::format("settings {}: key \"{}\" {}", m_source, key, why));
    }

    void String(const char* key, std::string& out) const {
        if (!m_json.contains(key)) {
            return;
        }
        const auto& v = m_json.at(key);
        if (!v.is_string()) {
            Fail(key, "must be a string");
        }
        out = v.get<std::string>();
    }

    const nlohmann::json* Object(const char* key) const {
        if (!m_json.contains(key)) {
            return nullptr;
        }
        const auto& v = m_json.at(key);
        if (!v.is_object()) {
            Fail(key, "must be an object");
        }
        return &v;
    }

private:
    const nlohmann::json& m_json;
    const std::string& m_source;
};

}  // namespace

Settings::Settings() {
    m_regions["local"] = RegionEndpoint{"127.0.0.1", 0};
    m_defaultRegion = "local";
    m_termsLink = "https://skydrop.example.com/terms";
    m_privacyLink = "https://skydrop.example.com/privacy";
}

Settings Settings::Load(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        Settings defaults;
        defaults.m_source = file.string() + " (absent, defaults)";
        return defaults;
    }
    std::ifstream in(file);
    if (!in) {
        throw SettingsError(fmt::format("settings {}: cannot be read", file.string()));
    }
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        throw SettingsError(fmt::format("settings {}: not valid JSON: {}", file.string(), e.what()));
    }
    return FromJson(json, file.string());
}

Settings Settings::FromJson(const nlohmann::json& json, const std::string& source) {
    Settings s;
    s.m_source = source;
    if (!json.is_object()) {
        throw SettingsError(fmt::format("settings {}: the document must be a JSON object", source));
    }
    s.m_raw = json;
    const Reader r(json, source);
    r.String("applicationId", s.m_applicationId);
    r.String("gameVersion", s.m_gameVersion);
    r.String("productName", s.m_productName);
    if (s.m_productName.empty()) {
        r.Fail("productName", "must not be empty");
    }
    r.String("defaultRegion", s.m_defaultRegion);

    if (const auto* regions = r.Object("regions")) {
        s.m_regions.clear();
        for (const auto& [name, value] : regions->items()) {
            const std::string key = "regions." + name;
            if (!value.is_object() || !value.contains("host") || !value["host"].is_string()) {
                r.Fail(key, "must be an object with a string \"host\"");
            }
            RegionEndpoint endpoint{value["host"].get<std::string>(), 0};
            if (value.contains("port")) {
                if (!value["port"].is_number_integer() || value["port"].get<int>() < 0 ||
                    value["port"].get<int>() > 65535) {
                    r.Fail(key + ".port", "must be an integer port 0..65535");
                }
                endpoint.port = value["port"].get<int>();
            }
            s.m_regions[name] = endpoint;
        }
    }
    if (!s.m_regions.empty() && !s.m_regions.contains(s.m_defaultRegion)) {
        r.Fail("defaultRegion", "names no entry of \"regions\"");
    }

    if (const auto* links = r.Object("links")) {
        const Reader lr(*links, source);
        lr.String("terms", s.m_termsLink);
        lr.String("privacy", s.m_privacyLink);
    }

    if (const auto* bindings = r.Object("keyBindings")) {
        for (const auto& [name, value] : bindings->items()) {
            std::vector<std::string> keys;
            if (value.is_string()) {
                keys.push_back(value.get<std::string>());
            } else if (value.is_array()) {
                for (const auto& k : value) {
                    if (!k.is_string()) {
                        r.Fail("keyBindings." + name, "must list key names as strings");
                    }
                    keys.push_back(k.get<std::string>());
                }
            } else {
                r.Fail("keyBindings." + name, "must be a key name or a list of key names");
            }
            s.m_keyBindings[name] = std::move(keys);
        }
    }

    if (const auto* ads = r.Object("ads")) {
        if (ads->contains("fillRate")) {
            const auto& rate = ads->at("fillRate");
            if (!rate.is_number() || rate.get<double>() < 0.0 || rate.get<double>() > 1.0) {
                r.Fail("ads.fillRate", "must be a number from 0 to 1");
            }
            s.m_adsFillRate = rate.get<double>();
        }
    }
    return s;
}

}  // namespace sky
