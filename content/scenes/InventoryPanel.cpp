/*
 * Builds a character's inventory panel in code and wires it to the uiplayer component.
 * BuildInventoryPanel lays out the weapon bar, ammunition strip, gear, heal button and item
 * counters, and stores references to their objects, texts and images in uiplayer's fields. A press
 * goes from a button to a uiplayer operation given by name, and BindWeaponSwitch can append a call
 * to the character's weapon switch. AddBackpackAmmo links the character's guns to the backpack's
 * rounds and to a label on the panel. These last two find panel parts by object name, so they need
 * a finished panel, the order BuildCharacterInventory keeps.
 */
#include "content/scenes/InventoryPanel.h"

#include <array>
#include <string>

#include "charkit/Gun.h"
#include "charkit/WeaponHolder.h"
#include "content/scenes/MenuWidgets.h"
#include "inventory-ui/ItemIcon.h"
#include "inventory-ui/municaomochila.h"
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

// The panel stands left of the middle, in the band the touch controls leave free: below the movement
// stick on the left, below the look stick and left of the jump button on the right.
constexpr Vector2 kAnchor{0.42f, 0.0f};
// Used as the pivot of the pieces hung from kAnchor, so their x offsets run from their own middle
// and y from their bottom edge.
constexpr Vector2 kBottomMiddle{0.5f, 0.0f};
constexpr float kMargin = 12.0f;
constexpr float kCardHeight = 88.0f;
constexpr float kMainWidth = 164.0f;
constexpr float kSideWidth = 146.0f;
constexpr float kGap = 10.0f;
// Two main cards, two side cards and the three gaps between them: 328 + 292 + 30 = 650. The heal
// button and the item column take their x from this width, so they move when a card is resized.
constexpr float kBarWidth = 2.0f * kMainWidth + 2.0f * kSideWidth + 3.0f * kGap;
constexpr float kTrashSize = 40.0f;
constexpr float kSideBox = 84.0f;
constexpr float kAmmoWidth = 96.0f;
constexpr float kAmmoHeight = 28.0f;
constexpr float kAmmoGap = 8.0f;
// Five counters and four gaps: 480 + 32 = 512. A sixth ammunition type needs both factors raised,
// or its counter falls outside the strip.
constexpr float kStripWidth = 5.0f * kAmmoWidth + 4.0f * kAmmoGap;
constexpr float kCounterHeight = 28.0f;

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
    // The pivot is set after Place, so the one given here wins and the offset is measured to that
    // point of the object. Place has to return an object that already has a RectTransform, as the
    // result is used unchecked.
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
    // Icons lie over buttons, so they must not take the press meant for the face beneath them.
    image.SetRaycastTarget(false);
    object.AddComponent<ItemIcon>();
    return image;
}

// Returns the label itself, so a caller can chain a colour or font style onto the call or keep the
// reference for uiplayer.
sky::Text& SmallLabel(GameObject& parent, const std::string& name, const std::string& text,
                      const Vector2 anchor, const Vector2 offset, const Vector2 size, const int fontSize,
                      const sky::TextAnchor align) {
    sky::Text& label = Label(parent, name, text, anchor, offset, size, fontSize);
    label.SetAlignment(align);
    return label;
}

// The face keeps its raycast target, unlike the plain backgrounds of this panel, because it is
// what receives the press. `operation` is passed as a string, so a misspelt name is not caught by
// the compiler; it must match an operation of uiplayer.
sky::Button& PanelButton(GameObject& object, const Color& color, uiplayer& ui, const char* operation) {
    sky::Image& face = Background(object, color);
    sky::Button& button = object.AddComponent<sky::Button>();
    button.SetTargetGraphic(&face);
    button.onClick().AddPersistentCall(ui, operation);
    return button;
}

