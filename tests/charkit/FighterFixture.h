#pragma once

#include <string>
#include <vector>

#include "charkit/CharacterHealth.h"
#include "charkit/CharacterMotor.h"
#include "charkit/Gun.h"
#include "charkit/ThirdPersonInput.h"
#include "charkit/WeaponHolder.h"
#include "content/scenes/GameplayScene.h"
#include "core/StoreKeys.h"
#include "inventory/character/CharacterCombat.h"
#include "inventory/character/CharacterHealing.h"
#include "match/CharacterDescent.h"
#include "match/MatchFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/relay/RelayView.h"

// Two phones in one room on the flat test ground, each with its own battle-royale character standing
// a few metres from the other's, facing it. Time is stepped in 20 ms ticks.
class FighterTest : public MatchTest {
protected:
    static constexpr const char* kArena = "FighterArena";
    static constexpr float kGroundY = -390.0f;

    struct Fighter {
        MatchDevice* device = nullptr;
        sky::GameObject* own = nullptr;
    };

    void SetUp() override {
        a = &AddDevice("Ana");
        b = &AddDevice("Bruno");
        for (MatchDevice* device : {a, b}) {
            Prepare(*device);
        }
        EnterRoom(*a, "arena", true);
        EnterRoom(*b, "arena", false);
        for (MatchDevice* device : {a, b}) {
            device->With([&] { return device->app.scenes().LoadScene(kArena); });
        }
        Ticks(2);
        ana = Spawn(*a, {-100.0f, kGroundY, -228.0f}, 0.0f);
        bruno = Spawn(*b, {-100.0f, kGroundY, -218.0f}, 180.0f);
        ASSERT_TRUE(TickUntil([&] { return Characters(*a).size() == 2 && Characters(*b).size() == 2; }));
        // Landed, and the copies where their owners stand.
        Seconds(1.5f, 1.0f);
    }

    // The arena scene, and stand-ins for the death crate and the end scene while the game has none.
    static void Prepare(MatchDevice& device) {
        device.With([&] {
            device.app.scenes().Register(kArena, 117, [] { content::BuildFlatGroundPiece(); });
            if (!device.app.templates().Has("caixa")) {
                device.app.templates().Register(
                    "caixa", [](sky::GameObject& root) { root.AddComponent<sky::RelayView>(); });
            }
            if (device.app.scenes().Find("telafinaljogo") == nullptr) {
                device.app.scenes().Register("telafinaljogo", 8, [] {});
            }
            return 0;
        });
    }

    Fighter Spawn(MatchDevice& device, const sky::Vector3& at, const float yaw) {
        sky::GameObject* own = device.With([&] {
            return device.client().Instantiate("PlayerDelta", at, sky::Quat::Euler(0.0f, yaw, 0.0f));
        });
        EXPECT_NE(own, nullptr);
        // Down already: standing under the canopy ends the descent at once.
        device.With([&] {
            own->GetComponent<CharacterDescent>()->chamarparachute();
            return 0;
        });
        return {&device, own};
    }

    static std::vector<CharacterCombat*> Characters(MatchDevice& device) {
        return device.With([] { return sky::GameObject::FindObjectsOfType<CharacterCombat>(); });
    }

    // `fighter`'s character as `device` holds it: its own, or the copy.
    static sky::GameObject* On(MatchDevice& device, const Fighter& fighter) {
        const int id = fighter.own->GetComponent<sky::RelayView>()->viewID();
        sky::RelayView* view = device.client().FindView(id);
        return view != nullptr ? &view->gameObject() : nullptr;
    }

    template <class T>
    static T& Part(MatchDevice& device, const Fighter& fighter) {
        sky::GameObject* object = On(device, fighter);
        EXPECT_NE(object, nullptr);
        return *object->GetComponent<T>();
    }

    // One shot of the weapon of kit index `weapon` from `shooter` at the chest of `target` as the
    // shooter's phone sees it; false when the gun did not fire.
    bool Shoot(const Fighter& shooter, const Fighter& target, const int weapon = 2) {
        MatchDevice& device = *shooter.device;
        return device.With([&] {
            sky::WeaponHolder& holder = *shooter.own->GetComponent<sky::WeaponHolder>();
            if (holder.current() != weapon) {
                holder.Select(weapon);
            }
            sky::Gun* gun = holder.currentGun();
            if (gun == nullptr) {
                return false;
            }
            gun->Spread = 0.0f;
            gun->AimPoint = On(device, target)->transform().position() + sky::Vector3(0.0f, 1.2f, 0.0f);
            return holder.Fire();
        });
    }

    int Crates(MatchDevice& device) {
        return device.With([] {
            int count = 0;
            for (const sky::RelayView* view : sky::GameObject::FindObjectsOfType<sky::RelayView>()) {
                count += view->gameObject().name() == "caixa(Clone)" ? 1 : 0;
            }
            return count;
        });
    }

    MatchDevice* a = nullptr;
    MatchDevice* b = nullptr;
    Fighter ana;
    Fighter bruno;
};
