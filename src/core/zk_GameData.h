#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/GameTeamInfo.h"
#include "core/zk_GunInfo.h"
#include "platform/engine/Color.h"

// The designer-edited game data: game-wide rules and switches, the teams, the shooter core's weapon
// list, the two player templates and the staff accounts. Field values below are those of a new,
// empty data file; the shipped values come from content/GameData.json.
class zk_GameData {
public:
    int ScorePerKill = 50;
    int HeadShotScoreBonus = 25;
    bool SelfGrenadeDamage = true;
    bool UseLobbyChat = true;
    bool BulletTracer = false;
    bool DropGunOnDeath = true;
    bool CanFireWhileRunning = true;
    bool HealthRegeneration = true;
    bool CanChangeTeam = false;
    bool KillCamStatic = true;
    bool ShowBlood = true;
    bool DetectAFK = false;
    bool MasterCanKickPlayers = true;
    bool ArriveKitsCauseDamage = true;
    float AFKTimeLimit = 60.0f;
    float PlayerRespawnTime = 5.0f;
    int MaxChangeTeamTimes = 3;
    std::string Team1Name = "Delta";
    sky::Color Team1Color = sky::Color::Blue();
    std::string Team2Name = "Recon";
    sky::Color Team2Color = sky::Color::Green();
    // A weapon's id is its index here.
    std::vector<zk_GunInfo> AllWeapons;
    // Template names. Player1: team 2 and players without a team. Player2: team 1, which is every
    // player of a battle-royale match.
    std::string Player1;
    std::string Player2;
    std::vector<GameTeamInfo> GameTeam;
    // The staff account the local player logged in as; never part of the data file.
    std::optional<GameTeamInfo> CurrentTeamUser;

    // The data loaded from the resource "GameData" on first use, kept for the current App (one per
    // device). nullptr when the file is missing or malformed; the error is logged once, naming the
    // file and the key.
    static zk_GameData* Instance();

    // Loads the named resource; nullptr (after logging why) when it is missing or malformed.
    static std::unique_ptr<zk_GameData> Load(std::string_view resourceName);
    // Builds the data from a parsed document. Throws sky::DataError naming `source` and the key path
    // of the first bad value. A staff entry whose password is not an Argon2id hash is left out, with
    // an error logged: a password in the clear is never accepted.
    static zk_GameData FromJson(const nlohmann::json& document, const std::string& source);

    // The weapon with this id; any id outside the list gives weapon 0, so a bad id from the network
    // behaves as the first weapon. An empty list (a data error, logged) gives a default weapon.
    const zk_GunInfo& GetWeapon(int ID) const;
    std::vector<std::string> AllWeaponStringList() const;

    // 1: a staff name (the lobby asks for its password). 2: a name an ordinary player may not take,
    // because '[' or '{' would let it pass for a role tag or markup. 0: an ordinary name; any staff
    // login is then cleared.
    int CheckPlayerName(std::string_view name);
    // The room server checked a staff login (the password goes to it sealed; the client holds no
    // hashes): accepted sets CurrentTeamUser to the first staff entry of that name, refused clears it.
    void StaffLoginChecked(std::string_view name, bool accepted);
    // The role tag after the local player's name: its "UserRole", which only the server writes (after
    // a staff login it checked); empty for everyone else.
    std::string RolePrefix() const;
    // " <color=#RRGGBBAA>[Role]</color>": the tag an operator puts in the server's staff entry.
    static std::string StaffTag(const GameTeamInfo& staff);

private:
    const GameTeamInfo* FindStaff(std::string_view name) const;

    // Reported once per data set; callers may ask every frame.
    mutable bool m_reportedNoWeapons = false;
};
