/*
 * Turns weapon keys and on-screen buttons into kit weapon switches that respect the inventory in
 * the store. Start turns off the kit's own weapon keys and hooks BeforeKitSteps in front of the
 * kit's input steps, where the keys and zoom are handled. The buttons arrive as operations
 * registered by name in the constructor. Both routes meet in Switch, and those that pick a
 * specific weapon also write arma_use, which the model classes read. The slot and base fields are
 * copies of the store, so ReadInventory has to run before code that decides from them.
 */
#include "inventory/character/InventoryWeaponInput.h"

#include <array>

#include "charkit/ThirdPersonInput.h"
#include "core/StoreKeys.h"
#include "inventory/character/CharacterCombat.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/KeyCode.h"
#include "platform/engine/Store.h"
#include "platform/relay/RelayView.h"

namespace {

// Key 1 is bare hands; keys 2 to 9 and 0 are the kit's weapons 1 to 9.
constexpr std::array<sky::KeyCode, 10> kWeaponKeys = {
    sky::KeyCode::Alpha1, sky::KeyCode::Alpha2, sky::KeyCode::Alpha3, sky::KeyCode::Alpha4,
    sky::KeyCode::Alpha5, sky::KeyCode::Alpha6, sky::KeyCode::Alpha7, sky::KeyCode::Alpha8,
    sky::KeyCode::Alpha9, sky::KeyCode::Alpha0,
};

}  // namespace

// The strings are the names by which the operations are called, so renaming a method must leave
// its string alone unless the callers change too.
InventoryWeaponInput::InventoryWeaponInput() {
    RegisterOperation("chamarNada", &InventoryWeaponInput::chamarNada);
    RegisterOperation("chamarMelee", &InventoryWeaponInput::chamarMelee);
    RegisterOperation("chamarPistola", &InventoryWeaponInput::chamarPistola);
    RegisterOperation("chamarbase1", &InventoryWeaponInput::chamarbase1);
    RegisterOperation("chamarbase2", &InventoryWeaponInput::chamarbase2);
    RegisterOperation("chamarGranadas", &InventoryWeaponInput::chamarGranadas);
    RegisterOperation("lancargranada", &InventoryWeaponInput::lancargranada);
}

int InventoryWeaponInput::KitWeaponFor(const int weaponId) {
    if (weaponId == 10 || weaponId == 11) {
        return 3;
    }
    if (weaponId == 12) {
        return 4;
    }
    if (weaponId >= 13 && weaponId <= 21) {
        return 5;
    }
    if (weaponId >= 22 && weaponId <= 29) {
        return 6;
    }
    return 0;
}

// The bot test comes first because a bot's view can belong to this client as well, and a bot must
// not read or write the player's store.
bool InventoryWeaponInput::isLocalPlayer() const {
    const CharacterCombat* combat = gameObject().GetComponent<CharacterCombat>();
    if (combat != nullptr && combat->tipobot == 1) {
        return false;
    }
    const sky::RelayView* view = relayView();
    return view == nullptr || view->isMine();
}

int InventoryWeaponInput::Slot(const int n) const {
    const std::array<int, 9> slots = {slot1, slot2, slot3, slot4, slot5, slot6, slot7, slot8, slot9};
    return n >= 1 && n <= 9 ? slots[static_cast<std::size_t>(n - 1)] : 0;
}

// A controller set in the scene is kept; otherwise it is looked up on the same object. Without one
// there is no subscription, and the key handling never runs.
void InventoryWeaponInput::Start() {
    if (!controle) {
        controle = gameObject().GetComponent<sky::ThirdPersonInput>();
    }
    sky::ThirdPersonInput* input = controle.get();
    if (input == nullptr) {
        return;
    }
    // These keys replace the kit's own, which know nothing of the inventory.
    input->WeaponKeys = false;
    // The callback holds a checked reference instead of a bare this, so a call that comes after
    // this component is gone does nothing.
    sky::Ref<InventoryWeaponInput> self(this);
    m_steps = input->BeforeSteps.Subscribe([self] {
        if (self) {
            self->BeforeKitSteps();
        }
    });
}

// Replacing the handle with an empty one drops the subscription to the kit's steps.
void InventoryWeaponInput::OnDestroy() {
    m_steps = {};
}

void InventoryWeaponInput::Update() {
    camera_use = StoreKeys::Read(StoreKeys::camera_use);
    if (!isLocalPlayer()) {
        // A copy's kit input only follows its owner's stream; it reads nothing here.
        return;
    }
    // The local player's kit input is switched back on each frame if something has disabled it.
    if (controle && !controle->enabled()) {
        controle->SetEnabled(true);
    }
    ReadInventory();
}

void InventoryWeaponInput::LateUpdate() {
    if (controle && isLocalPlayer()) {
        local = controle->local();
    }
}

