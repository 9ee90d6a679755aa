#include "match/zk_UIReferences.h"

#include <algorithm>
#include <cmath>

#include "controls/zk_HudLinks.h"
#include "core/DeviceSettings.h"
#include "core/PlayerProperties.h"
#include "core/PropertiesKeys.h"
#include "core/StoreKeys.h"
#include "core/zk_EventHandler.h"
#include "core/zk_GameData.h"
#include "core/zk_GameTexts.h"
#include "core/zk_RelayGame.h"
#include "hud/KillFeed.h"
#include "hud/PlainText.h"
#include "hud/zk_HudFeed.h"
#include "hud/zk_KillFeedUI.h"
#include "hud/zk_LocalKillUI.h"
#include "hud/zk_PlayerScoreboardUI.h"
#include "hud/zk_UILeftNotifier.h"
#include "lobby/zk_UtilityHelper.h"
#include "match/MatchRoomKeys.h"
#include "match/MatchStatics.h"
#include "match/MembersOnMap.h"
#include "match/zk_RoomMenu.h"
#include "platform/engine/App.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Templates.h"
#include "platform/engine/TextFormat.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/QualitySettings.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayPlayer.h"
#include "platform/relay/RelayRoom.h"
#include "platform/relay/RelayView.h"

namespace {

constexpr std::size_t kBotTemplates = 12;
constexpr int kMaxBotsAlive = 8;

// The shipped map's bot areas: lowest corner and size in whole units.
const sky::Vector3 kFirstWaveMin{-200.0f, 0.0f, -300.0f};
const sky::Vector3 kFirstWaveSize{200.0f, 40.0f, 150.0f};
const sky::Vector3 kReplacementMin{-310.0f, -310.0f, -361.0f};
const sky::Vector3 kReplacementSize{310.0f, 210.0f, 330.0f};

int Draw(const float min, const float size) {
    const int low = static_cast<int>(std::floor(min));
    return sky::Random::Range(low, low + std::max(1, static_cast<int>(std::floor(size))));
}

int RoomInt(const std::string_view key, const int fallback) {
    const sky::RelayRoom* room = sky::RelayNetwork::CurrentRoom();
    const sky::Value* value = room != nullptr ? room->Property(key) : nullptr;
    return value != nullptr ? value->AsInt() : fallback;
}

}  // namespace

zk_UIReferences::zk_UIReferences() {
    RegisterOperation("JoinTeam", &zk_UIReferences::JoinTeam);
    RegisterOperation("Jump", &zk_UIReferences::Jump);
    RegisterOperation("OnChangeQuality", &zk_UIReferences::OnChangeQuality);
    RegisterOperation("OnChangeAniso", &zk_UIReferences::OnChangeAniso);
    RegisterOperation("OnVolumeChannge", &zk_UIReferences::OnVolumeChannge);
    RegisterOperation("OnSensitivityChannge", &zk_UIReferences::OnSensitivityChannge);
    RegisterOperation("OnAimSensitivityChannge", &zk_UIReferences::OnAimSensitivityChannge);
    RegisterOperation("OnGunFovChannge", &zk_UIReferences::OnGunFovChannge);
    RegisterOperation("SetFrameActive", &zk_UIReferences::SetFrameActive);
    RegisterOperation("SSAO", &zk_UIReferences::SSAO);
    RegisterOperation("OnAntialiasing", &zk_UIReferences::OnAntialiasing);
    RegisterOperation("OnBloom", &zk_UIReferences::OnBloom);
    RegisterOperation("OnCrhAb", &zk_UIReferences::OnCrhAb);
    RegisterOperation("SetIMV", &zk_UIReferences::SetIMV);
    RegisterOperation("SetIMH", &zk_UIReferences::SetIMH);
    RegisterOperation("OpenOptions", &zk_UIReferences::OpenOptions);
    RegisterOperation("CloseOptions", &zk_UIReferences::CloseOptions);
    RegisterOperation("UpdateScoreboard", &zk_UIReferences::UpdateScoreboard);
    RegisterOperation("ToggleScoreboard", &zk_UIReferences::ToggleScoreboard);
    RegisterOperation("ShowMenu", &zk_UIReferences::ShowMenu);
    RegisterOperation("Resume", &zk_UIReferences::Resume);
    RegisterOperation("ToggleMenu", &zk_UIReferences::ToggleMenu);
    RegisterOperation("ActiveOptions", &zk_UIReferences::ActiveOptions);
    RegisterOperation("ActiveScoreboard", &zk_UIReferences::ActiveScoreboard);
    RegisterOperation("Suicide", &zk_UIReferences::Suicide);
    RegisterOperation("LeftRoom", &zk_UIReferences::LeftRoom);
    RegisterOperation("CancelLeave", &zk_UIReferences::CancelLeave);
    RegisterOperation("ActiveChangeTeam", &zk_UIReferences::ActiveChangeTeam);
    RegisterOperation("ChangeTeam", &zk_UIReferences::ChangeTeam);
    RegisterOperation("SpectatorMode", &zk_UIReferences::SpectatorMode);
}

namespace {

struct HudInstance {
    sky::Ref<zk_UIReferences> hud;
};

}  // namespace

