/*
 * Builds both end screens through one routine, which takes the wording and colours as a Look and a
 * flag that adds the victory music. The layout starts with empty texts and hidden rewards, and the
 * finaljogo component on the canvas receives references to them so that it can fill them in. The
 * Home button reaches that same component by method name.
 */
#include "content/scenes/EndScreenScenes.h"

#include <string>

#include "charkit/SoundNames.h"
#include "content/scenes/MenuWidgets.h"
#include "content/templates/LowPoly.h"
#include "core/zk_UpdateManager.h"
#include "match/MatchSummaryPanel.h"
#include "match/finaljogo.h"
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
using sky::GameObject;

struct Look {
    const char* title;
    const char* subtitle;
    // Also the colour of the crates beside the panel, so they match the banner.
    sky::Color banner;
    // Fills the whole background, because the camera clears to a solid colour.
    sky::Color sky;
};

// A reward: a coloured crate with its caption, shown for its range of places.
GameObject& Reward(GameObject& panel, const std::string& name, const std::string& caption,
                   const std::string& places, const sky::Color color) {
    // Each reward is given this same place on the panel, so two shown together would cover each
    // other.
    GameObject& reward = Place(panel, name, kBottom, {0.0f, 20.0f}, {460.0f, 120.0f});
    Background(reward, {0.0f, 0.0f, 0.0f, 0.35f}).SetRaycastTarget(false);
    GameObject& crate = Place(reward, "Crate", kLeft, {20.0f, 0.0f}, {90.0f, 90.0f});
    Background(crate, color).SetRaycastTarget(false);
    Background(Place(crate, "Band", kCenter, {0.0f, 0.0f}, {90.0f, 16.0f}), {1.0f, 1.0f, 1.0f, 0.6f})
        .SetRaycastTarget(false);
    Label(reward, "Caption", caption, kRight, {-20.0f, 18.0f}, {280.0f, 44.0f}, 28).SetColor(color);
    Label(reward, "Places", places, kRight, {-20.0f, -22.0f}, {280.0f, 34.0f}, 20);
    // Hidden from the start; the returned reference is what lets the screen switch it on later.
    reward.SetActive(false);
    return reward;
}

// The value text starts empty, and its reference is written into the caller's field, so a field
// passed here must outlive the call. With boxes 220 wide, the two offsets of -120 and 120 leave a
// gap of 20 between them.
void StatBox(GameObject& panel, const std::string& name, const std::string& caption, const float x,
             sky::Ref<sky::Text>& value) {
    GameObject& box = Place(panel, name, kTop, {x, -80.0f}, {220.0f, 130.0f});
    Background(box, {1.0f, 1.0f, 1.0f, 0.08f}).SetRaycastTarget(false);
    Label(box, "Caption", caption, kTop, {0.0f, -10.0f}, {210.0f, 30.0f}, 20);
    value = Label(box, "Value", "", kBottom, {0.0f, 12.0f}, {210.0f, 76.0f}, 56);
}

// Two low-poly crates either side of the result, lit from above.
void Crates(const sky::Color color) {
    GameObject& light = GameObject::Create("Sun");
    light.AddComponent<sky::Light>().SetType(sky::LightType::Directional);
    light.transform().SetRotation(sky::Quat::Euler(50.0f, -30.0f, 0.0f));
    const sky::Color strap{0.95f, 0.95f, 0.95f, 1.0f};
    // The sign mirrors place, yaw and roll: the left crate gets x -6.6, yaw -35 and roll -8, the
    // right one 6.6, 35 and 8.
    for (const float side : {-1.0f, 1.0f}) {
        GameObject& crate = GameObject::Create(side < 0.0f ? "CrateLeft" : "CrateRight");
        crate.transform().SetPosition({side * 6.6f, -0.6f, 8.0f});
        crate.transform().SetRotation(sky::Quat::Euler(-12.0f, side * 35.0f, 8.0f * side));
        lowpoly::Part(crate, sky::PrimitiveType::Cube, "Box", {0.0f, 0.0f, 0.0f}, {1.6f, 1.6f, 1.6f}, color);
        // At 1.66 against the box's 1.6, the band and the strap stand out by 0.03 on each side, so
        // their faces don't lie in the same plane as the box's and flicker.
        lowpoly::Part(crate, sky::PrimitiveType::Cube, "Band", {0.0f, 0.0f, 0.0f}, {1.66f, 0.3f, 1.66f},
                      strap);
        lowpoly::Part(crate, sky::PrimitiveType::Cube, "Strap", {0.0f, 0.0f, 0.0f}, {0.3f, 1.66f, 1.66f},
                      strap);
    }
}

