/*
 * Takes the player from choosing a name to the loaded match scene. A name enters through
 * EnterName, with EnterPassword and a server answer for reserved names, and UseName then stores it
 * and connects; the network callbacks switch the windows as the connection advances. The option
 * buttons step indices into lists that CreateRoom turns into room properties, while auto match
 * tries a random room and builds one from random entries when none is found. Either way
 * OnJoinedRoom starts the routine that loads the scene named by the room. The chosen mode, the
 * connect hook and the last loss in a match live in Lobby(), outside this object.
 */
#include "lobby/zk_Lobby.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "ads/AdNetController.h"
#include "core/GameEnums.h"
#include "core/PlayerProperties.h"
#include "core/PropertiesKeys.h"
#include "core/SceneRefs.h"
#include "core/StoreKeys.h"
#include "core/zk_GameData.h"
#include "core/zk_GameTexts.h"
#include "core/zk_RelayGame.h"
#include "lobby/ConnectionTexts.h"
#include "lobby/LobbyStatics.h"
#include "lobby/PlayAreaEvents.h"
#include "lobby/zk_LobbyChat.h"
#include "lobby/zk_RoomInfo.h"
#include "lobby/zk_UtilityHelper.h"
#include "platform/engine/App.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Random.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Store.h"
#include "platform/engine/Templates.h"
#include "platform/engine/TextFormat.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/render/Application.h"
#include "platform/engine/render/QualitySettings.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayPlayer.h"
#include "platform/relay/RelayRoom.h"

namespace {

using scene_refs::SetText;
using scene_refs::Show;

// ChangeServerCloud uses its id as a position in this list, so the order is a contract with its
// callers: id 2 means "au", and moving an entry sends players to another region.
constexpr std::array<const char*, 11> kRegionCodes{"us", "asia", "au", "eu", "jp", "cae",
                                                   "sa", "usw",  "in", "kr", "ru"};

// The slider that sits beside a settings text under the same parent.
sky::Slider* SliderBeside(const sky::Ref<sky::Text>& text) {
    // The search starts at the parent because the slider is a sibling of the text, not its child.
    // A missing text or parent gives null, and ShowSettings then skips the slider.
    if (!text) {
        return nullptr;
    }
    sky::Transform* parent = text->gameObject().transform().parent();
    return parent == nullptr ? nullptr : parent->gameObject().GetComponentInChildren<sky::Slider>(true);
}

// The value must already be on the scale to show: callers multiply the volume by 100, so 0.5 reads
// 50%, while the sensitivity is passed unscaled. The pattern asks for at least two digits, so 4
// reads 04%.
std::string Percent(float value) {
    return sky::TextFormat::Format("{0:00}%", {value});
}

// Tolerates an index that does not fit its list: with {2, 4, 8}, index 5 gives 8 and index -1
// gives 2. The empty case must come first, because clamp needs a lower bound that is not above the
// upper one, and here the upper one would be -1.
int Entry(const std::vector<int>& values, int index) {
    if (values.empty()) {
        return 0;
    }
    return values[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(values.size()) - 1))];
}

// Relies on Range leaving its upper bound out, so the result is a valid position. An empty list
// also gives 0, which is not a valid position there, so callers test for emptiness before
// indexing.
template <class T>
int RandomIndex(const std::vector<T>& values) {
    return values.empty() ? 0 : sky::Random::Range(0, static_cast<int>(values.size()));
}

// The first `count` characters of a UTF-8 text (the whole text when it is shorter).
std::string FirstCharacters(const std::string& text, int count) {
    std::size_t i = 0;
    for (int taken = 0; i < text.size() && taken < count; ++taken) {
        ++i;
        // Bytes of the form 10xxxxxx continue the character before them and are taken along with
        // it. For "éa" and a count of 1, i passes both bytes of "é" and stops at 2; cutting by
        // bytes would leave half a character.
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) {
            ++i;
        }
    }
    return text.substr(0, i);
}

// A maximum of 0 stands for no cap, so an empty room with 0 of 0 players does not count as full.
bool IsFull(const sky::RoomInfo& room) {
    return room.maxPlayers > 0 && room.playerCount >= room.maxPlayers;
}

}  // namespace

// Reaching the limit already counts as over it: with a limit of 100, a ping of 100 is refused and
// 99 passes.
bool OverPingLimit(const sky::RoomInfo& room) {
    // A room that publishes no limit has none.
    const sky::Value* limit = room.properties.Find(PropertiesKeys::MaxPing);
    return limit != nullptr && sky::RelayNetwork::GetPing() >= limit->AsInt();
}

namespace {

// The room properties every room is created with and that the room list shows, in their order. The
// password is not among them: it goes to the server only, which checks it on a join.
std::vector<std::string> LobbyKeys() {
    // Both room builders fill these same nine keys. A property added there must be listed here too
    // if the room list is to show it.
    return {PropertiesKeys::TimeRoomKey,  PropertiesKeys::GameModeKey,      PropertiesKeys::SceneNameKey,
            PropertiesKeys::RoomRoundKey, PropertiesKeys::TeamSelectionKey, PropertiesKeys::CustomSceneName,
            PropertiesKeys::RoomMaxKills, PropertiesKeys::RoomFriendlyFire, PropertiesKeys::MaxPing};
}

}  // namespace

// Wraps at both ends: with three entries, forward from 2 gives 0 and back from 0 gives 2. An empty
// list gives 0 instead of -1. A stored index beyond the end moves back by just one, so code that
// reads the index still clamps it.
int StepIndex(const int index, const int count, const bool forward) {
    if (count <= 0) {
        return 0;
    }
    if (forward) {
        return index + 1 >= count ? 0 : index + 1;
    }
    return index - 1 < 0 ? count - 1 : index - 1;
}