zk_UIReferences* zk_UIReferences::Instance() {
    HudInstance& slot = sky::App::Current().Slot<HudInstance>();
    if (!slot.hud) {
        if (zk_UIReferences* found = sky::GameObject::FindObjectOfType<zk_UIReferences>(true)) {
            slot.hud = *found;
        }
    }
    return slot.hud.get();
}

void zk_UIReferences::SetFinalText(const RoundStyle style, const std::string& winner) {
    ShowOnly(FinalUI, true);
    if (FinalUIText) {
        FinalUIText->SetText(std::string(style == RoundStyle::OneMacht ? zk_GameTexts::FinalOneMatch
                                                                       : zk_GameTexts::FinalRounds));
    }
    if (FinalWinnerText) {
        FinalWinnerText->SetText(sky::TextFormat::Format("{0} {1}", winner, zk_GameTexts::FinalWinner));
    }
}

void zk_UIReferences::SetCountDown(const int count) {
    if (FinalCountText) {
        FinalCountText->SetText(std::to_string(count));
    }
}

void zk_UIReferences::ResetRound() {
    ShowOnly(FinalUI, false);
    inTeam = false;
    SetUpUI();
}

void zk_UIReferences::SetUpUI() {
    ShowOnly(Scoreboard, true);
    ShowOnly(OptionsUI, false);
    ShowOnly(SpectatorUI, false);
    ShowOnly(ChangeTeamButton, false);
    if (!inTeam) {
        for (const auto& button : JoinBusttons) {
            ShowOnly(button, true);
        }
    }
    const bool playing = RoomMenu && RoomMenu->isPlaying;
    if (!playing) {
        ShowOnly(TopMenu, false);
        ShowOnly(ClassButtonUI, true);
    } else {
        ShowOnly(ClassButtonUI, false);
    }
}

void zk_UIReferences::OnKillCam(const bool active, const std::string& killer) {
    if (KillCamNameText) {
        KillCamNameText->SetText(killer);
    }
    ShowOnly(KillCamUI, active);
}

void zk_UIReferences::SetAFKCount(const float seconds) {
    if (!AFKText) {
        return;
    }
    AFKText->gameObject().SetActive(true);
    AFKText->SetText(
        sky::TextFormat::Format(zk_GameTexts::AFKWarning, sky::TextFormat::ToString(seconds, "F2")));
}

void zk_UIReferences::OnEnable() {
    zk_PulseBehaviour::OnEnable();
    zk_HudFeed& feed = zk_HudFeed::Current();
    feed.SetKillFeed = [this](const KillFeed& line) { SetKillFeed(line); };
    feed.AddLeftNotifier = [this](const std::string& text) { AddLeftNotifier(text); };
    zk_HudLinks& links = zk_HudLinks::Current();
    links.JumpLadder = JumpLadder;
    links.FireTypeText = FireTypeText;
    links.SniperScope = SniperScope;
    links.ScopeDistanceText = ScopeDistanceText;
    links.AmmoText = AmmoText;
    links.ClipText = ClipText;
    zk_EventHandler& hub = zk_EventHandler::Instance();
    m_hub.Keep(hub.OnLocalPlayerSpawn.Subscribe([this] { ShowOnly(KillCamUI, false); }));
    m_hub.Keep(hub.OnLocalPlayerDeath.Subscribe([this] {
        ShowOnly(PickUpUI, false);
        ShowOnly(JumpLadder, false);
    }));
    m_hub.Keep(hub.OnPickUp.Subscribe(
        [this](const int amount) { AddLeftNotifier(sky::TextFormat::Format("+{0} Health", amount)); }));
    m_hub.Keep(hub.OnKitAmmo.Subscribe(
        [this](const int clips) { AddLeftNotifier(sky::TextFormat::Format("+{0} Ammo", clips)); }));
    m_hub.Keep(hub.OnKill.Subscribe(
        [this](const std::string& type, const float score) { SetLocalKillFeed(type, score); }));
    InvokeRepeating("UpdateScoreboard", 1.0f, 1.0f);
    StartRoutine(PingWatch());
}

sky::Routine zk_UIReferences::PingWatch() {
    // The round trip is a matter of the wall clock: a game that runs faster or slower (the end of a
    // match at half speed) does not change how long a bad connection is borne.
    while (true) {
        co_await sky::RealSeconds(5.0f);
        CheckPing();
        if (startKickingByPing && sky::Time::realtimeSinceStartup() >= m_pingKickAt) {
            StartPingKick();
        }
    }
}

void zk_UIReferences::CheckPing() {
    if (!sky::RelayNetwork::InRoom()) {
        return;
    }
    if (sky::RelayNetwork::GetPing() < MaxRoomPing) {
        ShowOnly(PingUI, false);
        startKickingByPing = false;
        return;
    }
    ShowOnly(PingUI, true);
    if (!startKickingByPing) {
        startKickingByPing = true;
        m_pingKickAt = sky::Time::realtimeSinceStartup() + 11.0f;
    }
}