void InventoryWeaponInput::ReadInventory() {
    int* const slots[] = {&slot1, &slot2, &slot3, &slot4, &slot5, &slot6, &slot7, &slot8, &slot9};
    for (int n = 1; n <= 9; ++n) {
        *slots[n - 1] = sky::Store::GetInt(StoreKeys::SlotKey(n), 0);
    }
    base1 = StoreKeys::Read(StoreKeys::base1);
    base2 = StoreKeys::Read(StoreKeys::base2);
    base3 = StoreKeys::Read(StoreKeys::base3);
    base4 = StoreKeys::Read(StoreKeys::base4);
    base5 = StoreKeys::Read(StoreKeys::base5);
    base6 = StoreKeys::Read(StoreKeys::base6);
}

// Input driven by something other than the player is ignored, so it cannot change the store's zoom
// flag or weapon.
void InventoryWeaponInput::BeforeKitSteps() {
    sky::ThirdPersonInput* input = controle.get();
    if (input == nullptr || !isLocalPlayer() || input->Source != sky::ThirdPersonInput::InputSource::Player) {
        return;
    }
    // Keys are judged on the inventory as it is at this moment, not as the last Update left it.
    ReadInventory();
    if (input->Pressed("Zoom")) {
        StoreKeys::Write(StoreKeys::camera_use, 1);
    }
    if (input->Released("Zoom")) {
        StoreKeys::Write(StoreKeys::camera_use, 0);
    }
    // This comes after the zoom press, so holding reload ends with camera_use at 0 even in a frame
    // where zoom was pressed.
    if (input->Held("Reload")) {
        StoreKeys::Write(StoreKeys::camera_use, 0);
    }
    if (sky::Input::GetKeyDown(kWeaponKeys[0])) {
        Switch(0);
    }
    // The array index is also the slot and the kit weapon. Key 4 has index 3: it needs slot3 at 1,
    // then stores the sniper's identifier and switches to kit weapon 3.
    for (int k = 1; k < static_cast<int>(kWeaponKeys.size()); ++k) {
        if (sky::Input::GetKeyDown(kWeaponKeys[static_cast<std::size_t>(k)]) && Slot(k) == 1) {
            StoreWeaponInHand(k);
            Switch(k);
        }
    }
}

void InventoryWeaponInput::Switch(const int kitWeapon) {
    if (sky::ThirdPersonInput* input = controle.get()) {
        input->inputWeapon(kitWeapon);
    }
}

// Finds the identifier behind a kit weapon: base6 for melee, base5 for the pistol, otherwise the
// first main slot of that class. With base1 at 15 and base2 at 12, kit weapon 4 skips base1 (class
// 5) and stores 12. Do not pass 0, since an empty main slot also maps to 0 and would match.
void InventoryWeaponInput::StoreWeaponInHand(const int kitWeapon) {
    int id = 0;
    if (kitWeapon == kMelee) {
        id = base6;
    } else if (kitWeapon == kPistol) {
        id = base5;
    } else if (KitWeaponFor(base1) == kitWeapon) {
        id = base1;
    } else if (KitWeaponFor(base2) == kitWeapon) {
        id = base2;
    } else {
        // Kit weapons 7 to 9 have no identifier in these slots, so arma_use stays as it was.
        return;
    }
    StoreKeys::Write(StoreKeys::arma_use, id);
}

void InventoryWeaponInput::chamarNada() {
    if (!isLocalPlayer()) {
        return;
    }
    Switch(0);
}

void InventoryWeaponInput::chamarMelee() {
    if (!isLocalPlayer()) {
        return;
    }
    ReadInventory();
    StoreWeaponInHand(kMelee);
    Switch(kMelee);
}

void InventoryWeaponInput::chamarPistola() {
    if (!isLocalPlayer()) {
        return;
    }
    ReadInventory();
    StoreWeaponInHand(kPistol);
    Switch(kPistol);
}

// choiceFirst only sets the order of the two store writes; both values end up the same either way.
void InventoryWeaponInput::ChooseMain(const int weaponId, const int basechoose, const bool choiceFirst) {
    if (!isLocalPlayer()) {
        return;
    }
    if (choiceFirst) {
        StoreKeys::Write(StoreKeys::basechoose, basechoose);
        StoreKeys::Write(StoreKeys::arma_use, weaponId);
    } else {
        StoreKeys::Write(StoreKeys::arma_use, weaponId);
        StoreKeys::Write(StoreKeys::basechoose, basechoose);
    }
    // An empty slot gives weapon 0, which is still written to the store but switches nothing in
    // the kit.
    if (const int kitWeapon = KitWeaponFor(weaponId); kitWeapon != 0) {
        Switch(kitWeapon);
    }
}

void InventoryWeaponInput::chamarbase1() {
    ChooseMain(StoreKeys::Read(StoreKeys::base1), 7, true);
}

void InventoryWeaponInput::chamarbase2() {
    ChooseMain(StoreKeys::Read(StoreKeys::base2), 8, false);
}

void InventoryWeaponInput::chamarGranadas() {
    if (!isLocalPlayer()) {
        return;
    }
    if (sky::ThirdPersonInput* input = controle.get()) {
        input->TakeGrenade();
    }
}

void InventoryWeaponInput::lancargranada() {
    chamarGranadas();
}
