#pragma once

#include <string>
#include <vector>

#include "core/GameEnums.h"
#include "core/zk_PulseBehaviour.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Subscriptions.h"

namespace sky {
class Dropdown;
class Graphic;
class Image;
class RelayPlayer;
class Table;
class GameObject;
class RelayView;
class Slider;
class Text;
class Toggle;
}  // namespace sky
class zk_GameManager;
class zk_PlayerScoreboardUI;
struct KillFeed;
class zk_RoomMenu;

enum class RoomMenuState { Scoreboard = 0, Options = 1, Full = 2, Hidde = 3, Init = 4 };

// The match HUD. Here: the start of a battle-royale match (room closed, participants and bot budget
// fixed, aircraft shown, the player put in, bots created in a first wave and replaced as they die)
// and the in-match settings panel. Only the master client creates bots, so the room holds at most 8
// living bots of one budget whatever the number of players.
class zk_UIReferences : public zk_PulseBehaviour {
public:
    std::string TypeName() const override { return "zk_UIReferences"; }

    // Lines each panel holds; a new line pushes the oldest out.
    static constexpr int kFeedLines = 5;
    static constexpr int kLocalKillLines = 3;
    static constexpr int kLeftLines = 4;
    static constexpr int kScoreboardRows = 10;

    // --- match start ---
    int treinando = 0;
    int tipo = 0;
    sky::Ref<sky::GameObject> aviao;
    sky::Ref<sky::GameObject> cameraviao;
    sky::Ref<sky::GameObject> controleparaqueda;
    sky::Ref<sky::GameObject> botaosaltar;
    sky::Ref<sky::Text> totaluserstx;
    std::vector<std::string> bots1;
    int drops = 0;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    sky::Ref<sky::RelayView> myRelayView;
    int total = 0;
    int totalbots = 0;
    int botsgeral = 0;
    int botslive = 0;
    int contador = 0;
    float tempogerarplayer = 0.0f;
    int podegerar = 0;
    int controlegerar = 0;
    int saltado = 0;
    bool inTeam = false;
    RoomMenuState State = RoomMenuState::Init;
    int ChangeTeamTimes = 0;
    // Where bots appear: the first wave and the replacements. An area object's position is its lowest
    // corner and its scale its size (whole units); without one, the shipped map's areas are used.
    sky::Ref<sky::GameObject> BotArea;
    sky::Ref<sky::GameObject> ReplacementArea;

    // --- HUD panels the match start hides at the jump ---
    std::vector<sky::Ref<sky::GameObject>> JoinBusttons;
    sky::Ref<sky::GameObject> Scoreboard;
    sky::Ref<sky::GameObject> BottonMenu;
    sky::Ref<sky::GameObject> TopMenu;
    sky::Ref<sky::GameObject> ClassButtonUI;
    sky::Ref<sky::GameObject> AutoTeamUI;
    sky::Ref<sky::GameObject> SpectatorUI;
    sky::Ref<sky::GameObject> SpectatorButton;
    sky::Ref<sky::GameObject> ChangeTeamButton;
    sky::Ref<sky::GameObject> SuicideButton;
    sky::Ref<sky::GameObject> LeaveComfirmUI;
    sky::Ref<sky::GameObject> BlackScreen;
    // Shown while playing, hidden under the menus and at the end of a round; optional.
    sky::Ref<sky::GameObject> Crosshair;

