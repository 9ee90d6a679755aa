/*
 * Shows the arena's combat feedback over the practice HUD: damage flash, hit marker, health, hit
 * direction, kill banner, pickup label and zone warning. The builder makes the widgets once and
 * hands them out two ways: some to the ArenaHud component, the rest to the shared
 * zk_PlayerHudLinks for other code to drive. While enabled, the component listens to events on
 * those same links; hits only raise a level or start a timer, and Update turns both into what is
 * drawn as they run down.
 */
#include "content/player/ArenaHud.h"

#include <algorithm>

#include "content/player/PracticeHud.h"
#include "content/scenes/MenuWidgets.h"
#include "core/zk_PlayerHudLinks.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/relay/RelayNetwork.h"

namespace content {

using namespace widgets;

void ArenaHud::OnEnable() {
    zk_PlayerHudLinks& links = zk_PlayerHudLinks::Current();
    // Opacity grows by 0.02 per point of damage and stops at 0.6, so the view is never fully
    // covered: one hit of 20 gives 0.4, and a second straight after gives 0.6, not 0.8.
    m_events.Keep(links.OnLocalHit.Subscribe([this](const float damage, const sky::Vector3&) {
        m_flash = std::min(0.6f, m_flash + 0.02f * damage);
    }));
    // A new hit restarts the quarter second instead of adding to it, so rapid fire keeps the
    // marker up without a backlog.
    m_events.Keep(links.OnHitConfirmed.Subscribe([this] { m_marker = 0.25f; }));
    m_events.Keep(links.OnKillCam.Subscribe([this](const bool active, const std::string& killer) {
        if (sky::GameObject* panel = KillCamPanel.get()) {
            panel->SetActive(active);
        }
        if (sky::Text* text = KillCamText.get()) {
            // One's own grenade, a fall or a prohibited zone: nobody else to name.
            const bool self = killer.empty() || killer == sky::RelayNetwork::NickName();
            text->SetText(self ? "YOU DIED" : "KILLED BY " + killer);
        }
    }));
}

void ArenaHud::OnDisable() {
    // The handlers capture this, so they must not outlive the enabled component.
    m_events.Clear();
}

void ArenaHud::Update() {
    const float dt = sky::Time::deltaTime();
    // Fades by 0.8 a second, so a full flash of 0.6 is gone in 0.75 s at any frame rate.
    m_flash = std::max(0.0f, m_flash - dt * 0.8f);
    m_marker = std::max(0.0f, m_marker - dt);
    if (sky::Image* flash = Flash.get()) {
        flash->SetColor({0.85f, 0.0f, 0.0f, m_flash});
    }
    if (sky::GameObject* marker = HitMarker.get()) {
        marker->SetActive(m_marker > 0.0f);
    }
}

sky::GameObject& BuildArenaHud() {
    BuildPracticeHud();
    sky::GameObject& canvas = MakeCanvas("ArenaHud", 1);
    zk_PlayerHudLinks& links = zk_PlayerHudLinks::Current();
    ArenaHud& hud = canvas.AddComponent<ArenaHud>();

    sky::GameObject& flash = Stretch(canvas, "DamageFlash");
    sky::Image& flashImage = Background(flash, {0.85f, 0.0f, 0.0f, 0.0f});
    // The image stretches over the canvas, so as a raycast target it could take clicks meant for
    // widgets beneath it.
    flashImage.SetRaycastTarget(false);
    hud.Flash = flashImage;

    // Health, bottom left over a dark plate.
    sky::GameObject& healthPanel = Place(canvas, "HealthPanel", kBottomLeft, {20.0f, 20.0f}, {230.0f, 64.0f});
    Background(healthPanel, {0.05f, 0.07f, 0.10f, 0.55f});
    Label(healthPanel, "Cross", "+", kCenter, {-80.0f, 0.0f}, {50.0f, 60.0f}, 44)
        .SetColor({0.95f, 0.25f, 0.2f, 1.0f});
    links.HealthText =
        Label(healthPanel, "Health", "100<size=12>/100</size>", kCenter, {25.0f, 0.0f}, {150.0f, 60.0f}, 40);

    // The hit indicator: an arrow on a pivot at the centre, pointing up (ahead) until turned.
    sky::GameObject& pivot = Place(canvas, "IndicatorPivot", kCenter, {0.0f, 0.0f}, {10.0f, 10.0f});
    // Sitting 150 above the pivot's centre, the arrow swings round the crosshair on a circle of
    // that radius when the pivot turns. Its zero alpha keeps it unseen at first.
    sky::GameObject& arrow = Place(pivot, "Indicator", kCenter, {0.0f, 150.0f}, {60.0f, 22.0f});
    sky::Image& arrowImage = Background(arrow, {1.0f, 0.15f, 0.1f, 0.0f});
    arrowImage.SetRaycastTarget(false);
    links.DamageIndicatorImage = arrowImage;
    links.DamageIndicatorPivot = pivot.transform();

    // The hit marker: four short strokes round the crosshair.
    sky::GameObject& marker = Place(canvas, "HitMarker", kCenter, {0.0f, 0.0f}, {40.0f, 40.0f});
    for (const float sx : {-1.0f, 1.0f}) {
        for (const float sy : {-1.0f, 1.0f}) {
            sky::GameObject& stroke =
                Place(marker, "Stroke", kCenter, {sx * 12.0f, sy * 12.0f}, {14.0f, 3.0f});
            Background(stroke, {1.0f, 1.0f, 1.0f, 0.95f}).SetRaycastTarget(false);
            // The sign product lays each stroke along its own diagonal: (1, 1) turns by +45 and
            // (-1, 1) by -45, so all four point at the centre and leave it open.
            stroke.transform().SetLocalEulerAngles({0.0f, 0.0f, sx * sy * 45.0f});
        }
    }
    marker.SetActive(false);
    hud.HitMarker = marker;

    // The kill camera's banner.
    sky::GameObject& killCam = Place(canvas, "KillCamPanel", kTop, {0.0f, -60.0f}, {520.0f, 90.0f});
    Background(killCam, {0.1f, 0.02f, 0.02f, 0.7f});
    hud.KillCamText = Label(killCam, "Killer", "", kTop, {0.0f, -8.0f}, {500.0f, 44.0f}, 32);
    links.KillCamSpectatingText =
        Label(killCam, "Spectating", "", kBottom, {0.0f, 6.0f}, {500.0f, 30.0f}, 20);
    killCam.SetActive(false);
    hud.KillCamPanel = killCam;

    // The weapon pickup's label and the prohibited zone's warning.
    sky::GameObject& pickup = Place(canvas, "PickUpPanel", kBottom, {0.0f, 120.0f}, {560.0f, 44.0f});
    Background(pickup, {0.05f, 0.07f, 0.10f, 0.6f});
    links.PickUpText = Label(pickup, "PickUpText", "", kCenter, {0.0f, 0.0f}, {540.0f, 40.0f}, 22);
    pickup.SetActive(false);
    links.PickUpPanel = pickup;
    sky::GameObject& zone = Place(canvas, "DeathZonePanel", kCenter, {0.0f, 160.0f}, {620.0f, 130.0f});
    Background(zone, {0.2f, 0.02f, 0.02f, 0.7f});
    links.DeathZoneText = Label(zone, "DeathZoneText", "", kCenter, {0.0f, 0.0f}, {600.0f, 120.0f}, 22);
    // Starts hidden like the pickup panel; the component never shows either, so that is left to
    // users of the links.
    zone.SetActive(false);
    links.DeathZonePanel = zone;
    return canvas;
}

}  // namespace content
