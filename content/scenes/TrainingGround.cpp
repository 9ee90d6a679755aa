/*
 * Keeps the training ground's panel current and registers the kill-camera template a fallen
 * character leaves. Each frame Update works out the local player's team and sets the first-person
 * HUD, the flag notice and the team label from it. Kill-feed lines arrive by event instead,
 * through a subscription held from OnEnable to OnDisable; AddFeedLine stores and draws them, and
 * Update ages them out. Scores and team changes come from outside, through the room settings' link
 * and the panel's button.
 */
#include "content/scenes/TrainingGround.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/PlayerProperties.h"
#include "core/zk_EventHandler.h"
#include "match/zk_CTFPlayerLogic.h"
#include "match/zk_FlagInfo.h"
#include "match/zk_GameManager.h"
#include "match/zk_UIReferences.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayView.h"
#include "player/zk_KillCam.h"
#include "player/zk_PlayerDamageManager.h"
#include "player/zk_Ragdoll.h"

namespace content {

namespace {

std::string UpperCase(std::string text) {
    for (char& c : text) {
        // std::toupper is undefined for a negative char, so the byte goes through unsigned char
        // first.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// What a fallen battle-royale character leaves on the training ground: no body of its own (the
// character lies where it fell), only the kill camera behind and above it until the respawn.
void BuildDeltaRagdoll(sky::GameObject& root) {
    zk_Ragdoll& ragdoll = root.AddComponent<zk_Ragdoll>();
    sky::GameObject& cameraObject = sky::GameObject::Create("KillCam");
    cameraObject.transform().SetParent(&root.transform(), false);
    // With the 25 degree downward pitch, the view line drops about 2.1 over the 4.5 behind, so it
    // passes roughly 1.1 above the root instead of hitting the ground at it.
    cameraObject.transform().SetLocalPosition({0.0f, 3.2f, -4.5f});
    cameraObject.transform().SetLocalRotation(sky::Quat::Euler(25.0f, 0.0f, 0.0f));
    cameraObject.SetTag("MainCamera");
    sky::Camera& camera = cameraObject.AddComponent<sky::Camera>();
    camera.SetFieldOfView(60.0f);
    camera.SetNearClipPlane(0.05f);
    // Over the fallen character's own camera, which stays until the character goes.
    camera.SetDepth(5.0f);
    cameraObject.AddComponent<sky::AudioListener>();
    zk_KillCam& cam = cameraObject.AddComponent<zk_KillCam>();
    cam.Provide = root.transform();
    cam.TagTargets = "Remote";
    // Only the zk_KillCam component starts off; the camera and listener beside it are left on. The
    // ragdoll keeps the reference through which it can be reached.
    cam.SetEnabled(false);
    ragdoll.KillCam = cam;
}

}  // namespace

void RegisterTrainingGroundTemplates(sky::App& app) {
    app.templates().Register("RagdollDelta", [](sky::GameObject& root) { BuildDeltaRagdoll(root); });
}

TrainingGround::TrainingGround() {
    // The scene's button calls this operation by the same string, so the two must change together.
    RegisterOperation("ChangeTeam", &TrainingGround::ChangeTeam);
}

void TrainingGround::ChangeTeam() {
    const Team team = GetTeamEnum(sky::RelayNetwork::LocalPlayer());
    if (zk_UIReferences* ui = UIReferences.get()) {
        // 1 is Delta and 2 is Recon; testing for Recon alone sends a player with no team to Recon.
        ui->JoinTeam(team == Team::Recon ? 1 : 2);
    }
}

void TrainingGround::ShowScores(const int team1, const int team2) {
    if (sky::Text* text = ScoreText.get()) {
        text->SetText(fmt::format("DELTA  {}  :  {}  RECON", team1, team2));
    }
}

// Checks run by priority and the first match wins: carrying the enemy flag, own flag taken, own
// flag down, enemy flag down. An enemy flag carried by a teammate gives no notice of its own.
std::string TrainingGround::FlagNotice(const Team own) {
    if (own != Team::Delta && own != Team::Recon) {
        return {};
    }
    // GetFlag is asked with the team that goes after the flag, so own yields the enemy's; swapping
    // the two lookups would reverse every message.
    const zk_FlagInfo* enemy = zk_FlagInfo::GetFlag(own);
    const zk_FlagInfo* ours = zk_FlagInfo::GetFlag(zk_FlagInfo::GetOtherTeam(own));
    const std::string enemyName = ToText(zk_FlagInfo::GetOtherTeam(own));
    std::string notice;
    if (enemy != nullptr && enemy->m_CarryingPlayer && enemy->m_CarryingPlayer->isLocal) {
        notice = fmt::format("YOU HAVE THE {} FLAG - TAKE IT HOME", enemyName);
        if (ours != nullptr && !ours->IsHome()) {
            notice += " (YOUR FLAG MUST BE HOME)";
        }
        return UpperCase(notice);
    }
    if (ours != nullptr && ours->m_CarryingPlayer) {
        return "YOUR FLAG IS TAKEN";
    }
    // A carried flag has already returned above, so away from home here means dropped.
    if (ours != nullptr && !ours->IsHome()) {
        return "YOUR FLAG IS DOWN - TOUCH IT TO RETURN IT";
    }
    if (enemy != nullptr && !enemy->m_CarryingPlayer && !enemy->IsHome()) {
        return UpperCase(fmt::format("THE {} FLAG IS DOWN - TAKE IT", enemyName));
    }
    return {};
}

void TrainingGround::OnEnable() {
    // The callback captures this, so the subscription must not outlive the object.
    m_killFeed = zk_EventHandler::Instance().OnKillFeed.Subscribe(
        [this](const std::string& killer, const std::string& killed, const std::string& how,
               const std::string&, int, int) { AddFeedLine(killer, killed, how); });
}

void TrainingGround::OnDisable() {
    // m_feed is kept, so lines still waiting go on ageing once updates resume.
    m_killFeed.Unsubscribe();
}

void TrainingGround::AddFeedLine(const std::string& killer, const std::string& killed,
                                 const std::string& how) {
    std::string line = killer;
    if (!how.empty()) {
        line += " " + how;
    }
    if (!killed.empty()) {
        line += " " + killed;
    }
    m_feed.push_back({std::move(line), kFeedSeconds});
    // One line is added per call, so dropping the front one, the oldest, is enough: a fifth line
    // brings the feed back to four.
    if (m_feed.size() > kFeedLines) {
        m_feed.erase(m_feed.begin());
    }
    ShowFeed();
}

void TrainingGround::ShowFeed() {
    std::string lines;
    for (const FeedLine& line : m_feed) {
        lines += (lines.empty() ? "" : "\n") + line.text;
    }
    // An empty feed gives an empty string, which clears the last expired line from the screen.
    if (sky::Text* text = FeedText.get(); text != nullptr && text->text() != lines) {
        text->SetText(lines);
    }
}

void TrainingGround::Update() {
    const Team team = GetTeamEnum(sky::RelayNetwork::LocalPlayer());
    const zk_GameManager* manager = GameManager.get();
    const sky::GameObject* character = manager != nullptr ? manager->OurPlayer.get() : nullptr;
    const zk_PlayerDamageManager* damage =
        character != nullptr ? character->GetComponent<zk_PlayerDamageManager>() : nullptr;
    // A missing manager, character or damage component leaves damage null and counts as not
    // playing, so the HUD hides.
    const bool playing = team == Team::Recon && damage != nullptr && !damage->IsDead();
    for (const sky::Ref<sky::GameObject>& ref : FirstPersonHud) {
        if (sky::GameObject* hud = ref.get(); hud != nullptr && hud->activeSelf() != playing) {
            hud->SetActive(playing);
        }
    }
    const float dt = sky::Time::deltaTime();
    const std::size_t before = m_feed.size();
    for (FeedLine& line : m_feed) {
        line.left -= dt;
    }
    std::erase_if(m_feed, [](const FeedLine& line) { return line.left <= 0.0f; });
    // Ageing only removes lines, so a changed size is a sure sign of expiry; new lines were
    // already drawn by AddFeedLine.
    if (m_feed.size() != before) {
        ShowFeed();
    }
    if (sky::Text* flag = FlagText.get()) {
        if (std::string notice = FlagNotice(team); flag->text() != notice) {
            flag->SetText(std::move(notice));
        }
    }
    sky::Text* text = TeamText.get();
    if (text == nullptr) {
        // Anything added below this return is skipped when the team text is missing.
        return;
    }
    const std::string label = team == Team::Delta   ? "TEAM DELTA"
                              : team == Team::Recon ? "TEAM RECON"
                                                    : "NO TEAM";
    // The scene creates the label empty, so the first pass sets text and colour even for no team;
    // afterwards the colour changes only with the label.
    if (text->text() != label) {
        text->SetText(label);
        // The team's colour, lightened to read on the dark panel.
        const sky::Color color = team == Team::Delta || team == Team::Recon
                                     ? PlayerProperties::GetTeamColor(team)
                                     : sky::Color::White();
        // Moves each channel halfway to white: 0 becomes 0.5, 0.2 becomes 0.6 and 1 stays 1.
        text->SetColor({0.5f + color.r * 0.5f, 0.5f + color.g * 0.5f, 0.5f + color.b * 0.5f, 1.0f});
    }
}

}  // namespace content
