#include "core/zk_GameData.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/PropertiesKeys.h"
#include "platform/engine/App.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"
#include "platform/engine/TextFormat.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayPlayer.h"

namespace {

using nlohmann::json;

constexpr std::string_view kResourceName = "GameData";

// The loaded data of one App; a failed load is remembered too, so a missing file is reported once
// rather than on every access.
struct GameDataSlot {
    bool attempted = false;
    std::unique_ptr<zk_GameData> data;
};

// Reads the fields of one JSON object into typed values. Absent keys keep the value already there
// (the data's initial value); a value of the wrong type, or a key nobody reads (usually a misspelt
// field that would otherwise be silently ignored), is an error naming the file and the key.
class FieldReader {
public:
    FieldReader(const json& object, const std::string& source, std::string path)
        : m_object(object), m_source(source), m_path(std::move(path)) {
        if (!object.is_object()) {
            Fail(m_path, "must be an object");
        }
    }

    std::string KeyPath(const std::string_view key) const {
        return m_path.empty() ? std::string(key) : fmt::format("{}.{}", m_path, key);
    }

    [[noreturn]] void Fail(const std::string& keyPath, const std::string_view reason) const {
        if (keyPath.empty()) {
            throw sky::ResourceError(fmt::format("{}: {}", m_source, reason));
        }
        throw sky::ResourceError(fmt::format("{}: key \"{}\" {}", m_source, keyPath, reason));
    }

    const json* Find(const std::string_view key) {
        m_seen.emplace(key);
        const auto it = m_object.find(key);
        return it == m_object.end() ? nullptr : &*it;
    }

    void Read(const std::string_view key, int& out) {
        const json* value = Find(key);
        if (value == nullptr) {
            return;
        }
        if (value->is_number_unsigned() &&
            value->get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX)) {
            out = static_cast<int>(value->get<std::uint64_t>());
            return;
        }
        if (value->is_number_integer() && !value->is_number_unsigned()) {
            const auto n = value->get<std::int64_t>();
            if (n >= INT_MIN && n <= INT_MAX) {
                out = static_cast<int>(n);
                return;
            }
        }
        Fail(KeyPath(key), "must be a whole number within the int range");
    }

    void Read(const std::string_view key, float& out) {
        const json* value = Find(key);
        if (value == nullptr) {
            return;
        }
        if (!value->is_number() || std::fabs(value->get<double>()) > FLT_MAX) {
            Fail(KeyPath(key), "must be a number within the float range");
        }
        out = value->get<float>();
    }

    void Read(const std::string_view key, bool& out) {
        const json* value = Find(key);
        if (value == nullptr) {
            return;
        }
        if (!value->is_boolean()) {
            Fail(KeyPath(key), "must be true or false");
        }
        out = value->get<bool>();
    }

    void Read(const std::string_view key, std::string& out) {
        const json* value = Find(key);
        if (value == nullptr) {
            return;
        }
        if (!value->is_string()) {
            Fail(KeyPath(key), "must be a string");
        }
        out = value->get<std::string>();
    }

    // A template or sprite name; null, like an empty name, is "none".
    void ReadReference(const std::string_view key, std::string& out) {
        const json* value = Find(key);
        if (value != nullptr && value->is_null()) {
            out.clear();
            return;
        }
        Read(key, out);
    }

    void Read(const std::string_view key, sky::Color& out) {
        const json* value = Find(key);
        if (value == nullptr) {
            return;
        }
        if (value->is_string()) {
            const auto parsed = sky::Color::ParseHtml(value->get<std::string>());
            if (!parsed) {
                Fail(KeyPath(key), "is not a colour (use \"#RRGGBBAA\" or [r, g, b, a])");
            }
            out = *parsed;
            return;
        }
        if (!value->is_array() || value->size() < 3 || value->size() > 4) {
            Fail(KeyPath(key), "must be a colour: \"#RRGGBBAA\" or an array [r, g, b] or [r, g, b, a]");
        }
        float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        for (std::size_t i = 0; i < value->size(); ++i) {
            if (!(*value)[i].is_number()) {
                Fail(fmt::format("{}[{}]", KeyPath(key), i), "must be a number");
            }
            channels[i] = (*value)[i].get<float>();
        }
        out = sky::Color{channels[0], channels[1], channels[2], channels[3]};
    }