    // --- readouts and notices ---
    sky::Ref<sky::Text> TimeText;
    sky::Ref<sky::GameObject> FinalUI;
    sky::Ref<sky::Text> FinalUIText;
    sky::Ref<sky::Text> FinalCountText;
    sky::Ref<sky::Text> FinalWinnerText;
    sky::Ref<sky::GameObject> KillCamUI;
    sky::Ref<sky::Text> KillCamNameText;
    sky::Ref<sky::Text> KillCamSpectatingText;
    sky::Ref<sky::Text> AFKText;
    sky::Ref<sky::GameObject> PickUpUI;
    sky::Ref<sky::Text> PickUpText;
    // Line templates and the panels they stack in, newest on top.
    std::string KillfeedPrefab = "HudKillFeedLine";
    sky::Ref<sky::GameObject> KillfeedPanel;
    std::string LocalKillPrefab = "HudLocalKill";
    sky::Ref<sky::GameObject> LocalKillPanel;
    std::string LeftNotifierPrefab = "HudLeftNotice";
    sky::Ref<sky::GameObject> LeftNotifierPanel;
    // Scoreboard: its panel, the row template and the rows' parent.
    sky::Ref<sky::GameObject> ScoreboardUI;
    std::string PlayerScoreboardPrefab = "HudScoreboardRow";
    std::string TeamScoreboardPrefab = "HudTeamScoreboardRow";
    sky::Ref<sky::GameObject> TeamFFAPanel;
    // Modes with teams: a column per team under its tinted header, the team's score beside its name.
    sky::Ref<sky::GameObject> Team1Panel;
    sky::Ref<sky::GameObject> Team2Panel;
    sky::Ref<sky::GameObject> TDMScoreboardsRoot;
    sky::Ref<sky::GameObject> FFAScoreboardRoot;
    std::vector<sky::Ref<sky::Graphic>> Team1UI;
    std::vector<sky::Ref<sky::Graphic>> Team2UI;
    sky::Ref<sky::Text> Team1NameText;
    sky::Ref<sky::Text> Team2NameText;
    sky::Ref<sky::Text> Team1ScoreText;
    sky::Ref<sky::Text> Team2ScoreText;
    std::vector<zk_PlayerScoreboardUI*> cachePlayerScoreboard;
    // Room panel.
    sky::Ref<sky::Text> RoomNameText;
    sky::Ref<sky::Text> GameModeText;
    sky::Ref<sky::Text> MaxPlayerText;
    // The warning shown while the round trip is above the room's limit.
    sky::Ref<sky::GameObject> PingUI;
    int MaxRoomPing = 2000;
    bool startKickingByPing = false;
    // What the first-person player writes (handed on through zk_HudLinks).
    sky::Ref<sky::GameObject> JumpLadder;
    sky::Ref<sky::Text> FireTypeText;
    sky::Ref<sky::Image> SniperScope;
    sky::Ref<sky::Text> ScopeDistanceText;
    sky::Ref<sky::Text> AmmoText;
    sky::Ref<sky::Text> ClipText;

    // --- settings panel ---
    sky::Ref<sky::Dropdown> QualityDropdown;
    sky::Ref<sky::Dropdown> AnisoDropdown;
    sky::Ref<sky::Slider> VolumeSlider;
    sky::Ref<sky::Slider> SensitivitySlider;
    sky::Ref<sky::Slider> SensitivityAimSlider;
    sky::Ref<sky::Slider> FovSlider;
    sky::Ref<sky::Toggle> IMVToggle;
    sky::Ref<sky::Toggle> IMHToggle;
    sky::Ref<sky::Toggle> FrameRateToggle;
    sky::Ref<sky::GameObject> FrameRateUI;
    sky::Ref<sky::GameObject> OptionsUI;
    sky::Ref<zk_RoomMenu> RoomMenu;
    bool ChrAberration = false;
    bool Antialiasing = false;
    bool Bloom = false;
    bool ssao = false;

    zk_UIReferences();

    // The scene's HUD, looked up once and kept; none outside a match scene.
    static zk_UIReferences* Instance();

    void Awake() override;
    void Start() override;
    void OnUpdate() override;
    void OnMasterClientSwitched(sky::RelayPlayer& newMaster) override;

    // The jump: the local character is created and the join panels go.
    void JoinTeam(int id);
    // The jump button: the jump of team 1 unless the player is already out (a second press would
    // create the character again at the jump point).
    void Jump();
    // Shows or hides the automatic-team notice.
    void AutoTeam(bool show);

    // --- room menu ---
    // The menu over the match: scoreboard and menu buttons, the cursor free while it shows.
    void ShowMenu(bool active);
    // Back to the match: menus away, cursor locked, crosshair on.
    void Resume();
    // The pause key and the menu button: open when closed, back to the match when open.
    void ToggleMenu();
    void ActiveOptions();
    void ActiveScoreboard();
    void Suicide();
    // false: ask first (the confirmation panel); true: leave the room and go home.
    void LeftRoom(bool quit);
    void CancelLeave();
    void ActiveChangeTeam();
    // Straight to the other team: Delta and Recon trade places; without a team, Delta.
    void ChangeTeam();
    void SpectatorMode(bool active);
    bool isMenuActive() const { return State != RoomMenuState::Hidde; }
    bool isOnlyMenuActive() const { return State == RoomMenuState::Options; }
    bool isScoreboardActive() const { return State == RoomMenuState::Scoreboard; }
    // The change-team button when the game data allows a change, the mode has teams and the
    // player has changes left.
    void ChangeTeamRule();

