/*
 * Builds a lit airfield with a parked aircraft as the backdrop, under a canvas that holds the
 * countdown board, a leave button and a full-screen fade. An esperandoBots component is handed the
 * text, the pulse, the sound object and the fade made here. The last three start switched off, so
 * the room opens still, silent and unshaded. Each object has to exist before the line that wires
 * it in, which fixes the order of the build.
 */
#include "content/scenes/WaitingRoomScene.h"

#include "charkit/SoundNames.h"
#include "content/scenes/MenuWidgets.h"
#include "content/templates/LowPoly.h"
#include "core/zk_UpdateManager.h"
#include "match/TextPulse.h"
#include "match/esperandoBots.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/SoundBank.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace content {

namespace {

using namespace widgets;
using lowpoly::Part;
using sky::GameObject;
using sky::PrimitiveType;

void BuildAirfield() {
    GameObject& camera = GameObject::Create("Main Camera");
    camera.SetTag("MainCamera");
    camera.transform().SetPosition({-20.0f, 6.0f, -18.0f});
    camera.transform().LookAt(sky::Vector3(2.0f, 3.5f, 4.0f));
    sky::Camera& lens = camera.AddComponent<sky::Camera>();
    lens.SetClearFlags(sky::CameraClearFlags::SolidColor);
    lens.SetBackgroundColor({0.45f, 0.72f, 0.95f, 1.0f});
    lens.SetFarClipPlane(800.0f);
    camera.AddComponent<sky::AudioListener>();

    GameObject& sun = GameObject::Create("Sun");
    sun.transform().SetRotation(sky::Quat::Euler(50.0f, -40.0f, 0.0f));
    sun.AddComponent<sky::Light>().SetType(sky::LightType::Directional);

    GameObject& field = GameObject::Create("Airfield");
    Part(field, PrimitiveType::Plane, "Grass", {0.0f, 0.0f, 0.0f}, {30.0f, 1.0f, 30.0f},
         {0.35f, 0.70f, 0.25f, 1.0f});
    Part(field, PrimitiveType::Cube, "Runway", {0.0f, 0.02f, 20.0f}, {14.0f, 0.05f, 120.0f},
         {0.25f, 0.25f, 0.28f, 1.0f});
    // Stripes are centred from z -20 in steps of 12, so the eighth lies at 64, inside the runway's
    // -40 to 80. They fill y 0.05 to 0.07, just over the runway's top at 0.045, so the two
    // surfaces do not fight for the same depth.
    for (int i = 0; i < 8; ++i) {
        Part(field, PrimitiveType::Cube, "Stripe", {0.0f, 0.06f, -20.0f + 12.0f * static_cast<float>(i)},
             {0.6f, 0.02f, 5.0f}, {0.95f, 0.95f, 0.90f, 1.0f});
    }
    Part(field, PrimitiveType::Cube, "Hangar", {24.0f, 5.0f, 6.0f}, {16.0f, 10.0f, 22.0f},
         {0.70f, 0.72f, 0.78f, 1.0f});
    Part(field, PrimitiveType::Cube, "HangarRoof", {24.0f, 10.4f, 6.0f}, {17.0f, 0.8f, 23.0f},
         {0.85f, 0.20f, 0.20f, 1.0f});
    Part(field, PrimitiveType::Cylinder, "Tower", {-22.0f, 6.0f, 14.0f}, {3.0f, 6.0f, 3.0f},
         {0.95f, 0.90f, 0.80f, 1.0f});
    Part(field, PrimitiveType::Cube, "TowerTop", {-22.0f, 12.8f, 14.0f}, {4.5f, 1.6f, 4.5f},
         {0.20f, 0.60f, 0.90f, 1.0f});
    const sky::Color crate{0.75f, 0.50f, 0.20f, 1.0f};
    // Crates 1.2 wide stand 2.2 apart, from x -10 to -1.2. Each is turned 17 degrees more than the
    // last, and even cornerwise, at about 1.7, they do not touch.
    for (int i = 0; i < 5; ++i) {
        const float x = -10.0f + 2.2f * static_cast<float>(i);
        Part(field, PrimitiveType::Cube, "Crate", {x, 0.6f, -8.0f}, {1.2f, 1.2f, 1.2f}, crate,
             {0.0f, 17.0f * static_cast<float>(i), 0.0f});
    }
    GameObject& aircraft = GameObject::Create("AviaoParado");
    aircraft.transform().SetPosition({0.0f, 2.6f, 6.0f});
    lowpoly::Aircraft(aircraft);
}

}  // namespace

void BuildWaitingRoomScene() {
    GameObject::Create("UpdateManager").AddComponent<zk_UpdateManager>();
    BuildAirfield();

    GameObject& canvas = MakeCanvas("Canvas");
    GameObject& board = Place(canvas, "Board", kTopRight, {-40.0f, -40.0f}, {420.0f, 250.0f});
    Background(board, {0.06f, 0.08f, 0.12f, 0.78f});
    Label(board, "Title", "WAITING FOR THE FLIGHT", kTop, {0.0f, -36.0f}, {400.0f, 50.0f}, 28);
    Label(board, "Hint", "BOARDING IN", kTop, {0.0f, -78.0f}, {400.0f, 36.0f}, 22);
    // A child of the canvas, not of the board, yet it lies over the board: 150 to 270 down from
    // the top, where the board covers 40 to 290.
    sky::Text& wait = Label(canvas, "Wait", "", kTopRight, {-40.0f, -150.0f}, {420.0f, 120.0f}, 96);
    TextPulse& pulse = wait.gameObject().AddComponent<TextPulse>();
    pulse.SetEnabled(false);

    GameObject& sound = GameObject::Create("CountdownSound");
    sky::AudioSource& beep = sound.AddComponent<sky::AudioSource>();
    beep.SetClip(sky::SoundBank::Current().Get(sky::SoundNames::kCountdownBeep));
    // Looping and play-on-awake are set on a source whose object is then made inactive. som1
    // receives that object rather than the source, so the beep is tied to the object being
    // switched on.
    beep.SetLoop(true);
    beep.SetPlayOnAwake(true);
    sound.SetActive(false);

    esperandoBots& waiting = GameObject::Create("WaitingRoom").AddComponent<esperandoBots>();
    waiting.esperatx = wait;
    waiting.animacao1 = pulse;
    waiting.som1 = sound;
    // The handler is named by a string, so renaming Leave in esperandoBots would not fail to
    // compile here.
    MakeButton(canvas, "Leave", "LEAVE", kBottomLeft, {40.0f, 40.0f}, {220.0f, 80.0f}, kButtonDark)
        .onClick()
        .AddPersistentCall(waiting, "Leave");

    // The last child of the canvas, stretched over all of it in 85 percent black; left active, it
    // would darken the room from the start.
    GameObject& fade = Stretch(canvas, "Fade");
    Background(fade, {0.0f, 0.0f, 0.0f, 0.85f});
    fade.SetActive(false);
    waiting.fade = fade;
}

}  // namespace content