// What Slot hands back for one weapon slot. The parts are collected here first because uiplayer
// keeps them in separately named fields, which BuildInventoryPanel fills slot by slot.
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
    // The number goes into the object names: 5 gives "Slot5", "Slot5Button" and "Discard5".
    // BindWeaponSwitch and the panel scene search for the button names, so the numbers 1, 2, 5 and
    // 6 have to stay as they are.
    const std::string id = std::to_string(number);
    GameObject& slot = At(bar, "Slot" + id, kBottomLeft, kBottomLeft, {x, 0.0f}, {width, kCardHeight});
    SlotParts parts;
    // The negative margin makes the highlight reach 4 units past the card, so it shows as a rim
    // around the back.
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

    // The weapon's look has a parent of its own, so one SetActive switches button, icon and name
    // together and uncovers the "EMPTY" label.
    GameObject& group = Stretch(slot, "Weapon");
    parts.group = group;
    // Leaves a column for the discard button: a main card gives 164 - 40 - 6 = 118, a side card
    // 146 - 46 = 100.
    const float faceWidth = width - kTrashSize - 6.0f;
    GameObject& face =
        At(group, "Slot" + id + "Button", kLeft, kLeft, {0.0f, 0.0f}, {faceWidth, kCardHeight});
    PanelButton(face, kCardFace, ui, choose);
    SmallLabel(face, "Caption", caption, kTopLeft, {8.0f, -4.0f}, {faceWidth - 12.0f, 20.0f}, 14,
               sky::TextAnchor::MiddleLeft)
        .SetColor(kHint);
    // Twice as wide as high, with 8 units free on each side: a main card gets 102 by 51, a side
    // card 84 by 42. The cap of 112 takes effect once a card is wider than 174.
    const float iconWidth = std::min(faceWidth - 16.0f, 112.0f);
    parts.icon =
        Icon(face, "Icon", ItemIcon::WeaponSprite(0), kCenter, {0.0f, 2.0f}, {iconWidth, iconWidth * 0.5f});
    sky::Text& name = SmallLabel(face, "Name", "", kBottom, {0.0f, 3.0f}, {faceWidth - 4.0f, 22.0f}, 15,
                                 sky::TextAnchor::MiddleCenter);
    name.SetFontStyle(sky::FontStyle::Bold);
    parts.name = name;

    // A child of the slot and not of the "Weapon" group, so hiding the group leaves it on. It has
    // to be switched separately, which is why SlotParts carries it.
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
    // Types count from 1, so type 1 stands at x = 0 and type 5 at 4 * 104 = 416, ending at 512,
    // the strip's right edge.
    GameObject& counter =
        At(strip, "Ammo" + std::to_string(type), kBottomLeft, kBottomLeft,
           {static_cast<float>(type - 1) * (kAmmoWidth + kAmmoGap), 0.0f}, {kAmmoWidth, kAmmoHeight});
    Background(counter, kCardBack).SetRaycastTarget(false);
    GameObject& mark = Place(counter, "Badge", kLeft, {2.0f, 0.0f}, {24.0f, 24.0f});
    sky::Image& markImage = Background(mark, sky::Color::White());
    markImage.SetRaycastTarget(false);
    Icon(mark, "Icon", ItemIcon::AmmoSprite(type), kCenter, {0.0f, 0.0f}, {22.0f, 22.0f});
    Background(Place(counter, "Stripe", kBottomLeft, {0.0f, 0.0f}, {kAmmoWidth, 3.0f}),
               ItemIcon::AmmoColor(type))
        .SetRaycastTarget(false);
    sky::Text& count = SmallLabel(counter, "Count", "", kRight, {-6.0f, 0.0f}, {62.0f, kAmmoHeight}, 18,
                                  sky::TextAnchor::MiddleRight);
    count.SetFontStyle(sky::FontStyle::Bold);
    // The three references are uiplayer's own fields for this type, so assigning them here does
    // the wiring. The badge handed over is the white square behind the icon, not the icon.
    group = counter;
    text = count;
    badge = markImage;
    (void)ui;
}