void zk_UIReferences::StartPingKick() {
    startKickingByPing = false;
    sky::Debug::LogWarning(fmt::format("Leaving the room: the ping stayed at {} ms or more", MaxRoomPing));
    if (zk_RelayGame* kick = sky::GameObject::FindObjectOfType<zk_RelayGame>()) {
        kick->OnPingKick();
    }
    sky::RelayNetwork::LeaveRoom();
}

void zk_UIReferences::OnDisable() {
    CancelInvoke("UpdateScoreboard");
    startKickingByPing = false;
    m_hub.Clear();
    zk_HudFeed::Current() = {};
    zk_HudLinks::Current() = {};
    zk_PulseBehaviour::OnDisable();
}

sky::GameObject* zk_UIReferences::NewLine(const std::string& prefab, const sky::Ref<sky::GameObject>& panel,
                                          const int maxLines) const {
    if (!panel) {
        return nullptr;
    }
    sky::GameObject* line = sky::Templates::Instantiate(prefab);
    if (line == nullptr) {
        return nullptr;
    }
    line->transform().SetParent(&panel->transform(), false);
    line->transform().SetAsFirstSibling();
    // The oldest lines go when the panel is full, rather than spill out of it.
    const std::vector<sky::Transform*> lines = panel->transform().children();
    for (std::size_t i = static_cast<std::size_t>(std::max(maxLines, 1)); i < lines.size(); ++i) {
        lines[i]->gameObject().SetActive(false);
        sky::Object::Destroy(lines[i]->gameObject());
    }
    return line;
}

void zk_UIReferences::SetKillFeed(const KillFeed& feed) {
    if (sky::GameObject* line = NewLine(KillfeedPrefab, KillfeedPanel, kFeedLines)) {
        if (zk_KillFeedUI* ui = line->GetComponent<zk_KillFeedUI>()) {
            ui->Init(feed);
        }
    }
}

void zk_UIReferences::SetLocalKillFeed(const std::string& type, const float amount) {
    if (sky::GameObject* line = NewLine(LocalKillPrefab, LocalKillPanel, kLocalKillLines)) {
        if (zk_LocalKillUI* ui = line->GetComponent<zk_LocalKillUI>()) {
            ui->InitInfo(type, amount);
        }
    }
}

void zk_UIReferences::AddLeftNotifier(const std::string& text) {
    if (sky::GameObject* line = NewLine(LeftNotifierPrefab, LeftNotifierPanel, kLeftLines)) {
        if (zk_UILeftNotifier* ui = line->GetComponent<zk_UILeftNotifier>()) {
            ui->SetInfo(text);
        }
    }
}

void zk_UIReferences::SetPickUp(const bool show, const int id) {
    if (!show) {
        ShowOnly(PickUpUI, false);
        return;
    }
    const zk_GameData* data = zk_GameData::Instance();
    std::string name;
    if (data != nullptr && id >= 0 && static_cast<std::size_t>(id) < data->AllWeapons.size()) {
        name = sky::TextFormat::ToUpper(data->AllWeapons[static_cast<std::size_t>(id)].Name);
    }
    if (PickUpText) {
        PickUpText->SetText(sky::TextFormat::Format(zk_GameTexts::PickUpWeapon, name));
    }
    ShowOnly(PickUpUI, true);
}

bool zk_UIReferences::UsesTeamScoreboard() {
    return treinando != 0 && GetGameMode() != GameMode::FFA && Team1Panel && Team2Panel;
}

std::string zk_UIReferences::ModeName() {
    if (treinando == 0) {
        return "BATTLE ROYALE";
    }
    const sky::RelayRoom* room = sky::RelayNetwork::CurrentRoom();
    const sky::Value* mode = room != nullptr ? room->Property(PropertiesKeys::GameModeKey) : nullptr;
    return mode != nullptr ? mode->AsString() : std::string();
}

void zk_UIReferences::ShowTeamScores(const int team1, const int team2) {
    if (Team1ScoreText) {
        Team1ScoreText->SetText(std::to_string(team1));
    }
    if (Team2ScoreText) {
        Team2ScoreText->SetText(std::to_string(team2));
    }
}

void zk_UIReferences::GetRoomInfo() {
    const sky::RelayRoom* room = sky::RelayNetwork::CurrentRoom();
    if (room == nullptr) {
        return;
    }
    if (RoomNameText) {
        RoomNameText->SetSupportRichText(false);
        RoomNameText->SetText(sky::TextFormat::ToUpper(room->name()));
    }
    if (GameModeText) {
        GameModeText->SetSupportRichText(false);
        GameModeText->SetText(PlainText::Line(ModeName(), PlainText::kMaxName));
    }
    if (const sky::Value* ping = room->Property(PropertiesKeys::MaxPing)) {
        MaxRoomPing = ping->AsInt(MaxRoomPing);
    }
    if (MaxPlayerText) {
        // A battle royale is one against every other participant, bots included.
        const int max = treinando == 0 ? std::max(StoreKeys::Read(StoreKeys::totalusers), room->maxPlayers())
                                       : room->maxPlayers();
        MaxPlayerText->SetText(treinando == 0 || GetGameMode() == GameMode::FFA
                                   ? sky::TextFormat::Format("1 VS {0}", max - 1)
                                   : sky::TextFormat::Format("{0} VS {1}", max / 2, max / 2));
    }
    const zk_GameData* data = zk_GameData::Instance();
    const sky::Color team1 = data != nullptr ? data->Team1Color : sky::Color::Blue();
    const sky::Color team2 = data != nullptr ? data->Team2Color : sky::Color::Green();
    for (const auto& graphic : Team1UI) {
        if (graphic) {
            graphic->SetColor(team1);
        }
    }
    for (const auto& graphic : Team2UI) {
        if (graphic) {
            graphic->SetColor(team2);
        }
    }
    if (Team1NameText) {
        Team1NameText->SetText(sky::TextFormat::ToUpper(data != nullptr ? data->Team1Name : "Delta"));
    }
    if (Team2NameText) {
        Team2NameText->SetText(sky::TextFormat::ToUpper(data != nullptr ? data->Team2Name : "Recon"));
    }
    const bool teams = UsesTeamScoreboard();
    ShowOnly(TDMScoreboardsRoot, teams);
    ShowOnly(FFAScoreboardRoot, !teams);
}

