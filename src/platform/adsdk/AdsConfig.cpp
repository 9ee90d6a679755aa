/*
 * Builds the ad settings by laying the optional "ads" object of the settings file over the
 * defaults of the struct. A small reader does the checking: an absent key leaves its default
 * alone, and a wrong value ends the whole read through Fail, so no half-checked config is
 * returned. The fill rate is the exception, as Settings supplies it directly.
 */
#include "platform/adsdk/AdsConfig.h"

#include <fmt/format.h>

#include "platform/engine/JsonReader.h"
#include "platform/engine/Settings.h"

namespace sky::adsdk {
namespace {

using json = nlohmann::json;

// The ads stand-in's own keys under "ads" in the settings file.
class AdsReader {
public:
    AdsReader(const json& ads, const Settings& settings) : m_reader(ads, settings.source(), "ads") {}

    // Never returns, which is why the checks below use the value straight after a failed test
    // without an else.
    [[noreturn]] void Fail(const std::string& key, const std::string& why) const { m_reader.Fail(key, why); }

    const json* Find(const char* key) { return m_reader.Find(key); }

    void Seconds(const char* key, double& out) {
        const json* const value = Find(key);
        if (value == nullptr) {
            return;
        }
        // The type is tested first because get<double> throws the JSON library's own error on a
        // non-number, which would not name the key this way.
        if (!value->is_number() || value->get<double>() < 0.0 || value->get<double>() > 3600.0) {
            Fail(key, "must be a number of seconds from 0 to 3600");
        }
        out = value->get<double>();
    }

    void Flag(const char* key, bool& out) { m_reader.Read(key, out); }

    void Text(const char* key, std::string& out) {
        const json* const value = Find(key);
        if (value == nullptr) {
            return;
        }
        if (!value->is_string() || value->get<std::string>().empty()) {
            Fail(key, "must be a non-empty string");
        }
        out = value->get<std::string>();
    }

    // Adds to the set rather than replacing it; a kind listed twice is held once, and an empty
    // array adds nothing.
    void Kinds(const char* key, std::set<AdKind>& out) {
        const json* const value = Find(key);
        if (value == nullptr) {
            return;
        }
        if (!value->is_array()) {
            Fail(key, "must list ad kinds: \"banner\", \"interstitial\", \"rewarded\"");
        }
        for (const json& item : *value) {
            // An item that is not a string becomes an empty name, which matches no kind, so 7 is
            // reported as "lists 7, which is no ad kind".
            const std::string name = item.is_string() ? item.get<std::string>() : std::string{};
            bool known = false;
            for (const AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded}) {
                if (name == AdKindName(kind)) {
                    out.insert(kind);
                    known = true;
                }
            }
            if (!known) {
                Fail(key, fmt::format("lists {}, which is no ad kind", item.dump()));
            }
        }
    }

private:
    JsonReader m_reader;
};

}  // namespace

AdsConfig AdsConfig::FromSettings(const Settings& settings) {
    AdsConfig config;
    // Read before the early return, so it applies even when there is no "ads" object.
    config.fillRate = settings.adsFillRate();
    const json& raw = settings.raw();
    const auto it = raw.find("ads");
    if (it == raw.end() || !it->is_object()) {
        return config;
    }
    AdsReader r(*it, settings);
    r.Seconds("loadSeconds", config.loadSeconds);
    r.Seconds("closeAfterSeconds", config.closeAfterSeconds);
    r.Flag("failInitialize", config.failInitialize);
    r.Kinds("failLoad", config.failLoad);
    r.Kinds("failShow", config.failShow);
    r.Text("rewardType", config.rewardType);
    if (const json* const amount = r.Find("rewardAmount")) {
        if (!amount->is_number() || amount->get<double>() < 0.0) {
            r.Fail("rewardAmount", "must be a number of at least 0");
        }
        config.rewardAmount = amount->get<double>();
    }
    if (const json* const seed = r.Find("seed")) {
        // The parser stores -1 as a signed number and 1.5 as a float, so both are refused here.
        if (!seed->is_number_unsigned()) {
            r.Fail("seed", "must be a whole number of at least 0");
        }
        config.seed = seed->get<unsigned int>();
    }
    r.Text("bannerUnitId", config.bannerUnitId);
    r.Text("interstitialUnitId", config.interstitialUnitId);
    r.Text("rewardedUnitId", config.rewardedUnitId);
    return config;
}

}  // namespace sky::adsdk