    template <class E>
    void ReadEnum(const std::string_view key, E& out) {
        const json* value = Find(key);
        if (value == nullptr) {
            return;
        }
        const auto parsed = value->is_string() ? FromText<E>(value->get<std::string>()) : std::nullopt;
        if (!parsed) {
            Fail(KeyPath(key), fmt::format("has no such value: {}", value->dump()));
        }
        out = *parsed;
    }

    void RejectUnknownKeys() const {
        for (const auto& [key, value] : m_object.items()) {
            if (!m_seen.contains(key)) {
                Fail(KeyPath(key), "is not a field of the game data");
            }
        }
    }

private:
    const json& m_object;
    const std::string& m_source;
    std::string m_path;
    std::set<std::string, std::less<>> m_seen;
};

zk_GunInfo ReadWeapon(const json& object, const std::string& source, const std::string& path) {
    FieldReader reader(object, source, path);
    zk_GunInfo gun;
    reader.Read("Name", gun.Name);
    reader.ReadEnum("Type", gun.Type);
    reader.Read("Damage", gun.Damage);
    reader.Read("FireRate", gun.FireRate);
    reader.Read("ReloadTime", gun.ReloadTime);
    reader.Read("Range", gun.Range);
    reader.Read("Accuracy", gun.Accuracy);
    reader.ReadReference("PickUpPrefab", gun.PickUpPrefab);
    reader.ReadReference("GunIcon", gun.GunIcon);
    reader.RejectUnknownKeys();
    return gun;
}

// nullopt for an entry that must not be used; the reason is logged and the rest of the data loads.
std::optional<GameTeamInfo> ReadStaff(const json& object, const std::string& source,
                                      const std::string& path) {
    FieldReader reader(object, source, path);
    GameTeamInfo staff;
    reader.Read("UserName", staff.UserName);
    reader.ReadEnum("m_Role", staff.m_Role);
    reader.Read("m_Color", staff.m_Color);
    if (reader.Find("Password") != nullptr) {
        // The server checks staff logins against its own configuration; a client copy would only
        // hand out the hash.
        sky::Debug::LogWarning(fmt::format(
            "{}: key \"{}\" is ignored: staff passwords belong in the room server's \"staff\" configuration",
            source, reader.KeyPath("Password")));
    }
    reader.RejectUnknownKeys();
    if (staff.UserName.empty()) {
        sky::Debug::LogError(fmt::format("{}: key \"{}\" is empty: the staff entry is ignored", source,
                                         reader.KeyPath("UserName")));
        return std::nullopt;
    }
    return staff;
}

const json& RequireArray(FieldReader& reader, const std::string_view key) {
    static const json empty = json::array();
    const json* value = reader.Find(key);
    if (value == nullptr) {
        return empty;
    }
    if (!value->is_array()) {
        reader.Fail(reader.KeyPath(key), "must be an array");
    }
    return *value;
}

}  // namespace

zk_GameData* zk_GameData::Instance() {
    GameDataSlot& slot = sky::App::Current().Slot<GameDataSlot>();
    if (!slot.attempted) {
        slot.attempted = true;
        slot.data = Load(kResourceName);
    }
    return slot.data.get();
}

std::unique_ptr<zk_GameData> zk_GameData::Load(const std::string_view resourceName) {
    try {
        const std::optional<json> document = sky::Resources::LoadJson(resourceName);
        const std::string source = sky::Resources::JsonPath(resourceName).string();
        if (!document) {
            sky::Debug::LogError(fmt::format("{}: game data file not found", source));
            return nullptr;
        }
        return std::make_unique<zk_GameData>(FromJson(*document, source));
    } catch (const sky::ResourceError& e) {
        sky::Debug::LogError(e.what());
        return nullptr;
    }
}

