#include "content/scenes/InventoryPanel.h"

#include <array>
#include <string>

#include "content/scenes/MenuWidgets.h"
#include "inventory-ui/ItemIcon.h"
#include "inventory-ui/uiplayer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

namespace content {

namespace {
// Named inside, so the helpers stay apart from the other scenes compiled in the same batch.
namespace inventory_panel {

using namespace widgets;
using sky::Color;
using sky::GameObject;
using sky::Vector2;

// The panel stands a little left of the middle, clear of the touch controls' jump button.
constexpr Vector2 kAnchor{0.47f, 0.0f};
constexpr Vector2 kBottomMiddle{0.5f, 0.0f};
constexpr float kMargin = 12.0f;
constexpr float kCardHeight = 88.0f;
constexpr float kMainWidth = 170.0f;
constexpr float kSideWidth = 150.0f;
constexpr float kGap = 10.0f;
constexpr float kBarWidth = 2.0f * kMainWidth + 2.0f * kSideWidth + 3.0f * kGap;
constexpr float kTrashSize = 40.0f;
constexpr float kSideBox = 84.0f;

constexpr Color kCardBack{0.08f, 0.10f, 0.14f, 0.78f};
constexpr Color kCardFace{0.17f, 0.21f, 0.28f, 1.0f};
constexpr Color kHint{0.62f, 0.68f, 0.76f, 1.0f};
constexpr Color kTrash{0.78f, 0.20f, 0.20f, 1.0f};
constexpr Color kHeal{0.16f, 0.58f, 0.32f, 1.0f};
constexpr Color kDisabled{0.24f, 0.26f, 0.30f, 0.85f};
constexpr Color kClear{1.0f, 1.0f, 1.0f, 0.0f};

// An object whose own point `pivot` sits at `offset` from the parent's point `anchor`.
GameObject& At(GameObject& parent, const std::string& name, const Vector2 anchor, const Vector2 pivot,
               const Vector2 offset, const Vector2 size) {
    GameObject& object = Place(parent, name, anchor, offset, size);
    object.GetComponent<sky::RectTransform>()->SetPivot(pivot);
    return object;
}

// A clear image named by its sprite, drawn in code.
sky::Image& Icon(GameObject& parent, const std::string& name, const std::string& sprite, const Vector2 anchor,
                 const Vector2 offset, const Vector2 size) {
    GameObject& object = Place(parent, name, anchor, offset, size);
    sky::Image& image = object.AddComponent<sky::Image>(sprite);
    image.SetColor(kClear);
    image.SetRaycastTarget(false);
    object.AddComponent<ItemIcon>();
    return image;
}

sky::Text& SmallLabel(GameObject& parent, const std::string& name, const std::string& text,
                      const Vector2 anchor, const Vector2 offset, const Vector2 size, const int fontSize,
                      const sky::TextAnchor align) {
    sky::Text& label = Label(parent, name, text, anchor, offset, size, fontSize);
    label.SetAlignment(align);
    return label;
}

sky::Button& PanelButton(GameObject& object, const Color& color, uiplayer& ui, const char* operation) {
    sky::Image& face = Background(object, color);
    sky::Button& button = object.AddComponent<sky::Button>();
    button.SetTargetGraphic(&face);
    button.onClick().AddPersistentCall(ui, operation);
    return button;
}

struct SlotParts {
    sky::Ref<GameObject> group;
    sky::Ref<GameObject> trash;
    sky::Ref<GameObject> highlight;
    sky::Ref<sky::Image> icon;
    sky::Ref<sky::Text> name;
};

// One weapon slot of the bar: a highlight behind it, the empty look, and over it (while the slot is
// filled) the weapon's button and its discard button side by side.
SlotParts Slot(GameObject& bar, uiplayer& ui, const int number, const float x, const float width,
               const std::string& caption, const char* choose, const char* discard) {
    const std::string id = std::to_string(number);
    GameObject& slot = At(bar, "Slot" + id, kBottomLeft, kBottomLeft, {x, 0.0f}, {width, kCardHeight});
    SlotParts parts;
    GameObject& highlight = Stretch(slot, "Highlight", -4.0f);
    Background(highlight, kButton).SetRaycastTarget(false);
    parts.highlight = highlight;
    Background(Stretch(slot, "Back"), kCardBack).SetRaycastTarget(false);
    SmallLabel(slot, "Caption", caption, kTopLeft, {10.0f, -4.0f}, {width - 20.0f, 22.0f}, 16,
               sky::TextAnchor::MiddleLeft)
        .SetColor(kHint);
    SmallLabel(slot, "Empty", "EMPTY", kCenter, {0.0f, -8.0f}, {width - 20.0f, 30.0f}, 18,
               sky::TextAnchor::MiddleCenter)
        .SetColor({kHint.r, kHint.g, kHint.b, 0.6f});

    GameObject& group = Stretch(slot, "Weapon");
    parts.group = group;
    const float faceWidth = width - kTrashSize - 6.0f;
    GameObject& face =
        At(group, "Slot" + id + "Button", kLeft, kLeft, {0.0f, 0.0f}, {faceWidth, kCardHeight});
    PanelButton(face, kCardFace, ui, choose);
    SmallLabel(face, "Caption", caption, kTopLeft, {8.0f, -4.0f}, {faceWidth - 12.0f, 20.0f}, 14,
               sky::TextAnchor::MiddleLeft)
        .SetColor(kHint);
    const float iconWidth = std::min(faceWidth - 16.0f, 112.0f);
    parts.icon =
        Icon(face, "Icon", ItemIcon::WeaponSprite(0), kCenter, {0.0f, 2.0f}, {iconWidth, iconWidth * 0.5f});
    sky::Text& name = SmallLabel(face, "Name", "", kBottom, {0.0f, 3.0f}, {faceWidth - 4.0f, 22.0f}, 15,
                                 sky::TextAnchor::MiddleCenter);
    name.SetFontStyle(sky::FontStyle::Bold);
    parts.name = name;

    GameObject& trash =
        At(slot, "Discard" + id, kTopRight, kTopRight, {-2.0f, -2.0f}, {kTrashSize, kTrashSize});
    PanelButton(trash, kTrash, ui, discard);
    Icon(trash, "Icon", std::string(ItemIcon::kTrash), kCenter, {0.0f, 0.0f}, {30.0f, 30.0f});
    parts.trash = trash;
    return parts;
}

// The counter of one ammunition type: a white badge with its rounds and their number.
void AmmoCounter(GameObject& strip, uiplayer& ui, const int type, sky::Ref<GameObject>& group,
                 sky::Ref<sky::Text>& text, sky::Ref<sky::Image>& badge) {
    constexpr float kWidth = 100.0f;
    GameObject& counter = At(strip, "Ammo" + std::to_string(type), kBottomLeft, kBottomLeft,
                             {static_cast<float>(type - 1) * (kWidth + 8.0f), 0.0f}, {kWidth, 30.0f});
    Background(counter, kCardBack).SetRaycastTarget(false);
    GameObject& mark = Place(counter, "Badge", kLeft, {3.0f, 0.0f}, {26.0f, 26.0f});
    sky::Image& markImage = Background(mark, sky::Color::White());
    markImage.SetRaycastTarget(false);
    Icon(mark, "Icon", ItemIcon::AmmoSprite(type), kCenter, {0.0f, 0.0f}, {24.0f, 24.0f});
    Background(Place(counter, "Stripe", kBottomLeft, {0.0f, 0.0f}, {kWidth, 3.0f}), ItemIcon::AmmoColor(type))
        .SetRaycastTarget(false);
    sky::Text& count = SmallLabel(counter, "Count", "", kRight, {-8.0f, 0.0f}, {64.0f, 28.0f}, 19,
                                  sky::TextAnchor::MiddleRight);
    count.SetFontStyle(sky::FontStyle::Bold);
    group = counter;
    text = count;
    badge = markImage;
    (void)ui;
}

// A small read-out: an icon and a count.
GameObject& Counter(GameObject& parent, const std::string& name, const std::string& sprite, const float y,
                    sky::Ref<sky::Text>& text) {
    GameObject& box = At(parent, name, kBottomLeft, kBottomLeft, {0.0f, y}, {kSideBox, 40.0f});
    Background(box, kCardBack).SetRaycastTarget(false);
    Icon(box, "Icon", sprite, kLeft, {4.0f, 0.0f}, {32.0f, 32.0f});
    sky::Text& count =
        SmallLabel(box, "Count", "", kRight, {-8.0f, 0.0f}, {40.0f, 36.0f}, 20, sky::TextAnchor::MiddleRight);
    count.SetFontStyle(sky::FontStyle::Bold);
    text = count;
    return box;
}

void HealButton(GameObject& panel, uiplayer& ui) {
    const float x = -(kBarWidth * 0.5f + kGap + kSideBox * 0.5f);
    GameObject& heal = At(panel, "Heal", kAnchor, kBottomMiddle, {x, kMargin}, {kSideBox, kSideBox});

    GameObject& off = Stretch(heal, "NoHeal");
    Background(off, kDisabled).SetRaycastTarget(false);
    Icon(off, "Icon", std::string(ItemIcon::kHeal), kCenter, {0.0f, 6.0f}, {48.0f, 48.0f});
    Background(Stretch(off, "Dim"), {0.10f, 0.12f, 0.16f, 0.55f}).SetRaycastTarget(false);
    SmallLabel(off, "Caption", "HEAL", kBottom, {0.0f, 2.0f}, {80.0f, 20.0f}, 15,
               sky::TextAnchor::MiddleCenter)
        .SetColor(kHint);
    ui.nousecura = off;

    GameObject& on = Stretch(heal, "UseHeal");
    PanelButton(on, kHeal, ui, "usarcura");
    Icon(on, "Icon", std::string(ItemIcon::kHeal), kCenter, {0.0f, 6.0f}, {48.0f, 48.0f});
    SmallLabel(on, "Caption", "HEAL", kBottom, {0.0f, 2.0f}, {80.0f, 20.0f}, 15,
               sky::TextAnchor::MiddleCenter)
        .SetFontStyle(sky::FontStyle::Bold);
    GameObject& badge = Place(on, "Badge", kTopRight, {-3.0f, -3.0f}, {28.0f, 22.0f});
    Background(badge, {0.08f, 0.10f, 0.14f, 0.9f}).SetRaycastTarget(false);
    sky::Text& count = SmallLabel(badge, "Count", "0", kCenter, {0.0f, 0.0f}, {28.0f, 22.0f}, 16,
                                  sky::TextAnchor::MiddleCenter);
    count.SetFontStyle(sky::FontStyle::Bold);
    ui.curatx = count;
    ui.usecura = on;
    on.SetActive(false);

    // The helmet and vest worn, above the heal button.
    GameObject& gear =
        At(panel, "Gear", kAnchor, kBottomMiddle, {x, kMargin + kSideBox + 8.0f}, {kSideBox, 36.0f});
    GameObject& helmet = At(gear, "Helmet", kLeft, kLeft, {0.0f, 0.0f}, {38.0f, 36.0f});
    Background(helmet, kCardBack).SetRaycastTarget(false);
    Icon(helmet, "Icon", std::string(ItemIcon::kHelmet), kCenter, {0.0f, 0.0f}, {30.0f, 30.0f});
    GameObject& vest = At(gear, "Vest", kRight, kRight, {0.0f, 0.0f}, {38.0f, 36.0f});
    Background(vest, kCardBack).SetRaycastTarget(false);
    Icon(vest, "Icon", std::string(ItemIcon::kVest), kCenter, {0.0f, 0.0f}, {30.0f, 30.0f});
    ui.minicapacete = helmet;
    ui.minicolete = vest;
}

void ItemCounters(GameObject& panel, uiplayer& ui) {
    const float x = kBarWidth * 0.5f + kGap + kSideBox * 0.5f;
    GameObject& items = At(panel, "Items", kAnchor, kBottomMiddle, {x, kMargin}, {kSideBox, kSideBox});
    ui.energyc = Counter(items, "Healing", std::string(ItemIcon::kHeal), 44.0f, ui.energytx);
    ui.granadac = Counter(items, "Grenades", std::string(ItemIcon::kGrenade), 0.0f, ui.granadatx2);
}

}  // namespace inventory_panel
}  // namespace

sky::GameObject& MakeInventoryCanvas() {
    return widgets::MakeCanvas("InventoryCanvas", 5);
}

uiplayer& BuildInventoryPanel(sky::GameObject& canvas, sky::GameObject* jogador) {
    using namespace inventory_panel;
    GameObject& panel = Stretch(canvas, "InventoryPanel");
    uiplayer& ui = panel.AddComponent<uiplayer>();
    ui.jogador = jogador;
    ui.Ui_armas.clear();
    ui.drops.assign(1, std::string());
    for (int id = 0; id <= 29; ++id) {
        ui.Ui_armas.push_back(ItemIcon::WeaponSprite(id));
        if (id > 0) {
            ui.drops.push_back("arma" + std::to_string(id));
        }
    }

    GameObject& bar =
        At(panel, "WeaponBar", kAnchor, kBottomMiddle, {0.0f, kMargin}, {kBarWidth, kCardHeight});
    const SlotParts main1 = Slot(bar, ui, 1, 0.0f, kMainWidth, "PRIMARY 1", "chamarslot1", "lixeira1");
    const SlotParts main2 =
        Slot(bar, ui, 2, kMainWidth + kGap, kMainWidth, "PRIMARY 2", "chamarslot2", "lixeira2");
    const SlotParts pistol =
        Slot(bar, ui, 5, 2.0f * (kMainWidth + kGap), kSideWidth, "PISTOL", "chamarslot5", "lixeira5");
    const SlotParts melee = Slot(bar, ui, 6, 2.0f * (kMainWidth + kGap) + kSideWidth + kGap, kSideWidth,
                                 "MELEE", "chamarslot6", "lixeira6");
    ui.base1_armas = main1.group;
    ui.base2_armas = main2.group;
    ui.pistola = pistol.group;
    ui.melee = melee.group;
    ui.btnlixeira1 = main1.trash;
    ui.btnlixeira2 = main2.trash;
    ui.btnlixeira5 = pistol.trash;
    ui.btnlixeira6 = melee.trash;
    ui.alerta7 = main1.highlight;
    ui.alerta8 = main2.highlight;
    ui.alerta5 = pistol.highlight;
    ui.alerta6 = melee.highlight;
    ui.base_base1a = main1.icon;
    ui.base_base2a = main2.icon;
    ui.base_pistola = pistol.icon;
    ui.base_melee = melee.icon;
    ui.nomebase1 = main1.name;
    ui.nomebase2 = main2.name;
    ui.nomebase5 = pistol.name;
    ui.nomebase6 = melee.name;
    for (const SlotParts* parts : {&main1, &main2, &pistol, &melee}) {
        parts->group->SetActive(false);
        parts->trash->SetActive(false);
        parts->highlight->SetActive(false);
    }

    GameObject& strip =
        At(panel, "AmmoStrip", kAnchor, kBottomMiddle, {0.0f, kMargin + kCardHeight + 8.0f}, {532.0f, 30.0f});
    AmmoCounter(strip, ui, 1, ui.bala1c, ui.bala1tx, ui.bala1cor);
    AmmoCounter(strip, ui, 2, ui.bala2c, ui.bala2tx, ui.bala2cor);
    AmmoCounter(strip, ui, 3, ui.bala3c, ui.bala3tx, ui.bala3cor);
    AmmoCounter(strip, ui, 4, ui.bala4c, ui.bala4tx, ui.bala4cor);
    AmmoCounter(strip, ui, 5, ui.bala5c, ui.bala5tx, ui.bala5cor);

    // The weapon in hand, over the ammunition.
    GameObject& hand =
        At(panel, "InHand", kAnchor, kBottomMiddle, {0.0f, kMargin + kCardHeight + 46.0f}, {220.0f, 28.0f});
    Background(hand, kCardBack).SetRaycastTarget(false);
    sky::Text& inHand = SmallLabel(hand, "Name", "", kCenter, {0.0f, 0.0f}, {216.0f, 28.0f}, 19,
                                   sky::TextAnchor::MiddleCenter);
    inHand.SetFontStyle(sky::FontStyle::Bold);
    inHand.SetColor(kButton);
    ui.nomearma = inHand;

    HealButton(panel, ui);
    ItemCounters(panel, ui);
    return ui;
}

}  // namespace content