bool zk_UIReferences::ExistPlayerOnList(const sky::RelayPlayer& player) const {
    return GetPlayerScoreboardUI(player) != nullptr;
}

zk_PlayerScoreboardUI* zk_UIReferences::GetPlayerScoreboardUI(const sky::RelayPlayer& player) const {
    const std::string name = zk_PlayerScoreboardUI::RowName(player);
    for (zk_PlayerScoreboardUI* row : cachePlayerScoreboard) {
        if (row->gameObject().name() == name) {
            return row;
        }
    }
    return nullptr;
}

void zk_UIReferences::RemoveUIPlayer(zk_PlayerScoreboardUI& row) {
    std::erase(cachePlayerScoreboard, &row);
}

void zk_UIReferences::UpdateScoreboard() {
    if (!sky::RelayNetwork::InRoom() || !TeamFFAPanel) {
        return;
    }
    // Rows first, so one that removes itself (its player gone or moved to the other team) does not
    // leave a stale entry for the new one.
    for (zk_PlayerScoreboardUI* row : std::vector<zk_PlayerScoreboardUI*>(cachePlayerScoreboard)) {
        row->Refresh();
    }
    const bool teams = UsesTeamScoreboard();
    if (teams) {
        const sky::RelayRoom* room = sky::RelayNetwork::CurrentRoom();
        ShowTeamScores(PlayerProperties::GetRoomScore(room, Team::Delta),
                       PlayerProperties::GetRoomScore(room, Team::Recon));
    }
    for (sky::RelayPlayer* player : sky::RelayNetwork::PlayerList()) {
        const Team team = PlayerProperties::GetPlayerTeam(player);
        if (team == Team::None || ExistPlayerOnList(*player)) {
            continue;
        }
        const sky::Ref<sky::GameObject>& panel = !teams                ? TeamFFAPanel
                                                 : team == Team::Delta ? Team1Panel
                                                                       : Team2Panel;
        // Each column holds as many rows as fit; the rest of a full room is left out.
        if (static_cast<int>(panel->transform().children().size()) >= kScoreboardRows) {
            continue;
        }
        sky::GameObject* line =
            NewLine(teams ? TeamScoreboardPrefab : PlayerScoreboardPrefab, panel, kScoreboardRows + 1);
        zk_PlayerScoreboardUI* row = line != nullptr ? line->GetComponent<zk_PlayerScoreboardUI>() : nullptr;
        if (row == nullptr) {
            continue;
        }
        line->transform().SetAsLastSibling();
        row->OnRemoved = [this](zk_PlayerScoreboardUI& gone) { RemoveUIPlayer(gone); };
        row->TeamTint = teams;
        row->Init(*player);
        cachePlayerScoreboard.push_back(row);
    }
}

void zk_UIReferences::OnPlayerPropertiesUpdate(sky::RelayPlayer& /*player*/, const sky::Table& /*changed*/) {
    UpdateScoreboard();
}

void zk_UIReferences::OnPlayerLeftRoom(sky::RelayPlayer& player) {
    if (zk_PlayerScoreboardUI* row = GetPlayerScoreboardUI(player)) {
        RemoveUIPlayer(*row);
        sky::Object::Destroy(row->gameObject());
    }
}

void zk_UIReferences::ShowScoreboard(const bool active) {
    ShowOnly(ScoreboardUI, active);
    if (active) {
        UpdateScoreboard();
    }
}

void zk_UIReferences::ToggleScoreboard() {
    ShowScoreboard(!(ScoreboardUI && ScoreboardUI->activeSelf()));
}

void zk_UIReferences::Awake() {
    zk_PulseBehaviour::Awake();
    StoreKeys::Write(StoreKeys::alertamorreu, 0);
    StoreKeys::Write(StoreKeys::bots, 0);
    tempogerarplayer = 20.0f;
    StoreKeys::Write(StoreKeys::botslive, 0);
    m_inRoom = sky::RelayNetwork::IsConnected() && sky::RelayNetwork::InRoom();
    if (m_inRoom && !RoomMenu) {
        RoomMenu = sky::GameObject::FindObjectOfType<zk_RoomMenu>();
    }
}