zk_GameData zk_GameData::FromJson(const json& document, const std::string& source) {
    FieldReader reader(document, source, "");
    zk_GameData data;
    reader.Read("ScorePerKill", data.ScorePerKill);
    reader.Read("HeadShotScoreBonus", data.HeadShotScoreBonus);
    reader.Read("SelfGrenadeDamage", data.SelfGrenadeDamage);
    reader.Read("UseLobbyChat", data.UseLobbyChat);
    reader.Read("BulletTracer", data.BulletTracer);
    reader.Read("DropGunOnDeath", data.DropGunOnDeath);
    reader.Read("CanFireWhileRunning", data.CanFireWhileRunning);
    reader.Read("HealthRegeneration", data.HealthRegeneration);
    reader.Read("CanChangeTeam", data.CanChangeTeam);
    reader.Read("KillCamStatic", data.KillCamStatic);
    reader.Read("ShowBlood", data.ShowBlood);
    reader.Read("DetectAFK", data.DetectAFK);
    reader.Read("MasterCanKickPlayers", data.MasterCanKickPlayers);
    reader.Read("ArriveKitsCauseDamage", data.ArriveKitsCauseDamage);
    reader.Read("AFKTimeLimit", data.AFKTimeLimit);
    reader.Read("PlayerRespawnTime", data.PlayerRespawnTime);
    reader.Read("MaxChangeTeamTimes", data.MaxChangeTeamTimes);
    reader.Read("Team1Name", data.Team1Name);
    reader.Read("Team1Color", data.Team1Color);
    reader.Read("Team2Name", data.Team2Name);
    reader.Read("Team2Color", data.Team2Color);

    const json& weapons = RequireArray(reader, "AllWeapons");
    for (std::size_t i = 0; i < weapons.size(); ++i) {
        data.AllWeapons.push_back(ReadWeapon(weapons[i], source, fmt::format("AllWeapons[{}]", i)));
    }
    reader.ReadReference("Player1", data.Player1);
    reader.ReadReference("Player2", data.Player2);

    const json& staff = RequireArray(reader, "GameTeam");
    for (std::size_t i = 0; i < staff.size(); ++i) {
        if (auto entry = ReadStaff(staff[i], source, fmt::format("GameTeam[{}]", i))) {
            data.GameTeam.push_back(std::move(*entry));
        }
    }
    reader.RejectUnknownKeys();
    return data;
}

const zk_GunInfo& zk_GameData::GetWeapon(const int ID) const {
    if (AllWeapons.empty()) {
        // Every weapon id resolves to weapon 0, so the list must hold one; without it, callers get a
        // blank weapon instead of a crash and the data error is reported.
        static const zk_GunInfo none;
        if (!m_reportedNoWeapons) {
            m_reportedNoWeapons = true;
            sky::Debug::LogError("game data: AllWeapons is empty, but a weapon was asked for by id");
        }
        return none;
    }
    if (ID < 0 || static_cast<std::size_t>(ID) >= AllWeapons.size()) {
        return AllWeapons.front();
    }
    return AllWeapons[static_cast<std::size_t>(ID)];
}

std::vector<std::string> zk_GameData::AllWeaponStringList() const {
    std::vector<std::string> names;
    names.reserve(AllWeapons.size());
    for (const zk_GunInfo& gun : AllWeapons) {
        names.push_back(gun.Name);
    }
    return names;
}

const GameTeamInfo* zk_GameData::FindStaff(const std::string_view name) const {
    for (const GameTeamInfo& staff : GameTeam) {
        if (staff.UserName == name) {
            return &staff;
        }
    }
    return nullptr;
}

int zk_GameData::CheckPlayerName(const std::string_view name) {
    if (FindStaff(name) != nullptr) {
        return 1;
    }
    if (name.find_first_of("[{") != std::string_view::npos) {
        return 2;
    }
    CurrentTeamUser.reset();
    return 0;
}

void zk_GameData::StaffLoginChecked(const std::string_view name, const bool accepted) {
    // Only the first entry of a name counts. A refused login also clears an earlier one, so a role
    // never outlives a refused password.
    const GameTeamInfo* staff = accepted ? FindStaff(name) : nullptr;
    if (staff == nullptr) {
        CurrentTeamUser.reset();
        return;
    }
    CurrentTeamUser = *staff;
}

std::string zk_GameData::RolePrefix() const {
    const sky::RelayPlayer* local = sky::RelayNetwork::LocalPlayer();
    const sky::Value* role = local != nullptr ? local->Property(PropertiesKeys::UserRole) : nullptr;
    return role != nullptr ? role->AsString() : std::string();
}

std::string zk_GameData::StaffTag(const GameTeamInfo& staff) {
    return sky::TextFormat::Format(" <color=#{1}>[{0}]</color>", ToText(staff.m_Role), staff.m_Color.ToHexRGBA());
}
