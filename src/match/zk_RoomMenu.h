#pragma once

#include <string>
#include <vector>

#include "controls/zk_RoomMenuView.h"
#include "core/GameEnums.h"
#include "core/zk_PulseBehaviour.h"
#include "platform/engine/KeyCode.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Subscription.h"

namespace sky {
class GameObject;
class Image;
class RelayPlayer;
}  // namespace sky
class zk_GameManager;
class zk_UIReferences;

// The in-match room menu: joining a team (which spawns the character), automatic team choice, the
// player class, suicide, leaving the room with a fade, spectator mode, the best player of a
// free-for-all match, and the look settings the controllers read while playing.
class zk_RoomMenu : public zk_PulseBehaviour {
public:
    std::string TypeName() const override { return "zk_RoomMenu"; }

    bool isPlaying = false;
    std::vector<sky::RelayPlayer*> FFAPlayerSort;
    std::string PlayerStar;
    bool showMenu = true;
    bool isFinish = false;
    bool SpectatorMode = false;
    bool WaitForSpectator = false;
    bool AutoTeamSelection = false;
    std::string LeftRoomReturnScene = "MainMenu";
    sky::KeyCode ScoreboardKey = sky::KeyCode::N;
    sky::KeyCode PauseMenuKey = sky::KeyCode::Escape;
    sky::KeyCode ChangeClassKey = sky::KeyCode::M;
    // Held while playing, it frees the cursor to click the HUD; let go, the aim takes it back.
    sky::KeyCode FreeCursorKey = sky::KeyCode::LeftAlt;
    int MaxPing = 500;
    bool RotateCamera = true;
    float RotSpeed = 5.0f;
    bool Use_Vignette = true;
    float VigAlpha = 0.8f;
    float DelayLeave = 1.5f;
    bool CanSpawn = false;
    bool AlredyAuto = false;

    // Look settings read while playing (the settings panel fills them).
    float m_sensitive = 4.0f;
    float SensitivityAim = 2.0f;
    int WeaponCameraFog = 60;

    // Scene objects: the game manager and HUD, the HUD root shown while the character lives, the
    // vignette, the full-screen fade and the class buttons' panel.
    sky::Ref<zk_GameManager> GameManager;
    sky::Ref<zk_UIReferences> UIReferences;
    sky::Ref<sky::GameObject> CanvasRoot;
    sky::Ref<sky::Image> Vignette;
    sky::Ref<sky::Image> FadeImage;
    sky::Ref<sky::GameObject> ClassButtons;
    sky::Ref<sky::GameObject> PauseMenu;
    sky::Ref<sky::GameObject> Scoreboard;
    // The free camera shown while spectating; optional.
    sky::Ref<sky::GameObject> SpectatorCamera;

    zk_RoomMenu();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void OnFixedUpdate() override;

    // 1 Delta, 2 Recon, 0 no team; any other id does nothing.
    void JoinTeam(int id);
    // The same ids: the playing player moves to that team through the game manager's team change.
    void ChangeTeam(int id);
    void AutoTeam();
    void ChangeClass(int m_class);
    void Suicide();
    void LeftOfRoom();
    void OnSpectator(bool active);
    int GetStartPlayerScore() const;
    int GetPlayerInDeltaCount() const;
    int GetPlayerInReconCount() const;
    // Orders by "Kills", most first; two players are equal when either has none.
    static int GetSortPlayerByKills(const sky::RelayPlayer* p1, const sky::RelayPlayer* p2);
    void FadeIn(float delay, bool load);
    // Sets the shared fade to `t`; it falls by the frame time each frame.
    static void FadeOut(float t);
    bool SetIMV() const { return m_imv; }
    void SetIMV(bool value);
    bool SetIMH() const { return m_imh; }
    void SetIMH(bool value);
    bool isMenuOpen() const { return showMenu; }

    void OnLeftRoom() override;

private:
    // What the player's controllers read of this menu while it is enabled.
    class View final : public zk_RoomMenuView {
    public:
        explicit View(const zk_RoomMenu& menu) : m_menu(menu) {}
        float LookSensitivity() const override { return m_menu.m_sensitive; }
        float AimSensitivity() const override { return m_menu.SensitivityAim; }
        bool InvertVertical() const override { return m_menu.m_imv; }
        bool InvertHorizontal() const override { return m_menu.m_imh; }
        int WeaponCameraFog() const override { return m_menu.WeaponCameraFog; }
        int ChosenPlayerClass() const override;

    private:
        const zk_RoomMenu& m_menu;
    };

    sky::Routine AllowSpawnLater();
    sky::Routine FadeInRoutine(float delay, bool load);
    void ShowFade();
    void PauseKey();
    void FreeCursorWhileHeld();
    void HoldLookWhileCursorFree();
    static Team TeamOf(int id, bool& known);
    void AnnounceJoin(Team team, int id);

    bool m_inMatch = false;
    bool m_leaving = false;
    bool m_imv = false;
    bool m_imh = false;
    bool m_cursorHeldFree = false;
    Team m_pendingTeam = Team::Delta;
    sky::Subscription m_spawned;
    sky::Subscription m_died;
    View m_view{*this};
};
