#include "platform/adsdk/AdsConfig.h"

#include <fmt/format.h>

#include "platform/engine/Settings.h"

namespace sky::adsdk {
namespace {

using json = nlohmann::json;

class AdsReader {
public:
    AdsReader(const json& ads, const Settings& settings) : m_ads(ads), m_settings(settings) {}

    [[noreturn]] void Fail(const std::string& key, const std::string& why) const {
        throw SettingsError(fmt::format("settings {}: key \"ads.{}\" {}", m_settings.source(), key, why));
    }

    void Seconds(const char* key, double& out) const {
        if (!m_ads.contains(key)) {
            return;
        }
        const json& value = m_ads.at(key);
        if (!value.is_number() || value.get<double>() < 0.0 || value.get<double>() > 3600.0) {
            Fail(key, "must be a number of seconds from 0 to 3600");
        }
        out = value.get<double>();
    }

    void Flag(const char* key, bool& out) const {
        if (!m_ads.contains(key)) {
            return;
        }
        if (!m_ads.at(key).is_boolean()) {
            Fail(key, "must be true or false");
        }
        out = m_ads.at(key).get<bool>();
    }

    void Text(const char* key, std::string& out) const {
        if (!m_ads.contains(key)) {
            return;
        }
        if (!m_ads.at(key).is_string() || m_ads.at(key).get<std::string>().empty()) {
            Fail(key, "must be a non-empty string");
        }
        out = m_ads.at(key).get<std::string>();
    }

    void Kinds(const char* key, std::set<AdKind>& out) const {
        if (!m_ads.contains(key)) {
            return;
        }
        const json& value = m_ads.at(key);
        if (!value.is_array()) {
            Fail(key, "must list ad kinds: \"banner\", \"interstitial\", \"rewarded\"");
        }
        for (const json& item : value) {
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
    const json& m_ads;
    const Settings& m_settings;
};

}  // namespace

AdsConfig AdsConfig::FromSettings(const Settings& settings) {
    AdsConfig config;
    config.fillRate = settings.adsFillRate();
    const json& raw = settings.raw();
    const auto it = raw.find("ads");
    if (it == raw.end() || !it->is_object()) {
        return config;
    }
    const AdsReader r(*it, settings);
    r.Seconds("loadSeconds", config.loadSeconds);
    r.Seconds("closeAfterSeconds", config.closeAfterSeconds);
    r.Flag("failInitialize", config.failInitialize);
    r.Kinds("failLoad", config.failLoad);
    r.Kinds("failShow", config.failShow);
    r.Text("rewardType", config.rewardType);
    if (it->contains("rewardAmount")) {
        const json& amount = it->at("rewardAmount");
        if (!amount.is_number() || amount.get<double>() < 0.0) {
            r.Fail("rewardAmount", "must be a number of at least 0");
        }
        config.rewardAmount = amount.get<double>();
    }
    if (it->contains("seed")) {
        if (!it->at("seed").is_number_unsigned()) {
            r.Fail("seed", "must be a whole number of at least 0");
        }
        config.seed = it->at("seed").get<unsigned int>();
    }
    r.Text("bannerUnitId", config.bannerUnitId);
    r.Text("interstitialUnitId", config.interstitialUnitId);
    r.Text("rewardedUnitId", config.rewardedUnitId);
    return config;
}

}  // namespace sky::adsdk