    void OnChangeQuality(int id);
    void OnChangeAniso(int id);
    void OnVolumeChannge(float v);
    void OnSensitivityChannge(float v);
    void OnAimSensitivityChannge(float v);
    void OnGunFovChannge(float v);
    void SetFrameActive(bool act);
    void SSAO(bool ab);
    void OnAntialiasing(bool ab);
    void OnBloom(bool ab);
    void OnCrhAb(bool ab);
    void LoadSettings();
    // The inverted-look toggles, kept by the room menu.
    void SetIMV(bool on);
    void SetIMH(bool on);
    void OpenOptions();
    void CloseOptions();

    // Final panel of a round: title by round style and the winner line.
    void SetFinalText(RoundStyle style, const std::string& winner);
    void SetCountDown(int count);
    // Final panel off, out of the team, the menus set up for joining again.
    void ResetRound();
    void SetUpUI();
    void OnKillCam(bool active, const std::string& killer);
    // The idle warning with the seconds left before the removal.
    void SetAFKCount(float seconds);
    void SetKillFeed(const KillFeed& feed);
    void SetLocalKillFeed(const std::string& type, float amount);
    void AddLeftNotifier(const std::string& text);
    void OnLeftNotifier(const std::string& text) { AddLeftNotifier(text); }
    // The pickup prompt for the weapon `id` of the game data.
    void SetPickUp(bool show, int id);
    void GetRoomInfo();
    void UpdateScoreboard();
    void RemoveUIPlayer(zk_PlayerScoreboardUI& row);
    bool ExistPlayerOnList(const sky::RelayPlayer& player) const;
    zk_PlayerScoreboardUI* GetPlayerScoreboardUI(const sky::RelayPlayer& player) const;
    void ShowScoreboard(bool active);
    // The board in columns by team: a mode with teams outside the battle royale, where every player
    // fights alone whatever the room's mode says.
    bool UsesTeamScoreboard();
    // What the room panel calls the mode being played.
    std::string ModeName();
    void ShowTeamScores(int team1, int team2);
    // The scoreboard button: open when closed, closed when open.
    void ToggleScoreboard();
    // Every 5 seconds: a round trip above the room's limit warns, and still above it 11 seconds
    // later takes the player out of the room; back under it in time cancels that.
    void CheckPing();
    void StartPingKick();

    void OnEnable() override;
    void OnDisable() override;
    void OnPlayerPropertiesUpdate(sky::RelayPlayer& player, const sky::Table& changed) override;
    void OnPlayerLeftRoom(sky::RelayPlayer& player) override;

    // Whether this client creates the room's bots: the master client alone does.
    static bool CreatesBots();

private:
    sky::Routine comeco();
    sky::Routine controles();
    sky::Routine gerarPlayers();
    sky::Routine desligarcontrole();
    sky::Routine renova();
    sky::Routine zerando();
    sky::Routine PingWatch();
    // Creates the bot of template `drops` at (x, y, z) and counts it; false when nothing was created.
    bool CreateBot();
    void PublishBotCounters() const;
    void DrawIn(const sky::Ref<sky::GameObject>& area, sky::Vector3 min, sky::Vector3 size);
    void RaiseEffects() const;
    void ShowOnly(const sky::Ref<sky::GameObject>& object, bool show) const;
    bool Playing() const;
    // While a menu covers the match the HUD's canvas goes over every other canvas (the character's
    // panels, the zone's), which the menu's backdrop then dims and keeps from being pressed.
    void RaiseOverOtherCanvases(bool raise);

    sky::GameObject* NewLine(const std::string& prefab, const sky::Ref<sky::GameObject>& panel,
                             int maxLines) const;

    bool m_inRoom = false;
    bool m_leaving = false;
    int m_sortingOrder = -1;
    float m_pingKickAt = 0.0f;
    sky::Subscriptions m_hub;
    bool m_started = false;
};