void BuildEndScene(const Look& look, const bool victory) {
    GameObject::Create("UpdateManager").AddComponent<zk_UpdateManager>();
    GameObject& cameraObject = GameObject::Create("Camera");
    sky::Camera& camera = cameraObject.AddComponent<sky::Camera>();
    camera.SetClearFlags(sky::CameraClearFlags::SolidColor);
    camera.SetBackgroundColor(look.sky);
    cameraObject.AddComponent<sky::AudioListener>();
    Crates(look.banner);

    GameObject& canvas = MakeCanvas("Canvas");
    finaljogo& screen = canvas.AddComponent<finaljogo>();
    GameObject& banner = Place(canvas, "Banner", kTop, {0.0f, -30.0f}, {900.0f, 110.0f});
    Background(banner, look.banner).SetRaycastTarget(false);
    Label(banner, "Title", look.title, kTop, {0.0f, -8.0f}, {880.0f, 64.0f}, 52);
    Label(banner, "Subtitle", look.subtitle, kBottom, {0.0f, 6.0f}, {880.0f, 34.0f}, 22);

    GameObject& panel = Place(canvas, "Result", kCenter, {0.0f, -40.0f}, {720.0f, 420.0f});
    Background(panel, {0.05f, 0.07f, 0.10f, 0.85f}).SetRaycastTarget(false);
    screen.nometx = Label(panel, "Name", "", kTop, {0.0f, -20.0f}, {680.0f, 50.0f}, 36);
    // With rich text off, a name that contains markup is drawn as typed instead of restyling the
    // label.
    screen.nometx->SetSupportRichText(false);
    StatBox(panel, "Place", "PLACE", -120.0f, screen.colocacaotx);
    StatBox(panel, "Kills", "KILLS", 120.0f, screen.abatetx);
    // The place ranges are only caption text here, so they have to agree with the rule that picks
    // the reward to show.
    screen.premio1 = Reward(panel, "Premio1", "GOLD CRATE", "PLACES 1 - 5", {1.0f, 0.78f, 0.15f, 1.0f});
    screen.premio2 = Reward(panel, "Premio2", "SILVER CRATE", "PLACES 6 - 12", {0.78f, 0.82f, 0.88f, 1.0f});
    screen.premio3 = Reward(panel, "Premio3", "BRONZE CRATE", "PLACES 13 - 30", {0.80f, 0.50f, 0.25f, 1.0f});

    // The handler is given as a string, so the compiler won't notice if the method is renamed;
    // both have to change together.
    MakeButton(canvas, "Home", "HOME", kBottom, {0.0f, 24.0f}, {320.0f, 84.0f})
        .onClick()
        .AddPersistentCall(screen, "sair");
    MatchSummaryPanel::AddButton(canvas);

    if (victory) {
        sky::AudioSource& music = canvas.AddComponent<sky::AudioSource>();
        music.SetClip(sky::SoundBank::Current().Get(sky::SoundNames::kVictoryMusic));
        music.SetPlayOnAwake(true);
    }
}

}  // namespace

void BuildFallenEndScene() {
    // The values follow the field order of Look: title, subtitle, banner colour, background
    // colour.
    BuildEndScene(
        {"ELIMINATED", "BETTER LUCK NEXT DROP", {0.75f, 0.18f, 0.16f, 1.0f}, {0.16f, 0.12f, 0.18f, 1.0f}},
        false);
}

void BuildVictoryEndScene() {
    BuildEndScene({"VICTORY!", "LAST ONE STANDING", {0.95f, 0.62f, 0.10f, 1.0f}, {0.35f, 0.62f, 0.92f, 1.0f}},
                  true);
}

}  // namespace content
