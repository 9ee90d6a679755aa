/*
 * Loads the game's tuning data, weapons and staff list from a JSON resource and answers lookups on
 * them. Instance loads once per App through Load, which hands the parsed document to FromJson; the
 * small readers above them check each value and report a bad one with its key. An error caught
 * during loading discards the whole document, so Instance can return null and callers must check
 * it. The name and login functions share CurrentTeamUser, which holds the staff entry of an
 * accepted login until a refused login or an ordinary name clears it.
 */
#include "core/zk_GameData.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/PropertiesKeys.h"
#include "platform/engine/App.h"
#include "platform/engine/Debug.h"
#include "platform/engine/JsonReader.h"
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
    // Separates "not tried yet" from "tried and failed", since data is null in both cases.
    bool attempted = false;
    std::unique_ptr<zk_GameData> data;
};

// The game data names every field it knows: a key nobody reads is usually a misspelt field that
// would otherwise be ignored without a word.
constexpr std::string_view kUnknownKey = "is not a field of the game data";

// A template or sprite name; null, like an empty name, is "none".
void ReadReference(sky::JsonReader& reader, const std::string_view key, std::string& out) {
    // Null is handled before Read, which is left to deal with a text value or an absent key.
    const json* value = reader.Find(key);
    if (value != nullptr && value->is_null()) {
        out.clear();
        return;
    }
    reader.Read(key, out);
}

// Accepts an HTML colour string or an array of three or four numbers. An absent key leaves the
// caller's colour as it was.
void ReadColor(sky::JsonReader& reader, const std::string_view key, sky::Color& out) {
    const json* value = reader.Find(key);
    if (value == nullptr) {
        return;
    }
    if (value->is_string()) {
        const auto parsed = sky::Color::ParseHtml(value->get<std::string>());
        if (!parsed) {
            // Fail must not return here, because the next statement dereferences the empty result.
            reader.Fail(key, "is not a colour (use \"#RRGGBBAA\" or [r, g, b, a])");
        }
        out = *parsed;
        return;
    }
    // This size check also bounds the loop below, which writes into an array of four floats.
    if (!value->is_array() || value->size() < 3 || value->size() > 4) {
        reader.Fail(key, "must be a colour: \"#RRGGBBAA\" or an array [r, g, b] or [r, g, b, a]");
    }
    // Alpha starts at 1, so [1, 0, 0] becomes opaque red and only a fourth number changes the
    // opacity.
    float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (std::size_t i = 0; i < value->size(); ++i) {
        if (!(*value)[i].is_number()) {
            reader.Fail(fmt::format("{}[{}]", key, i), "must be a number");
        }
        channels[i] = (*value)[i].get<float>();
    }
    out = sky::Color{channels[0], channels[1], channels[2], channels[3]};
}

// An absent key keeps the default already in out. A present one must be a string naming a value
// exactly: "Sniper" is accepted for a GunType, while "sniper" or the number 2 fails, and the
// message quotes the offending JSON.
template <class E>
void ReadEnum(sky::JsonReader& reader, const std::string_view key, E& out) {
    const json* value = reader.Find(key);
    if (value == nullptr) {
        return;
    }
    const auto parsed = value->is_string() ? FromText<E>(value->get<std::string>()) : std::nullopt;
    if (!parsed) {
        reader.Fail(key, fmt::format("has no such value: {}", value->dump()));
    }
    out = *parsed;
}

zk_GunInfo ReadWeapon(sky::JsonReader reader) {
    reader.RequireObject();
    zk_GunInfo gun;
    reader.Read("Name", gun.Name);
    ReadEnum(reader, "Type", gun.Type);
    reader.Read("Damage", gun.Damage);
    reader.Read("FireRate", gun.FireRate);
    reader.Read("ReloadTime", gun.ReloadTime);
    reader.Read("Range", gun.Range);
    reader.Read("Accuracy", gun.Accuracy);
    ReadReference(reader, "PickUpPrefab", gun.PickUpPrefab);
    ReadReference(reader, "GunIcon", gun.GunIcon);
    // Has to follow the last read, since a key counts as known once it has been asked for; a new
    // field must be read above this line.
    reader.RejectUnknownKeys(kUnknownKey);
    return gun;
}

// nullopt for an entry that must not be used; the reason is logged and the rest of the data loads.
std::optional<GameTeamInfo> ReadStaff(sky::JsonReader reader) {
    reader.RequireObject();
    GameTeamInfo staff;
    reader.Read("UserName", staff.UserName);
    ReadEnum(reader, "m_Role", staff.m_Role);
    ReadColor(reader, "m_Color", staff.m_Color);
    // Asking for the key also marks it as known, so an entry that has one gets this warning
    // instead of being rejected below.
    if (reader.Find("Password") != nullptr) {
        // The server checks staff logins against its own configuration; a client copy would only
        // hand out the hash.
        sky::Debug::LogWarning(
            sky::DataError(reader.file(), reader.KeyPath("Password"),
                           "is ignored: staff passwords belong in the room server's \"staff\" "
                           "configuration")
                .what());
    }
    reader.RejectUnknownKeys(kUnknownKey);
    // An entry with an empty name would let FindStaff match an empty player name, so it is dropped
    // here.
    if (staff.UserName.empty()) {
        sky::Debug::LogError(
            sky::DataError(reader.file(), reader.KeyPath("UserName"), "is empty: the staff entry is ignored")
                .what());
        return std::nullopt;
    }
    return staff;
}

}  // namespace

