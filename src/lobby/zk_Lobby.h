#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/zk_RelayHelper.h"
#include "lobby/zk_LobbyChat.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"
#include "platform/relay/RelayTypes.h"

namespace sky {
class AudioClip;
}  // namespace sky

enum class LobbyState {
    PlayerName = 0,
    MainMenu = 1,
    Host = 2,
    Join = 3,
    Settings = 4,
    ChangeServer = 5,
    Quit = 6
};

// One map of the lobby's map list.
struct AllScenes {
    std::string m_name;       // display name, published as "CustomSceneName"
    std::string m_SceneName;  // scene name, published as "LevelName"
    std::string m_Preview;    // preview sprite
};

// The menu scene's controller: the player's name, the connection, the room list, the menu windows and
// music, the notices left by the last match, the room options and matchmaking, and the lobby's half of
// the settings.
class zk_Lobby : public zk_RelayHelper {
public:
    zk_Lobby();
    std::string TypeName() const override { return "zk_Lobby"; }

    // --- connection ---
    std::string AppVersion = "1.0";
    bool ShowRelayStatus = true;
    bool ShowRelayStatistics = false;
    std::string RelayGamePrefab;    // template of the kick handler
    std::string AdNetControllerGO;  // template of the ad controller

    // --- names ---
    std::string PlayerNamePrefix = "Guest {0}";
    std::string RoomNamePrefix = "QuenwickRoom {0}";
    std::string playerName;
    std::string CachePlayerName;
    std::string hostName;

    // --- room list ---
    float UpdateServerListEach = 2.0f;
    std::string RoomInfoPrefab;  // template of one entry (zk_RoomInfo)
    sky::Ref<sky::Transform> RoomListPanel;
    std::vector<sky::Ref<sky::GameObject>> CacheRoomList;
    sky::Ref<sky::Text> NoRoomText;

    // --- room options ---
    std::vector<int> maxPlayers{6, 2, 4, 8};
    int players = 0;
    // The round of an auto-matched battle royale, in seconds.
    static constexpr int kBattleRoyaleRoundSeconds = 1800;
    std::vector<int> RoomTime{600, 300, 900, 1200};
    int r_Time = 0;
    std::vector<int> RoomKills{50, 100, 150, 200};
    int CurrentMaxKills = 0;
    std::vector<int> MaxPing{100, 200, 500, 1000};
    int CurrentMaxPing = 0;
    std::vector<std::string> GameModes;
    int CurrentGameMode = 0;
    std::vector<AllScenes> m_scenes;
    int CurrentScene = 0;
    bool GamePerRounds = false;
    bool AutoTeamSelection = false;
    bool FriendlyFire = false;
    std::optional<sky::RoomInfo> checkingRoom;
    bool isSeekingMatch = false;

    // --- settings ---
    float m_volume = 1.0f;
    float m_sensitive = 15.0f;
    int m_currentQuality = 3;
    int m_stropic = 0;
    int m_WeaponFov = 0;

    // --- windows ---
    std::vector<sky::Ref<sky::GameObject>> MenusUI;
    sky::Ref<sky::GameObject> FadeImage;
    sky::Ref<sky::GameObject> EnterPasswordUI, SeekingMatchUI, AgrrePopUpUI;
    sky::Ref<sky::GameObject> KickMessageUI, PingKickMessageUI, AFKKickMessageUI, MaxPingMessageUI;
    sky::Ref<sky::GameObject> RelayStaticticsUI;

    // --- texts ---
    sky::Ref<sky::Text> RelayStatusText, PlayerNameText;
    sky::Ref<sky::Text> MaxPlayerText, RoundTimeText, GameModeText, MaxKillsText, MaxPingText, MapNameText;
    sky::Ref<sky::Image> MapPreviewImage;
    sky::Ref<sky::Text> BDRoundText;
    sky::Ref<sky::Text> QualityText, VolumenText, SensitivityText, WeaponFovText, AntiStrpicText;
    sky::Ref<sky::Text> PasswordLogText;

    // --- inputs ---
    sky::Ref<sky::InputField> PlayerNameField, RoomNameField, PassWordField;
    std::vector<sky::Ref<sky::Button>> ClassButtons;

    // --- audio ---
    std::shared_ptr<const sky::AudioClip> BackgroundSound;
    float MaxBackgroundVolume = 0.3f;
    sky::Ref<sky::AudioSource> BackSource;

    // --- chat ---
    sky::Ref<zk_LobbyChat> Chat;

    // --- connection failures ---
    // The connecting window's headline and reason line, and its retry button, shown after a failed or
    // lost connection.
    sky::Ref<sky::Text> ConnectingText, ConnectReasonText;
    sky::Ref<sky::GameObject> ConnectRetryUI;
    // The notice shown when a match lost its server and brought the player back here, and its reason.
    sky::Ref<sky::GameObject> ConnectionLostUI;
    sky::Ref<sky::Text> ConnectionLostText;