// A small read-out: an icon and a count.
GameObject& Counter(GameObject& parent, const std::string& name, const std::string& sprite, const float y,
                    sky::Ref<sky::Text>& text) {
    // The box is returned and the text goes out through `text`, so one call fills both of
    // uiplayer's fields for an item.
    GameObject& box = At(parent, name, kBottomLeft, kBottomLeft, {0.0f, y}, {kSideBox, kCounterHeight});
    Background(box, kCardBack).SetRaycastTarget(false);
    Icon(box, "Icon", sprite, kLeft, {4.0f, 0.0f}, {24.0f, 24.0f});
    sky::Text& count = SmallLabel(box, "Count", "", kRight, {-8.0f, 0.0f}, {44.0f, kCounterHeight}, 18,
                                  sky::TextAnchor::MiddleRight);
    count.SetFontStyle(sky::FontStyle::Bold);
    text = count;
    return box;
}

// Two faces share one place: "NoHeal", grey and without a button, and "UseHeal", green and
// pressable. uiplayer gets both, and the number of heals sits on the pressable one, so it is
// hidden together with it.
void HealButton(GameObject& panel, uiplayer& ui) {
    // Half the bar, a gap and half the button: -(325 + 10 + 42) = -377. The button's right edge is
    // then at -335, 10 units left of the bar.
    const float x = -(kBarWidth * 0.5f + kGap + kSideBox * 0.5f);
    GameObject& heal = At(panel, "Heal", kAnchor, kBottomMiddle, {x, kMargin}, {kSideBox, kSideBox});

    GameObject& off = Stretch(heal, "NoHeal");
    Background(off, kDisabled).SetRaycastTarget(false);
    Icon(off, "Icon", std::string(ItemIcon::kHeal), kCenter, {0.0f, 6.0f}, {48.0f, 48.0f});
    // Added after the icon and before the caption, so it darkens the icon but leaves the caption
    // readable.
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
    // The panel starts with the grey face showing, so there is nothing to press until "UseHeal" is
    // switched on.
    on.SetActive(false);
}

// The healing items and grenades carried, in a low column left of the heal button (under the movement
// stick's reach on a touch screen; the right of the bar is the backpack load's).
void ItemCounters(GameObject& panel, uiplayer& ui) {
    // One gap and one box further left than the heal button: -(325 + 20 + 126) = -471, so the
    // column spans -513 to -429. On a 1280 wide canvas kAnchor lies at 537.6, which leaves about
    // 25 units to the screen's left edge.
    const float x = -(kBarWidth * 0.5f + 2.0f * kGap + kSideBox * 1.5f);
    GameObject& items =
        At(panel, "Items", kAnchor, kBottomMiddle, {x, kMargin}, {kSideBox, 2.0f * kCounterHeight + 4.0f});
    // Healing stands above grenades: 28 + 4 = 32 up, with the grenades at 0, filling the column's
    // height of 60.
    ui.energyc = Counter(items, "Healing", std::string(ItemIcon::kHeal), kCounterHeight + 4.0f, ui.energytx);
    ui.granadac = Counter(items, "Grenades", std::string(ItemIcon::kGrenade), 0.0f, ui.granadatx2);
}

