/*
 * Decides which of the rig's guns is active and moves the player between them. Input and pickup
 * events both end in SwitchRoutine, which holsters the old gun, waits, activates the new one and
 * may drop a weapon on the ground; the quick knife skips that wait and returns through a callback.
 * m_Current names the slot, PlayerEquip holds the gun in each slot, and CurrentGun caches the one
 * in use. CanSwich holds off the digit keys and the quick knife while a swap or a stab is under
 * way.
 */
#include "weapons/zk_GunManager.h"

#include <nlohmann/json.hpp>

#include "controls/PlayerInput.h"
#include "controls/zk_RoomMenuView.h"
#include "core/zk_EventHandler.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/animation/Animator.h"
#include "weapons/zk_Gun.h"
#include "weapons/zk_PickUpManagerView.h"

void zk_GunManager::Awake() {
    zk_PulseBehaviour::Awake();
    EquipClass(zk_RoomMenuView::ChosenClass());
    // The equipped guns are set up before the next loop deactivates the whole rig; afterwards just
    // the gun in the current slot is switched back on.
    for (const sky::Ref<zk_Gun>& gun : PlayerEquip) {
        if (zk_Gun* equipped = gun.get()) {
            equipped->Setup(true);
        }
    }
    for (const sky::Ref<zk_Gun>& gun : AllGuns) {
        if (zk_Gun* each = gun.get()) {
            each->gameObject().SetActive(false);
        }
    }
    if (sky::GameObject* current = SlotObject(m_Current)) {
        current->SetActive(true);
    }
    CanSwich = true;
}

void zk_GunManager::EquipClass(const int playerClass) {
    const zk_ClassLoadout* loadout = nullptr;
    switch (playerClass) {
        case static_cast<int>(PlayerClass::Assault):
            loadout = &m_AssaultClass;
            break;
        case static_cast<int>(PlayerClass::Recon):
            loadout = &m_ReconClass;
            break;
        case static_cast<int>(PlayerClass::Support):
            loadout = &m_SupportClass;
            break;
        case static_cast<int>(PlayerClass::Engineer):
            loadout = &m_EngineerClass;
            break;
        default:
            return;
    }
    // An index outside AllGuns yields an empty reference, which leaves that slot empty instead of
    // failing.
    const auto pick = [this](const int index) -> sky::Ref<zk_Gun> {
        return index >= 0 && index < static_cast<int>(AllGuns.size()) ? AllGuns[static_cast<size_t>(index)]
                                                                      : sky::Ref<zk_Gun>();
    };
    // The slots run primary, secondary, special, knife, which differs from the field order of the
    // struct. The knife has to land in kKnifeSlot, because the quick knife looks for it there.
    PlayerEquip[0] = pick(loadout->primary);
    PlayerEquip[1] = pick(loadout->secondary);
    PlayerEquip[2] = pick(loadout->Special);
    PlayerEquip[3] = pick(loadout->Knife);
}

void zk_GunManager::OnEnable() {
    zk_PulseBehaviour::OnEnable();
    m_pickUp = zk_EventHandler::Instance().OnPickUpGun.Subscribe(
        [this](const zk_OnPickUpInfo& info) { PickUpGun(info); });
}

void zk_GunManager::OnDisable() {
    zk_PulseBehaviour::OnDisable();
    // The handler captures this manager, so the subscription is held just between OnEnable and
    // OnDisable.
    m_pickUp = {};
}

// The cached gun wins over the slot. The slot is the fallback before the first active frame has
// filled the cache, and the result is null when both are empty.
zk_Gun* zk_GunManager::GetCurrentWeapon() const {
    if (zk_Gun* gun = CurrentGun.get()) {
        return gun;
    }
    return m_Current >= 0 && m_Current < kSlots ? PlayerEquip[static_cast<size_t>(m_Current)].get() : nullptr;
}

bool zk_GunManager::CurrentGunAiming() const {
    const zk_Gun* gun = GetCurrentWeapon();
    return gun != nullptr && gun->isAmed;
}

sky::GameObject* zk_GunManager::SlotObject(const int slot) const {
    if (slot < 0 || slot >= kSlots) {
        return nullptr;
    }
    zk_Gun* gun = PlayerEquip[static_cast<size_t>(slot)].get();
    return gun != nullptr ? &gun->gameObject() : nullptr;
}

