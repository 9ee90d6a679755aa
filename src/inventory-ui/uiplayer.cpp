/*
 * Joins the inventory panel to the store in both directions. Button methods write keys, and the
 * next Update reads them back into the mirror fields and widgets, so a press reaches the screen
 * through the store. Throwing a weapon out takes two steps: Discard drops the object at once, and
 * a routine empties the slot 0.1 seconds later, with podedropar blocking further discards in
 * between. The backpack load is lowered through BackpackSpace, which remembers what the pickup
 * cost. Update stops early on a panel that is not the local player's, so its mirrors are not
 * refreshed from the store.
 */
#include "inventory-ui/uiplayer.h"

#include <algorithm>

#include "core/StoreKeys.h"
#include "inventory-ui/InventoryWeapons.h"
#include "inventory/BackpackSpace.h"
#include "platform/engine/App.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Store.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/relay/RelayView.h"

namespace {

using InventoryWeapons::ClassOf;
using InventoryWeapons::WeaponClass;

const sky::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

// Does nothing for an unset reference, so a panel may leave widgets out. The state is compared
// first because this runs every frame and should switch an object only on a real change.
void SetActive(const sky::Ref<sky::GameObject>& object, const bool on) {
    if (sky::GameObject* target = object.get(); target != nullptr && target->activeSelf() != on) {
        target->SetActive(on);
    }
}

void SetText(const sky::Ref<sky::Text>& text, std::string value) {
    if (sky::Text* target = text.get()) {
        target->SetText(std::move(value));
    }
}

void SetColor(const sky::Ref<sky::Text>& text, const sky::Color& color) {
    if (sky::Text* target = text.get()) {
        target->SetColor(color);
    }
}

void SetColor(const sky::Ref<sky::Image>& image, const sky::Color& color) {
    if (sky::Image* target = image.get()) {
        target->SetColor(color);
    }
}

// Compares before setting, as SetActive does, so an icon that already shows the sprite is left
// alone on the per-frame pass.
void SetSprite(const sky::Ref<sky::Image>& image, const std::string& sprite) {
    if (sky::Image* target = image.get(); target != nullptr && target->sprite() != sprite) {
        target->SetSprite(sprite);
    }
}

// Searches depth first: a child's whole subtree is tried before its next sibling, and the first
// match wins when names repeat. The root's own name is not tested, and the result is null when
// nothing matches.
sky::GameObject* FindDescendant(sky::Transform& root, const std::string_view name) {
    for (sky::Transform* child : root.children()) {
        if (child->gameObject().name() == name) {
            return &child->gameObject();
        }
        if (sky::GameObject* found = FindDescendant(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

uiplayer::uiplayer() {
    RegisterOperation("chamarslot1", &uiplayer::chamarslot1);
    RegisterOperation("chamarslot2", &uiplayer::chamarslot2);
    RegisterOperation("chamarslot3", &uiplayer::chamarslot3);
    RegisterOperation("chamarslot4", &uiplayer::chamarslot4);
    RegisterOperation("chamarslot5", &uiplayer::chamarslot5);
    RegisterOperation("chamarslot6", &uiplayer::chamarslot6);
    RegisterOperation("lixeira1", &uiplayer::lixeira1);
    RegisterOperation("lixeira2", &uiplayer::lixeira2);
    RegisterOperation("lixeira5", &uiplayer::lixeira5);
    RegisterOperation("lixeira6", &uiplayer::lixeira6);
    RegisterOperation("usarcura", &uiplayer::usarcura);
}

// Ownership is looked up on the character first, including its parents, and then on the panel's
// own relay view. With no view at all the answer is true, so the panel also works outside a
// networked match.
bool uiplayer::IsLocalPlayer() const {
    const sky::RelayView* view = nullptr;
    if (const sky::GameObject* player = jogador.get()) {
        view = player->GetComponentInParent<sky::RelayView>();
    }
    if (view == nullptr) {
        view = relayView();
    }
    return view == nullptr || view->isMine();
}

void uiplayer::Start() {
    // Without this check, the panel on another player's character would zero the local player's
    // load and healing items when it starts.
    if (IsLocalPlayer()) {
        StoreKeys::Write(StoreKeys::espacomochila, 0.0f);
        StoreKeys::Write(StoreKeys::cura, 0);
        StoreKeys::Write(StoreKeys::curando, 0);
    }
    // The menu's settings, voice and chat buttons have no place on the match panel.
    sky::Transform& root = transform();
    SettingBtn = FindDescendant(root, "Button4_sett");
    Voiceonbtn = FindDescendant(root, "Button4_sound (1)");
    Voicehearbtn = FindDescendant(root, "Button4_sound (2)");
    Chatbtn = FindDescendant(root, "ButtonChat");
    // A button that was not found leaves a null reference, which SetActive skips.
    for (const sky::Ref<sky::GameObject>* button : {&SettingBtn, &Voiceonbtn, &Voicehearbtn, &Chatbtn}) {
        SetActive(*button, false);
    }
    if (sky::CanvasScaler* scaler = gameObject().GetComponentInParent<sky::CanvasScaler>()) {
        scaler->SetMatchWidthOrHeight(1.0f);
    }
}

void uiplayer::Update() {
    // These two use the count from the previous refresh, since RefreshCounters runs further down.
    // A change in the stored count therefore reaches this pair one frame after it reaches the
    // counter text.
    SetActive(usecura, totalcura > 0);
    SetActive(nousecura, totalcura <= 0);
    ShowPairs();
    if (!IsLocalPlayer()) {
        return;
    }
    // The order matters. ShowAmmo uses the counts that RefreshCounters reads, and ShowChoice uses
    // base5, base6 and arma_use as ShowSlots has just read them.
    RefreshCounters();
    ShowAmmo();
    ShowSlots();
    ShowChoice();
}

void uiplayer::ShowPairs() {
    const std::array<std::pair<const sky::Ref<sky::GameObject>*, const sky::Ref<sky::GameObject>*>, 5> pairs{
        {{&arma_1, &arma_1a},
         {&arma_2, &arma_2a},
         {&arma_3, &arma_3a},
         {&arma_4, &arma_4a},
         {&arma_5, &arma_5a}}};
    for (const auto& [source, mirror] : pairs) {
        // A pair without its source leaves the mirror object in whatever state it had.
        if (const sky::GameObject* shown = source->get()) {
            SetActive(*mirror, shown->activeSelf());
        }
    }
}

void uiplayer::RefreshCounters() {
    totalcura = StoreKeys::Read(StoreKeys::cura);
    totalgranada = StoreKeys::Read(StoreKeys::granada);
    balas1 = sky::Store::GetInt(StoreKeys::AmmoKey(1));
    balas2 = sky::Store::GetInt(StoreKeys::AmmoKey(2));
    balas3 = sky::Store::GetInt(StoreKeys::AmmoKey(3));
    balas4 = sky::Store::GetInt(StoreKeys::AmmoKey(4));
    balas5 = sky::Store::GetInt(StoreKeys::AmmoKey(5));
    espacomochila = StoreKeys::Read(StoreKeys::espacomochila);
    mochila_use = StoreKeys::Read(StoreKeys::mochila_use);
    colete_use = StoreKeys::Read(StoreKeys::colete_use);
    hat_use = StoreKeys::Read(StoreKeys::hat_use);
    SetText(curatx, std::to_string(totalcura));
    SetText(granadatx, std::to_string(totalgranada));
}

void uiplayer::ShowAmmo() {
    // Holds references to the panel's own members, so a Counter is meant to live no longer than
    // this call.
    struct Counter {
        int rounds;
        const sky::Ref<sky::GameObject>& group;
        const sky::Ref<sky::Text>& text;
        const sky::Ref<sky::Image>& image;
    };
    const std::array<Counter, 5> counters{{{balas1, bala1c, bala1tx, bala1cor},
                                           {balas2, bala2c, bala2tx, bala2cor},
                                           {balas3, bala3c, bala3tx, bala3cor},
                                           {balas4, bala4c, bala4tx, bala4cor},
                                           {balas5, bala5c, bala5tx, bala5cor}}};
    for (const Counter& counter : counters) {
        const bool empty = counter.rounds <= 0;
        SetActive(counter.group, !empty);
        // An empty type keeps its last number in the text, since the group around it is switched
        // off. The colours are still set to red, which matters for an image placed outside the
        // group.
        if (!empty) {
            SetText(counter.text, std::to_string(counter.rounds));
        }
        const sky::Color color = empty ? kRed : sky::Color::White();
        SetColor(counter.image, color);
        SetColor(counter.text, color);
    }
    SetActive(energyc, totalcura > 0);
    if (totalcura > 0) {
        SetText(energytx, std::to_string(totalcura));
    }
    SetActive(granadac, totalgranada > 0);
    if (totalgranada > 0) {
        SetText(granadatx2, std::to_string(totalgranada));
    }
    SetActive(minicapacete, hat_use != 0);
    SetActive(minicolete, colete_use != 0);
}

void uiplayer::ShowSlots() {
    base1 = StoreKeys::Read(StoreKeys::base1);
    base2 = StoreKeys::Read(StoreKeys::base2);
    base3 = StoreKeys::Read(StoreKeys::base3);
    base4 = StoreKeys::Read(StoreKeys::base4);
    base5 = StoreKeys::Read(StoreKeys::base5);
    base6 = StoreKeys::Read(StoreKeys::base6);
    int* const slots[] = {&slot1, &slot2, &slot3, &slot4, &slot5, &slot6, &slot7, &slot8, &slot9};
    // Array positions 0 to 8 map to store slots 1 to 9, so slots[0] is filled from SlotKey(1).
    for (int i = 0; i < 9; ++i) {
        *slots[i] = sky::Store::GetInt(StoreKeys::SlotKey(i + 1));
    }
    SetActive(btnlixeira1, base1 != 0);
    SetActive(btnlixeira2, base2 != 0);
    SetActive(btnlixeira5, base5 != 0);
    SetActive(btnlixeira6, base6 != 0);
    // One weapon is drawn in three places, so the three icons of a slot must change together. An
    // empty slot has identifier 0 and gets the sprite of entry 0.
    for (const sky::Ref<sky::Image>* icon : {&base_melee, &base_melee2, &base_melee3}) {
        SetSprite(*icon, SpriteOf(base6));
    }
    for (const sky::Ref<sky::Image>* icon : {&base_pistola, &base_pistola1, &base_pistola2}) {
        SetSprite(*icon, SpriteOf(base5));
    }
    for (const sky::Ref<sky::Image>* icon : {&base_base1a, &base_base1b, &base_base1c}) {
        SetSprite(*icon, SpriteOf(base1));
    }
    for (const sky::Ref<sky::Image>* icon : {&base_base2a, &base_base2b, &base_base2c}) {
        SetSprite(*icon, SpriteOf(base2));
    }
    SetText(nomebase1, std::string(InventoryWeapons::WeaponName(base1)));
    SetText(nomebase2, std::string(InventoryWeapons::WeaponName(base2)));
    SetText(nomebase5, std::string(InventoryWeapons::WeaponName(base5)));
    SetText(nomebase6, std::string(InventoryWeapons::WeaponName(base6)));
    // ShowChoice starts from this value and replaces it only when the chosen code is 5 or 6.
    arma_use = StoreKeys::Read(StoreKeys::arma_use);
    SetActive(melee, slot1 == 1);
    SetActive(pistola, slot2 == 1);
    SetActive(base1_armas, base1 != 0);
    SetActive(base2_armas, base2 != 0);
}

void uiplayer::ShowChoice() {
    basechoose = StoreKeys::Read(StoreKeys::basechoose);
    // While code 5 or 6 stays chosen, the weapon in hand follows that slot on every frame. With
    // code 5 and base5 at 7, arma_use becomes 7; once the pistol is thrown out and base5 is 0, the
    // next pass writes 0 and the hand is empty.
    if (basechoose == 5) {
        arma_use = base5;
        StoreKeys::Write(StoreKeys::arma_use, arma_use);
    } else if (basechoose == 6) {
        arma_use = base6;
        StoreKeys::Write(StoreKeys::arma_use, arma_use);
    }
    // Code 4 lights nothing; every other code lights the frame of its own button.
    const std::array<const sky::Ref<sky::GameObject>*, 8> frames{&alerta1, &alerta2, &alerta3, &alerta4,
                                                                 &alerta5, &alerta6, &alerta7, &alerta8};
    for (int code = 1; code <= 8; ++code) {
        // Slot buttons 1 and 2 store codes 7 and 8, so the frames that can light are 3, 5, 6, 7
        // and 8. All the others are switched off in the same pass, which keeps at most one lit.
        const bool lit = code == basechoose && code != 4 && code >= 3;
        SetActive(*frames[static_cast<std::size_t>(code - 1)], lit);
    }
    const std::string_view inHand = InventoryWeapons::WeaponName(arma_use);
    SetText(nomearma, inHand.empty() ? std::string("Bare hands") : std::string(inHand));
}

// Returns a reference, so the fallback string is static and outlives the call. Identifiers outside
// the list use entry 0: with 30 sprites, identifier 40 and identifier -1 both give the empty
// slot's sprite.
const std::string& uiplayer::SpriteOf(const int weaponId) const {
    static const std::string none;
    if (Ui_armas.empty()) {
        return none;
    }
    const bool known = weaponId >= 0 && weaponId < static_cast<int>(Ui_armas.size());
    return Ui_armas[known ? static_cast<std::size_t>(weaponId) : 0];
}

// The first two buttons store 7 and 8 instead of their own numbers; the remaining four store the
// number in their name. ShowChoice relies on these codes when it picks the frame to light.
void uiplayer::chamarslot1() {
    StoreKeys::Write(StoreKeys::basechoose, 7);
}
void uiplayer::chamarslot2() {
    StoreKeys::Write(StoreKeys::basechoose, 8);
}
void uiplayer::chamarslot3() {
    StoreKeys::Write(StoreKeys::basechoose, 3);
}
void uiplayer::chamarslot4() {
    StoreKeys::Write(StoreKeys::basechoose, 4);
}
void uiplayer::chamarslot5() {
    StoreKeys::Write(StoreKeys::basechoose, 5);
}

void uiplayer::chamarslot6() {
    StoreKeys::Write(StoreKeys::basechoose, 6);
    // The hand is updated at once here, while the pistol button leaves that to the next
    // ShowChoice. Both end with the same value in arma_use.
    StoreKeys::Write(StoreKeys::arma_use, StoreKeys::Read(StoreKeys::base6));
}

void uiplayer::lixeira1() {
    Discard(Slot::Main1);
}
void uiplayer::lixeira2() {
    Discard(Slot::Main2);
}
void uiplayer::lixeira5() {
    Discard(Slot::Pistol);
}
void uiplayer::lixeira6() {
    Discard(Slot::Melee);
}

// Spends one item and raises the healing flag. The check uses the mirror, and the mirror is
// lowered along with the store, so two presses within one frame with one item left spend it just
// once.
void uiplayer::usarcura() {
    if (totalcura <= 0) {
        return;
    }
    StoreKeys::Write(StoreKeys::curando, 1);
    --totalcura;
    StoreKeys::Write(StoreKeys::cura, totalcura);
}

// Melee leaves the switch and takes the return at the end, so the function returns a key on every
// path. A new Slot value needs its own case, or it would be treated as the melee slot.
StoreKeys::IntKey uiplayer::KeyOf(const Slot slot) {
    switch (slot) {
        case Slot::Main1:
            return StoreKeys::base1;
        case Slot::Main2:
            return StoreKeys::base2;
        case Slot::Pistol:
            return StoreKeys::base5;
        case Slot::Melee:
            break;
    }
    return StoreKeys::base6;
}

int uiplayer::HeldIn(const Slot slot) const {
    return StoreKeys::Read(KeyOf(slot));
}

// Throws out the weapon in a slot. The object appears immediately and the slot is emptied by
// zerarbase shortly after. The lock in podedropar covers all four slots: while it is 1, a press on
// any discard button is ignored, so one weapon cannot be dropped twice before its slot is cleared.
void uiplayer::Discard(const Slot slot) {
    if (podedropar == 1) {
        return;
    }
    const int weapon = HeldIn(slot);
    // An empty slot or an identifier of no weapon class ends here, before any sound, lock or
    // dropped object.
    if (ClassOf(weapon) == WeaponClass::None) {
        return;
    }
    localx = static_cast<float>(sky::Random::Range(1, 3));
    localz = static_cast<float>(sky::Random::Range(1, 3));
    if (sky::AudioSource* sound = dropando.get()) {
        sound->Play();
    }
    // The weapon is passed along so that the routine clears the one that was dropped. The routine
    // waits before it sets podedropar to 0, so it cannot undo the 1 written at the end of this
    // method.
    StartRoutine(zerarbase(slot, weapon));
    const sky::GameObject* player = jogador.get();
    // Falls back to the panel's own position when no character is linked.
    const sky::Vector3 anchor = player != nullptr ? player->transform().position() : transform().position();
    const auto index = static_cast<std::size_t>(weapon);
    // A missing template costs only the object in the world: a warning is logged, and the routine
    // already started still empties the slot.
    if (index < drops.size() && app().templates().Has(drops[index])) {
        // The object is made 5 units above the anchor and shifted sideways by the two random
        // offsets.
        sky::Templates::Instantiate(drops[index], anchor + sky::Vector3(localx, 5.0f, localz));
    } else {
        sky::Debug::LogWarning("uiplayer: no discard template for weapon " + std::to_string(weapon));
    }
    podedropar = 1;
}

// Takes its arguments by value because it resumes after Discard has returned, when references to
// that method's locals would be dead.
sky::Routine uiplayer::zerarbase(const Slot slot, const int weapon) {
    co_await sky::Seconds(0.1f);
    if (IsLocalPlayer()) {
        ClearSlot(slot, weapon);
    }
    // The lock is released even on a panel that is not the local player's; otherwise that panel
    // would stay locked after one discard.
    podedropar = 0;
}

// Empties one slot in the store: load, flags, slot key, then the hand. The other main slot is read
// first because it decides which flags and whether the hand may be cleared.
void uiplayer::ClearSlot(const Slot slot, const int weapon) {
    const StoreKeys::IntKey key = KeyOf(slot);
    // The weapon gives back exactly the space its pickup took.
    const float load = StoreKeys::Read(StoreKeys::espacomochila) - BackpackSpace::Release(key.name, weapon);
    // The load never goes below zero: with 10 stored and 15 given back, the result is 0 and not
    // -5.
    espacomochila = std::max(load, 0.0f);
    StoreKeys::Write(StoreKeys::espacomochila, espacomochila);
    // Pistol and melee slots have no partner, so 0 stands for no other weapon.
    const int twin = slot == Slot::Main1   ? StoreKeys::Read(StoreKeys::base2)
                     : slot == Slot::Main2 ? StoreKeys::Read(StoreKeys::base1)
                                           : 0;
    ClearClassFlags(weapon, twin);
    StoreKeys::Write(key, 0);
    // Throwing out a weapon that is not in hand leaves the hand as it is, and so does throwing out one of
    // two alike.
    if (StoreKeys::Read(StoreKeys::arma_use) == weapon && twin != weapon) {
        StoreKeys::Write(StoreKeys::arma_use, 0);
    }
}

// Clears the flags of the whole class, not just of the weapon thrown out, and spares the weapon in
// the other main slot. When both main slots hold the same weapon, its flag therefore stays set.
void uiplayer::ClearClassFlags(const int weaponId, const int otherMainWeapon) {
    const WeaponClass weaponClass = ClassOf(weaponId);
    // The other main slot may still hold a weapon of the same class: its flags stay.
    for (int id = InventoryWeapons::FirstOf(weaponClass); id <= InventoryWeapons::LastOf(weaponClass); ++id) {
        if (id != otherMainWeapon) {
            sky::Store::SetInt(StoreKeys::WeaponKey(id), 0);
        }
    }
    // The class flag means that some weapon of the class is carried, so it may drop only when the
    // other main slot holds a different class or nothing.
    if (ClassOf(otherMainWeapon) != weaponClass) {
        sky::Store::SetInt(InventoryWeapons::ClassFlagKey(weaponClass), 0);
    }
}