void zk_UIReferences::Start() {
    if (m_inRoom) {
        GetRoomInfo();
    }
    LoadSettings();
    if (treinando != 0) {
        JoinTeam(1);
        return;
    }
    StartRoutine(comeco());
}

bool zk_UIReferences::CreatesBots() {
    return sky::RelayNetwork::IsMasterClient() || !sky::RelayNetwork::InRoom();
}

sky::Routine zk_UIReferences::comeco() {
    co_await sky::Seconds(30.0f);
    StoreKeys::Write(StoreKeys::totalusers, total);
    StoreKeys::Write(StoreKeys::bots, totalbots);
    botsgeral = StoreKeys::Read(StoreKeys::bots);
    botslive = StoreKeys::Read(StoreKeys::botslive);
    m_started = true;
    if (CreatesBots()) {
        PublishBotCounters();
    }
    StartRoutine(gerarPlayers());
    StartRoutine(controles());
    ShowOnly(aviao, true);
    ShowOnly(controleparaqueda, true);
    if (sky::RelayRoom* room = sky::RelayNetwork::CurrentRoom()) {
        room->SetOpen(false);
        room->SetVisible(false);
    }
}

sky::Routine zk_UIReferences::controles() {
    co_await sky::Seconds(10.0f);
    ShowOnly(botaosaltar, true);
    ShowOnly(controleparaqueda, true);
}

sky::Routine zk_UIReferences::gerarPlayers() {
    co_await sky::Seconds(tempogerarplayer);
    tempogerarplayer = static_cast<float>(sky::Random::Range(2, 9));
    if (saltado == 0) {
        JoinTeam(1);
    }
    StartRoutine(desligarcontrole());
    // The other clients see the master's bots; they only take part in the wave's first step.
    if (!CreatesBots()) {
        co_return;
    }
    // An empty budget (no free place, or every place taken) makes no bot.
    if (botsgeral < 1) {
        co_return;
    }
    drops = sky::Random::Range(0, static_cast<int>(kBotTemplates));
    DrawIn(BotArea, kFirstWaveMin, kFirstWaveSize);
    if (!CreateBot()) {
        co_return;
    }
    const bool more = totalbots < 9 ? contador < totalbots : contador < 7;
    if (totalbots < 9 ? (botsgeral > 0 && botslive < kMaxBotsAlive) : botslive >= kMaxBotsAlive) {
        podegerar = 1;
    }
    if (more) {
        contador += 1;
        StartRoutine(gerarPlayers());
    }
}

sky::Routine zk_UIReferences::desligarcontrole() {
    co_await sky::Seconds(10.0f);
    ShowOnly(controleparaqueda, false);
}

sky::Routine zk_UIReferences::renova() {
    co_await sky::Seconds(1.0f);
    controlegerar = 0;
    StartRoutine(zerando());
}

sky::Routine zk_UIReferences::zerando() {
    co_await sky::Seconds(4.0f);
    StoreKeys::Write(StoreKeys::alertamorreu, 0);
}

void zk_UIReferences::DrawIn(const sky::Ref<sky::GameObject>& area, sky::Vector3 min, sky::Vector3 size) {
    if (area) {
        min = area->transform().position();
        size = area->transform().localScale();
    }
    z = static_cast<float>(Draw(min.z, size.z));
    x = static_cast<float>(Draw(min.x, size.x));
    y = static_cast<float>(Draw(min.y, size.y));
}

bool zk_UIReferences::CreateBot() {
    if (bots1.size() < kBotTemplates || drops < 0 || static_cast<std::size_t>(drops) >= bots1.size()) {
        sky::Debug::LogWarning("The bot list holds " + std::to_string(bots1.size()) +
                               " templates; no bot created");
        return false;
    }
    // A room object: the bots stay, and pass to the next master, when this client leaves.
    sky::GameObject* bot =
        sky::RelayNetwork::InRoom()
            ? sky::RelayNetwork::InstantiateRoomObject(bots1[static_cast<std::size_t>(drops)],
                                                       sky::Vector3(x, y, z),
                                                       sky::Quaternion(1.0f, 0.0f, 0.0f, 0.0f), 0)
            : sky::RelayNetwork::Instantiate(bots1[static_cast<std::size_t>(drops)], sky::Vector3(x, y, z),
                                             sky::Quaternion(1.0f, 0.0f, 0.0f, 0.0f), 0);
    if (bot == nullptr) {
        return false;
    }
    myRelayView = bot->GetComponent<sky::RelayView>();
    botsgeral -= 1;
    StoreKeys::Write(StoreKeys::bots, botsgeral);
    botslive += 1;
    StoreKeys::Write(StoreKeys::botslive, botslive);
    PublishBotCounters();
    return true;
}

void zk_UIReferences::PublishBotCounters() const {
    if (sky::RelayRoom* room = sky::RelayNetwork::CurrentRoom()) {
        room->SetCustomProperties({{std::string(MatchRoomKeys::Bots), botsgeral},
                                   {std::string(MatchRoomKeys::BotsLive), botslive}});
    }
}