void zk_GunManager::OnUpdate() {
    if (!PlayerInput::GameplayActive()) {
        return;
    }
    InputUpdate();
    // Refreshed after the input, so a slot change made in this frame reaches the cache at once,
    // even though the new gun's object may still be waiting for its draw.
    CurrentGun = PlayerEquip[static_cast<size_t>(m_Current)];
}

void zk_GunManager::InputUpdate() {
    const int slot = PlayerInput::SlotKeyDown();
    if (slot >= 0 && CanSwich && slot != m_Current) {
        SwitchTo(slot);
    }
    if (PlayerInput::KnifeDown() && CanSwich && m_Current != kKnifeSlot) {
        sky::GameObject* old = SlotObject(m_Current);
        sky::GameObject* knifeObject = SlotObject(kKnifeSlot);
        zk_Gun* knife = PlayerEquip[kKnifeSlot].get();
        if (knifeObject != nullptr && knife != nullptr) {
            // The slot to come back to must be saved before m_Current moves to the knife;
            // OnReturnWeapon reads it when the stab reports its end.
            PreviousGun = m_Current;
            m_Current = kKnifeSlot;
            if (old != nullptr) {
                old->SetActive(false);
            }
            knifeObject->SetActive(true);
            knife->FastKnifeFire([this] { OnReturnWeapon(); });
            CanSwich = false;
        }
    }
    const int step = PlayerInput::SwitchStep();
    if (step > 0) {
        // The wheel wraps at both ends: from slot 3 a step up gives (3 + 1) % 4 = 0, and from slot
        // 0 a step down gives 3.
        SwitchTo((m_Current + 1) % kSlots);
    } else if (step < 0) {
        SwitchTo(m_Current == 0 ? kSlots - 1 : m_Current - 1);
    }
}

void zk_GunManager::SwitchTo(const int slot) {
    // Both objects are looked up before m_Current changes, otherwise the old gun would be lost.
    // The slot number moves on immediately, while the objects change places after SwichTime.
    ChangeGun(SlotObject(m_Current), SlotObject(slot));
    m_Current = slot;
}

void zk_GunManager::ChangeGun(sky::GameObject* from, sky::GameObject* to) {
    StartRoutine(SwitchRoutine(from, to, SwichTime, -1, {0, 0}));
}

void zk_GunManager::SetSwitchFlag(const bool on) {
    if (sky::Animator* animator = m_HeatAnimator.get()) {
        animator->SetBool("Swicht", on);
    }
}

// Runs one timed swap. The references and the ammunition pair are taken by value because the
// routine goes on after its caller has returned, and either object may be gone by the time the
// wait ends. A thrownId below 0 means that nothing is dropped; otherwise thrownState carries the
// clips and then the loose rounds of the dropped gun.
sky::Routine zk_GunManager::SwitchRoutine(sky::Ref<sky::GameObject> from, sky::Ref<sky::GameObject> to,
                                          const float wait, const int thrownId,
                                          const std::array<int, 2> thrownState) {
    CanSwich = false;
    SetSwitchFlag(true);
    if (sky::GameObject* old = from.get()) {
        if (zk_Gun* gun = old->GetComponent<zk_Gun>()) {
            gun->DisableWeapon(false);
        }
    }
    co_await sky::Seconds(wait);
    // Every active gun of the rig is switched off, not just the old one, so that a single gun is
    // left showing when the next one is activated.
    for (const sky::Ref<zk_Gun>& gun : AllGuns) {
        if (zk_Gun* each = gun.get(); each != nullptr && each->gameObject().activeSelf()) {
            each->gameObject().SetActive(false);
        }
    }
    if (sky::GameObject* next = to.get()) {
        next->SetActive(true);
    }
    CanSwich = true;
    SetSwitchFlag(false);
    if (thrownId >= 0) {
        if (zk_PickUpManagerView* pickups = PickUpManager()) {
            // The drop point is read after the wait, so the weapon appears where the player stands
            // at the end of the swap. Without a TrowPoint the manager's own position serves.
            const sky::Transform* point = TrowPoint.get();
            pickups->TrownGun(thrownId, point != nullptr ? point->position() : transform().position(),
                              thrownState);
        }
    }
}

