#include "inventory-ui/municaomochila.h"

#include <algorithm>

#include "charkit/Gun.h"
#include "core/StoreKeys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Store.h"
#include "platform/engine/ui/Text.h"

sky::Gun* municaomochila::TheGun() {
    return gameObject().GetComponent<sky::Gun>();
}

void municaomochila::Awake() {
    sky::Gun* gun = TheGun();
    if (gun == nullptr || nobot != 1) {
        return;
    }
    // Found on the gun's own object at reload time, so a copied gun reloads through its own copy.
    gun->ReloadStep = [](sky::Gun& reloading) {
        if (municaomochila* ammo = reloading.gameObject().GetComponent<municaomochila>()) {
            ammo->Reload(reloading);
        } else {
            reloading.DefaultReload();
        }
    };
}

void municaomochila::Update() {
    sky::Gun* gun = TheGun();
    if (gun == nullptr || nobot != 1) {
        return;
    }
    gun->BulletInventory = sky::Store::GetInt(StoreKeys::AmmoKey(tipomunicao));
    espacomochila = StoreKeys::Read(StoreKeys::espacomochila);
    if (sky::Text* text = totalbala1.get()) {
        text->SetText(AmmoText(*gun));
    }
}

void municaomochila::OnDisable() {
    if (sky::Text* text = totalbala1.get()) {
        text->SetText(std::string());
    }
}

std::string municaomochila::AmmoText(const sky::Gun& gun) {
    const int shown = gun.BulletInventory >= gun.MagazineSize ? gun.MagazineSize : 0;
    return std::to_string(gun.LoadedBullets) + " / " + std::to_string(shown);
}

void municaomochila::Reload(sky::Gun& gun) {
    // The store is read again here: a pickup earlier this frame counts.
    const std::string key = StoreKeys::AmmoKey(tipomunicao);
    gun.BulletInventory = sky::Store::GetInt(key);
    if (gun.BulletInventory < 1 || gun.LoadedBullets >= gun.MagazineSize) {
        return;
    }
    // Rounds still in the magazine stay there: only the missing ones come out of the backpack.
    const int take = std::min(gun.BulletInventory, gun.MagazineSize - std::max(gun.LoadedBullets, 0));
    gun.BulletInventory -= take;
    gun.LoadedBullets = std::max(gun.LoadedBullets, 0) + take;
    sky::Store::SetInt(key, gun.BulletInventory);
    espacomochila = StoreKeys::Read(StoreKeys::espacomochila);
    if (espacomochila - 1.0f >= 0.0f) {
        espacomochila -= 1.0f;
        StoreKeys::Write(StoreKeys::espacomochila, espacomochila);
    }
}
