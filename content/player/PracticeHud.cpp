/*
 * Builds the practice range's HUD canvas and keeps its weapon readout and the mouse lock up to
 * date. BuildPracticeHud creates the scope, crosshair, ammo panel, ladder button and help line,
 * and publishes several of them through the shared zk_HudLinks so that other code can reach them
 * without knowing the canvas. PracticeHud itself then polls the current gun in each update and
 * writes its name, rounds and clips.
 */
#include "content/player/PracticeHud.h"

#include <fmt/format.h>

#include "content/scenes/MenuWidgets.h"
#include "controls/PlayerInput.h"
#include "controls/zk_HudLinks.h"
#include "core/zk_GameTexts.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "weapons/zk_Gun.h"
#include "weapons/zk_GunManager.h"
#include "weapons/zk_UCrosshair.h"

namespace content {

using namespace widgets;

void PracticeHud::Start() {
    sky::Input::SetCursorLockState(sky::CursorLockMode::Locked);
    sky::Input::SetCursorVisible(false);
}

void PracticeHud::Update() {
    // Escape frees the mouse. A left click takes it back, but only while gameplay is inactive, so
    // clicks made as shots do not touch the lock.
    if (sky::Input::GetKeyDown(sky::KeyCode::Escape)) {
        sky::Input::SetCursorLockState(sky::CursorLockMode::None);
        sky::Input::SetCursorVisible(true);
    } else if (!PlayerInput::GameplayActive() && sky::Input::GetMouseButtonDown(0)) {
        sky::Input::SetCursorLockState(sky::CursorLockMode::Locked);
        sky::Input::SetCursorVisible(false);
    }
    // Looked up anew in each update, so no pointer is kept to a manager that may be destroyed or
    // replaced.
    const zk_GunManager* manager = sky::GameObject::FindObjectOfType<zk_GunManager>();
    const zk_Gun* gun = manager != nullptr ? manager->GetCurrentWeapon() : nullptr;
    // With no gun in hand the texts keep what they last showed.
    if (gun == nullptr || gun->Info == nullptr) {
        return;
    }
    // A knife has no ammunition, so it shows dashes and never the low-ammo red.
    const bool knife = gun->type() == GunType::Knife;
    if (sky::Text* text = WeaponText.get()) {
        text->SetText(gun->Info->Name);
    }
    if (sky::Text* text = AmmoText.get()) {
        text->SetText(knife ? "--" : fmt::format("{}", gun->bulletsLeft));
        // Red from a fifth of a clip downwards, by integer division: a clip of 30 turns red at 6
        // rounds, a clip of 4 only when empty.
        text->SetColor(!knife && gun->bulletsLeft <= gun->bulletsPerClip / 5
                           ? sky::Color{0.9f, 0.15f, 0.1f, 1.0f}
                           : sky::Color::White());
    }
    if (sky::Text* text = ClipText.get()) {
        text->SetText(knife ? "/ --" : fmt::format("/ {}", gun->numberOfClips));
    }
}

sky::GameObject& BuildPracticeHud() {
    sky::GameObject& canvas = MakeCanvas("PracticeHud");
    zk_HudLinks& links = zk_HudLinks::Current();

    // The scope: a dark frame round a clear round-ish window, cross hairs and a red dot; the dot is the
    // image the scope fades, and the frame goes with it.
    sky::GameObject& scope = Place(canvas, "SniperScope", kCenter, {0.0f, 0.0f}, {6.0f, 6.0f});
    // The dot starts fully transparent, since the scope fades it in. Its frame and reticle are
    // children and extend far beyond its 6 by 6 area.
    sky::Image& scopeImage = Background(scope, {0.95f, 0.1f, 0.1f, 0.0f});
    scopeImage.SetRaycastTarget(false);
    const sky::Color frame{0.01f, 0.02f, 0.01f, 1.0f};
    // The four plates leave a window of 560 by 360: the left one is centred at -980 and 1400 wide,
    // so its inner edge lies at -280, and the top one ends at 680 - 500 = 180. The reticle lines
    // below have exactly these lengths, so change them together.
    Background(Place(scope, "FrameLeft", kCenter, {-980.0f, 0.0f}, {1400.0f, 2000.0f}), frame);
    Background(Place(scope, "FrameRight", kCenter, {980.0f, 0.0f}, {1400.0f, 2000.0f}), frame);
    Background(Place(scope, "FrameTop", kCenter, {0.0f, 680.0f}, {2000.0f, 1000.0f}), frame);
    Background(Place(scope, "FrameBottom", kCenter, {0.0f, -680.0f}, {2000.0f, 1000.0f}), frame);
    for (const float corner : {-1.0f, 1.0f}) {
        // Squares turned by 45 degrees cut off the window's corners, which makes the opening look
        // rounder.
        Background(Place(scope, "CornerTop", kCenter, {corner * 250.0f, 150.0f}, {120.0f, 120.0f}), frame)
            .transform()
            .SetLocalEulerAngles({0.0f, 0.0f, 45.0f});
        Background(Place(scope, "CornerBottom", kCenter, {corner * 250.0f, -150.0f}, {120.0f, 120.0f}), frame)
            .transform()
            .SetLocalEulerAngles({0.0f, 0.0f, 45.0f});
    }
    Background(Place(scope, "ReticleH", kCenter, {0.0f, 0.0f}, {560.0f, 2.0f}), {0.0f, 0.0f, 0.0f, 0.9f});
    Background(Place(scope, "ReticleV", kCenter, {0.0f, 0.0f}, {2.0f, 360.0f}), {0.0f, 0.0f, 0.0f, 0.9f});
    links.SniperScope = scopeImage;
    links.ScopeDistanceText = Label(scope, "Distance", "", kCenter, {90.0f, -40.0f}, {160.0f, 30.0f}, 20);
    // Hidden until the scope is used; the link set above still lets other code find it.
    scope.SetActive(false);

    sky::GameObject& crosshair = Place(canvas, "Crosshair", kCenter, {0.0f, 0.0f}, {80.0f, 80.0f});
    crosshair.AddComponent<zk_UCrosshair>();

    // The script sits on the canvas itself, and its text references are filled in as the labels
    // are made.
    PracticeHud& hud = canvas.AddComponent<PracticeHud>();
    // Top right, clear of the on-screen buttons round the bottom corners.
    sky::GameObject& panel = Place(canvas, "AmmoPanel", kTopRight, {-20.0f, -44.0f}, {300.0f, 110.0f});
    Background(panel, {0.05f, 0.07f, 0.10f, 0.55f});
    hud.WeaponText = Label(panel, "Weapon", "", kTop, {0.0f, -8.0f}, {280.0f, 30.0f}, 22);
    sky::Text& ammo = Label(panel, "Ammo", "", kBottomLeft, {16.0f, 8.0f}, {150.0f, 60.0f}, 48);
    ammo.SetAlignment(sky::TextAnchor::MiddleRight);
    hud.AmmoText = ammo;
    hud.ClipText = Label(panel, "Clips", "", kBottomRight, {-16.0f, 10.0f}, {110.0f, 50.0f}, 30);
    // The links point to the same two labels that PracticeHud writes, so a change made through
    // them lasts only until its next update with a gun in hand.
    links.AmmoText = ammo;
    links.ClipText = hud.ClipText;
    // Only the starting text is set here; PracticeHud does not update the fire mode, which is left
    // to users of the link.
    sky::Text& mode = Label(panel, "FireType", std::string(zk_GameTexts::FireTypeAuto), kTopRight,
                            {-10.0f, -8.0f}, {90.0f, 26.0f}, 18);
    mode.SetAlignment(sky::TextAnchor::MiddleRight);
    links.FireTypeText = mode;

    sky::Button& jump =
        MakeButton(canvas, "JumpLadder", "JUMP OFF", kBottom, {0.0f, 140.0f}, {220.0f, 70.0f});
    // Starts hidden and is published as an object rather than a button, so that it can be shown
    // when needed.
    jump.gameObject().SetActive(false);
    links.JumpLadder = jump.gameObject();

    sky::Text& help = Label(canvas, "Help",
                            "WASD move  SHIFT run  C crouch  SPACE jump  1-4 / wheel switch  V knife  "
                            "R reload  B fire mode  RMB aim  ESC free the mouse",
                            kTop, {0.0f, -10.0f}, {1240.0f, 28.0f}, 16);
    help.SetColor({1.0f, 1.0f, 1.0f, 0.8f});
    return canvas;
}

}  // namespace content