void zk_UIReferences::OnMasterClientSwitched(sky::RelayPlayer& newMaster) {
    if (!newMaster.isLocal() || !m_started) {
        return;
    }
    // The bots are room objects and now ours; carry the budget on where the last master left it.
    botsgeral = RoomInt(MatchRoomKeys::Bots, StoreKeys::Read(StoreKeys::bots));
    botslive = RoomInt(MatchRoomKeys::BotsLive, StoreKeys::Read(StoreKeys::botslive));
    StoreKeys::Write(StoreKeys::bots, botsgeral);
    StoreKeys::Write(StoreKeys::botslive, botslive);
    podegerar = 1;
}

void zk_UIReferences::OnUpdate() {
    const sky::RelayRoom* room = sky::RelayNetwork::CurrentRoom();
    const int players = room != nullptr ? MembersOnMap::PlayingMembers(*room) : 1;
    totalbots = StoreKeys::Read(StoreKeys::totalusers) - players;
    total = totalbots + players;
    if (totaluserstx) {
        totaluserstx->SetText(std::to_string(total));
    }
    if (FrameRateUI && FrameRateUI->activeInHierarchy() && sky::Time::unscaledDeltaTime() > 0.0f) {
        if (sky::Text* fps = FrameRateUI->GetComponent<sky::Text>()) {
            fps->SetText(
                std::to_string(static_cast<int>(std::lround(1.0f / sky::Time::unscaledDeltaTime()))) +
                " FPS");
        }
    }
    const int storedBots = StoreKeys::Read(StoreKeys::bots);
    const int storedLive = StoreKeys::Read(StoreKeys::botslive);
    const bool changed = storedBots != botsgeral || storedLive != botslive;
    botsgeral = storedBots;
    botslive = storedLive;
    if (!CreatesBots()) {
        return;
    }
    if (changed && m_started) {
        PublishBotCounters();
    }
    if (botslive <= kMaxBotsAlive - 1 && podegerar == 1 && botsgeral >= 1 && controlegerar == 0) {
        drops = sky::Random::Range(0, static_cast<int>(kBotTemplates));
        DrawIn(ReplacementArea, kReplacementMin, kReplacementSize);
        if (CreateBot()) {
            controlegerar = 1;
            StartRoutine(renova());
        }
    }
}

void zk_UIReferences::ShowOnly(const sky::Ref<sky::GameObject>& object, const bool show) const {
    if (object) {
        object->SetActive(show);
    }
}

void zk_UIReferences::JoinTeam(const int id) {
    // Only the joins after the first are changes of team.
    const bool rejoin = Match().Joined;
    if (RoomMenu) {
        RoomMenu->JoinTeam(id);
    }
    for (const auto& button : JoinBusttons) {
        ShowOnly(button, false);
    }
    ShowOnly(Scoreboard, false);
    ShowOnly(BottonMenu, false);
    ShowOnly(ClassButtonUI, false);
    inTeam = true;
    State = RoomMenuState::Hidde;
    ShowOnly(AutoTeamUI, false);
    ShowOnly(SpectatorUI, false);
    ShowOnly(SpectatorButton, false);
    if (RoomMenu) {
        RoomMenu->OnSpectator(false);
    }
    ShowOnly(TopMenu, false);
    if (rejoin) {
        ChangeTeamTimes += 1;
    }
    ChangeTeamRule();
    ShowOnly(botaosaltar, false);
    saltado = 1;
    // Out of the aircraft, however the player got out: the arrival's jump stage and its button go.
    if (treinando == 0 && StoreKeys::Read(StoreKeys::passo) == 1) {
        StoreKeys::Write(StoreKeys::passo, 2);
    }
    if (tipo == 0) {
        if (sky::GameObject* camera = cameraviao.get()) {
            sky::Object::Destroy(*camera);
        }
    }
}

void zk_UIReferences::Jump() {
    if (saltado == 0) {
        JoinTeam(1);
    }
}

void zk_UIReferences::AutoTeam(const bool show) {
    ShowOnly(AutoTeamUI, show);
}

bool zk_UIReferences::Playing() const {
    return RoomMenu && RoomMenu->isPlaying;
}

void zk_UIReferences::ChangeTeamRule() {
    const zk_GameData* data = zk_GameData::Instance();
    ShowOnly(ChangeTeamButton, data != nullptr && data->CanChangeTeam && GetGameMode() != GameMode::FFA &&
                                   ChangeTeamTimes <= data->MaxChangeTeamTimes);
}

void zk_UIReferences::RaiseOverOtherCanvases(const bool raise) {
    constexpr int kOverEverything = 100;
    sky::Canvas* canvas = gameObject().GetComponent<sky::Canvas>();
    if (canvas == nullptr) {
        return;
    }
    if (m_sortingOrder < 0) {
        m_sortingOrder = canvas->sortingOrder();
    }
    canvas->SetSortingOrder(raise ? std::max(kOverEverything, m_sortingOrder) : m_sortingOrder);
}