// Ties a text name to each method, so that callers can reach it by name, as InvokeRepeating does
// with UpdateServerList. When a method is renamed, its text must stay in step with whatever calls
// it by that text.
zk_Lobby::zk_Lobby() {
    RegisterOperation("ClosePassField", &zk_Lobby::ClosePassField);
    // ChangeWindow is overloaded, so the cast is needed to pick the version with one argument.
    RegisterOperation("ChangeWindow", static_cast<void (zk_Lobby::*)(int)>(&zk_Lobby::ChangeWindow));
    RegisterOperation("GoToMainMenu", &zk_Lobby::GoToMainMenu);
    RegisterOperation("ConnectRelay", &zk_Lobby::ConnectRelay);
    RegisterOperation("Disconect", &zk_Lobby::Disconect);
    RegisterOperation("ChangeServerCloud", &zk_Lobby::ChangeServerCloud);
    RegisterOperation("QuitGame", &zk_Lobby::QuitGame);
    RegisterOperation("CloseKickMessage", &zk_Lobby::CloseKickMessage);
    RegisterOperation("OpenHttp", &zk_Lobby::OpenHttp);
    RegisterOperation("OnChangeClass", &zk_Lobby::OnChangeClass);
    RegisterOperation("UpdateServerList", &zk_Lobby::UpdateServerList);
    RegisterOperation("CreateRoom", &zk_Lobby::CreateRoom);
    RegisterOperation("AutoMatch", &zk_Lobby::AutoMatch);
    RegisterOperation("AutoTREINO", &zk_Lobby::AutoTREINO);
    RegisterOperation("CancelAutoMatch", &zk_Lobby::CancelAutoMatch);
    RegisterOperation("ChangeMaxPlayer", &zk_Lobby::ChangeMaxPlayer);
    RegisterOperation("ChangeRoundTime", &zk_Lobby::ChangeRoundTime);
    RegisterOperation("ChangeMaxKills", &zk_Lobby::ChangeMaxKills);
    RegisterOperation("ChangeMaxPing", &zk_Lobby::ChangeMaxPing);
    RegisterOperation("ChangeGameMode", &zk_Lobby::ChangeGameMode);
    RegisterOperation("ChangeMap", &zk_Lobby::ChangeMap);
    RegisterOperation("ChangeBDRounds", &zk_Lobby::ChangeBDRounds);
    RegisterOperation("ChangeAutoTeamSelection", &zk_Lobby::ChangeAutoTeamSelection);
    RegisterOperation("ChangeFriendlyFire", &zk_Lobby::ChangeFriendlyFire);
    RegisterOperation("ChangeGamePerRound", &zk_Lobby::ChangeGamePerRound);
    RegisterOperation("ChangeRoomName", &zk_Lobby::ChangeRoomName);
    RegisterOperation("ChangeQuality", &zk_Lobby::ChangeQuality);
    RegisterOperation("ChangeAntiStropic", &zk_Lobby::ChangeAntiStropic);
    RegisterOperation("ChangeVolume", &zk_Lobby::ChangeVolume);
    RegisterOperation("ChangeSensitivity", &zk_Lobby::ChangeSensitivity);
    RegisterOperation("ChangeWeaponFov", &zk_Lobby::ChangeWeaponFov);
    RegisterOperation("Save", &zk_Lobby::Save);
}

// --- life cycle ---------------------------------------------------------------------------------

void zk_Lobby::Awake() {
    // The version from the settings replaces the member's default and must be in place before
    // InitPlayerName, which can already start the connection and the chat with it.
    const std::string& version = sky::App::Current().settings().gameVersion();
    if (!version.empty()) {
        AppVersion = version;
    }
    sky::Input::SetCursorLockState(sky::CursorLockMode::None);
    sky::Application::SetTargetFrameRate(60);
    sky::RelayNetwork::SetAutoJoinLobby(true);

    // Looked up before InitPlayerName, because that can reach ConnectChat. The component may be
    // absent, so each later use tests it.
    Chat = gameObject().GetComponent<zk_LobbyChat>();

    // The prefix is used as a format pattern, so the number appears only if the pattern has a
    // place for it.
    hostName = sky::TextFormat::Format(RoomNamePrefix, {sky::Random::Range(10, 999)});
    if (RoomNameField) {
        RoomNameField->SetTextWithoutNotify(hostName);
    }
    // The order here gives CurrentGameMode its meaning: 0 is TDM, 1 is FFA and 2 is CTF. Clearing
    // first keeps a list filled beforehand from shifting these positions, and SetupDisplays below
    // already reads them.
    GameModes.clear();
    for (const GameMode mode : {GameMode::TDM, GameMode::FFA, GameMode::CTF}) {
        GameModes.push_back(ToText(mode));
    }

    // An existing object is kept rather than doubled, because it carries the kick flags that
    // ShowKickNotices reads and a second one would make that lookup ambiguous.
    if (sky::GameObject::FindObjectOfType<zk_RelayGame>(true) == nullptr && !RelayGamePrefab.empty()) {
        sky::Templates::Instantiate(RelayGamePrefab);
    }

    InitPlayerName();
    // Must run before SetupDisplays, which copies the loaded values into the texts and sliders.
    LoadSettings();
    SetupDisplays();

    // The first refresh comes after one second, later ones at the configured interval, so the list
    // is redrawn by time and not by the room list callbacks.
    InvokeRepeating("UpdateServerList", 1.0f, UpdateServerListEach);

    Show(FadeImage, false);
    if (RelayStaticticsUI) {
        RelayStaticticsUI->SetActive(ShowRelayStatistics);
    }
    if (BackgroundSound) {
        sky::AudioSource& source = gameObject().AddComponent<sky::AudioSource>();
        source.SetClip(BackgroundSound);
        // Starts silent; setting m_fade to 1 below lets Update raise the volume. In m_fade, 1
        // means rising, -1 falling and 0 at rest.
        source.SetVolume(0.0f);
        source.SetPlayOnAwake(false);
        source.SetLoop(true);
        BackSource = source;
        source.Play();
        m_fade = 1;
    }
    if (sky::GameObject::FindObjectOfType<AdNetController>(true) == nullptr && !AdNetControllerGO.empty()) {
        sky::Templates::Instantiate(AdNetControllerGO);
    }
}

void zk_Lobby::Start() {
    // modojogo and CurrentScene hold the same choice in two places and are reset together;
    // ChangeMap and BeginAutoMatch also set both.
    Lobby().modojogo = 0;
    CurrentScene = 0;
    sky::Store::SetInt(StoreKeys::alertamorreu.name, 1);
    sky::Store::SetInt(StoreKeys::totalusers.name, Entry(maxPlayers, 0));
}

