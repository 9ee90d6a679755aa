/*
 * Builds the small repeated rows of the match HUD as templates: each builder takes an empty root,
 * gives it a size and a dark backing, adds the behaviour that drives the row and hands it the text
 * cells. Line comes first in each builder, because it adds the rectangle the cells are placed in
 * and the image the scoreboard rows pick up. The texts start empty and are left for the behaviour
 * to fill. Registration ties each builder to the name it is created by.
 */
#include "content/templates/HudTemplates.h"

#include "content/scenes/MenuWidgets.h"
#include "hud/zk_KillFeedUI.h"
#include "hud/zk_LocalKillUI.h"
#include "hud/zk_PlayerScoreboardUI.h"
#include "hud/zk_UILeftNotifier.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

namespace content {

namespace {

using namespace widgets;
using sky::GameObject;

constexpr sky::Color kLine{0.0f, 0.0f, 0.0f, 0.45f};

// The line's own rectangle; the panel's layout places it.
void Line(GameObject& root, const sky::Vector2 size) {
    sky::RectTransform& rect = root.AddComponent<sky::RectTransform>();
    rect.SetAnchors(kTopLeft, kTopLeft);
    rect.SetPivot(kTopLeft);
    rect.SetSizeDelta(size);
    root.AddComponent<sky::Image>().SetColor(kLine);
    // The backing ignores the pointer, so a line does not block what lies under it.
    root.GetComponent<sky::Image>()->SetRaycastTarget(false);
}

// The offset runs from the anchor, so right-hand cells take a negative x to move inwards. The
// height is a little less than the row's, and y stays 0.
sky::Text& Cell(GameObject& root, const std::string& name, const sky::Vector2 anchor, const float x,
                const float width, const float height, const int size, const sky::TextAnchor align) {
    sky::Text& text = Label(root, name, "", anchor, {x, 0.0f}, {width, height}, size);
    text.SetAlignment(align);
    text.SetRaycastTarget(false);
    return text;
}

void KillFeedLine(GameObject& root) {
    Line(root, {440.0f, 30.0f});
    zk_KillFeedUI& line = root.AddComponent<zk_KillFeedUI>();
    // One group on the root covers the backing and all cells, so the behaviour can fade the whole
    // line through a single alpha.
    line.Alpha = root.AddComponent<sky::CanvasGroup>();
    // Across the 440 units the killer takes 8 to 168, the weapon 170 to 270, the victim 272 to 412
    // and the head-shot mark 416 to 436. Widening one cell makes it run into the next.
    line.KillerText = Cell(root, "Killer", kLeft, 8.0f, 160.0f, 28.0f, 18, sky::TextAnchor::MiddleLeft);
    line.WeaponText = Cell(root, "Weapon", kCenter, 0.0f, 100.0f, 28.0f, 14, sky::TextAnchor::MiddleCenter);
    line.WeaponText->SetColor({1.0f, 0.85f, 0.4f, 1.0f});
    line.KilledText = Cell(root, "Killed", kRight, -28.0f, 140.0f, 28.0f, 18, sky::TextAnchor::MiddleRight);
    GameObject& head = Place(root, "HeadShot", kRight, {-4.0f, 0.0f}, {20.0f, 20.0f});
    Background(head, {0.95f, 0.2f, 0.15f, 1.0f}).SetRaycastTarget(false);
    // The mark starts hidden and is handed to the behaviour, so an ordinary kill shows no mark
    // unless it is switched on.
    head.SetActive(false);
    line.KillTypeImage = head;
}

void LocalKill(GameObject& root) {
    Line(root, {320.0f, 34.0f});
    zk_LocalKillUI& notice = root.AddComponent<zk_LocalKillUI>();
    notice.Alpha = root.AddComponent<sky::CanvasGroup>();
    // The name ends at 10 + 220 = 230, just where the value's 80 units begin, counted back from
    // the right edge at 310.
    notice.NameText = Cell(root, "Name", kLeft, 10.0f, 220.0f, 32.0f, 20, sky::TextAnchor::MiddleLeft);
    notice.ValueText = Cell(root, "Value", kRight, -10.0f, 80.0f, 32.0f, 22, sky::TextAnchor::MiddleRight);
    notice.ValueText->SetColor({1.0f, 0.8f, 0.2f, 1.0f});
}

void LeftNotice(GameObject& root) {
    Line(root, {300.0f, 30.0f});
    root.AddComponent<zk_UILeftNotifier>().m_Text =
        Cell(root, "Text", kLeft, 10.0f, 280.0f, 28.0f, 18, sky::TextAnchor::MiddleLeft);
}

void ScoreboardRow(GameObject& root) {
    Line(root, {700.0f, 40.0f});
    zk_PlayerScoreboardUI& row = root.AddComponent<zk_PlayerScoreboardUI>();
    // This is the image that Line added; asked for before that call, it would be null. The row
    // holds it so that its backing can be recoloured.
    row.BackgroundImage = root.GetComponent<sky::Image>();
    row.NameText = Cell(root, "Name", kLeft, 12.0f, 300.0f, 36.0f, 20, sky::TextAnchor::MiddleLeft);
    row.KillsText = Cell(root, "Kills", kLeft, 330.0f, 80.0f, 36.0f, 20, sky::TextAnchor::MiddleCenter);
    row.DeathsText = Cell(root, "Deaths", kLeft, 420.0f, 80.0f, 36.0f, 20, sky::TextAnchor::MiddleCenter);
    row.ScoreText = Cell(root, "Score", kLeft, 510.0f, 80.0f, 36.0f, 20, sky::TextAnchor::MiddleCenter);
    sky::Button& kick =
        MakeButton(root, "Kick", "KICK", kRight, {-4.0f, 0.0f}, {90.0f, 40.0f}, {0.85f, 0.2f, 0.15f, 1.0f});
    // The click goes to the row by method name, so Kick must keep that name in the behaviour.
    kick.onClick().AddPersistentCall(row, "Kick");
    // Hidden at first, so a new row offers no kick until the button is switched on through
    // KickButton.
    kick.gameObject().SetActive(false);
    row.KickButton = kick.gameObject();
}

// A row of one team's column: the same cells, narrower.
void TeamScoreboardRow(GameObject& root) {
    Line(root, {360.0f, 40.0f});
    zk_PlayerScoreboardUI& row = root.AddComponent<zk_PlayerScoreboardUI>();
    row.BackgroundImage = root.GetComponent<sky::Image>();
    row.NameText = Cell(root, "Name", kLeft, 10.0f, 150.0f, 36.0f, 18, sky::TextAnchor::MiddleLeft);
    row.KillsText = Cell(root, "Kills", kLeft, 165.0f, 44.0f, 36.0f, 18, sky::TextAnchor::MiddleCenter);
    row.DeathsText = Cell(root, "Deaths", kLeft, 209.0f, 44.0f, 36.0f, 18, sky::TextAnchor::MiddleCenter);
    row.ScoreText = Cell(root, "Score", kLeft, 253.0f, 44.0f, 36.0f, 18, sky::TextAnchor::MiddleCenter);
    sky::Button& kick =
        MakeButton(root, "Kick", "KICK", kRight, {-2.0f, 0.0f}, {56.0f, 40.0f}, {0.85f, 0.2f, 0.15f, 1.0f});
    kick.onClick().AddPersistentCall(row, "Kick");
    kick.gameObject().SetActive(false);
    row.KickButton = kick.gameObject();
}

}  // namespace

// The names are the only link between a builder and the code that creates its row, so a change
// here must be made there too.
void RegisterHudTemplates(sky::App& app) {
    app.templates().Register("HudKillFeedLine", KillFeedLine);
    app.templates().Register("HudLocalKill", LocalKill);
    app.templates().Register("HudLeftNotice", LeftNotice);
    app.templates().Register("HudScoreboardRow", ScoreboardRow);
    app.templates().Register("HudTeamScoreboardRow", TeamScoreboardRow);
}

}  // namespace content
