/*
 * Builds the match scene's cameras, managers, HUD, settings window, aircraft and arrival
 * sequencer, and wires them together in one pass. Small helpers create recurring parts such as
 * cameras, panels and tags, and the builder passes the resulting objects to the components that
 * drive them. Much of the state is shared by handle: the aircraft, its camera and the jump button
 * go to both the UI component and the sequencer. Map markers are looked up by name while building,
 * so they have to be in the scene beforehand.
 */
#include <string>

#include "charkit/SoundNames.h"
#include "content/scenes/GameplayScene.h"
#include "content/scenes/MenuWidgets.h"
#include "content/templates/LowPoly.h"
#include "content/templates/MatchTemplates.h"
#include "core/zk_RoomSettings.h"
#include "match/AircraftFlight.h"
#include "match/TextPulse.h"
#include "match/ger_chegada.h"
#include "match/zk_GameManager.h"
#include "match/zk_RoomMenu.h"
#include "match/zk_SpawnPoint.h"
#include "match/zk_UIReferences.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/SoundBank.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/QualitySettings.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"
#include "platform/relay/RelayView.h"

namespace content {

namespace {

using namespace widgets;
using sky::GameObject;
using sky::Vector3;

constexpr sky::Color kSky{0.45f, 0.72f, 0.95f, 1.0f};
// Translucent backing for the HUD panels, the control tags and the alive counter. The settings
// window uses its own 0.95 alpha instead, so the match barely shows through it.
constexpr sky::Color kHudPanel{0.05f, 0.08f, 0.12f, 0.6f};

// Gives both scene cameras the same sky fill, clip range and listener, leaving only the depth to
// the caller. The room camera takes 0 and the aircraft camera 1, so the aircraft view is drawn
// later, over the room view, when both render.
sky::Camera& SceneCamera(GameObject& object, const float depth) {
    sky::Camera& camera = object.AddComponent<sky::Camera>();
    camera.SetDepth(depth);
    camera.SetClearFlags(sky::CameraClearFlags::SolidColor);
    camera.SetBackgroundColor(kSky);
    camera.SetFarClipPlane(3000.0f);
    camera.SetNearClipPlane(0.3f);
    object.AddComponent<sky::AudioListener>();
    return camera;
}

// The caption's box is as large as the panel and centred on it, so the text stays in the middle
// whatever size is passed.
GameObject& Panel(GameObject& parent, const std::string& name, const sky::Vector2 anchor,
                  const sky::Vector2 offset, const sky::Vector2 size, const std::string& caption) {
    GameObject& panel = Place(parent, name, anchor, offset, size);
    Background(panel, kHudPanel);
    Label(panel, "Text", caption, kCenter, {0.0f, 0.0f}, size, 24);
    return panel;
}

// Only the height varies between tags. With 40 units of height and a step of 48, neighbours keep a
// gap of 8: a tag at 12 ends at 52 and the next begins at 60.
GameObject& ControlSetTag(GameObject& hud, const std::string& name, const float y,
                          const std::string& caption) {
    GameObject& tag = Place(hud, name, kBottomLeft, {12.0f, y}, {92.0f, 40.0f});
    // The backing is taken out of raycasts, so this image does not catch touches meant for
    // controls in the same corner.
    Background(tag, kHudPanel).SetRaycastTarget(false);
    Label(tag, "Text", caption, kCenter, {0.0f, 0.0f}, {90.0f, 38.0f}, 15);
    return tag;
}

// Builds the model first, then attaches flight, engine sound and the given camera to its root, and
// returns it inactive. The path ends and the jump point are found by name here, so those objects
// must already exist. The caller still has to set the camera that the flight replaces.
GameObject& Aircraft(GameObject& camera) {
    GameObject& aircraft = GameObject::Create("Aviao");
    lowpoly::Aircraft(aircraft);
    AircraftFlight& flight = aircraft.AddComponent<AircraftFlight>();
    flight.PathStart = GameObject::Find("AviaoInicio");
    flight.PathEnd = GameObject::Find("AviaoFim");
    flight.JumpPoint = GameObject::Find("spawn1");
    flight.Speed = 25.0f;
    // The paths point into the model built above, so this must run after it. A propeller that is
    // not found is skipped, leaving the list shorter rather than holding an empty entry.
    for (const char* name : {"AircraftModel/PropellerL", "AircraftModel/PropellerR"}) {
        if (sky::Transform* propeller = aircraft.transform().Find(name)) {
            flight.Propellers.emplace_back(propeller->gameObject());
        }
    }
    sky::AudioSource& engine = aircraft.AddComponent<sky::AudioSource>();
    engine.SetClip(sky::SoundBank::Current().Get(sky::SoundNames::kAircraftEngine));
    engine.SetLoop(true);
    engine.SetPlayOnAwake(true);
    engine.SetSpatialBlend(0.8f);
    engine.SetMinDistance(20.0f);
    // Parenting comes before the pose because the offset is relative to the aircraft, and the
    // camera then travels with it. From 14 to the side, 9 up and 30 behind, the model's origin
    // lies about 25 degrees across and 15 down, so a rotation of 22 and 12 keeps it near the
    // middle of the view.
    camera.transform().SetParent(&aircraft.transform(), false);
    camera.transform().SetLocalPosition({-14.0f, 9.0f, -30.0f});
    camera.transform().SetLocalRotation(sky::Quat::Euler(12.0f, 22.0f, 0.0f));
    aircraft.SetActive(false);
    return aircraft;
}

// Creates the widgets, stores each in the UI component, and then connects their change events
// through those stored handles. A handle must therefore be assigned before its event is connected.
// The window ends up hidden, with the UI component holding it for the open and close buttons.
void SettingsPanel(GameObject& hud, zk_UIReferences& ui) {
    GameObject& panel = Place(hud, "Options", kCenter, {0.0f, 0.0f}, {640.0f, 560.0f});
    Background(panel, {0.08f, 0.10f, 0.14f, 0.95f});
    Label(panel, "Title", "SETTINGS", kTop, {0.0f, -36.0f}, {600.0f, 50.0f}, 32);
    // Captures the panel by reference, which is fine because it is called only within this
    // function. It returns a pointer for the UI field, and the caption starts blank because the
    // dropdown is given that text to fill.
    const auto dropdown = [&panel](const std::string& name, const float y,
                                   const std::vector<std::string>& options) {
        GameObject& object = Place(panel, name, kTop, {0.0f, y}, {420.0f, 44.0f});
        Background(object, kButtonDark);
        sky::Text& caption = Label(object, "Label", "", kCenter, {0.0f, 0.0f}, {420.0f, 44.0f}, 22);
        sky::Dropdown& list = object.AddComponent<sky::Dropdown>();
        list.SetCaptionText(&caption);
        list.AddOptions(options);
        return &list;
    };
    // The entries come straight from the quality settings, so their order follows the engine's own
    // list of levels.
    ui.QualityDropdown = dropdown("Quality", -100.0f, sky::QualitySettings::names());
    ui.AnisoDropdown = dropdown("Aniso", -150.0f, {"Disable", "Enable", "Force Enable"});
    ui.VolumeSlider = MakeSlider(panel, "Volume", 0.0f, 1.0f, kTop, {0.0f, -205.0f}, {420.0f, 30.0f});
    ui.SensitivitySlider =
        MakeSlider(panel, "Sensitivity", 0.5f, 10.0f, kTop, {0.0f, -250.0f}, {420.0f, 30.0f});
    ui.SensitivityAimSlider =
        MakeSlider(panel, "SensitivityAim", 0.5f, 10.0f, kTop, {0.0f, -295.0f}, {420.0f, 30.0f});
    ui.FovSlider = MakeSlider(panel, "Fov", 40.0f, 90.0f, kTop, {0.0f, -340.0f}, {420.0f, 30.0f});
    // The two invert toggles share a row: centred at -150 and 150 with a width of 280, they leave
    // 20 units between them.
    ui.IMVToggle =
        MakeToggle(panel, "InvertVertical", "INVERT VERTICAL", kTop, {-150.0f, -400.0f}, {280.0f, 40.0f});
    ui.IMHToggle =
        MakeToggle(panel, "InvertHorizontal", "INVERT HORIZONTAL", kTop, {150.0f, -400.0f}, {280.0f, 40.0f});
    ui.FrameRateToggle = MakeToggle(panel, "FrameRate", "SHOW FPS", kTop, {0.0f, -450.0f}, {280.0f, 40.0f});
    // Handlers are named by strings, which the compiler cannot check. Renaming a method on the UI
    // component means changing its string here too, and unusual spellings such as Channge have to
    // match exactly. Each of these calls also passes on the widget's new value.
    ui.QualityDropdown->onValueChanged().AddPersistentCallWithValue(ui, "OnChangeQuality");
    ui.AnisoDropdown->onValueChanged().AddPersistentCallWithValue(ui, "OnChangeAniso");
    ui.VolumeSlider->onValueChanged().AddPersistentCallWithValue(ui, "OnVolumeChannge");
    ui.SensitivitySlider->onValueChanged().AddPersistentCallWithValue(ui, "OnSensitivityChannge");
    ui.SensitivityAimSlider->onValueChanged().AddPersistentCallWithValue(ui, "OnAimSensitivityChannge");
    ui.FovSlider->onValueChanged().AddPersistentCallWithValue(ui, "OnGunFovChannge");
    ui.IMVToggle->onValueChanged().AddPersistentCallWithValue(ui, "SetIMV");
    ui.IMHToggle->onValueChanged().AddPersistentCallWithValue(ui, "SetIMH");
    ui.FrameRateToggle->onValueChanged().AddPersistentCallWithValue(ui, "SetFrameActive");
    MakeButton(panel, "Close", "CLOSE", kBottom, {0.0f, 30.0f}, {220.0f, 60.0f})
        .onClick()
        .AddPersistentCall(ui, "CloseOptions");
    panel.SetActive(false);
    ui.OptionsUI = panel;
}

}  // namespace

// Call it once the map markers are in place, since spawn1, the bot areas and the aircraft's path
// ends are looked up during the build. Objects are created before whatever refers to them: cameras
// and managers, then the HUD, the aircraft, the sequencer, and last the buttons that call into
// them.
void BuildMatchPiece() {
    // The room camera circles above the map until the local character exists.
    GameObject& roomCamera = GameObject::Create("RoomCamera");
    // Of the two cameras built here only this one carries the tag, so a lookup by tag does not
    // land on the aircraft's camera.
    roomCamera.SetTag("MainCamera");
    roomCamera.transform().SetPosition({-100.0f, -362.0f, -225.0f});
    roomCamera.transform().SetRotation(sky::Quat::Euler(14.0f, 0.0f, 0.0f));
    SceneCamera(roomCamera, 0.0f);

    GameObject& manager = GameObject::Create("GameManager");
    zk_GameManager& game = manager.AddComponent<zk_GameManager>();
    zk_RoomMenu& menu = manager.AddComponent<zk_RoomMenu>();
    manager.AddComponent<zk_RoomSettings>();
    // The game manager and the room menu refer to each other, so both components are added before
    // either is wired.
    game.spawn1 = GameObject::Find("spawn1");
    game.m_RoomCamera = roomCamera;
    game.RoomMenu = menu;
    menu.GameManager = game;

    GameObject& hud = MakeCanvas("HUD", 2);
    zk_UIReferences& ui = hud.AddComponent<zk_UIReferences>();
    ui.RoomMenu = menu;
    menu.UIReferences = ui;
    ui.bots1 = BotTemplateNames();
    ui.BotArea = GameObject::Find("BotArea");
    ui.ReplacementArea = GameObject::Find("BotAreaReplace");

    GameObject& play = Place(hud, "PlayHUD", kTopRight, {-30.0f, -30.0f}, {220.0f, 60.0f});
    Background(play, kHudPanel);
    Label(play, "AliveLabel", "ALIVE", kLeft, {14.0f, 0.0f}, {90.0f, 50.0f}, 22);
    ui.totaluserstx = Label(play, "TotalUsers", "", kRight, {-14.0f, 0.0f}, {100.0f, 50.0f}, 30);
    // The menu's canvas root is just this alive counter panel, not the whole HUD canvas, so acting
    // on it leaves the other HUD elements alone.
    menu.CanvasRoot = play;

    sky::Text& status = Label(hud, "Status", "", kTop, {0.0f, -40.0f}, {900.0f, 60.0f}, 34);
    // The pulse sits on the status text's own object but starts disabled. The sequencer later
    // receives both, the text to write and the pulse to switch.
    TextPulse& statusPulse = status.gameObject().AddComponent<TextPulse>();
    statusPulse.Amount = 0.12f;
    statusPulse.SetEnabled(false);

    // The waiting and boarding banners occupy the same spot, so only one should be active at a
    // time. The match starts with the waiting one.
    GameObject& waitStage =
        Panel(hud, "WaitStage", kBottom, {0.0f, 150.0f}, {520.0f, 50.0f}, "WAITING FOR THE AIRCRAFT");
    GameObject& jumpStage =
        Panel(hud, "JumpStage", kBottom, {0.0f, 150.0f}, {520.0f, 50.0f}, "ON BOARD - GET READY");
    jumpStage.SetActive(false);
    // The touch control sets' tags, stacked in the bottom-left corner: left of the inventory's heal
    // button and of the movement stick at 16:9 and 20:9 alike.
    GameObject& parachuteSet = ControlSetTag(hud, "ParachuteControlSet", 12.0f, "CONTROLS");
    parachuteSet.SetActive(false);
    // Bare hands is the starting control set: its tag stays active while the parachute and weapon
    // tags begin hidden.
    GameObject& hands = ControlSetTag(hud, "HandControls", 60.0f, "HANDS");
    GameObject& weapons = ControlSetTag(hud, "WeaponControls", 108.0f, "WEAPONS");
    weapons.SetActive(false);
    // Separate from the parachute tag above: this panel goes to the UI component, whereas the tag
    // goes to the sequencer.
    GameObject& parachuteControls =
        Panel(hud, "ParachuteControls", kLeft, {40.0f, 0.0f}, {260.0f, 60.0f}, "JUMP READY");
    parachuteControls.SetActive(false);
    ui.controleparaqueda = parachuteControls;

    GameObject& beep = GameObject::Create("CountdownSound");
    sky::AudioSource& beepSource = beep.AddComponent<sky::AudioSource>();
    beepSource.SetClip(sky::SoundBank::Current().Get(sky::SoundNames::kCountdownBeep));
    beepSource.SetLoop(true);
    // Nothing here plays the beep directly. It loops and plays on awake from an inactive object,
    // so activating that object is what sets it off.
    beepSource.SetPlayOnAwake(true);
    beep.SetActive(false);

    GameObject& aircraftCamera = GameObject::Create("CameraAviao");
    SceneCamera(aircraftCamera, 1.0f);
    GameObject& aircraft = Aircraft(aircraftCamera);
    // Set here because the helper knows only the aircraft's own camera. The component lookup needs
    // no null check, as the helper always adds it.
    aircraft.GetComponent<AircraftFlight>()->ReplacesCamera = roomCamera;
    ui.aviao = aircraft;
    ui.cameraviao = aircraftCamera;

    GameObject& fade = Stretch(hud, "Fade");
    // Starts fully transparent as well as inactive, so activating it does not flash black. The
    // menu holds the image, while the sequencer holds the object.
    sky::Image& fadeImage = Background(fade, {0.0f, 0.0f, 0.0f, 0.0f});
    fade.SetActive(false);
    menu.FadeImage = fadeImage;

    // The arrival sequencer is the scene's networked view: the master client owns it and streams the
    // countdown through it.
    GameObject& arrival = GameObject::Create("Chegada");
    sky::RelayView& view = arrival.AddComponent<sky::RelayView>();
    ger_chegada& chegada = arrival.AddComponent<ger_chegada>();
    // Registers the sequencer as the component this view synchronises; adding both to one object
    // would not be enough to link them.
    view.AddObserved(chegada);
    chegada.contador_number = 30.0f;
    chegada.contador_number3 = 30.0f;
    // These are the same objects the HUD shows, not copies, so their starting active states above
    // must agree with the sequencer's first stage.
    chegada.estagioespera = waitStage;
    chegada.estagio_salto = jumpStage;
    chegada.aviao = aircraft;
    chegada.cameraaviao = aircraftCamera;
    chegada.controle_mao = hands;
    chegada.controle_armas = weapons;
    chegada.controle_para = parachuteSet;
    chegada.fadeok = fade;
    chegada.somfinal = beep;
    chegada.apartidatx = status;
    chegada.cortexto = statusPulse;

    sky::Button& jump = MakeButton(hud, "JumpButton", "JUMP", kBottomRight, {-40.0f, 40.0f}, {260.0f, 100.0f},
                                   {0.95f, 0.30f, 0.15f, 1.0f});
    // One press reaches both the sequencer and the UI component, so the button is built after the
    // sequencer exists. It starts hidden, and both receive its object.
    jump.onClick().AddPersistentCall(chegada, "saltar");
    jump.onClick().AddPersistentCall(ui, "Jump");
    jump.gameObject().SetActive(false);
    ui.botaosaltar = jump.gameObject();
    chegada.botaosaltar = jump.gameObject();

    SettingsPanel(hud, ui);
    MakeButton(hud, "OptionsButton", "SETTINGS", kTopLeft, {30.0f, -30.0f}, {200.0f, 56.0f}, kButtonDark)
        .onClick()
        .AddPersistentCall(ui, "OpenOptions");
    MakeButton(hud, "Leave", "LEAVE", kTopLeft, {30.0f, -100.0f}, {200.0f, 56.0f}, kButtonDark)
        .onClick()
        .AddPersistentCall(menu, "LeftOfRoom");
    // Starts 20 units right of the settings button, which spans 30 to 230. It is hidden at first,
    // and the UI component holds it alongside the SHOW FPS toggle.
    sky::Text& fps = Label(hud, "FrameRate", "", kTopLeft, {250.0f, -30.0f}, {140.0f, 56.0f}, 22);
    fps.gameObject().SetActive(false);
    ui.FrameRateUI = fps.gameObject();
}

}  // namespace content