// The weapon in hand over the ammunition, between the helmet and the vest worn.
void InHand(GameObject& panel, uiplayer& ui) {
    constexpr float kWidth = 220.0f;
    constexpr float kHeight = 28.0f;
    // Stacked on the rows below it: margin 12, cards 88, gap 4, strip 28 and gap 6 give 138. A
    // taller card or strip lifts this row with it.
    const float y = kMargin + kCardHeight + 4.0f + kAmmoHeight + 6.0f;
    GameObject& hand = At(panel, "InHand", kAnchor, kBottomMiddle, {0.0f, y}, {kWidth, kHeight});
    Background(hand, kCardBack).SetRaycastTarget(false);
    sky::Text& name = SmallLabel(hand, "Name", "", kCenter, {0.0f, 0.0f}, {kWidth - 4.0f, kHeight}, 19,
                                 sky::TextAnchor::MiddleCenter);
    name.SetFontStyle(sky::FontStyle::Bold);
    name.SetColor(kButton);
    ui.nomearma = name;
    // No uiplayer field holds this label. AddBackpackAmmo finds it by the path "InHand/Rounds", so
    // renaming either object leaves the guns without a text to write to.
    SmallLabel(hand, "Rounds", "", kRight, {-8.0f, 0.0f}, {70.0f, kHeight}, 15, sky::TextAnchor::MiddleRight)
        .SetColor(kHint);

    // Centred on the same spot as the name box but 72 wider, 292 against 220. The helmet and vest
    // boxes are 32 wide at its two ends, which leaves 4 units between each and the name.
    GameObject& gear = At(panel, "Gear", kAnchor, kBottomMiddle, {0.0f, y}, {kWidth + 2.0f * 36.0f, kHeight});
    GameObject& helmet = At(gear, "Helmet", kLeft, kLeft, {0.0f, 0.0f}, {kHeight + 4.0f, kHeight});
    Background(helmet, kCardBack).SetRaycastTarget(false);
    Icon(helmet, "Icon", std::string(ItemIcon::kHelmet), kCenter, {0.0f, 0.0f}, {24.0f, 24.0f});
    GameObject& vest = At(gear, "Vest", kRight, kRight, {0.0f, 0.0f}, {kHeight + 4.0f, kHeight});
    Background(vest, kCardBack).SetRaycastTarget(false);
    Icon(vest, "Icon", std::string(ItemIcon::kVest), kCenter, {0.0f, 0.0f}, {24.0f, 24.0f});
    ui.minicapacete = helmet;
    ui.minicolete = vest;
}

}  // namespace inventory_panel
}  // namespace

void BindWeaponSwitch(uiplayer& panel, sky::Behaviour& weaponSwitch) {
    // Pairs a button's object name with the operation it calls. Discard and heal buttons match no
    // entry and keep just the panel's own call.
    const std::array<std::pair<const char*, const char*>, 4> bindings{{{"Slot1Button", "chamarbase1"},
                                                                       {"Slot2Button", "chamarbase2"},
                                                                       {"Slot5Button", "chamarPistola"},
                                                                       {"Slot6Button", "chamarMelee"}}};
    // `true` takes in inactive objects. The slot buttons sit in groups that BuildInventoryPanel
    // has switched off, so without it none of them would be found here.
    for (sky::Button* button : panel.gameObject().GetComponentsInChildren<sky::Button>(true)) {
        for (const auto& [name, operation] : bindings) {
            if (button->gameObject().name() == name) {
                // Appended behind the call PanelButton added. Binding the same panel twice would
                // add the call twice, so bind it once.
                button->onClick().AddPersistentCall(weaponSwitch, operation);
            }
        }
    }
}

// Run it once for a character, after its weapons are in the holder: guns added later get no
// backpack component, and a second run would add another one to each gun. A character without a
// holder is left unchanged.
void AddBackpackAmmo(sky::GameObject& character, uiplayer& panel) {
    sky::WeaponHolder* holder = character.GetComponent<sky::WeaponHolder>();
    if (holder == nullptr) {
        return;
    }
    // The ammunition type of each class, melee first (none).
    constexpr std::array<int, sky::WeaponHolder::kClassCount> kTypes{0, 1, 3, 4, 2, 5};
    // May be null when the panel has no such label. The guns then still get their ammunition type,
    // just no text.
    sky::Transform* rounds = panel.transform().Find("InHand/Rounds");
    // Bounded by both the table and the holder, as a holder may carry fewer weapons than there are
    // classes. Class 2, for example, gets type 3, the snipers' rounds, and class 4 gets type 2,
    // the rifles'.
    for (int c = 0; c < sky::WeaponHolder::kClassCount && c < holder->count(); ++c) {
        sky::GameObject* weapon = holder->Weapons[static_cast<std::size_t>(c)].get();
        if (weapon == nullptr || kTypes[static_cast<std::size_t>(c)] == 0) {
            continue;
        }
        // Takes in inactive guns too, so weapons that are not in hand at this moment are also set
        // up. They share one label on the panel.
        for (sky::Gun* gun : weapon->GetComponentsInChildren<sky::Gun>(true)) {
            municaomochila& ammo = gun->gameObject().AddComponent<municaomochila>();
            ammo.tipomunicao = kTypes[static_cast<std::size_t>(c)];
            if (rounds != nullptr) {
                ammo.totalbala1 = rounds->gameObject().GetComponent<sky::Text>();
            }
        }
    }
}

