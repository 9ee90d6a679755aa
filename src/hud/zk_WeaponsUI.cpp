/*
 * Turns the weapon in the local player's hands into a Reading and paints it on two labels at each
 * OnUpdate. ReadLocalPlayer keeps the character it found and takes the gun from its gun manager
 * when there is one, otherwise from its weapon holder. Both sources end in the same Reading, so
 * the limits, labels and colour need not know which kind of player is shown. A spawn event,
 * subscribed to while the component is enabled, drops the kept character so that the next update
 * searches again.
 */
#include "hud/zk_WeaponsUI.h"

#include "charkit/Gun.h"
#include "charkit/WeaponHolder.h"
#include "core/StoreKeys.h"
#include "core/zk_EventHandler.h"
#include "hud/LocalCharacter.h"
#include "inventory-ui/municaomochila.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Store.h"
#include "platform/engine/TextFormat.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Text.h"
#include "weapons/zk_Gun.h"
#include "weapons/zk_GunManager.h"

namespace {

// While there is no character, the scene is searched for one this often (unscaled seconds); the
// local spawn searches at once.
constexpr float kSearchEvery = 0.5f;

GunType TypeOfClass(const int weaponClass) {
    switch (weaponClass) {
        case sky::WeaponHolder::Pistol:
            return GunType::Pistol;
        case sky::WeaponHolder::Sniper:
            return GunType::Sniper;
        case sky::WeaponHolder::Shotgun:
            return GunType::Shotgun;
        case sky::WeaponHolder::Rifle:
        case sky::WeaponHolder::Automatic:
            return GunType::Machinegun;
        // A class not named above becomes Knife, for which IsLow answers false: such a gun shows
        // its numbers but keeps the normal colour.
        default:
            return GunType::Knife;
    }
}

}  // namespace

zk_WeaponsUI::Reading zk_WeaponsUI::Read(const zk_Gun& gun) {
    Reading reading;
    reading.type = gun.type();
    reading.armed = reading.type != GunType::Knife;
    reading.bullets = gun.bulletsLeft;
    reading.clips = gun.numberOfClips;
    return reading;
}

zk_WeaponsUI::Reading zk_WeaponsUI::Read(sky::WeaponHolder& holder) {
    Reading reading;
    // Entry i - 1 is in hand; the first entries are the weapon classes in the holder's order.
    const int weaponClass = holder.current() - 1;
    sky::Gun* gun = holder.currentGun();
    // The untouched Reading has armed false, which the labels show as dashes.
    if (gun == nullptr || weaponClass == sky::WeaponHolder::Melee) {
        return reading;
    }
    reading.armed = true;
    reading.type = TypeOfClass(weaponClass);
    reading.bullets = gun->LoadedBullets;
    // A gun that loads from the backpack counts the backpack's rounds of its type; another counts its
    // own reserve.
    const municaomochila* backpack = gun->gameObject().GetComponent<municaomochila>();
    reading.clips = backpack != nullptr && backpack->nobot == 1
                        ? sky::Store::GetInt(StoreKeys::AmmoKey(backpack->tipomunicao))
                        : gun->BulletInventory;
    return reading;
}

// The limits are inclusive. With 5 and 1, a pistol is low at 5 rounds and not at 6, while a sniper
// rifle is low at 1 and not at 2.
bool zk_WeaponsUI::IsLow(const Reading& reading, const int lowBullet, const int lowBulletSniper) {
    if (!reading.armed) {
        return false;
    }
    switch (reading.type) {
        case GunType::Machinegun:
        case GunType::Pistol:
        case GunType::Burst:
            return reading.bullets <= lowBullet;
        case GunType::Sniper:
        case GunType::Shotgun:
            return reading.bullets <= lowBulletSniper;
        default:
            return false;
    }
}

std::string zk_WeaponsUI::AmmoLabel(const Reading& reading) {
    return reading.armed ? sky::TextFormat::ToString(reading.bullets, "F0") : std::string("--");
}

std::string zk_WeaponsUI::ClipLabel(const Reading& reading) {
    return reading.armed ? sky::TextFormat::Format("/ {0}", sky::TextFormat::ToString(reading.clips, "F0"))
                         : std::string("/ --");
}

void zk_WeaponsUI::OnEnable() {
    zk_PulseBehaviour::OnEnable();
    m_character = nullptr;
    m_nextSearch = 0.0f;
    // A read-out that was hidden while low starts again from the normal colour.
    m_color = AmmoNormal;
    // The callback holds a Ref instead of a bare this and tests it, so a spawn after the component
    // is gone does nothing.
    sky::Ref<zk_WeaponsUI> self(this);
    m_spawned = zk_EventHandler::Instance().OnLocalPlayerSpawn.Subscribe([self] {
        if (zk_WeaponsUI* ui = self.get()) {
            ui->m_character = nullptr;
            ui->m_nextSearch = 0.0f;
        }
    });
}

void zk_WeaponsUI::OnDisable() {
    m_spawned = {};
    zk_PulseBehaviour::OnDisable();
}

zk_WeaponsUI::Reading zk_WeaponsUI::ReadLocalPlayer() {
    const float now = sky::Time::unscaledTime();
    if (!m_character && now >= m_nextSearch) {
        // Moved on before the result is known, so a failed search waits too: one at 10.0 s is
        // followed by the next at 10.5 s at the earliest.
        m_nextSearch = now + kSearchEvery;
        if (sky::GameObject* found = LocalCharacter()) {
            m_character = *found;
            // Assigned even when nothing is found, so the manager of an earlier character is not
            // kept for one that has none.
            GManager = found->GetComponentInChildren<zk_GunManager>(true);
        }
    }
    sky::GameObject* character = m_character.get();
    // An inactive character stays cached and reads as unarmed until it is active again.
    if (character == nullptr || !character->activeInHierarchy()) {
        CurrentGun = nullptr;
        return {};
    }
    if (zk_GunManager* manager = GManager.get()) {
        zk_Gun* gun = manager->GetCurrentWeapon();
        CurrentGun = gun;
        return gun != nullptr ? Read(*gun) : Reading{};
    }
    sky::WeaponHolder* holder = character->GetComponent<sky::WeaponHolder>();
    return holder != nullptr ? Read(*holder) : Reading{};
}

void zk_WeaponsUI::Show(const Reading& reading) {
    BulletLeft = reading.bullets;
    Clips = reading.clips;
    const sky::Color& target = IsLow(reading, isLowBullet, isLowBulletSniper) ? AmmoLow : AmmoNormal;
    // Each call covers a share of the remaining distance: at a delta of 1/60 s that is about 0.13,
    // so green goes from 1.0 to about 0.87 in the first step towards the low colour.
    m_color = sky::Color::Lerp(m_color, target, sky::Time::deltaTime() * 8.0f);
    if (sky::Text* ammo = AmmoTextUI.get()) {
        ammo->SetText(AmmoLabel(reading));
        ammo->SetColor(m_color);
    }
    if (sky::Text* clips = ClipText.get()) {
        clips->SetText(ClipLabel(reading));
        clips->SetColor(m_color);
    }
}

void zk_WeaponsUI::OnUpdate() {
    Show(ReadLocalPlayer());
}