zk_GameData* zk_GameData::Instance() {
    GameDataSlot& slot = sky::App::Current().Slot<GameDataSlot>();
    if (!slot.attempted) {
        // Set before loading, so that a null result is kept and later calls return it without
        // touching the file again.
        slot.attempted = true;
        slot.data = Load(kResourceName);
    }
    return slot.data.get();
}

// Turns each expected failure into a logged error and a null result: a missing file, a resource
// error, or a data error raised while the values are read. The path is worked out before the
// document is tested, so the message for a missing file can name it.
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
    } catch (const sky::DataError& e) {
        sky::Debug::LogError(e.what());
        return nullptr;
    }
}

// Starts from a default-constructed object and reads the document over it. Errors are not caught
// here, so a direct caller must handle them as Load does.
zk_GameData zk_GameData::FromJson(const json& document, const std::string& source) {
    sky::JsonReader reader(document, source);
    reader.RequireObject();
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
    ReadColor(reader, "Team1Color", data.Team1Color);
    reader.Read("Team2Name", data.Team2Name);
    ReadColor(reader, "Team2Color", data.Team2Color);

    for (sky::JsonReader& weapon : reader.Array("AllWeapons")) {
        // A weapon's position in the file becomes its id for GetWeapon, so reordering the list
        // changes what existing ids mean.
        data.AllWeapons.push_back(ReadWeapon(std::move(weapon)));
    }
    ReadReference(reader, "Player1", data.Player1);
    ReadReference(reader, "Player2", data.Player2);

    for (sky::JsonReader& staff : reader.Array("GameTeam")) {
        // Skipped entries leave no gap, and the rest keep their file order, which decides which of
        // two equal names FindStaff returns.
        if (auto entry = ReadStaff(std::move(staff))) {
            data.GameTeam.push_back(std::move(*entry));
        }
    }
    reader.RejectUnknownKeys(kUnknownKey);
    return data;
}

// Returns a reference into AllWeapons, valid only while that list is unchanged, or to a shared
// blank weapon when the list is empty. An id out of range falls back to the first weapon: with
// three weapons, ids -1 and 3 both give weapon 0.
const zk_GunInfo& zk_GameData::GetWeapon(const int ID) const {
    if (AllWeapons.empty()) {
        // Every weapon id resolves to weapon 0, so the list must hold one; without it, callers get a
        // blank weapon instead of a crash and the data error is reported.
        static const zk_GunInfo none;
        // The flag limits the log to one line per data object, as a lookup by id may be repeated
        // often.
        if (!m_reportedNoWeapons) {
            m_reportedNoWeapons = true;
            sky::Debug::LogError("game data: AllWeapons is empty, but a weapon was asked for by id");
        }
        return none;
    }
    // The negative test must come first; cast to size_t, -1 would turn into a huge number.
    if (ID < 0 || static_cast<std::size_t>(ID) >= AllWeapons.size()) {
        return AllWeapons.front();
    }
    return AllWeapons[static_cast<std::size_t>(ID)];
}

// Names keep the order of AllWeapons, so an index into this list is also a weapon id for
// GetWeapon.
std::vector<std::string> zk_GameData::AllWeaponStringList() const {
    std::vector<std::string> names;
    names.reserve(AllWeapons.size());
    for (const zk_GunInfo& gun : AllWeapons) {
        names.push_back(gun.Name);
    }
    return names;
}

// Returns the first entry whose name matches exactly, case included, or null. The pointer refers
// into GameTeam and must not be kept across a change to that list.
const GameTeamInfo* zk_GameData::FindStaff(const std::string_view name) const {
    for (const GameTeamInfo& staff : GameTeam) {
        if (staff.UserName == name) {
            return &staff;
        }
    }
    return nullptr;
}

// Sorts a wanted name into 1 for a reserved staff name, 2 for one containing an opening bracket or
// brace, and 0 for an ordinary one. The staff test runs first, so a staff name containing "["
// still gives 1. "Bob [Admin]" gives 2, which keeps such a name from passing for one followed by
// the tag StaffTag builds.
int zk_GameData::CheckPlayerName(const std::string_view name) {
    if (FindStaff(name) != nullptr) {
        return 1;
    }
    if (name.find_first_of("[{") != std::string_view::npos) {
        return 2;
    }
    // Only an accepted ordinary name ends the staff identity; results 1 and 2 leave it untouched.
    CurrentTeamUser.reset();
    return 0;
}

void zk_GameData::StaffLoginChecked(const std::string_view name, const bool accepted) {
    // Only the first entry of a name counts. A refused login also clears an earlier one, so a role
    // never outlives a refused password.
    const GameTeamInfo* staff = accepted ? FindStaff(name) : nullptr;
    // Also covers an accepted login whose name is not in the local list: there is no role or
    // colour to show for it.
    if (staff == nullptr) {
        CurrentTeamUser.reset();
        return;
    }
    CurrentTeamUser = *staff;
}

// Takes the role from the local player's relay property and not from CurrentTeamUser, so it is
// empty until that property exists, even after StaffLoginChecked has stored an entry.
std::string zk_GameData::RolePrefix() const {
    const sky::RelayPlayer* local = sky::RelayNetwork::LocalPlayer();
    const sky::Value* role = local != nullptr ? local->Property(PropertiesKeys::UserRole) : nullptr;
    return role != nullptr ? role->AsString() : std::string();
}

// The leading space sets the tag apart from the name it follows. The arguments are used in reverse
// order: {1} is the colour in the opening mark-up and {0} the role name, so a Moderator shows as
// [Moderator] in the entry's colour.
std::string zk_GameData::StaffTag(const GameTeamInfo& staff) {
    return sky::TextFormat::Format(" <color=#{1}>[{0}]</color>", ToText(staff.m_Role),
                                   staff.m_Color.ToHexRGBA());
}