void zk_UIReferences::ShowMenu(const bool active) {
    RaiseOverOtherCanvases(active);
    ShowOnly(ScoreboardUI, active);
    if (active) {
        UpdateScoreboard();
    }
    ShowOnly(BottonMenu, active);
    ShowOnly(TopMenu, active);
    for (const auto& button : JoinBusttons) {
        ShowOnly(button, false);
    }
    ChangeTeamRule();
    if (active) {
        ShowOnly(SuicideButton, Playing());
    } else {
        ShowOnly(OptionsUI, false);
        ShowOnly(LeaveComfirmUI, false);
    }
    if (RoomMenu) {
        RoomMenu->showMenu = active;
    }
    State = active ? RoomMenuState::Full : RoomMenuState::Hidde;
    // A free cursor to work the menu; the crosshair has nothing to aim at meanwhile.
    zk_UtilityHelper::SetCursorLocked(!active && Playing());
    ShowOnly(Crosshair, !active && Playing());
}

void zk_UIReferences::Resume() {
    ShowMenu(false);
    // Locked to aim; before the jump there is nothing to aim and the jump button wants the pointer.
    zk_UtilityHelper::SetCursorLocked(Playing());
    State = RoomMenuState::Hidde;
    ShowOnly(Crosshair, Playing());
}

void zk_UIReferences::ToggleMenu() {
    // Before the first join the state is Init: nothing of the menu is up yet.
    if (State != RoomMenuState::Hidde && State != RoomMenuState::Init) {
        Resume();
    } else {
        ShowMenu(true);
    }
}

void zk_UIReferences::ActiveOptions() {
    OpenOptions();
    ShowOnly(ScoreboardUI, false);
}

void zk_UIReferences::ActiveScoreboard() {
    ShowOnly(OptionsUI, false);
    ShowScoreboard(true);
    State = RoomMenuState::Scoreboard;
}

void zk_UIReferences::Suicide() {
    if (RoomMenu) {
        RoomMenu->Suicide();
    }
    zk_UtilityHelper::SetCursorLocked(false);
    ShowOnly(ScoreboardUI, false);
    ShowOnly(BottonMenu, false);
    ShowOnly(TopMenu, false);
    for (const auto& button : JoinBusttons) {
        ShowOnly(button, false);
    }
    ShowOnly(OptionsUI, false);
    ShowOnly(LeaveComfirmUI, false);
    ChangeTeamRule();
    State = RoomMenuState::Hidde;
}

void zk_UIReferences::LeftRoom(const bool quit) {
    if (!quit) {
        zk_UtilityHelper::SetCursorLocked(false);
        // The question alone over the match, the board behind it out of the way.
        ShowOnly(ScoreboardUI, false);
        ShowOnly(LeaveComfirmUI, true);
        return;
    }
    // A second press while the room is being left would start the way home twice.
    if (m_leaving) {
        return;
    }
    m_leaving = true;
    ShowOnly(BlackScreen, true);
    RaiseOverOtherCanvases(true);
    if (sky::RelayNetwork::InRoom()) {
        sky::RelayNetwork::LeaveRoom();
    }
    sky::Scenes::LoadSceneAsync(1);
}

void zk_UIReferences::CancelLeave() {
    ShowOnly(LeaveComfirmUI, false);
    ShowOnly(ScoreboardUI, State == RoomMenuState::Full);
    // Back to the menu it was asked from; from the match itself, back to aiming.
    zk_UtilityHelper::SetCursorLocked(!isMenuActive() && Playing());
}

void zk_UIReferences::ActiveChangeTeam() {
    for (const auto& button : JoinBusttons) {
        ShowOnly(button, true);
    }
    ShowOnly(ChangeTeamButton, false);
    ShowOnly(TopMenu, true);
}

void zk_UIReferences::ChangeTeam() {
    if (!RoomMenu) {
        return;
    }
    const Team now = GetTeamEnum(sky::RelayNetwork::LocalPlayer());
    const int other = now == Team::Delta ? 2 : 1;
    ShowMenu(false);
    RoomMenu->ChangeTeam(other);
    if (GetTeamEnum(sky::RelayNetwork::LocalPlayer()) != now) {
        ChangeTeamTimes += 1;
    }
    ChangeTeamRule();
    inTeam = true;
    State = RoomMenuState::Hidde;
}

void zk_UIReferences::SpectatorMode(const bool active) {
    if (active) {
        // Watching closes the menu it was chosen from.
        RaiseOverOtherCanvases(false);
        ShowOnly(OptionsUI, false);
        ShowOnly(LeaveComfirmUI, false);
        State = RoomMenuState::Hidde;
        if (RoomMenu) {
            RoomMenu->showMenu = false;
        }
    }
    if (RoomMenu) {
        RoomMenu->OnSpectator(active);
    }
    ShowOnly(SpectatorUI, active);
    for (const auto& button : JoinBusttons) {
        ShowOnly(button, !active);
    }
    ShowOnly(ScoreboardUI, !active && isMenuActive());
    ShowOnly(BottonMenu, !active && isMenuActive());
    ShowOnly(ClassButtonUI, !active && !Playing());
}

void zk_UIReferences::OnChangeQuality(const int id) {
    DeviceSettings::ApplyQuality(id);
    StoreKeys::Write(StoreKeys::settingsQualityMatchPanel, id);
}

void zk_UIReferences::OnChangeAniso(const int id) {
    DeviceSettings::ApplyAniso(id);
    StoreKeys::Write(StoreKeys::settingsAnisoMatchPanel, id);
}