void zk_Lobby::FixedUpdate() {
    // While there is no connection the texts keep what they last showed.
    if (!ShowRelayStatus || !sky::RelayNetwork::IsConnected()) {
        return;
    }
    SetText(RelayStatusText, std::string("<color=#FFE300>STATUS:</color>  ") +
                                 ConnectionTexts::StateText(sky::RelayNetwork::NetworkClientState()));
    const zk_GameData* data = zk_GameData::Instance();
    SetText(PlayerNameText, "<color=#FFE300>PLAYER:</color>  " + sky::RelayNetwork::NickName() +
                                (data == nullptr ? std::string() : data->RolePrefix()));
}

void zk_Lobby::Update() {
    if (m_fade == 0 || !BackSource) {
        return;
    }
    const float dt = sky::Time::deltaTime();
    if (m_fade > 0) {
        // Rises by 0.01 a second whatever the frame rate: a maximum of 0.3 would be reached after
        // 30 seconds. The min stops it exactly at the maximum, which ends the fade.
        const float volume = std::min(BackSource->volume() + 0.01f * dt, MaxBackgroundVolume);
        BackSource->SetVolume(volume);
        if (volume >= MaxBackgroundVolume) {
            m_fade = 0;
        }
    } else {
        // Falls fifty times faster than it rises, since the scene is about to change: from 0.3 it
        // reaches silence in 0.6 seconds.
        const float volume = std::max(BackSource->volume() - 0.5f * dt, 0.0f);
        BackSource->SetVolume(volume);
        if (volume <= 0.0f) {
            m_fade = 0;
        }
    }
}

// --- names and connection ------------------------------------------------------------------------

void zk_Lobby::InitPlayerName() {
    // A nickname already held by the network layer means a name was settled earlier, so the name
    // window is skipped. GoToMainMenu connects again if the connection has gone.
    if (!sky::RelayNetwork::NickName().empty()) {
        playerName = sky::RelayNetwork::NickName();
        GoToMainMenu();
        return;
    }
    // A name kept by an earlier start is offered again (the name field's own component restores it
    // into the field); only a first start makes a guest name, which is then kept the same way.
    const std::string stored = sky::Store::GetString(StoreKeys::PlayerName.name);
    const bool kept = !stored.empty();
    const std::string name =
        kept ? stored : sky::TextFormat::Format(PlayerNamePrefix, {sky::Random::Range(1, 9999)});
    if (PlayerNameField) {
        PlayerNameField->SetTextWithoutNotify(name);
    }
    // The name is set but nothing connects yet; on this path the connection waits until the player
    // confirms a name through EnterName or EnterPassword.
    sky::RelayNetwork::SetNickName(name);
    playerName = name;
    if (!kept) {
        sky::Store::SetString(StoreKeys::meunome.name, name);
        sky::Store::SetString(StoreKeys::PlayerName.name, name);
    }
    // -1 matches no window, so it stands for having no second one.
    ChangeWindow(0, -1);
}

void zk_Lobby::EnterName(sky::InputField* field) {
    if (field == nullptr || field->text().empty()) {
        return;
    }
    // The typed name stays a candidate here until it is accepted. playerName keeps the last
    // accepted one, which OnStaffLogin needs when it has to go back.
    CachePlayerName = field->text();
    zk_GameData* data = zk_GameData::Instance();
    const int check = data == nullptr ? 0 : data->CheckPlayerName(CachePlayerName);
    // The answer decides the path: 2 rejects the name and empties the field, 1 asks for a password
    // in window 9, and other values let the name through. Without game data the check counts as 0.
    if (check == 2) {
        field->SetText("");
        return;
    }
    if (check == 1) {
        if (MenusUI.size() > 9) {
            Show(MenusUI[9], true);
        }
        return;
    }
    playerName = CachePlayerName;
    // By now playerName holds the new name, but it is neither stored nor used to connect. Without
    // both consents the call ends at the pop-up, and a later call has to finish the work of
    // UseName.
    if (!PlayAreaEvents::AgreeState() || !PlayAreaEvents::PrivacyState()) {
        Show(AgrrePopUpUI, true);
        return;
    }
    UseName(true);
}

void zk_Lobby::EnterPassword(sky::InputField* field) {
    if (field == nullptr || field->text().empty() || m_awaitingStaffLogin) {
        return;
    }
    // The room server checks the password against its own staff list; its answer (OnStaffLogin)
    // decides whether the reserved name is used.
    m_staffPassword = field->text();
    // Kept so that OnStaffLogin can empty the field once the answer arrives, after this call has
    // ended.
    m_staffField = sky::Ref<sky::InputField>(*field);
    // On a ready connection the password goes out at once. Otherwise it waits in m_staffPassword
    // until OnConnectedToMaster sends it.
    if (sky::RelayNetwork::IsConnectedAndReady()) {
        SendStaffLogin();
        return;
    }
    // The server learns the name on connecting: connect as the staff member, and give the name back
    // if the server refuses the password.
    m_connectedForStaff = true;
    sky::RelayNetwork::SetNickName(CachePlayerName);
    ConnectRelay();
}

// Also runs on each connection to the master server, where an empty password means that no staff
// login is pending.
void zk_Lobby::SendStaffLogin() {
    if (m_staffPassword.empty()) {
        return;
    }
    m_awaitingStaffLogin = sky::RelayNetwork::StaffLogin(CachePlayerName, m_staffPassword);
    // clear alone only sets the length to zero and can leave the characters in the buffer, so they
    // are overwritten first. This must follow the login call, which still needs them.
    std::fill(m_staffPassword.begin(), m_staffPassword.end(), '\0');
    m_staffPassword.clear();
    // A request that could not be sent gets no answer, so the refusal is handled here; otherwise
    // the window would go on waiting.
    if (!m_awaitingStaffLogin) {
        OnStaffLogin(false, {});
    }
}

