#pragma once

#include <string>
#include <vector>

#include "core/zk_PulseBehaviour.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/relay/RelayStream.h"
#include "weapons/zk_AIDamageReceiver.h"
#include "weapons/zk_DamageReceiver.h"

namespace sky {
class CharacterModel;
class NavMeshAgent;
class Transform;
}  // namespace sky

// The shooter core's networked creature. The master client decides and moves it on the navigation
// mesh: it patrols at random, looks at a player who comes within `LookRange`, follows within
// `FollowRange` and strikes within `AttackRange` every `AttackRate` seconds. Every other client shows
// it by easing towards the pose the master streams and mirrors its target and health through remote
// calls. Shot by a player, it keeps that player as its target at any distance and runs five times as
// fast. Its shirt shows its state: green without a target in sight, yellow while looking, red while
// following. At 0 health it dies on every client and the master removes it for everyone.
class zk_SimpleAI : public zk_PulseBehaviour,
                    public sky::RelayObservable,
                    public zk_AIDamageReceiver,
                    public zk_DamageReceiver {
public:
    static constexpr float kEase = 7.0f;
    // No single call hurts more than this; a larger claim is cut down to it.
    static constexpr int kMaxDamage = 1000;
    static constexpr int kMaxHealth = 100000;

    std::string TypeName() const override { return "zk_SimpleAI"; }

    sky::Ref<sky::Transform> Target;
    float PatrolRadius = 20.0f;
    float LookRange = 25.0f;
    float FollowRange = 10.0f;
    float AttackRange = 2.0f;
    float LosseRange = 50.0f;
    float RotationLerp = 6.0f;
    int Health = 100;
    float AttackRate = 3.0f;
    float Damage = 20.0f;
    std::vector<sky::Ref<sky::Transform>> PlayersInRoom;
    float UpdatePlayerEach = 5.0f;
    // Template created where the creature dies; empty for none.
    std::string DeathEffect;
    sky::Vector3 correctPlayerPos{0.0f};
    sky::Quaternion correctPlayerRot{1.0f, 0.0f, 0.0f, 0.0f};
    float attackTime = 0.0f;
    sky::Ref<sky::NavMeshAgent> Agent;
    bool death = false;
    bool personal = false;

    zk_SimpleAI();

    void Awake() override;
    void Start() override;
    void OnUpdate() override;
    void OnPlayerEnteredRoom(sky::RelayPlayer& player) override;
    void OnRelaySerializeView(sky::RelayStream& stream, const sky::RelayMessageInfo& info) override;
    void WriteState(nlohmann::json& out) const override;

    // A player's bullet hit the creature; `viewID` is the shooter's networked view.
    void DoDamage(int damage, int viewID) override;
    // What a first-person gun hands whatever it hits: the shooter is found by its object's name.
    void GetDamage(float damage, const std::string& attacker, const std::string& weaponName,
                   const sky::Vector3& from, int weaponId) override;

    void GetTarget(sky::Transform& t);
    void RandomPatrol();
    void Look();
    void Follow();
    void Attack();
    void UpdateList();
    std::vector<sky::Ref<sky::Transform>> AllPlayers() const;

    // The state colour last painted: 0 green, 1 yellow, 2 red.
    int colorState() const { return m_color; }
    int strikes() const { return m_strikes; }

private:
    void RpcDoDamage(int damage, int viewID, const sky::RelayMessageInfo& info);
    void DestroyRpc(const sky::RelayMessageInfo& info);
    void SyncTargetAI(int view, const sky::RelayMessageInfo& info);
    void ResetTarget(const sky::RelayMessageInfo& info);
    void RpcSync(int _health, const sky::RelayMessageInfo& info);

    sky::Routine RefreshPlayers();
    bool IsMaster() const;
    bool FromMaster(const sky::RelayMessageInfo& info) const;
    // The shooter named by a damage call: the claimed view when the sender owns it, else the
    // sender's own character.
    sky::Transform* Shooter(int viewID, const sky::RelayMessageInfo& info) const;
    bool HasPath() const;
    void Send(std::string_view method, sky::RpcTarget target, const std::vector<sky::Value>& args);
    void Paint(int state);
    void Animate();
    void PlayStrike();
    // Hands one strike to whatever keeps the target's health; false when nothing does.
    bool Strike(sky::Transform& target);

    sky::Ref<sky::CharacterModel> m_model;
    int m_color = -1;
    int m_strikes = 0;
    bool m_destroySent = false;
    bool m_received = false;
    float m_copyStrikeTime = 0.0f;
    sky::Vector3 m_lastFollow{1e9f};
    sky::Vector3 m_lastPosition{0.0f};
};
