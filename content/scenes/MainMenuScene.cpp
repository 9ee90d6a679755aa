/*
 * Builds the whole main menu in code: cameras, music, ten windows, the mailbox and the popups
 * above them. Each window builder makes its widgets, connects the buttons to component methods by
 * name, and stores in the lobby or mode manager the texts and objects they update later. The
 * numbers passed to `ChangeWindow` are places in the `windows` array, so its order must match the
 * buttons. The lobby's object stays inactive during all this and is switched on as the last step,
 * when its references are complete.
 */
#include "content/scenes/MainMenuScene.h"

#include <cmath>
#include <numbers>
#include <span>
#include <string>

#include "content/scenes/MailboxPanel.h"
#include "content/scenes/MenuWidgets.h"
#include "core/zk_UpdateManager.h"
#include "lobby/PlayAreaEvents.h"
#include "lobby/PlayerNameInputField.h"
#include "lobby/gerencia.h"
#include "lobby/managergame.h"
#include "lobby/zk_Lobby.h"
#include "lobby/zk_LobbyChat.h"
#include "lobby/zk_RelayStatistics.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"

namespace content {

namespace {

using namespace widgets;
using sky::GameObject;
using sky::Vector2;

// A soft looping arpeggio for the menu, made rather than shipped as a file.
std::shared_ptr<sky::AudioClip> MenuMusic() {
    constexpr int kRate = 22050;
    constexpr float kNote = 0.5f;
    constexpr float kNotes[] = {220.0f,  277.18f, 329.63f, 440.0f,  329.63f, 277.18f, 196.0f,  246.94f,
                                293.66f, 392.0f,  293.66f, 246.94f, 174.61f, 220.0f,  261.63f, 349.23f};
    constexpr int kCount = static_cast<int>(std::size(kNotes));
    // Half a second at 22050 samples per second is 11025 samples a note, so the sixteen notes make
    // a loop of 176400 samples, or 8 seconds.
    const int noteSamples = static_cast<int>(kNote * kRate);
    return sky::AudioClip::Create("MenuMusic", noteSamples * kCount, 1, kRate, [&](std::span<float> data) {
        for (std::size_t i = 0; i < data.size(); ++i) {
            // Splits the sample index into a note and the time since that note began: sample 12000
            // is note 1, 975 samples or about 0.044 s in.
            const int note = static_cast<int>(i) / noteSamples;
            const float t = static_cast<float>(static_cast<int>(i) % noteSamples) / kRate;
            // Each note rises from silence to full level in 5 ms, which avoids a click at its
            // start, and decays to about 0.22 of that by its end half a second later.
            const float envelope = std::exp(-3.0f * t) * std::min(1.0f, t * 200.0f);
            const float phase = 2.0f * std::numbers::pi_v<float> * kNotes[note % kCount] * t;
            // The second sine is the octave above, at 0.3 of the strength, for a fuller tone. The
            // two add up to at most 1.3, and the factor 0.4 keeps the result within 0.52, well
            // inside the range of a sample.
            data[i] = 0.4f * envelope * (std::sin(phase) + 0.3f * std::sin(2.0f * phase));
        }
    });
}

// A window of the menu: a panel centred on the canvas.
GameObject& Window(GameObject& canvas, const std::string& name, Vector2 size, Vector2 offset = {0.0f, 0.0f}) {
    GameObject& window = Place(canvas, name, kCenter, offset, size);
    Background(window);
    return window;
}

// A row "Label   <  value  >" whose arrows call `operation` with false and true.
sky::Text& OptionRow(GameObject& parent, zk_Lobby& lobby, const std::string& name, const std::string& caption,
                     float y, const std::string& operation) {
    // Only the value text is returned, for the caller to store in the lobby. It starts empty, and
    // the arrows do not write to it: they call the operation, and the lobby is the one to update
    // the text.
    sky::Text& label = Label(parent, name + "Label", caption, kTopLeft, {30.0f, y}, {220.0f, 56.0f}, 24);
    label.SetAlignment(sky::TextAnchor::MiddleLeft);
    MakeButton(parent, name + "Back", "<", kTopLeft, {260.0f, y}, {70.0f, 56.0f}, kButtonDark)
        .onClick()
        .AddPersistentCall(lobby, operation, false);
    sky::Text& value = Label(parent, name + "Value", "", kTopLeft, {340.0f, y}, {300.0f, 56.0f}, 26);
    MakeButton(parent, name + "Next", ">", kTopLeft, {650.0f, y}, {70.0f, 56.0f}, kButtonDark)
        .onClick()
        .AddPersistentCall(lobby, operation, true);
    return value;
}

// A notice with a message and an OK button.
GameObject& Notice(GameObject& canvas, const std::string& name, const std::string& message,
                   sky::Button*& ok) {
    // The OK button is passed back through `ok` with no handler attached. Until the caller adds
    // one, pressing it does nothing and the notice cannot be closed from there.
    GameObject& notice = Window(canvas, name, {760.0f, 300.0f});
    Label(notice, "Message", message, kTop, {0.0f, -30.0f}, {700.0f, 150.0f}, 30);
    ok = &MakeButton(notice, "OK", "OK", kBottom, {0.0f, 24.0f}, {240.0f, 80.0f});
    notice.SetActive(false);
    return notice;
}

struct MenuParts {
    GameObject* windows[10] = {};
};

// The connecting window; a failed or lost connection turns it into the reason and a retry button.
void BuildConnecting(GameObject& window, zk_Lobby& lobby) {
    lobby.ConnectingText =
        Label(window, "Message", "CONNECTING...", kTop, {0.0f, -20.0f}, {660.0f, 70.0f}, 34);
    // Empty while a connection is being tried; the lobby holds the reference and writes the cause
    // into it.
    sky::Text& reason = Label(window, "Reason", "", kTop, {0.0f, -96.0f}, {660.0f, 80.0f}, 24);
    reason.SetColor({1.0f, 0.75f, 0.4f, 1.0f});
    lobby.ConnectReasonText = reason;
    // The way back is to the name, to confirm it (or another) again.
    MakeButton(window, "Back", "BACK", kBottomLeft, {40.0f, 24.0f}, {240.0f, 70.0f}, kButtonDark)
        .onClick()
        .AddPersistentCall(lobby, "ChangeWindow", 0);
    GameObject& retry =
        MakeButton(window, "Retry", "RETRY", kBottomRight, {-40.0f, 24.0f}, {240.0f, 70.0f}).gameObject();
    retry.GetComponent<sky::Button>()->onClick().AddPersistentCall(lobby, "ConnectRelay");
    // Hidden at first, so that a connection attempt in progress offers no second one. The lobby
    // brings it back through `ConnectRetryUI`.
    retry.SetActive(false);
    lobby.ConnectRetryUI = retry;
}

// The bar only displays and navigates: both texts are left for the lobby to fill, and the buttons
// open window 6, the settings, and window 8, the question before quitting.
void BuildTopBar(GameObject& window, zk_Lobby& lobby) {
    sky::Text& status = Label(window, "Status", "", kTopLeft, {20.0f, -12.0f}, {640.0f, 36.0f}, 22);
    status.SetAlignment(sky::TextAnchor::MiddleLeft);
    sky::Text& player = Label(window, "Player", "", kTopLeft, {20.0f, -50.0f}, {640.0f, 36.0f}, 22);
    player.SetAlignment(sky::TextAnchor::MiddleLeft);
    lobby.RelayStatusText = status;
    lobby.PlayerNameText = player;
    MakeButton(window, "Settings", "SETTINGS", kTopRight, {-20.0f, -14.0f}, {200.0f, 70.0f}, kButtonDark)
        .onClick()
        .AddPersistentCall(lobby, "ChangeWindow", 6);
    MakeButton(window, "Quit", "QUIT", kTopRight, {-240.0f, -14.0f}, {160.0f, 70.0f}, kButtonDark)
        .onClick()
        .AddPersistentCall(lobby, "ChangeWindow", 8);
}

// The name is not sent as it is typed. The PLAY button passes the field itself to the lobby, which
// can then read the text as it stands at that moment.
void BuildNameWindow(GameObject& window, zk_Lobby& lobby) {
    Label(window, "Title", "CHOOSE YOUR NAME", kTop, {0.0f, -24.0f}, {640.0f, 60.0f}, 34);
    sky::InputField& field =
        MakeField(window, "PlayerNameField", "Your name", kCenter, {0.0f, 10.0f}, {560.0f, 80.0f});
    field.SetCharacterLimit(20);
    field.gameObject().AddComponent<PlayerNameInputField>();
    lobby.PlayerNameField = field;
    // A listener may outlive the objects it uses, so it holds checked references instead of the
    // plain ones this function was given. The lobby is tested before the call.
    sky::Ref<zk_Lobby> target = lobby;
    sky::Ref<sky::InputField> name = field;
    MakeButton(window, "Enter", "PLAY", kBottom, {0.0f, 24.0f}, {260.0f, 80.0f})
        .onClick()
        .AddListener([target, name] {
            if (target) {
                target->EnterName(name.get());
            }
        });
}

// The buttons here go to three different components: matches, rooms and classes to the lobby, the
// store and practice to `gerencia`, and the mode choice to `managergame` as well as the lobby.
void BuildMainMenu(GameObject& window, zk_Lobby& lobby, gerencia& menu, managergame& modes) {
    MakeButton(window, "AutoMatch", "BATTLE ROYALE", kBottomRight, {-40.0f, 40.0f}, {380.0f, 110.0f})
        .onClick()
        .AddPersistentCall(lobby, "AutoMatch");
    MakeButton(window, "AutoTraining", "TRAINING", kBottomRight, {-40.0f, 170.0f}, {380.0f, 90.0f})
        .onClick()
        .AddPersistentCall(lobby, "AutoTREINO");
    MakeButton(window, "Rooms", "ROOMS", kBottomLeft, {40.0f, 40.0f}, {220.0f, 80.0f}, kButtonDark)
        .onClick()
        .AddPersistentCall(lobby, "ChangeWindow", 4);
    MakeButton(window, "CreateRoom", "CREATE ROOM", kBottomLeft, {280.0f, 40.0f}, {240.0f, 80.0f},
               kButtonDark)
        .onClick()
        .AddPersistentCall(lobby, "ChangeWindow", 5);
    sky::Button& mode =
        MakeButton(window, "Modes", "MODES", kBottomLeft, {540.0f, 40.0f}, {180.0f, 80.0f}, kButtonDark);
    // One press makes two calls, in this order: the mode manager opens its choice, then the lobby
    // switches to window 7, which holds the mode screen. Dropping either would leave the other
    // half undone.
    mode.onClick().AddPersistentCall(modes, "abremodo");
    mode.onClick().AddPersistentCall(lobby, "ChangeWindow", 7);
    MakeButton(window, "Store", "STORE", kBottomLeft, {40.0f, 140.0f}, {220.0f, 80.0f}, kButtonDark)
        .onClick()
        .AddPersistentCall(menu, "chamarloja");
    MakeButton(window, "Practice", "PRACTICE", kBottomLeft, {280.0f, 140.0f}, {240.0f, 80.0f}, kButtonDark)
        .onClick()
        .AddPersistentCall(menu, "chamartreino");

    // The networking statistics, under the top bar on the right.
    GameObject& statistics = Place(window, "RelayStatistics", kTopRight, {-20.0f, -100.0f}, {380.0f, 130.0f});
    // The panel only shows figures, so it lets the pointer through to whatever lies under it.
    Background(statistics, {0.0f, 0.0f, 0.0f, 0.45f}).SetRaycastTarget(false);
    sky::Text& counts = Label(statistics, "Text", "", kCenter, {0.0f, 0.0f}, {360.0f, 120.0f}, 20);
    counts.SetAlignment(sky::TextAnchor::MiddleLeft);
    // The component is given its text here, and the lobby gets the panel object separately, so the
    // lobby can show or hide the figures without knowing how they are written.
    statistics.AddComponent<zk_RelayStatistics>().StatisticsText = counts;
    lobby.RelayStaticticsUI = statistics;
    lobby.ShowRelayStatistics = true;

    Label(window, "ClassTitle", "CLASS", kTopLeft, {40.0f, -110.0f}, {220.0f, 40.0f}, 24);
    const char* classes[] = {"ASSAULT", "RECON", "SUPPORT", "ENGINEER"};
    // The loop index is at once the button's place, the class number sent on a press and the
    // position in `ClassButtons`. Reordering the captions therefore changes which class a button
    // picks. The rows are 76 apart, from y = -156 down to -384.
    for (int i = 0; i < 4; ++i) {
        // Built white, unlike the other buttons, because its colours come from the normal and
        // disabled states set below.
        sky::Button& button = MakeButton(window, std::string("Class") + std::to_string(i), classes[i],
                                         kTopLeft, {40.0f, -156.0f - 76.0f * static_cast<float>(i)},
                                         {220.0f, 64.0f}, sky::Color::White());
        // The chosen class is the one button that cannot be pressed: it is drawn in the accent colour.
        button.SetNormalColor(kButtonDark);
        button.SetDisabledColor(kButton);
        button.onClick().AddPersistentCall(lobby, "OnChangeClass", i);
        lobby.ClassButtons.emplace_back(button);
    }
}

// Builds only the frame around the list. The rows are added later by the lobby, under
// `RoomListPanel`.
void BuildRoomList(GameObject& window, zk_Lobby& lobby) {
    Label(window, "Title", "ROOMS", kTop, {0.0f, -12.0f}, {400.0f, 50.0f}, 32);
    GameObject& list = Place(window, "RoomListPanel", kTop, {0.0f, -70.0f}, {1060.0f, 340.0f});
    // Stacks whatever is put under the panel from the top down, so rows added later need no
    // position of their own.
    auto& layout = list.AddComponent<sky::VerticalLayoutGroup>();
    layout.SetSpacing(8.0f);
    layout.SetChildAlignment(sky::TextAnchor::UpperCenter);
    lobby.RoomListPanel = list.transform();
    lobby.NoRoomText = Label(window, "NoRoomText", "", kCenter, {0.0f, 20.0f}, {1000.0f, 60.0f}, 24);
    MakeButton(window, "Back", "BACK", kBottomLeft, {20.0f, 20.0f}, {200.0f, 70.0f}, kButtonDark)
        .onClick()
        .AddPersistentCall(lobby, "ChangeWindow", 2);
    MakeButton(window, "Refresh", "REFRESH", kBottom, {0.0f, 20.0f}, {220.0f, 70.0f}, kButtonDark)
        .onClick()
        .AddPersistentCall(lobby, "UpdateServerList");
    MakeButton(window, "Create", "CREATE ROOM", kBottomRight, {-20.0f, 20.0f}, {260.0f, 70.0f})
        .onClick()
        .AddPersistentCall(lobby, "ChangeWindow", 5);
}

// The left half holds the room's name and six rows with arrows, the right half the map picture,
// the switches and the password. Changes reach the lobby one by one as they are made; CREATE then
// only asks it to create the room.
void BuildRoomOptions(GameObject& window, zk_Lobby& lobby) {
    sky::Text& nameLabel =
        Label(window, "RoomNameLabel", "ROOM NAME", kTopLeft, {30.0f, -24.0f}, {220.0f, 56.0f}, 24);
    nameLabel.SetAlignment(sky::TextAnchor::MiddleLeft);
    sky::InputField& roomName =
        MakeField(window, "RoomNameField", "Room name", kTopLeft, {260.0f, -24.0f}, {460.0f, 56.0f});
    roomName.SetCharacterLimit(24);
    // This kind of call passes on the field's new value, where the plain persistent calls pass an
    // argument fixed when the button is built.
    roomName.onValueChanged().AddPersistentCallWithValue(lobby, "ChangeRoomName");
    lobby.RoomNameField = roomName;

    // The rows are 62 apart and 56 high, which leaves a gap of 6. The texts returned go straight
    // into the lobby fields that match the operation named at the end of the line.
    lobby.MaxPlayerText = OptionRow(window, lobby, "MaxPlayers", "PLAYERS", -86.0f, "ChangeMaxPlayer");
    lobby.RoundTimeText = OptionRow(window, lobby, "RoundTime", "ROUND TIME", -148.0f, "ChangeRoundTime");
    lobby.GameModeText = OptionRow(window, lobby, "GameMode", "GAME MODE", -210.0f, "ChangeGameMode");
    lobby.MaxKillsText = OptionRow(window, lobby, "MaxKills", "KILL LIMIT", -272.0f, "ChangeMaxKills");
    lobby.MaxPingText = OptionRow(window, lobby, "MaxPing", "PING LIMIT", -334.0f, "ChangeMaxPing");
    lobby.MapNameText = OptionRow(window, lobby, "Map", "MAP", -396.0f, "ChangeMap");

    sky::Image& preview =
        Place(window, "MapPreview", kTopLeft, {760.0f, -24.0f}, {300.0f, 150.0f}).AddComponent<sky::Image>();
    preview.SetColor({0.3f, 0.4f, 0.3f, 1.0f});
    lobby.MapPreviewImage = preview;

    const std::pair<const char*, const char*> toggles[] = {{"AutoTeam", "ChangeAutoTeamSelection"},
                                                           {"FriendlyFire", "ChangeFriendlyFire"},
                                                           {"Rounds", "ChangeGamePerRound"}};
    // Runs parallel to `toggles`: entry i is the caption for pair i, so both lists have to be
    // changed together.
    const char* captions[] = {"AUTO TEAM", "FRIENDLY FIRE", "ROUNDS"};
    for (int i = 0; i < 3; ++i) {
        sky::Toggle& toggle = MakeToggle(window, toggles[i].first, captions[i], kTopLeft,
                                         {760.0f, -190.0f - 62.0f * static_cast<float>(i)}, {300.0f, 52.0f});
        // The switch's new state is sent along, so the lobby receives on or off and does not have
        // to flip a value of its own.
        toggle.onValueChanged().AddPersistentCallWithValue(lobby, toggles[i].second);
    }
    // At y = -376 it continues the column of switches, which stand at -190, -252 and -314.
    sky::InputField& password = MakeField(window, "PassWordField", "Password (empty: public)", kTopLeft,
                                          {760.0f, -376.0f}, {300.0f, 56.0f});
    password.SetContentType(sky::InputField::ContentType::Password);
    password.SetCharacterLimit(32);
    // No change handler is attached, unlike for the room name: the lobby gets the field itself and
    // has to read the password from it.
    lobby.PassWordField = password;

    // The rounds option is not offered: its row is hidden at start.
    GameObject& rounds = Place(window, "BDRounds", kBottomRight, {-300.0f, 100.0f}, {260.0f, 56.0f});
    lobby.BDRoundText = Label(rounds, "BDRoundText", "", kCenter, {0.0f, 0.0f}, {260.0f, 56.0f}, 24);

    MakeButton(window, "Back", "BACK", kBottomLeft, {30.0f, 20.0f}, {200.0f, 70.0f}, kButtonDark)
        .onClick()
        .AddPersistentCall(lobby, "ChangeWindow", 2);
    MakeButton(window, "Create", "CREATE", kBottomRight, {-30.0f, 20.0f}, {260.0f, 70.0f})
        .onClick()
        .AddPersistentCall(lobby, "CreateRoom");
}

// A settings row: caption, a slider and its value text under one parent.
sky::Text& SliderRow(GameObject& parent, zk_Lobby& lobby, const std::string& name, const std::string& caption,
                     float y, float min, float max, const std::string& operation) {
    // Only the value text is returned, but slider and text share this row as their parent, so the
    // slider can still be reached from the text.
    GameObject& row = Place(parent, name, kTopLeft, {30.0f, y}, {900.0f, 56.0f});
    sky::Text& label = Label(row, "Label", caption, kLeft, {0.0f, 0.0f}, {220.0f, 56.0f}, 24);
    label.SetAlignment(sky::TextAnchor::MiddleLeft);
    sky::Slider& slider = MakeSlider(row, "Slider", min, max, kLeft, {240.0f, 0.0f}, {460.0f, 40.0f});
    // Attached after the slider has its range, so setting the slider up does not call the lobby
    // with a value the player never chose.
    slider.onValueChanged().AddPersistentCallWithValue(lobby, operation);
    return Label(row, "Value", "", kRight, {0.0f, 0.0f}, {180.0f, 56.0f}, 26);
}

// No slider is given the player's current value here; the code sets only the ranges: volume 0 to
// 1, sensitivity 1 to 20 and weapon view 40 to 90.
void BuildSettings(GameObject& window, zk_Lobby& lobby) {
    Label(window, "Title", "SETTINGS", kTop, {0.0f, -12.0f}, {400.0f, 50.0f}, 32);
    lobby.QualityText = OptionRow(window, lobby, "Quality", "QUALITY", -80.0f, "ChangeQuality");
    lobby.AntiStrpicText = OptionRow(window, lobby, "Aniso", "TEXTURES", -146.0f, "ChangeAntiStropic");
    lobby.VolumenText = SliderRow(window, lobby, "Volume", "VOLUME", -212.0f, 0.0f, 1.0f, "ChangeVolume");
    lobby.SensitivityText =
        SliderRow(window, lobby, "Sensitivity", "SENSITIVITY", -278.0f, 1.0f, 20.0f, "ChangeSensitivity");
    lobby.WeaponFovText =
        SliderRow(window, lobby, "WeaponFov", "WEAPON FOV", -344.0f, 40.0f, 90.0f, "ChangeWeaponFov");
    // `QuitGame` with false is the refusal, the same call as the NO button in the quit window;
    // only true asks to leave. It serves as the way out of this window and of the mode screen too.
    MakeButton(window, "Back", "BACK", kBottomLeft, {30.0f, 20.0f}, {200.0f, 70.0f}, kButtonDark)
        .onClick()
        .AddPersistentCall(lobby, "QuitGame", false);
    MakeButton(window, "Save", "SAVE", kBottomRight, {-30.0f, 20.0f}, {240.0f, 70.0f})
        .onClick()
        .AddPersistentCall(lobby, "Save");
}

// Two screens share this window: the choice of a mode and the confirmation after it. The mode
// manager receives both and swaps them, while leaving the window altogether goes through the
// lobby.
void BuildModeScreen(GameObject& window, zk_Lobby& lobby, managergame& modes) {
    GameObject& select = Stretch(window, "ModeSelect");
    Label(select, "Title", "CHOOSE A MODE", kTop, {0.0f, -12.0f}, {600.0f, 50.0f}, 32);
    const char* names[] = {"CLASSIC", "ARCADE", "SQUADS"};
    const char* operations[] = {"ativar0", "ativar1", "ativar2"};
    // Pointers to the mode manager's own fields, so the loop can fill them: row i belongs to
    // button i, with the lower frame first and the upper mark second.
    sky::Ref<sky::GameObject>* highlights[3][2] = {
        {&modes.modo1, &modes.modo1a}, {&modes.modo2, &modes.modo2a}, {&modes.modo3, &modes.modo3a}};
    for (int i = 0; i < 3; ++i) {
        // Gives x = -300, 0 and 300; with buttons 260 wide that leaves 40 between them.
        const float x = -300.0f + 300.0f * static_cast<float>(i);
        sky::Button& button = MakeButton(select, std::string("Mode") + std::to_string(i), names[i], kCenter,
                                         {x, 0.0f}, {260.0f, 200.0f}, kButtonDark);
        button.onClick().AddPersistentCall(modes, operations[i]);
        GameObject& frame = Place(button.gameObject(), "Chosen", kBottom, {0.0f, 8.0f}, {200.0f, 12.0f});
        Background(frame, kButton).SetRaycastTarget(false);
        GameObject& mark = Place(button.gameObject(), "Mark", kTop, {0.0f, -8.0f}, {200.0f, 12.0f});
        Background(mark, kButton).SetRaycastTarget(false);
        *highlights[i][0] = frame;
        *highlights[i][1] = mark;
    }
    MakeButton(select, "Back", "BACK", kBottomLeft, {30.0f, 20.0f}, {200.0f, 70.0f}, kButtonDark)
        .onClick()
        .AddPersistentCall(lobby, "QuitGame", false);

    GameObject& view = Stretch(window, "ModeView");
    Label(view, "Title", "READY", kTop, {0.0f, -12.0f}, {600.0f, 50.0f}, 32);
    GameObject& ready = Place(view, "ViewOk", kCenter, {0.0f, 40.0f}, {500.0f, 60.0f});
    Label(ready, "Text", "MODE CHOSEN", kCenter, {0.0f, 0.0f}, {500.0f, 60.0f}, 28);
    GameObject& plane = Place(view, "Aircraft", kCenter, {0.0f, -60.0f}, {300.0f, 100.0f});
    Background(plane, {0.6f, 0.7f, 0.8f, 1.0f}).SetRaycastTarget(false);
    // Starts hidden; the mode manager holds it as `aviao1` and decides when it appears.
    plane.SetActive(false);
    MakeButton(view, "Change", "CHANGE", kBottomLeft, {30.0f, 20.0f}, {200.0f, 70.0f}, kButtonDark)
        .onClick()
        .AddPersistentCall(modes, "abremodo");
    MakeButton(view, "Done", "DONE", kBottomRight, {-30.0f, 20.0f}, {200.0f, 70.0f})
        .onClick()
        .AddPersistentCall(lobby, "QuitGame", false);
    // Of the two stretched screens only the choice is left active, so the window opens on it and
    // they do not overlap.
    view.SetActive(false);

    modes.telamodo = select;
    modes.telaview = view;
    modes.viewok = ready;
    modes.aviao1 = plane;
}

// YES and NO call the same method and differ only in the flag, so swapping the two values would
// turn a refusal into leaving the game.
void BuildQuitConfirm(GameObject& window, zk_Lobby& lobby) {
    Label(window, "Message", "LEAVE THE GAME?", kTop, {0.0f, -40.0f}, {600.0f, 80.0f}, 32);
    MakeButton(window, "Yes", "YES", kBottomLeft, {40.0f, 30.0f}, {220.0f, 80.0f})
        .onClick()
        .AddPersistentCall(lobby, "QuitGame", true);
    MakeButton(window, "No", "NO", kBottomRight, {-40.0f, 30.0f}, {220.0f, 80.0f}, kButtonDark)
        .onClick()
        .AddPersistentCall(lobby, "QuitGame", false);
}

// Nothing is checked here: ENTER hands the field to the lobby's `EnterPassword`, and CLOSE tells
// the lobby through `ClosePassField` instead of hiding the window itself.
void BuildStaffPassword(GameObject& window, zk_Lobby& lobby) {
    Label(window, "Title", "TEAM MEMBER PASSWORD", kTop, {0.0f, -24.0f}, {640.0f, 60.0f}, 30);
    sky::InputField& field =
        MakeField(window, "PasswordField", "Password", kCenter, {0.0f, 10.0f}, {560.0f, 80.0f});
    field.SetContentType(sky::InputField::ContentType::Password);
    sky::Ref<zk_Lobby> target = lobby;
    sky::Ref<sky::InputField> pass = field;
    MakeButton(window, "Enter", "ENTER", kBottomRight, {-40.0f, 24.0f}, {240.0f, 80.0f})
        .onClick()
        .AddListener([target, pass] {
            if (target) {
                target->EnterPassword(pass.get());
            }
        });
    MakeButton(window, "Close", "CLOSE", kBottomLeft, {40.0f, 24.0f}, {240.0f, 80.0f}, kButtonDark)
        .onClick()
        .AddPersistentCall(lobby, "ClosePassField");
}

// The player has to tick both documents before the popup closes. The ticks are run by
// `PlayAreaEvents`, which sits on the popup itself; this function gives it the two images and
// reads the result back through its static state.
void BuildAgreements(GameObject& canvas, zk_Lobby& lobby) {
    GameObject& popup = Window(canvas, "AgreementsPopUp", {960.0f, 500.0f});
    Label(popup, "Title", "BEFORE YOU PLAY", kTop, {0.0f, -20.0f}, {800.0f, 56.0f}, 32);
    Label(popup, "Message", "Please read and accept the terms of service and the privacy policy.", kTop,
          {0.0f, -80.0f}, {900.0f, 50.0f}, 24);
    PlayAreaEvents& events = popup.AddComponent<PlayAreaEvents>();
    const char* names[] = {"Terms", "Privacy"};
    const char* captions[] = {"I ACCEPT THE TERMS OF SERVICE", "I ACCEPT THE PRIVACY POLICY"};
    const char* operations[] = {"OnClickAgreeMent", "OnClickPrivacyPolicy"};
    for (int i = 0; i < 2; ++i) {
        const float y = -150.0f - 100.0f * static_cast<float>(i);
        sky::Button& accept = MakeButton(popup, std::string(names[i]) + "Accept", captions[i], kTopLeft,
                                         {40.0f, y}, {560.0f, 80.0f}, kButtonDark);
        accept.onClick().AddPersistentCall(events, operations[i]);
        // A check box before the caption: always its empty box, the tick inside once accepted.
        GameObject& box = Place(accept.gameObject(), "Box", kLeft, {16.0f, 0.0f}, {48.0f, 48.0f});
        Background(box, kField).SetRaycastTarget(false);
        // Drawn inside the box: starting at 24 and 32 wide, its centre is at 40, the same as that
        // of the box, which starts at 16 and is 48 wide.
        GameObject& tick = Place(accept.gameObject(), "Tick", kLeft, {24.0f, 0.0f}, {32.0f, 32.0f});
        Background(tick, kButton).SetRaycastTarget(false);
        (i == 0 ? events._AgreeImgObj : events._PrivacyImgObj) = tick;
        // Relies on the button's caption being a child named "Text"; the result is used without a
        // check, so a different name there would break this line.
        sky::RectTransform* caption =
            accept.gameObject().transform().Find("Text")->gameObject().GetComponent<sky::RectTransform>();
        // Moves the caption's left edge to 80. The box ends at 64, so the text starts 16 clear of
        // it.
        caption->SetOffsetMin({80.0f, 0.0f});
        caption->gameObject().GetComponent<sky::Text>()->SetFontSize(24);
        caption->gameObject().GetComponent<sky::Text>()->SetAlignment(sky::TextAnchor::MiddleLeft);
        // The link numbers run against the loop: the terms, row 0, open link 1 and the privacy
        // policy, row 1, opens link 0.
        MakeButton(popup, std::string(names[i]) + "Read", "READ", kTopLeft, {620.0f, y}, {280.0f, 80.0f})
            .onClick()
            .AddPersistentCall(lobby, "OpenHttp", i == 0 ? 1 : 0);
    }
    // Continuing asks for both ticks, and says so instead of closing.
    sky::Text& refusal = Label(popup, "Refusal", "", kBottom, {0.0f, 112.0f}, {900.0f, 36.0f}, 24);
    refusal.SetColor({1.0f, 0.45f, 0.35f, 1.0f});
    sky::Ref<GameObject> self = popup;
    sky::Ref<sky::Text> refusalRef = refusal;
    MakeButton(popup, "Close", "CONTINUE", kBottom, {0.0f, 24.0f}, {300.0f, 80.0f})
        .onClick()
        .AddListener([self, refusalRef] {
            // Read at the moment of the press, not when the popup is built, so ticks made in
            // between count. One tick without the other is still a refusal.
            const bool accepted = PlayAreaEvents::AgreeState() && PlayAreaEvents::PrivacyState();
            if (refusalRef) {
                // An accepted press also clears the text, so an earlier refusal is not still there
                // if the popup is shown again.
                refusalRef->SetText(accepted ? "" : "Tick both to accept them, then continue.");
            }
            if (accepted && self) {
                self->SetActive(false);
            }
        });
    // Called by hand because the component was added before the tick images existed; now that both
    // are assigned it can bring them in line with the state. This has to happen before the popup
    // is hidden.
    events.OnEnable();
    popup.SetActive(false);
    lobby.AgrrePopUpUI = popup;
}

// Asks for the password of the room the player picked. The window does not know which room that
// is: it passes the field to the lobby's `OnEnterPassworld`, and the lobby writes any message into
// `PasswordLogText`.
void BuildRoomPassword(GameObject& canvas, zk_Lobby& lobby) {
    GameObject& window = Window(canvas, "EnterPasswordUI", {760.0f, 380.0f});
    Label(window, "Title", "PRIVATE ROOM", kTop, {0.0f, -20.0f}, {600.0f, 56.0f}, 30);
    sky::InputField& field =
        MakeField(window, "PasswordField", "Room password", kCenter, {0.0f, 30.0f}, {560.0f, 76.0f});
    field.SetContentType(sky::InputField::ContentType::Password);
    lobby.PasswordLogText =
        Label(window, "PasswordLogText", "", kCenter, {0.0f, -40.0f}, {600.0f, 40.0f}, 24);
    lobby.PasswordLogText->SetColor({1.0f, 0.4f, 0.3f, 1.0f});
    sky::Ref<zk_Lobby> target = lobby;
    sky::Ref<sky::InputField> pass = field;
    MakeButton(window, "Join", "JOIN", kBottomRight, {-40.0f, 24.0f}, {240.0f, 80.0f})
        .onClick()
        .AddListener([target, pass] {
            if (target) {
                target->OnEnterPassworld(pass.get());
            }
        });
    // Cancelling hides the window and nothing more; the lobby is not told.
    sky::Ref<GameObject> self = window;
    MakeButton(window, "Cancel", "CANCEL", kBottomLeft, {40.0f, 24.0f}, {240.0f, 80.0f}, kButtonDark)
        .onClick()
        .AddListener([self] {
            if (self) {
                self->SetActive(false);
            }
        });
    window.SetActive(false);
    lobby.EnterPasswordUI = window;
}

void BuildNotices(GameObject& canvas, zk_Lobby& lobby) {
    // In the main menu's free middle, clear of its buttons, with a way out of the search.
    GameObject& seeking = Window(canvas, "SeekingMatchUI", {480.0f, 200.0f}, {-20.0f, 40.0f});
    Label(seeking, "Message", "SEARCHING FOR A MATCH...", kTop, {0.0f, -20.0f}, {440.0f, 70.0f}, 28);
    MakeButton(seeking, "Cancel", "CANCEL", kBottom, {0.0f, 20.0f}, {220.0f, 70.0f}, kButtonDark)
        .onClick()
        .AddPersistentCall(lobby, "CancelAutoMatch");
    seeking.SetActive(false);
    // The lobby shows and hides this window, and the cancel button goes through the lobby too, so
    // that the search itself is stopped and not only its notice.
    lobby.SeekingMatchUI = seeking;

    // Reused for the four notices below. Each call to `Notice` points it at the new button, so a
    // handler must be added before the next call, or it would land on the wrong notice.
    sky::Button* ok = nullptr;
    lobby.KickMessageUI = Notice(canvas, "KickMessageUI", "You were kicked from the room.", ok);
    ok->onClick().AddPersistentCall(lobby, "CloseKickMessage");
    lobby.PingKickMessageUI =
        Notice(canvas, "PingKickMessageUI", "You were removed from the match: your ping was too high.", ok);
    ok->onClick().AddPersistentCall(lobby, "CloseKickMessage");
    GameObject& afk =
        Notice(canvas, "AFKKickMessageUI", "You were removed from the match for being idle.", ok);
    // This notice closes itself, while the other three built by `Notice` leave the closing to the
    // lobby's `CloseKickMessage`.
    sky::Ref<GameObject> afkRef = afk;
    ok->onClick().AddListener([afkRef] {
        if (afkRef) {
            afkRef->SetActive(false);
        }
    });
    lobby.AFKKickMessageUI = afk;
    lobby.MaxPingMessageUI = Notice(canvas, "MaxPingMessageUI", "Your ping is above this room's limit.", ok);
    ok->onClick().AddPersistentCall(lobby, "CloseKickMessage");

    // A match that lost its server comes back here with this notice; the menu reconnects behind it.
    GameObject& lost = Window(canvas, "ConnectionLostUI", {760.0f, 300.0f});
    Label(lost, "Title", "CONNECTION LOST", kTop, {0.0f, -24.0f}, {700.0f, 56.0f}, 32);
    lobby.ConnectionLostText = Label(lost, "Reason", "", kTop, {0.0f, -90.0f}, {700.0f, 90.0f}, 26);
    sky::Ref<GameObject> lostRef = lost;
    // Only hides the notice. It does not start or stop a connection, so it can be pressed at any
    // point of the reconnecting.
    MakeButton(lost, "OK", "OK", kBottom, {0.0f, 24.0f}, {240.0f, 80.0f}).onClick().AddListener([lostRef] {
        if (lostRef) {
            lostRef->SetActive(false);
        }
    });
    lost.SetActive(false);
    lobby.ConnectionLostUI = lost;
}

}  // namespace

// The order matters in three places: the lobby must exist before the window builders, which write
// into it; the window array must be complete before it is copied to the lobby; and the lobby is
// activated after everything else.
void BuildMainMenuScene() {
    // Every scene that holds dispatched behaviours holds one dispatcher.
    GameObject& manager = GameObject::Create("UpdateManager");
    manager.AddComponent<zk_UpdateManager>();

    GameObject& camera1 = GameObject::Create("Camera1");
    camera1.AddComponent<sky::Camera>();
    // The menu cameras take turns; the listener stays.
    GameObject::Create("AudioListener").AddComponent<sky::AudioListener>();
    GameObject& camera2 = GameObject::Create("Camera2");
    camera2.AddComponent<sky::Camera>();
    camera2.transform().SetPosition({0.0f, 2.0f, -6.0f});

    // The lobby is filled in before it wakes: its creation reads the windows and fields.
    GameObject& lobbyObject = GameObject::Create("Lobby");
    lobbyObject.SetActive(false);
    zk_Lobby& lobby = lobbyObject.AddComponent<zk_Lobby>();
    lobbyObject.AddComponent<zk_LobbyChat>();
    lobby.RelayGamePrefab = "RelayGame";
    lobby.AdNetControllerGO = "AdNetController";
    lobby.RoomInfoPrefab = "RoomInfo";
    // Each entry gives a name for the player, the scene to load and the path of a preview picture.
    lobby.m_scenes = {{"Island", "GAME", "Maps/Island"}, {"Training ground", "GAMETREINO", "Maps/Training"}};
    lobby.BackgroundSound = MenuMusic();

    GameObject& canvas = MakeCanvas("Canvas");
    Stretch(canvas, "Background").AddComponent<sky::Image>().SetColor({0.16f, 0.22f, 0.30f, 1.0f});

    GameObject& menuCameras = GameObject::Create("MenuCameras");
    gerencia& menu = menuCameras.AddComponent<gerencia>();
    GameObject& modeObject = GameObject::Create("ModeManager");
    managergame& modes = modeObject.AddComponent<managergame>();

    // The index is the window's number everywhere else: 0 for the name, 2 for the main menu, 3 for
    // connecting, 4 and 5 for the rooms, up to 9. Inserting a window in the middle would send the
    // existing buttons to the wrong places.
    GameObject* windows[10] = {};
    windows[0] = &Window(canvas, "NameWindow", {720.0f, 360.0f});
    windows[1] = &Stretch(canvas, "TopBar");
    windows[2] = &Stretch(canvas, "MainMenu");
    windows[3] = &Window(canvas, "Connecting", {720.0f, 300.0f});
    windows[4] = &Window(canvas, "RoomList", {1100.0f, 520.0f}, {0.0f, -50.0f});
    windows[5] = &Window(canvas, "RoomOptions", {1100.0f, 540.0f}, {0.0f, -55.0f});
    windows[6] = &Window(canvas, "Settings", {1100.0f, 600.0f});
    windows[7] = &Window(canvas, "ModeScreen", {1100.0f, 560.0f}, {0.0f, -50.0f});
    windows[8] = &Window(canvas, "QuitConfirm", {700.0f, 300.0f});
    windows[9] = &Window(canvas, "StaffPassword", {720.0f, 360.0f});

    BuildNameWindow(*windows[0], lobby);
    BuildTopBar(*windows[1], lobby);
    BuildMainMenu(*windows[2], lobby, menu, modes);
    BuildConnecting(*windows[3], lobby);
    BuildRoomList(*windows[4], lobby);
    BuildRoomOptions(*windows[5], lobby);
    BuildSettings(*windows[6], lobby);
    BuildModeScreen(*windows[7], lobby, modes);
    BuildQuitConfirm(*windows[8], lobby);
    BuildStaffPassword(*windows[9], lobby);
    // Copied in array order, so a position in `MenusUI` equals the window number used by the
    // buttons. All of them start hidden, and the lobby opens the first one it wants.
    for (GameObject* window : windows) {
        window->SetActive(false);
        lobby.MenusUI.emplace_back(window);
    }
    // The mailbox window is not part of the numbered set: it opens over the menu by its own
    // button, and `ChangeWindow` has no number for it.
    BuildMailbox(*windows[2], canvas);

    // Popups have a canvas of their own, so they are not touched when the numbered windows are
    // switched.
    GameObject& notices = MakeCanvas("Notices", 10);
    BuildAgreements(notices, lobby);
    BuildRoomPassword(notices, lobby);
    BuildNotices(notices, lobby);
    GameObject& fade = Stretch(notices, "FadeImage");
    fade.AddComponent<sky::Image>().SetColor({0.0f, 0.0f, 0.0f, 0.85f});
    Label(fade, "Text", "ENTERING THE MATCH...", kCenter, {0.0f, 0.0f}, {800.0f, 80.0f}, 34);
    lobby.FadeImage = fade;

    // The same two windows the lobby knows as numbers 2 and 0. This component already sits on an
    // active object, so the four references are not yet there at the moment of its creation.
    menu.menu = *windows[2];
    menu.login = *windows[0];
    menu.camera1 = camera1;
    menu.camera2 = camera2;

    // From here on the lobby can run. A reference assigned after this line would still be empty
    // when the lobby wakes.
    lobbyObject.SetActive(true);
}

}  // namespace content