void zk_Lobby::OnStaffLogin(const bool accepted, const std::string& /*role*/) {
    m_awaitingStaffLogin = false;
    if (zk_GameData* data = zk_GameData::Instance()) {
        data->StaffLoginChecked(CachePlayerName, accepted);
    }
    if (m_staffField) {
        m_staffField->SetText("");
    }
    // Reads and resets the flag in one step, so that a later login over an existing connection is
    // not mistaken for one that opened the connection.
    const bool connectedForStaff = std::exchange(m_connectedForStaff, false);
    if (!accepted) {
        if (connectedForStaff) {
            // This connection was opened under the reserved name, so it is dropped before the
            // accepted name is put back. The player returns to the password window, not connected.
            Disconect();
            sky::RelayNetwork::SetNickName(playerName);
            ChangeWindow(9, -1);
            // The answer may come after the lobby was joined under the staff name: its top bar goes too.
            if (MenusUI.size() > 1) {
                Show(MenusUI[1], false);
            }
        } else if (MenusUI.size() > 9) {
            // Here the connection existed before the login and stays up under its own name; only
            // the password is asked for again.
            Show(MenusUI[9], true);
        }
        return;
    }
    ClosePassField();
    playerName = CachePlayerName;
    // The connection is already up, so ConnectRelay inside UseName returns at once, leaving the
    // nickname, the kept name and the chat to be set. With false, the name is not stored under
    // meunome.
    UseName(false);
}

void zk_Lobby::UseName(const bool storeName) {
    // Removes line breaks that a text field can leave in a name, so "Ana" followed by a newline
    // becomes "Ana". It comes first because the network and the store both take the result.
    std::erase_if(playerName, [](char c) { return c == '\n' || c == '\r'; });
    sky::RelayNetwork::SetNickName(playerName);
    if (storeName) {
        sky::Store::SetString(StoreKeys::meunome.name, playerName);
    }
    // The name the field offers on the next start.
    sky::Store::SetString(StoreKeys::PlayerName.name, playerName);
    // The nickname must be set before this, because ConnectRelay uses it as the user id.
    ConnectRelay();
    ConnectChat();
}

void zk_Lobby::ConnectChat() {
    const zk_GameData* data = zk_GameData::Instance();
    if (Chat && data != nullptr && data->UseLobbyChat) {
        Chat->Connect(AppVersion);
    }
}

void zk_Lobby::ClosePassField() {
    if (static_cast<std::size_t>(9) < MenusUI.size()) {
        Show(MenusUI[9], false);
    }
}

// Shows the windows at positions id and id2 and hides the others, except window 1, which keeps its
// state unless it is named. ChangeWindow(2, 1) opens both, while ChangeWindow(3, -1) opens 3 and
// leaves 1 as it was.
void zk_Lobby::ChangeWindow(const int id, const int id2) {
    for (int i = 0; i < static_cast<int>(MenusUI.size()); ++i) {
        const sky::Ref<sky::GameObject>& window = MenusUI[static_cast<std::size_t>(i)];
        if (i == id || i == id2) {
            Show(window, true);
        } else if (i != 1) {
            Show(window, false);
        }
    }
    // Windows 6 and 8 are shown without window 1. The loop passes over window 1, so it has to be
    // hidden here.
    if ((id == 8 || id == 6) && MenusUI.size() > 1) {
        Show(MenusUI[1], false);
    }
}

void zk_Lobby::GoToMainMenu() {
    // ConnectRelay opens the connecting window, and the ChangeWindow call that follows replaces it
    // with the menu, so the order of the two matters.
    if (!sky::RelayNetwork::IsConnected()) {
        ConnectRelay();
    }
    ChangeWindow(2, 1);
    ConnectChat();
}

bool zk_Lobby::Connect(const std::string& region) {
    // A connect function set in Lobby() takes the place of the network calls and receives the same
    // region and version. An empty region means the server named by the settings.
    if (Lobby().connect) {
        return Lobby().connect(region, AppVersion);
    }
    return region.empty() ? sky::RelayNetwork::ConnectUsingSettings(AppVersion)
                          : sky::RelayNetwork::ConnectToRegion(region, AppVersion);
}

void zk_Lobby::ConnectRelay() {
    // Starts only from a peer that is new or disconnected. In other states, including while
    // connecting, the call does nothing, so callers need not test first.
    const sky::ClientState state = sky::RelayNetwork::NetworkClientState();
    if (state != sky::ClientState::PeerCreated && state != sky::ClientState::Disconnected) {
        return;
    }
    sky::RelayNetwork::SetUserId(sky::RelayNetwork::NickName());
    ChangeWindow(3, -1);
    // Clears the reason and the retry button of an earlier failure, which would otherwise still
    // show in the reopened window.
    ShowConnecting();
    // Most refusals come back as a failed-connection callback; a missing application id does not.
    if (!Connect({}) && sky::App::Current().settings().applicationId().empty()) {
        SetText(ConnectingText, ConnectionTexts::kConnectFailed);
        SetText(ConnectReasonText, "The settings name no application id.");
        Show(ConnectRetryUI, true);
    }
}

void zk_Lobby::ShowConnecting() {
    SetText(ConnectingText, ConnectionTexts::kConnecting);
    SetText(ConnectReasonText, "");
    Show(ConnectRetryUI, false);
}

void zk_Lobby::ShowConnectFailure(const char* headline, const sky::DisconnectCause cause) {
    ChangeWindow(3, -1);
    SetText(ConnectingText, headline);
    SetText(ConnectReasonText, ConnectionTexts::CauseText(cause));
    Show(ConnectRetryUI, true);
}

void zk_Lobby::Disconect() {
    sky::RelayNetwork::Disconnect();
    if (Chat) {
        Chat->Disconnect();
    }
}

void zk_Lobby::ChangeServerCloud(const int id) {
    // Changing the region takes two calls: while connected, the first only drops the connection,
    // and another call after it is down makes the new one.
    if (sky::RelayNetwork::IsConnected()) {
        sky::RelayNetwork::Disconnect();
        sky::Debug::LogWarning("Try again, because still not disconnect");
        return;
    }
    if (sky::App::Current().settings().applicationId().empty()) {
        sky::Debug::LogWarning("Need your AppId for changer server, please add it in inspector");
        return;
    }
    // Ids run from 0 to 10; others are ignored without a message.
    if (id < 0 || id >= static_cast<int>(kRegionCodes.size())) {
        return;
    }
    Connect(kRegionCodes[static_cast<std::size_t>(id)]);
}