void zk_UIReferences::OnVolumeChannge(const float v) {
    DeviceSettings::ApplyVolume(v);
    StoreKeys::Write(StoreKeys::settingsVolume, v);
}

void zk_UIReferences::OnSensitivityChannge(const float v) {
    if (RoomMenu) {
        RoomMenu->m_sensitive = v;
    }
    StoreKeys::Write(StoreKeys::settingsSensitivity, v);
}

void zk_UIReferences::OnAimSensitivityChannge(const float v) {
    if (RoomMenu) {
        RoomMenu->SensitivityAim = v;
    }
    StoreKeys::Write(StoreKeys::settingsSensitivityAim, v);
}

void zk_UIReferences::OnGunFovChannge(const float v) {
    const int fov = static_cast<int>(std::trunc(v));
    if (RoomMenu) {
        RoomMenu->WeaponCameraFog = fov;
    }
    StoreKeys::Write(StoreKeys::weaponFov, fov);
}

void zk_UIReferences::SetFrameActive(const bool act) {
    StoreKeys::Write(StoreKeys::settingsFramerate, act ? 1 : 0);
    ShowOnly(FrameRateUI, act);
}

void zk_UIReferences::RaiseEffects() const {
    zk_EventHandler::PlayerLocalSpawnEvent(ChrAberration, Antialiasing, Bloom, ssao);
}

void zk_UIReferences::SSAO(const bool ab) {
    ssao = ab;
    RaiseEffects();
}

void zk_UIReferences::OnAntialiasing(const bool ab) {
    Antialiasing = ab;
    RaiseEffects();
}

void zk_UIReferences::OnBloom(const bool ab) {
    Bloom = ab;
    RaiseEffects();
}

void zk_UIReferences::OnCrhAb(const bool ab) {
    ChrAberration = ab;
    RaiseEffects();
}

void zk_UIReferences::SetIMV(const bool on) {
    if (RoomMenu) {
        RoomMenu->SetIMV(on);
    }
}

void zk_UIReferences::SetIMH(const bool on) {
    if (RoomMenu) {
        RoomMenu->SetIMH(on);
    }
}

void zk_UIReferences::OpenOptions() {
    LoadSettings();
    ShowOnly(OptionsUI, true);
    State = RoomMenuState::Options;
    zk_UtilityHelper::SetCursorLocked(false);
}

void zk_UIReferences::CloseOptions() {
    ShowOnly(OptionsUI, false);
    // Opened from the room menu, closing goes back to it.
    if (BottonMenu && BottonMenu->activeSelf()) {
        ShowOnly(ScoreboardUI, true);
        State = RoomMenuState::Full;
        zk_UtilityHelper::SetCursorLocked(false);
        return;
    }
    State = inTeam ? RoomMenuState::Hidde : RoomMenuState::Full;
    zk_UtilityHelper::SetCursorLocked(inTeam);
}

void zk_UIReferences::LoadSettings() {
    const int quality = StoreKeys::Read(StoreKeys::settingsQualityMatchPanel);
    const int aniso = StoreKeys::Read(StoreKeys::settingsAnisoMatchPanel);
    const float volume = StoreKeys::Read(StoreKeys::settingsVolume);
    const float sensitivity = StoreKeys::Read(StoreKeys::settingsSensitivity);
    const float aim = StoreKeys::Read(StoreKeys::settingsSensitivityAim);
    const int fov = StoreKeys::Read(StoreKeys::weaponFov);
    const int frameRate = StoreKeys::Read(StoreKeys::settingsFramerate);
    if (RoomMenu) {
        RoomMenu->SetIMV(StoreKeys::Read(StoreKeys::settingsInvertVertical) == 1);
        RoomMenu->SetIMH(StoreKeys::Read(StoreKeys::settingsInvertHorizontal) == 1);
    }
    if (QualityDropdown) {
        QualityDropdown->ClearOptions();
        QualityDropdown->AddOptions(sky::QualitySettings::names());
        QualityDropdown->SetValueWithoutNotify(quality);
    }
    if (AnisoDropdown) {
        AnisoDropdown->SetValueWithoutNotify(aniso);
    }
    if (VolumeSlider) {
        VolumeSlider->SetValueWithoutNotify(volume);
    }
    if (SensitivitySlider) {
        SensitivitySlider->SetValueWithoutNotify(sensitivity);
    }
    if (SensitivityAimSlider) {
        SensitivityAimSlider->SetValueWithoutNotify(aim);
    }
    if (FovSlider) {
        FovSlider->SetValueWithoutNotify(static_cast<float>(fov));
    }
    ShowOnly(FrameRateUI, frameRate == 1);
    if (RoomMenu) {
        RoomMenu->WeaponCameraFog = fov;
        RoomMenu->m_sensitive = sensitivity;
        RoomMenu->SensitivityAim = aim;
        if (IMVToggle) {
            IMVToggle->SetIsOnWithoutNotify(RoomMenu->SetIMV());
        }
        if (IMHToggle) {
            IMHToggle->SetIsOnWithoutNotify(RoomMenu->SetIMH());
        }
    }
    if (FrameRateToggle) {
        FrameRateToggle->SetIsOnWithoutNotify(frameRate == 1);
    }
}