    // --- life cycle ---
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

    // --- menu operations ---
    void EnterName(sky::InputField* field);
    void EnterPassword(sky::InputField* field);
    void ClosePassField();
    void ChangeWindow(int id) { ChangeWindow(id, -1); }
    void ChangeWindow(int id, int id2);
    void GoToMainMenu();
    void ConnectRelay();
    void Disconect();
    void ChangeServerCloud(int id);
    void QuitGame(bool b);
    void CloseKickMessage();
    void OpenHttp(int num);
    void OnChangeClass(int Class);
    void UpdateServerList();
    sky::AudioSource& PlayAudioClip(std::shared_ptr<const sky::AudioClip> clip, const sky::Vector3& position,
                                    float volume);

    // --- room options and matchmaking ---
    void CreateRoom();
    void AutoMatch() { BeginAutoMatch(0); }
    void AutoTREINO() { BeginAutoMatch(1); }
    // Stops a search that has not asked for a room yet.
    void CancelAutoMatch();
    void CheckRoomPassword(const sky::RoomInfo& room);
    void OnEnterPassworld(sky::InputField* pass);
    void LoadLocalLevel(const std::string& level);
    void ChangeMaxPlayer(bool plus);
    void ChangeRoundTime(bool plus);
    void ChangeMaxKills(bool plus);
    void ChangeMaxPing(bool fowr);
    void ChangeGameMode(bool plus);
    void ChangeMap(bool plus);
    void ChangeBDRounds(bool /*plus*/) {}
    void ChangeAutoTeamSelection(bool b) { AutoTeamSelection = b; }
    void ChangeFriendlyFire(bool b) { FriendlyFire = b; }
    void ChangeGamePerRound(bool b) { GamePerRounds = b; }
    void ChangeRoomName(const std::string& t) { hostName = t; }

    // --- settings ---
    void ChangeQuality(bool plus);
    void ChangeAntiStropic(bool plus);
    void ChangeVolume(float v);
    void ChangeSensitivity(float s);
    void ChangeWeaponFov(float s);
    void Save();
    void LoadSettings();

    // Shows the full-screen fade, its animation at double speed.
    void ShowFade();

    // --- fade of the menu music ---
    bool musicFadingUp() const { return m_fade > 0; }
    bool musicFadingDown() const { return m_fade < 0; }

    // --- networking callbacks ---
    void OnConnectedToMaster() override;
    void OnJoinedLobby() override;
    void OnLeftLobby() override;
    void OnReceivedRoomListUpdate() override;
    void OnRoomListUpdate(const std::vector<sky::RoomInfo>& rooms) override;
    void OnJoinedRoom() override;
    void OnRelayRandomJoinFailed(sky::ErrorCode code, const std::string& message) override;
    void OnJoinRoomFailed(sky::ErrorCode code, const std::string& message) override;
    void OnFailedToConnect(sky::DisconnectCause cause) override;
    void OnConnectionLost(sky::DisconnectCause cause) override;
    void OnDisconnected(sky::DisconnectCause cause) override;
    void OnStaffLogin(bool accepted, const std::string& role) override;

    void WriteState(nlohmann::json& out) const override;

    static constexpr const char* kWrongRoomPassword = "Wrong room password";

private:
    void InitPlayerName();
    void UseName(bool storeName);
    void ConnectChat();
    void SetupDisplays();
    void ShowRoomOptions();
    void ShowSettings();
    void ShowKickNotices();
    void CreateRandomPublicRoom();
    void BeginAutoMatch(int mode);
    sky::Routine SeekMatch(int mode);
    void ShowConnecting();
    void ShowConnectFailure(const char* headline, sky::DisconnectCause cause);
    sky::Routine MoveToGameScene();
    bool Connect(const std::string& region);
    // Hands the password of a reserved name to the server, once connected (sealed on the way).
    void SendStaffLogin();

    // +1 fading the music up, -1 down, 0 steady.
    int m_fade = 0;
    sky::RoutineHandle m_seeking;
    // A staff password waiting for the connection; held no longer than that.
    std::string m_staffPassword;
    sky::Ref<sky::InputField> m_staffField;
    bool m_awaitingStaffLogin = false;
    // The connection was made for the staff login, under the reserved name.
    bool m_connectedForStaff = false;
};

// The local ping is not below the room's published "MaxPing".
bool OverPingLimit(const sky::RoomInfo& room);

// Steps an index forward or back through `count` entries, wrapping at both ends.
int StepIndex(int index, int count, bool forward);