void zk_Lobby::QuitGame(const bool b) {
    // False is the answer "no" and leads back to the menu windows.
    if (!b) {
        ChangeWindow(2, 1);
        return;
    }
    if (Chat) {
        Chat->Disconnect();
    }
    sky::Application::Quit();
    sky::Debug::Log("Game Exit, this only work in standalone version");
}

void zk_Lobby::CloseKickMessage() {
    Show(KickMessageUI, false);
    Show(PingKickMessageUI, false);
    Show(MaxPingMessageUI, false);
    if (zk_RelayGame* kick = sky::GameObject::FindObjectOfType<zk_RelayGame>(true)) {
        // The ping notice stays pending until it is closed here, so ShowKickNotices can show it
        // again on a later load of the settings. The AFK flag differs: it is cleared as soon as
        // its notice is shown.
        kick->hasPingKick = false;
    }
}

void zk_Lobby::OpenHttp(const int num) {
    const sky::Settings& settings = sky::App::Current().settings();
    // 0 opens the privacy page, and other numbers open the terms.
    sky::Application::OpenURL(num != 0 ? settings.termsLink() : settings.privacyLink());
}

void zk_Lobby::OnChangeClass(const int Class) {
    // The button of the chosen class is disabled and the others enabled, so the buttons act as one
    // group with one choice. SetupDisplays uses the same call to show the saved class, which then
    // saves it again unchanged.
    for (int i = 0; i < static_cast<int>(ClassButtons.size()); ++i) {
        if (const sky::Ref<sky::Button>& button = ClassButtons[static_cast<std::size_t>(i)]) {
            button->SetInteractable(i != Class);
        }
    }
    PlayerProperties::SavePlayerClass(static_cast<PlayerClass>(Class));
}

void zk_Lobby::UpdateServerList() {
    // The list is rebuilt from nothing on each refresh. Entries may already be gone, so each
    // reference is tested before it is destroyed.
    for (const sky::Ref<sky::GameObject>& entry : CacheRoomList) {
        if (entry) {
            sky::Object::Destroy(*entry);
        }
    }
    CacheRoomList.clear();

    std::vector<sky::RoomInfo> rooms = sky::RelayNetwork::GetRoomList();
    // Rooms marked as removed can still be in the list. They are dropped before the emptiness
    // test, so that a list of nothing else shows the "no rooms" text.
    std::erase_if(rooms, [](const sky::RoomInfo& room) { return room.removed; });
    if (rooms.empty()) {
        SetText(NoRoomText, std::string(zk_GameTexts::NoRoomsCreated));
        return;
    }
    SetText(NoRoomText, "");
    for (const sky::RoomInfo& room : rooms) {
        sky::GameObject* entry = sky::Templates::Instantiate(RoomInfoPrefab);
        if (entry == nullptr) {
            return;
        }
        // Remembered as soon as it exists, so that the next refresh destroys it even if it has no
        // info component or there is no panel.
        CacheRoomList.emplace_back(entry);
        if (zk_RoomInfo* info = entry->GetComponent<zk_RoomInfo>()) {
            info->GetInfo(room);
        }
        if (RoomListPanel) {
            entry->transform().SetParent(RoomListPanel.get(), false);
        }
    }
}

sky::AudioSource& zk_Lobby::PlayAudioClip(std::shared_ptr<const sky::AudioClip> clip,
                                          const sky::Vector3& position, const float volume) {
    return sky::AudioSource::PlayClipAtPoint(std::move(clip), position, volume);
}

// --- displays ------------------------------------------------------------------------------------

void zk_Lobby::SetupDisplays() {
    if (BDRoundText) {
        // Hides the parent, so that everything in the round option's row goes with its text.
        if (sky::Transform* parent = BDRoundText->gameObject().transform().parent()) {
            parent->gameObject().SetActive(false);
        }
    }
    ShowRoomOptions();
    ShowSettings();
    OnChangeClass(static_cast<int>(PlayerProperties::GetSavePlayerClass(PlayerClass::Assault)));
}

void zk_Lobby::ShowRoomOptions() {
    SetText(MaxPlayerText,
            sky::TextFormat::Format("{0} {1}", {Entry(maxPlayers, players), zk_GameTexts::Players}));
    // Round times are held in seconds and the division drops the rest: 900 shows 15 Minutes and 90
    // shows 1.
    SetText(RoundTimeText, std::to_string(Entry(RoomTime, r_Time) / 60) + " Minutes");
    if (!GameModes.empty()) {
        SetText(GameModeText, GameModes[static_cast<std::size_t>(
                                  std::clamp(CurrentGameMode, 0, static_cast<int>(GameModes.size()) - 1))]);
    }
    SetText(MaxKillsText, std::to_string(Entry(RoomKills, CurrentMaxKills)) + " Kills");
    SetText(MaxPingText, sky::TextFormat::Format("{0} ms", {Entry(MaxPing, CurrentMaxPing)}));
    // CurrentScene can lie outside the map list, since BeginAutoMatch sets it from a mode. In that
    // case the last map name and picture stay.
    if (CurrentScene >= 0 && CurrentScene < static_cast<int>(m_scenes.size())) {
        const AllScenes& map = m_scenes[static_cast<std::size_t>(CurrentScene)];
        SetText(MapNameText, map.m_name);
        if (MapPreviewImage) {
            MapPreviewImage->SetSprite(map.m_Preview);
        }
    }
}