uiplayer& BuildCharacterInventory(sky::GameObject& canvas, sky::GameObject& character,
                                  sky::Behaviour* weaponSwitch) {
    // Comes first because the two steps below look up buttons and a label by name inside the
    // finished panel.
    uiplayer& panel = BuildInventoryPanel(canvas, &character);
    if (weaponSwitch != nullptr) {
        BindWeaponSwitch(panel, *weaponSwitch);
    }
    AddBackpackAmmo(character, panel);
    return panel;
}

sky::GameObject& MakeInventoryCanvas() {
    return widgets::MakeCanvas("InventoryCanvas", 5);
}

uiplayer& BuildInventoryPanel(sky::GameObject& canvas, sky::GameObject* jogador) {
    using namespace inventory_panel;
    GameObject& panel = Stretch(canvas, "InventoryPanel");
    uiplayer& ui = panel.AddComponent<uiplayer>();
    ui.jogador = jogador;
    // Both lists are indexed by weapon id, so they are emptied first and get an entry for id 0.
    // They end with 30 entries each: drops[14] is "arma14" and Ui_armas[14] is the sprite of
    // weapon 14. An entry added or skipped in one of them would shift the ids after it.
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
    // The x offsets add up card by card: 0, 174, 348 and 504. The last card ends at 504 + 146 =
    // 650, the bar's full width.
    const SlotParts main1 = Slot(bar, ui, 1, 0.0f, kMainWidth, "PRIMARY 1", "chamarslot1", "lixeira1");
    const SlotParts main2 =
        Slot(bar, ui, 2, kMainWidth + kGap, kMainWidth, "PRIMARY 2", "chamarslot2", "lixeira2");
    const SlotParts pistol =
        Slot(bar, ui, 5, 2.0f * (kMainWidth + kGap), kSideWidth, "PISTOL", "chamarslot5", "lixeira5");
    const SlotParts melee = Slot(bar, ui, 6, 2.0f * (kMainWidth + kGap) + kSideWidth + kGap, kSideWidth,
                                 "MELEE", "chamarslot6", "lixeira6");
    // From here each slot's parts go to uiplayer's matching fields. The numbers in the field names
    // do not always follow the slot: the highlights of slots 1 and 2 are alerta7 and alerta8.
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
    // The slots start out empty, with just the back and the "EMPTY" label showing. Code that
    // searches for their buttons must therefore include inactive objects.
    for (const SlotParts* parts : {&main1, &main2, &pistol, &melee}) {
        parts->group->SetActive(false);
        parts->trash->SetActive(false);
        parts->highlight->SetActive(false);
    }

    GameObject& strip = At(panel, "AmmoStrip", kAnchor, kBottomMiddle, {0.0f, kMargin + kCardHeight + 4.0f},
                           {kStripWidth, kAmmoHeight});
    // The type and the three fields must carry the same number, or a counter would show another
    // type's rounds under this icon and colour.
    AmmoCounter(strip, ui, 1, ui.bala1c, ui.bala1tx, ui.bala1cor);
    AmmoCounter(strip, ui, 2, ui.bala2c, ui.bala2tx, ui.bala2cor);
    AmmoCounter(strip, ui, 3, ui.bala3c, ui.bala3tx, ui.bala3cor);
    AmmoCounter(strip, ui, 4, ui.bala4c, ui.bala4tx, ui.bala4cor);
    AmmoCounter(strip, ui, 5, ui.bala5c, ui.bala5tx, ui.bala5cor);

    InHand(panel, ui);
    HealButton(panel, ui);
    ItemCounters(panel, ui);
    return ui;
}

}  // namespace content
