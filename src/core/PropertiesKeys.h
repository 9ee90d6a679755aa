#pragma once

#include <cstdint>
#include <string>

#include "platform/wire/Messages.h"

// The names of the player and room property keys, the game's settings keys and the kick event code.
class PropertiesKeys {
public:
    // Room properties.
    static inline const std::string TimeRoomKey = "TimeRoom";
    static inline const std::string GameModeKey = "GameMode";
    static inline const std::string SceneNameKey = "LevelName";
    static inline const std::string CustomSceneName = "CustomSceneName";
    static inline const std::string RoomRoundKey = "GamePerRounds";
    static inline const std::string RoomMaxKills = "RoomMaxKills";
    static inline const std::string TeamSelectionKey = "AutoTeam";
    static inline const std::string RoomFriendlyFire = "RoomFrienlyFire";
    static inline const std::string Team1Score = "Team1Score";
    static inline const std::string Team2Score = "Team2Score";
    static inline const std::string MaxPing = "MaxPing";
    static inline const std::string RoomPassworld = "RoomPassworld";
    static inline const std::string BombDefuseRounds = "BDRounds";
    static inline const std::string RoomTime = "RoomTime";
    // Player properties.
    static inline const std::string TeamKey = "Team";
    static inline const std::string KillsKey = "Kills";
    static inline const std::string DeathsKey = "Deaths";
    static inline const std::string ScoreKey = "Score";
    static inline const std::string KickKey = "Kick";
    // Written only by the server, after a staff login it checked.
    static inline const std::string UserRole = sky::wire::kUserRoleKey;
    // Settings keys of the persistent store.
    static inline const std::string WeaponFov = "qorv.weapon.fov";
    static inline const std::string Quality = "qorv.settings.quality";
    static inline const std::string Aniso = "qorv.settings.aniso";
    static inline const std::string Volume = "qorv.settings.volume";
    static inline const std::string Sensitivity = "qorv.settings.sensitivity";
    static inline const std::string SensitivityAim = "qorv.settings.sensitivity.aim";
    static inline const std::string SSAO = "qorv.settings.ssao";
    static inline const std::string FrameRate = "qorv.settings.framerate";
    static inline const std::string InvertMouseVertical = "qorv.settings.imv";
    static inline const std::string InvertMouseHorizontal = "qorv.settings.imh";

    // Delivered by the room only from the master client (the server's default master-only event).
    static constexpr std::uint8_t KickPlayerEvent = sky::wire::kKickEventCode;
};