void zk_Lobby::ShowSettings() {
    SetText(AntiStrpicText, std::string(zk_GameTexts::AntiStropicOption(m_stropic)));
    SetText(SensitivityText, Percent(m_sensitive));
    if (sky::Slider* slider = SliderBeside(SensitivityText)) {
        // Set without notifying, so that showing a stored value does not count as the player
        // moving the slider.
        slider->SetValueWithoutNotify(m_sensitive);
    }
    SetText(WeaponFovText, std::to_string(m_WeaponFov));
    if (sky::Slider* slider = SliderBeside(WeaponFovText)) {
        slider->SetValueWithoutNotify(static_cast<float>(m_WeaponFov));
    }
    // The text shows a percentage, but the slider below takes the plain fraction: 0.8 gives 80%
    // and a slider value of 0.8.
    SetText(VolumenText, Percent(m_volume * 100.0f));
    if (sky::Slider* slider = SliderBeside(VolumenText)) {
        slider->SetValueWithoutNotify(m_volume);
    }
    const std::vector<std::string>& names = sky::QualitySettings::names();
    if (!names.empty()) {
        // The stored index may not fit the levels on this platform: with three names, the default
        // of 3 shows the last one, at position 2.
        SetText(QualityText, names[static_cast<std::size_t>(
                                 std::clamp(m_currentQuality, 0, static_cast<int>(names.size()) - 1))]);
    }
}

void zk_Lobby::ShowFade() {
    if (!FadeImage) {
        return;
    }
    // Stays up while a join is under way. The next scene replaces it on success; on a wrong
    // password or a failed connection, the callbacks hide it again.
    FadeImage->SetActive(true);
    if (sky::Animator* animator = FadeImage->GetComponent<sky::Animator>()) {
        animator->SetSpeed(2.0f);
    }
}

// --- room options --------------------------------------------------------------------------------

void zk_Lobby::ChangeMaxPlayer(const bool plus) {
    // What changes is the position in the list, not the number of players: with {2, 4, 8},
    // stepping forward from position 2 leads back to the entry 2. The other option buttons work
    // the same way.
    players = StepIndex(players, static_cast<int>(maxPlayers.size()), plus);
    ShowRoomOptions();
}

void zk_Lobby::ChangeRoundTime(const bool plus) {
    r_Time = StepIndex(r_Time, static_cast<int>(RoomTime.size()), plus);
    ShowRoomOptions();
}

void zk_Lobby::ChangeMaxKills(const bool plus) {
    CurrentMaxKills = StepIndex(CurrentMaxKills, static_cast<int>(RoomKills.size()), plus);
    ShowRoomOptions();
}

void zk_Lobby::ChangeMaxPing(const bool fowr) {
    CurrentMaxPing = StepIndex(CurrentMaxPing, static_cast<int>(MaxPing.size()), fowr);
    ShowRoomOptions();
}

void zk_Lobby::ChangeGameMode(const bool plus) {
    CurrentGameMode = StepIndex(CurrentGameMode, static_cast<int>(GameModes.size()), plus);
    ShowRoomOptions();
}

void zk_Lobby::ChangeMap(const bool plus) {
    CurrentScene = StepIndex(CurrentScene, static_cast<int>(m_scenes.size()), plus);
    // Keeps the shared choice equal to the map position, because CreateRandomPublicRoom later
    // reads the mode from there.
    Lobby().modojogo = CurrentScene;
    ShowRoomOptions();
}

// --- rooms and matchmaking -----------------------------------------------------------------------

void zk_Lobby::CreateRoom() {
    sky::RelayNetwork::SetNickName(playerName);
    // With no map at this position an empty one is used, so the room is still created, with empty
    // scene and map names.
    const AllScenes map = CurrentScene >= 0 && CurrentScene < static_cast<int>(m_scenes.size())
                              ? m_scenes[static_cast<std::size_t>(CurrentScene)]
                              : AllScenes{};
    sky::RoomOptions options;
    options.properties = {
        {PropertiesKeys::TimeRoomKey, Entry(RoomTime, r_Time)},
        {PropertiesKeys::GameModeKey,
         GameModes.empty() ? std::string()
                           : GameModes[static_cast<std::size_t>(
                                 std::clamp(CurrentGameMode, 0, static_cast<int>(GameModes.size()) - 1))]},
        {PropertiesKeys::SceneNameKey, map.m_SceneName},
        {PropertiesKeys::RoomRoundKey,
         static_cast<int>(GamePerRounds ? RoundStyle::Rounds : RoundStyle::OneMacht)},
        {PropertiesKeys::TeamSelectionKey, AutoTeamSelection},
        {PropertiesKeys::CustomSceneName, map.m_name},
        {PropertiesKeys::RoomMaxKills, Entry(RoomKills, CurrentMaxKills)},
        {PropertiesKeys::RoomFriendlyFire, FriendlyFire},
        {PropertiesKeys::MaxPing, Entry(MaxPing, CurrentMaxPing)},
    };
    options.lobbyProperties = LobbyKeys();
    options.password = PassWordField ? PassWordField->text() : std::string();
    options.isVisible = true;
    options.isOpen = true;
    options.cleanupCacheOnLeave = true;
    options.maxPlayers = sky::wire::ClampToByte(Entry(maxPlayers, players));
    options.publishUserId = true;
    // This only sends the request. The move to the match begins in OnJoinedRoom.
    sky::RelayNetwork::CreateRoom(hostName, options);
    ShowFade();
    if (BackSource) {
        // Without a music source Update would never bring the fade back to 0, so it is started
        // only when there is one.
        m_fade = -1;
    }
}

