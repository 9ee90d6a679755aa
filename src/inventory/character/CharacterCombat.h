#pragma once

#include <string>

#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Subscriptions.h"
#include "platform/relay/RelayBehaviour.h"
#include "platform/relay/RelayTypes.h"

namespace sky {
class CharacterMotor;
class Collider;
class GameObject;
class RelayView;
}  // namespace sky

// The battle-royale character's fight on the kit's motor: its own hit points (`saude`), lowered by 5
// for every "bala" projectile that touches it, the hit reaction's direction, the side the local
// player was hit from ("dano_direcao"), the bot battle's equip delay and the death sequence.
//
// A death is run once per character on every client that sees it: each client lowers its own alive
// count ("totalusers") and shows the death notice; only the local player's own hero writes its place
// ("meurank"), only the client whose player fired the killing shot counts the kill
// ("matchplayerkill"), and only the character's owner drops the death crate and takes the character
// out of the room 3 seconds later (for the local hero, with the end scene).
class CharacterCombat : public sky::RelayBehaviour {
public:
    std::string TypeName() const override { return "CharacterCombat"; }

    static constexpr float kBulletDamage = 5.0f;
    static constexpr float kRemovalDelay = 3.0f;
    static constexpr float kEquipDelay = 30.0f;
    // How far from the character's copy the master accepts its crate.
    static constexpr float kCrateReach = 30.0f;

    // --- scene values ---
    int tipohero = 0;
    int tipobot = 0;
    int sistemabatalahabots = 0;
    float saude = 100.0f;
    int podemorrer = 0;
    // The template of the crate the character leaves and the scene the local hero ends in.
    std::string crateTemplate = "caixa";
    std::string endScene = "telafinaljogo";

    // --- state ---
    int podemorreok = 0;
    int botslive = 0;
    int totalusers = 0;
    int hat_use = 0;
    int teste = 0;
    int teste2 = 0;
    int levouhit = 0;
    // Seconds since the scene loaded when the last bullet touched it (-1: never).
    float lastHitTime = -1.0f;
    sky::Vector3 vector{0.0f};
    sky::Vector3 vector2{0.0f};
    bool IsEquipped2 = true;
    int gunType2 = -1;
    sky::Ref<sky::RelayView> myRelayView;
    sky::Ref<sky::GameObject> heroi;
    // Who dealt the hit that is killing the character, when it is known; set by the health's additions.
    sky::Ref<sky::GameObject> killer;

    CharacterCombat();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The death sequence; `val`: the killer was a human player. Runs once per character.
    void Die(bool val);
    // The hit and death animations, for an animation event or a control.
    void hitserver();

    bool dead() const { return m_died; }
    // The local player's own hero (not a bot, owned here).
    bool isLocalHero() const;
    bool isOwner() const;
    // The six sides a shot may come from, seen from the character: 1 front, 2 front right, 3 back right,
    // 4 back, 5 back left, 6 front left; `from` is the direction the shot came from, in world space.
    static int DamageSide(const sky::Vector3& forward, const sky::Vector3& from);

private:
    void OnBullet(sky::Collider& bullet);
    void MirrorMotor();
    void DropCrate();
    void MakeCrate(const sky::Vector3& at);
    // On the master: the owner asks for its dead character's crate, which the room then keeps.
    void DropDeathCrate(sky::Vector3 at, const sky::RelayMessageInfo& info);
    sky::Routine morte();
    sky::Routine apagar();
    sky::Routine equipar();
    void RemoveFromRoom();

    sky::CharacterMotor* m_motor = nullptr;
    bool m_died = false;
    bool m_crateMade = false;
    sky::Subscriptions m_hooks;
};
