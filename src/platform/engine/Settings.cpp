/*
 * Builds an App's configuration by laying a JSON document over built-in defaults. Load chooses
 * between plain defaults, when the file is absent, and FromJson, which starts from a default
 * Settings and overwrites what the document names. The first bad value throws, so a caller gets
 * either a complete Settings or none.
 */
#include "platform/engine/Settings.h"

#include "platform/engine/JsonReader.h"

namespace sky {

namespace {

// Region names become key paths, so a fault in one names it: "regions.eu.port".
RegionEndpoint ReadRegion(JsonReader region) {
    // Host is required and port optional; an endpoint without a port keeps 0.
    const nlohmann::json* const host = region.Find("host");
    if (!region.value().is_object() || host == nullptr || !host->is_string()) {
        region.Fail("must be an object with a string \"host\"");
    }
    RegionEndpoint endpoint{host->get<std::string>(), 0};
    const nlohmann::json* const port = region.Find("port");
    if (port != nullptr) {
        // The integer test comes first so that 80.5 is refused rather than truncated to 80.
        if (!port->is_number_integer() || port->get<int>() < 0 || port->get<int>() > 65535) {
            region.Fail("port", "must be an integer port 0..65535");
        }
        endpoint.port = port->get<int>();
    }
    return endpoint;
}

std::vector<std::string> ReadKeys(const JsonReader& reader, const std::string& name,
                                  const nlohmann::json& value) {
    // A single name is shorthand for a list of one: "Space" gives the same result as ["Space"].
    // The names are not checked against the known keys here.
    if (value.is_string()) {
        return {value.get<std::string>()};
    }
    if (!value.is_array()) {
        reader.Fail(name, "must be a key name or a list of key names");
    }
    std::vector<std::string> keys;
    for (const auto& key : value) {
        if (!key.is_string()) {
            reader.Fail(name, "must list key names as strings");
        }
        keys.push_back(key.get<std::string>());
    }
    return keys;
}

}  // namespace

Settings::Settings() {
    // The default region must name an entry of the map, since FromJson checks the pair even when
    // the document sets neither.
    m_regions["local"] = RegionEndpoint{"127.0.0.1", 0};
    m_defaultRegion = "local";
    m_termsLink = "https://skydrop.example.com/terms";
    m_privacyLink = "https://skydrop.example.com/privacy";
}

Settings Settings::Load(const std::filesystem::path& file) {
    // The error_code overload reports trouble through ec instead of throwing.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        Settings defaults;
        defaults.m_source = file.string() + " (absent, defaults)";
        return defaults;
    }
    return FromJson(JsonReader::ParseFile(file), file.string());
}

Settings Settings::FromJson(const nlohmann::json& json, const std::string& source) {
    Settings s;
    s.m_source = source;
    JsonReader r(json, source);
    if (!json.is_object()) {
        r.Fail("the document must be a JSON object");
    }
    // Keeps the whole document, including keys that are not read below.
    s.m_raw = json;
    r.Read("applicationId", s.m_applicationId);
    r.Read("gameVersion", s.m_gameVersion);
    r.Read("productName", s.m_productName);
    if (s.m_productName.empty()) {
        r.Fail("productName", "must not be empty");
    }
    r.Read("defaultRegion", s.m_defaultRegion);
    r.Read("recordDir", s.m_recordDir);

    if (const auto regions = r.Object("regions")) {
        // A given "regions" replaces the built-in "local" entry rather than adding to it. A
        // document that lists only "eu" must also set "defaultRegion", or the check below fails on
        // "local".
        s.m_regions.clear();
        for (const auto& [name, value] : regions->value().items()) {
            s.m_regions[name] = ReadRegion(JsonReader(value, source, regions->KeyPath(name)));
        }
    }
    // Made after both keys are read, as either may change the outcome. An empty "regions" object
    // skips the check.
    if (!s.m_regions.empty() && !s.m_regions.contains(s.m_defaultRegion)) {
        r.Fail("defaultRegion", "names no entry of \"regions\"");
    }

    if (auto links = r.Object("links")) {
        links->Read("terms", s.m_termsLink);
        links->Read("privacy", s.m_privacyLink);
    }

    if (const auto bindings = r.Object("keyBindings")) {
        for (const auto& [name, value] : bindings->value().items()) {
            s.m_keyBindings[name] = ReadKeys(*bindings, name, value);
        }
    }

    if (auto ads = r.Object("ads")) {
        const nlohmann::json* const rate = ads->Find("fillRate");
        if (rate != nullptr) {
            // Both ends are allowed: 0 and 1 pass, 1.5 throws. Without the key the rate stays 1.0.
            if (!rate->is_number() || rate->get<double>() < 0.0 || rate->get<double>() > 1.0) {
                ads->Fail("fillRate", "must be a number from 0 to 1");
            }
            s.m_adsFillRate = rate->get<double>();
        }
    }
    return s;
}

}  // namespace sky