void zk_Lobby::CreateRandomPublicRoom() {
    // A battle royale runs the round its zone and announcements are laid out for.
    const int time = Lobby().modojogo == 0 ? kBattleRoyaleRoundSeconds
                     : RoomTime.empty()    ? 0
                                           : RoomTime[static_cast<std::size_t>(RandomIndex(RoomTime))];
    // Mode, map, kills and player count are each drawn on their own, while the ping limit below
    // follows the player's current choice.
    const std::string mode =
        GameModes.empty() ? std::string() : GameModes[static_cast<std::size_t>(RandomIndex(GameModes))];
    const AllScenes map =
        m_scenes.empty() ? AllScenes{} : m_scenes[static_cast<std::size_t>(RandomIndex(m_scenes))];
    const int kills = RoomKills.empty() ? 0 : RoomKills[static_cast<std::size_t>(RandomIndex(RoomKills))];

    sky::RoomOptions options;
    options.properties = {
        {PropertiesKeys::TimeRoomKey, time},
        {PropertiesKeys::GameModeKey, mode},
        {PropertiesKeys::SceneNameKey, map.m_SceneName},
        {PropertiesKeys::RoomRoundKey, static_cast<int>(RoundStyle::OneMacht)},
        {PropertiesKeys::TeamSelectionKey, false},
        {PropertiesKeys::CustomSceneName, map.m_name},
        {PropertiesKeys::RoomMaxKills, kills},
        {PropertiesKeys::RoomFriendlyFire, false},
        {PropertiesKeys::MaxPing, Entry(MaxPing, CurrentMaxPing)},
    };
    options.lobbyProperties = LobbyKeys();
    options.isVisible = true;
    options.isOpen = true;
    options.cleanupCacheOnLeave = true;
    options.maxPlayers = sky::wire::ClampToByte(
        maxPlayers.empty() ? 0 : maxPlayers[static_cast<std::size_t>(RandomIndex(maxPlayers))]);
    options.publishUserId = false;
    // A nickname "Maria" and the number 42 give "[PUBLIC] Ma42". Taking characters instead of
    // bytes keeps accented letters whole.
    const std::string name = sky::TextFormat::Format(
        "[PUBLIC] {0}{1}", {FirstCharacters(sky::RelayNetwork::NickName(), 2), sky::Random::Range(0, 9999)});
    sky::RelayNetwork::CreateRoom(name, options);
    ShowFade();
    if (BackSource) {
        m_fade = -1;
    }
}

void zk_Lobby::BeginAutoMatch(const int mode) {
    // Set before the test below, so that a press during a search still changes the mode without
    // starting a second search.
    Lobby().modojogo = mode;
    CurrentScene = mode;
    if (isSeekingMatch) {
        return;
    }
    isSeekingMatch = true;
    m_seeking = StartRoutine(SeekMatch(mode));
}

void zk_Lobby::CancelAutoMatch() {
    // Lets OnConnectionLost call this without knowing whether a search is running. Once SeekMatch
    // has sent its join, there is nothing left to cancel.
    if (!isSeekingMatch) {
        return;
    }
    StopRoutine(m_seeking);
    isSeekingMatch = false;
    Show(SeekingMatchUI, false);
}

sky::Routine zk_Lobby::SeekMatch(const int mode) {
    Lobby().modojogo = mode;
    Show(SeekingMatchUI, true);
    // The pause is the time in which the player can cancel: stopping the routine here means that
    // no join request is sent.
    co_await sky::Seconds(2.0);
    // The result arrives later, through OnJoinedRoom or, when no room fits, through
    // OnRelayRandomJoinFailed, which creates one.
    sky::RelayNetwork::JoinRandomRoom();
    isSeekingMatch = false;
    Show(SeekingMatchUI, false);
}

void zk_Lobby::CheckRoomPassword(const sky::RoomInfo& room) {
    // Only notes the room and opens the prompt; the join itself happens in OnEnterPassworld, which
    // relies on this value.
    checkingRoom = room;
    SetText(PasswordLogText, "");
    Show(EnterPasswordUI, true);
}

void zk_Lobby::OnEnterPassworld(sky::InputField* pass) {
    if (!checkingRoom) {
        sky::Debug::Log("Checking room is not assigned more!");
        return;
    }
    // The server holds the password and answers a wrong one with its own refusal, which
    // OnJoinRoomFailed turns into the same message as a full room.
    if (IsFull(*checkingRoom)) {
        SetText(PasswordLogText, kWrongRoomPassword);
        return;
    }
    if (OverPingLimit(*checkingRoom)) {
        return;
    }
    ShowFade();
    // Without a field an empty password is sent, and the server decides on it as on any other.
    sky::RelayNetwork::JoinRoom(checkingRoom->name, pass == nullptr ? std::string() : pass->text());
}

void zk_Lobby::LoadLocalLevel(const std::string& level) {
    if (sky::RelayNetwork::IsConnected()) {
        sky::RelayNetwork::Disconnect();
    }
    zk_UtilityHelper::LoadLevel(level);
}

sky::Routine zk_Lobby::MoveToGameScene() {
    if (Chat) {
        Chat->Disconnect();
    }
    // The scene name is read from the current room, so the routine waits, frame by frame, until
    // the client is in one.
    while (!sky::RelayNetwork::InRoom()) {
        co_await sky::NextFrame();
    }
    // Stops network messages before the load, so that those meant for the match are not handled
    // while the lobby is being replaced. This routine leaves the queue off, so the loaded scene
    // has to turn it on again.
    sky::RelayNetwork::SetMessageQueueRunning(false);
    const sky::RelayRoom* room = sky::RelayNetwork::CurrentRoom();
    // The room names the scene, not this player's own map choice, since the room may have been
    // created by someone else.
    const sky::Value* level = room == nullptr ? nullptr : room->Property(PropertiesKeys::SceneNameKey);
    zk_UtilityHelper::LoadLevel(level == nullptr ? std::string() : level->AsString());
}

// --- settings ------------------------------------------------------------------------------------

void zk_Lobby::ChangeQuality(const bool plus) {
    // Changes the index and the text only; the choice is lost on the next load unless Save runs
    // first.
    m_currentQuality =
        StepIndex(m_currentQuality, static_cast<int>(sky::QualitySettings::names().size()), plus);
    ShowSettings();
}

void zk_Lobby::ChangeAntiStropic(const bool plus) {
    m_stropic = StepIndex(m_stropic, static_cast<int>(zk_GameTexts::AntiStropicOptions.size()), plus);
    ShowSettings();
}

void zk_Lobby::ChangeVolume(const float v) {
    m_volume = v;
    SetText(VolumenText, Percent(v * 100.0f));
    // Save writes all five settings, so sensitivity and other changes not yet saved are stored
    // too. LoadSettings must follow it: it applies the volume to the listener, and loading first
    // would bring the old value back.
    Save();
    LoadSettings();
}

void zk_Lobby::ChangeSensitivity(const float s) {
    m_sensitive = s;
    SetText(SensitivityText, Percent(s));
}

void zk_Lobby::ChangeWeaponFov(const float s) {
    // The slider gives a fraction and the field of view is kept as a whole number, so 59.9 becomes
    // 59.
    m_WeaponFov = static_cast<int>(std::floor(s));
    SetText(WeaponFovText, std::to_string(m_WeaponFov));
}