void zk_GunManager::OnReturnWeapon() {
    if (sky::GameObject* knife = SlotObject(kKnifeSlot)) {
        knife->SetActive(false);
    }
    // PreviousGun is -1 until the first quick stab, and such a value falls back to slot 0.
    m_Current = PreviousGun >= 0 && PreviousGun < kSlots ? PreviousGun : 0;
    if (sky::GameObject* back = SlotObject(m_Current)) {
        back->SetActive(true);
    }
    CanSwich = true;
}

void zk_GunManager::TakeWeapon(sky::GameObject& object) {
    object.SetActive(true);
    CanSwich = true;
}

zk_PickUpManagerView* zk_GunManager::PickUpManager() const {
    // Searches all behaviours and tests each by cast, taking the first that implements the pickup
    // interface. The cost grows with the scene, so this suits single events rather than every
    // frame.
    for (sky::Behaviour* behaviour : sky::GameObject::FindObjectsOfType<sky::Behaviour>()) {
        if (auto* manager = dynamic_cast<zk_PickUpManagerView*>(behaviour)) {
            return manager;
        }
    }
    return nullptr;
}

void zk_GunManager::PickUpGun(const zk_OnPickUpInfo& info) {
    if (PickUpManager() == nullptr) {
        sky::Debug::LogError("Need a 'Pick Up Manager' in scene!");
        return;
    }
    // A gun that is already in one of the four slots is not swapped; the pickup turns into an
    // ammunition event with the value 3.
    for (const sky::Ref<zk_Gun>& gun : PlayerEquip) {
        if (const zk_Gun* equipped = gun.get(); equipped != nullptr && equipped->GunID == info.ID) {
            zk_EventHandler::OnAmmo(3);
            return;
        }
    }
    int found = -1;
    for (size_t i = 0; i < AllGuns.size(); ++i) {
        if (const zk_Gun* gun = AllGuns[i].get(); gun != nullptr && gun->GunID == info.ID) {
            found = static_cast<int>(i);
            break;
        }
    }
    // A weapon this rig does not carry cannot be taken into the hands.
    if (found < 0) {
        return;
    }
    zk_Gun* old = GetCurrentWeapon();
    const int oldId = old != nullptr ? old->GunID : -1;
    // The old gun's ammunition is copied now, before the slot is overwritten, and travels with the
    // routine. For example, a gun with 2 clips and 12 rounds is dropped as {2, 12} once PickUpTime
    // has passed; with no old gun the id stays -1 and nothing is dropped.
    const std::array<int, 2> oldState{old != nullptr ? old->numberOfClips : 0,
                                      old != nullptr ? old->bulletsLeft : 0};
    zk_Gun* taken = AllGuns[static_cast<size_t>(found)].get();
    PlayerEquip[static_cast<size_t>(m_Current)] = taken;
    CurrentGun = taken;
    taken->GiveAmmo(info.Clips, info.Bullets);
    StartRoutine(SwitchRoutine(old != nullptr ? &old->gameObject() : nullptr, &taken->gameObject(),
                               PickUpTime, oldId, oldState));
}

void zk_GunManager::ThrwoCurrent() {
    zk_Gun* gun = GetCurrentWeapon();
    zk_PickUpManagerView* pickups = PickUpManager();
    if (gun == nullptr || pickups == nullptr) {
        return;
    }
    const sky::Transform* point = TrowPoint.get();
    pickups->TrownGun(gun->GunID, point != nullptr ? point->position() : transform().position(),
                      {gun->numberOfClips, gun->bulletsLeft});
}

void zk_GunManager::heatReloadAnim(const int state) {
    // States outside 0 to 2 are ignored, so the animator keeps its last reload value.
    if (state < 0 || state > 2) {
        return;
    }
    if (sky::Animator* animator = m_HeatAnimator.get()) {
        animator->SetInteger("Reload", state);
    }
}

void zk_GunManager::WriteState(nlohmann::json& out) const {
    out["m_Current"] = m_Current;
    out["CanSwich"] = CanSwich;
    const zk_Gun* gun = GetCurrentWeapon();
    out["current"] = gun != nullptr ? gun->GunID : -1;
}
