#pragma once

#include <string>

#include "core/GameEnums.h"
#include "core/zk_PulseBehaviour.h"
#include "platform/engine/Color.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Subscription.h"
#include "weapons/zk_Gun.h"
#include "weapons/zk_GunManager.h"

namespace sky {
class GameObject;
class Text;
class WeaponHolder;
}  // namespace sky

// The ammunition read-out of the weapon in the local player's hands: the rounds in its magazine and,
// after the slash, what it can still load. A first-person player's gun counts its clips; the
// battle-royale character's gun loads from the backpack, so the second number is the backpack's
// rounds of the gun's ammunition type. Bare hands and knives show dashes. The numbers turn to the low
// colour when a magazine runs nearly dry, and the colour eases there rather than jumping.
class zk_WeaponsUI : public zk_PulseBehaviour {
public:
    std::string TypeName() const override { return "zk_WeaponsUI"; }

    sky::Color AmmoNormal{1.0f, 1.0f, 1.0f, 1.0f};
    sky::Color AmmoLow{0.8f, 0.0f, 0.0f, 1.0f};
    int isLowBullet = 5;
    int isLowBulletSniper = 1;
    sky::Ref<sky::Text> AmmoTextUI;
    sky::Ref<sky::Text> ClipText;
    // The first-person player's gun manager and its gun in hand, when the local player is one.
    sky::Ref<zk_GunManager> GManager;
    sky::Ref<zk_Gun> CurrentGun;
    int BulletLeft = 0;
    int Clips = 0;

    // What the read-out shows of one weapon.
    struct Reading {
        bool armed = false;  // false: bare hands or a knife, shown as dashes
        GunType type = GunType::Knife;
        int bullets = 0;
        int clips = 0;
    };

    // The first-person gun: its clip and its clips.
    static Reading Read(const zk_Gun& gun);
    // The battle-royale character's weapon in hand: its magazine and the backpack's rounds of its type.
    static Reading Read(sky::WeaponHolder& holder);
    // Whether this reading is shown in the low colour under the given limits.
    static bool IsLow(const Reading& reading, int lowBullet, int lowBulletSniper);
    static std::string AmmoLabel(const Reading& reading);
    static std::string ClipLabel(const Reading& reading);

    const sky::Color& displayColor() const { return m_color; }

    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    Reading ReadLocalPlayer();
    void Show(const Reading& reading);

    sky::Ref<sky::GameObject> m_character;
    float m_nextSearch = 0.0f;
    sky::Subscription m_spawned;
    sky::Color m_color{1.0f, 1.0f, 1.0f, 1.0f};
};