void zk_Lobby::Save() {
    sky::Store::SetFloat(PropertiesKeys::Volume, m_volume);
    sky::Store::SetFloat(PropertiesKeys::Sensitivity, m_sensitive);
    sky::Store::SetInt(PropertiesKeys::WeaponFov, m_WeaponFov);
    sky::Store::SetInt(PropertiesKeys::Quality, m_currentQuality);
    sky::Store::SetInt(PropertiesKeys::Aniso, m_stropic);
    sky::Debug::Log("Save Done!");
}

void zk_Lobby::LoadSettings() {
    // The second argument is the value used until something has been saved, for instance a field
    // of view of 60 and full volume.
    m_WeaponFov = sky::Store::GetInt(PropertiesKeys::WeaponFov, 60);
    m_volume = sky::Store::GetFloat(PropertiesKeys::Volume, 1.0f);
    sky::AudioListener::setVolume(m_volume);
    m_sensitive = sky::Store::GetFloat(PropertiesKeys::Sensitivity, 4.0f);
    m_currentQuality = sky::Store::GetInt(PropertiesKeys::Quality, 3);
    m_stropic = sky::Store::GetInt(PropertiesKeys::Aniso, 2);
    ShowKickNotices();
}

void zk_Lobby::ShowKickNotices() {
    // Takes its own copy of the cause, because the shared one is reset before the text is written.
    // The reset makes the notice appear once.
    if (const std::optional<sky::DisconnectCause> lost = Lobby().lostInMatch) {
        Lobby().lostInMatch.reset();
        Show(ConnectionLostUI, true);
        SetText(ConnectionLostText, ConnectionTexts::CauseText(*lost));
    }
    if (sky::Store::GetInt(PropertiesKeys::KickKey, 0) == 1) {
        Show(KickMessageUI, true);
        // The mark is kept in the store, so it must be cleared there, or the notice would return
        // each time the settings load.
        sky::Store::SetInt(PropertiesKeys::KickKey, 0);
    }
    if (zk_RelayGame* kick = sky::GameObject::FindObjectOfType<zk_RelayGame>(true)) {
        if (kick->hasPingKick) {
            Show(PingKickMessageUI, true);
        }
        if (kick->hasAFKKick) {
            Show(AFKKickMessageUI, true);
            kick->hasAFKKick = false;
        }
    }
}

// --- networking callbacks ------------------------------------------------------------------------

void zk_Lobby::OnConnectedToMaster() {
    sky::Debug::Log("Server connection established");
    // Sends a password that EnterPassword left waiting for the connection; without one the call
    // does nothing.
    SendStaffLogin();
}

void zk_Lobby::OnJoinedLobby() {
    sky::Debug::Log("We joined the lobby. " + sky::RelayNetwork::UserId());
    ChangeWindow(2, 1);
}

void zk_Lobby::OnLeftLobby() {
    sky::Debug::Log("We left the lobby.");
}

void zk_Lobby::OnReceivedRoomListUpdate() {
    // Just a log entry; the rows on the screen change when UpdateServerList next runs.
    sky::Debug::Log("We received a new room list, total rooms: " +
                    std::to_string(sky::RelayNetwork::GetRoomList().size()));
}

void zk_Lobby::OnRoomListUpdate(const std::vector<sky::RoomInfo>& rooms) {
    sky::Debug::Log("We received a room list update, total rooms now: " + std::to_string(rooms.size()));
}

void zk_Lobby::OnJoinedRoom() {
    sky::Debug::Log("We have joined a room.");
    StartRoutine(MoveToGameScene());
}

void zk_Lobby::OnRelayRandomJoinFailed(sky::ErrorCode /*code*/, const std::string& /*message*/) {
    sky::Debug::Log("Don't found any available room, create one automatically!");
    // Finding no room is an expected end of the search, so a public one is created and the player
    // waits in it for others.
    CreateRandomPublicRoom();
}

void zk_Lobby::OnJoinRoomFailed(const sky::ErrorCode code, const std::string& /*message*/) {
    // A wrong password, or a private room that filled up meanwhile, shows the one refusal message.
    const bool askingPassword = EnterPasswordUI && EnterPasswordUI->activeSelf();
    // A full room counts as a refusal only while the prompt is open; with the prompt closed,
    // RoomFull changes nothing here.
    if (code == sky::ErrorCode::WrongPassword || (code == sky::ErrorCode::RoomFull && askingPassword)) {
        // The fade was raised before the join and would cover the prompt with its message.
        Show(FadeImage, false);
        SetText(PasswordLogText, kWrongRoomPassword);
    }
}

// Both failures leave the player on the connecting window, told why, with a retry button and the way
// back to the name.
void zk_Lobby::OnFailedToConnect(const sky::DisconnectCause cause) {
    Show(FadeImage, false);
    sky::Debug::LogWarning(std::string("OnFailedToConnectToRelay: ") + sky::DisconnectCauseName(cause));
    ShowConnectFailure(ConnectionTexts::kConnectFailed, cause);
}

void zk_Lobby::OnConnectionLost(const sky::DisconnectCause cause) {
    Show(FadeImage, false);
    sky::Debug::LogWarning(std::string("OnConnectionFail: ") + sky::DisconnectCauseName(cause));
    // Stops a search still in its pause, which would otherwise ask for a random room over the lost
    // connection.
    CancelAutoMatch();
    ShowConnectFailure(ConnectionTexts::kConnectionLost, cause);
}

void zk_Lobby::OnDisconnected(sky::DisconnectCause /*cause*/) {
    // Leaves the windows alone, because a deliberate disconnect also ends here and its caller
    // chooses what to show.
    sky::Debug::Log("Disconnect from cloud!");
}

void zk_Lobby::WriteState(nlohmann::json& out) const {
    out["playerName"] = playerName;
    out["hostName"] = hostName;
    out["modojogo"] = Lobby().modojogo;
    out["isSeekingMatch"] = isSeekingMatch;
    // Counts the rows built at the last refresh, which can differ from the number of rooms the
    // server has now.
    out["rooms"] = CacheRoomList.size();
}
