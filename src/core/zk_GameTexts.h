#pragma once

#include <array>
#include <string_view>

// The shooter core's fixed user-facing texts. "{0}" is the argument the caller formats in; the angle
// bracket tags are the text widgets' rich-text markup.
struct zk_GameTexts {
    static constexpr std::string_view Players = "Players";
    static constexpr std::string_view PickUpMedicalKit = "Pick up medical kit";
    static constexpr std::string_view PickUpAmmoKit = "Pick up Ammo";
    static constexpr std::string_view PickUpWeapon = "Press [E] for pick up <color=#70ABFF>{0}</color>";
    static constexpr std::string_view PlayerStart = "PLAYER STAR:\n<size=14><color=black>{0}</color></size>";
    static constexpr std::string_view Killed = "Killed";
    static constexpr std::string_view HeadShot = "HeadShot!";
    static constexpr std::string_view JoinedInMatch = "Joined in the match";
    static constexpr std::string_view LeftOfMatch = "Left of match";
    static constexpr std::string_view CommittedSuicide = "Has committed suicide";
    static constexpr std::string_view KilledEnemy = "Killed Enemy";
    static constexpr std::string_view HeatShotBonus = "HeatShot Bonus";
    static constexpr std::string_view JoinIn = "Join in ";
    static constexpr std::string_view ServerMesagge = "[Server]";
    static constexpr std::string_view OpenChatStart = "[Server]: Press 'T' or 'Y' for open chat box";
    static constexpr std::string_view NoOneWonName = "No One";
    static constexpr std::string_view AFKWarning = "You are AFK, you will be kicked in: {0}";
    static constexpr std::string_view FinalOneMatch = "Return to Lobby in";
    static constexpr std::string_view FinalRounds = "Next Round in";
    static constexpr std::string_view FinalWinner = "Won this round!";
    static constexpr std::string_view NoRoomsCreated = "THERE ARE NOT ROOMS CREATED YET, CREATE ONE TO PLAY.";
    static constexpr std::string_view CaptureTheFlag = "Has capture Flag";
    static constexpr std::string_view ObtainedFlag = "Obtained at the {0} flag";
    static constexpr std::string_view FireTypeAuto = "AUTO";
    static constexpr std::string_view FireTypeSemi = "SEMI";
    static constexpr std::string_view FireTypeSingle = "SINGLE";
    // Indexed by the anisotropic filtering setting ("qorv.settings.aniso").
    static constexpr std::array<std::string_view, 3> AntiStropicOptions{"Disable", "Enable", "Force Enable"};
    static constexpr std::string_view RoomsCreated = "<b>ROOMS CREATED:</b> {0}";
    static constexpr std::string_view PlayersOnline = "<b>PLAYERS ONLINE:</b> {0}";
    static constexpr std::string_view PlayersPlaying = "<b>PLAYERS PLAYING:</b> {0}";
    static constexpr std::string_view PlayersInLobby = "<b>PLAYERS IN LOBBY:</b> {0}";

    // The option text for a stored anisotropic setting. The store is not validated, so a value
    // outside 0..2 is clamped into the table instead of reading past it.
    static std::string_view AntiStropicOption(int setting);
};
