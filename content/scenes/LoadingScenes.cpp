/*
 * Builds the loading scenes and the placeholder match scene from one shared base of camera,
 * listener, canvas and title. The loading scenes add a component that is given the name of the
 * scene to go to. The match scene adds a room label and a leave button, both tied to its
 * PlaceholderMatch component.
 */
#include "content/scenes/LoadingScenes.h"

#include "content/scenes/MenuWidgets.h"
#include "content/scenes/PlaceholderMatch.h"
#include "core/zk_UpdateManager.h"
#include "lobby/LAODER.h"
#include "lobby/load.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace content {

namespace {

using namespace widgets;

sky::GameObject& SceneCanvas(const char* title) {
    sky::GameObject& camera = sky::GameObject::Create("Camera");
    camera.AddComponent<sky::Camera>();
    camera.AddComponent<sky::AudioListener>();
    sky::GameObject& canvas = MakeCanvas("Canvas");
    Stretch(canvas, "Background").AddComponent<sky::Image>().SetColor({0.05f, 0.07f, 0.10f, 1.0f});
    Label(canvas, "Title", title, kCenter, {0.0f, 60.0f}, {900.0f, 90.0f}, 44);
    return canvas;
}

void Loader(const char* next, float seconds) {
    SceneCanvas("LOADING...");
    LAODER& loader = sky::GameObject::Create("Loader").AddComponent<LAODER>();
    loader.cena = next;
    loader.tempo = seconds;
}

void Match(const char* title) {
    sky::GameObject::Create("UpdateManager").AddComponent<zk_UpdateManager>();
    sky::GameObject& canvas = SceneCanvas(title);
    PlaceholderMatch& match = sky::GameObject::Create("Match").AddComponent<PlaceholderMatch>();
    // Starts empty; the match component keeps the reference and can write the room into it.
    match.RoomText = Label(canvas, "Room", "", kCenter, {0.0f, -20.0f}, {900.0f, 50.0f}, 28);
    MakeButton(canvas, "Leave", "LEAVE", kBottom, {0.0f, 60.0f}, {280.0f, 90.0f})
        .onClick()
        .AddPersistentCall(match, "Leave");
}

}  // namespace

void BuildLoadHomeScene() {
    Loader("MainMenu", 2.0f);
}

// Uses the `load` component instead of `LAODER`: it is given a target scene but no wait, so any
// delay is its own.
void BuildLoadScene() {
    SceneCanvas("LOADING...");
    sky::GameObject::Create("Loader").AddComponent<load>().cena = "MainMenu";
}

void BuildLoadTreinoScene() {
    Loader("GAMETREINO", 2.0f);
}

void BuildGameScene() {
    Match("BATTLE ROYALE");
}

}  // namespace content
