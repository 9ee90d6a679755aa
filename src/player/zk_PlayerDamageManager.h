#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/zk_PulseBehaviour.h"
#include "platform/engine/Color.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Subscription.h"
#include "platform/engine/audio/AudioClip.h"
#include "weapons/zk_OnDamageInfo.h"
#include "weapons/zk_PlayerDamageView.h"

namespace sky {
class RelayPlayer;
class Texture;
}  // namespace sky
class zk_BodyPartManager;
class zk_Ragdoll;
class zk_DamageIndicator;

// The health of one player object, on the owner and on every copy. A hit found on the attacker's
// client goes to every copy as one buffered call (SyncDamage), so a late joiner replays it too; each
// client lowers its copy, and the copy that reaches 0 runs the death there: the owner counts the
// death, leaves a ragdoll with the kill camera and removes its object; the killer's client credits
// the kill, the score and its team. Health regenerates on the owner and is pushed to the copies.
//
// What a call claims is checked: the attacker is the client that sent the call (a call naming
// another player of the room is credited to its sender), damage is finite and never negative, and
// the weapon id stays inside the weapon list.
class zk_PlayerDamageManager final : public zk_PulseBehaviour, public zk_PlayerDamageView {
public:
    // No single hit deals more than this.
    static constexpr float kMaxDamage = 100000.0f;
    // The regenerating owner tells the copies its health at most this often (and once when full).
    static constexpr float kHealthSendInterval = 0.1f;

    zk_PlayerDamageManager();

    float health = 100.0f;
    float maxHealth = 100.0f;
    bool DamageEnabled = true;
    bool dead = false;
    std::string m_LastShot;
    bool HealthRegeneration = true;
    float StartRegenerateIn = 4.0f;
    float TimeToRegenerate = 4.0f;
    float RegenerationSpeed = 3.0f;
    float m_alpha = 0.0f;
    float m_FadeSpeed = 3.0f;
    float m_UIIntensity = 0.2f;
    std::shared_ptr<sky::Texture> PaintFlash;
    std::shared_ptr<sky::Texture> Blood;
    sky::Color PaintFlashColor{0.8f, 0.05f, 0.05f, 1.0f};
    float ShakeTime = 0.07f;
    float ShakeAmount = 2.5f;
    std::vector<std::shared_ptr<const sky::AudioClip>> HitsSound;
    // Template of the ragdoll left by the dying local player.
    std::string m_Ragdoll;
    sky::Ref<zk_BodyPartManager> mBodyManager;

    // zk_PlayerDamageView
    void GetDamage(const zk_OnDamageInfo& e) override;
    float Health() const override { return health; }
    float MaxHealth() const override { return maxHealth; }
    bool IsDead() const override { return dead; }

    void GetFallDamage(float amount);
    void OnPickUp(int amount);
    void Suicide();
    void AddKill(bool headshot, const std::string& weapon, int weaponID);
    void AddDeath();

    // The object is the local player's (its owner's, or any object while not in a room).
    bool IsLocalPlayer() const;
    // How many health messages this object has sent to the others.
    int healthMessagesSent() const { return m_healthSent; }
    // How many damage calls this copy applied (calls arriving after its death are not counted).
    int damageApplied() const { return m_damageApplied; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnUpdate() override;
    void OnGUI() override;
    void OnPlayerEnteredRoom(sky::RelayPlayer& player) override;

    std::string TypeName() const override { return "zk_PlayerDamageManager"; }
    void WriteState(nlohmann::json& out) const override;

private:
    // How the player moved when it died: the ragdoll carries it on.
    struct Motion {
        sky::Vector3 velocity{0.0f};
        bool grounded = true;
        int state = 0;
    };
    // Seconds of the movement's animation the owner's hidden body plays before the ragdoll takes its
    // pose: enough for the blend to reach the movement's cycle.
    static constexpr float kPoseSettleSeconds = 0.4f;

    Motion CurrentMotion() const;
    void StartRagdoll(zk_Ragdoll& ragdoll, const Motion& motion) const;
    void SyncDamage(float damage, std::string from, std::string weapon, sky::Vector3 direction, bool headshot,
                    int weaponID, int senderActor, const sky::RelayMessageInfo& info);
    void PickUpHealth(float h);
    void RpcSyncHealth(float h, const sky::RelayMessageInfo& info);
    void Die(const std::string& from, bool headshot, const std::string& weapon, int weaponID,
             const sky::Vector3& hitPosition);
    void SendDamage(float damage, const std::string& from, const std::string& weapon,
                    const sky::Vector3& direction, bool headshot, int weaponID);
    void Regenerate();
    void SendHealth(float value, bool buffered);
    void ShowHealth() const;
    void PlayHitSound() const;
    sky::Routine DestroyAfterDeath();

    sky::Subscription m_pickUp;
    sky::Subscription m_roundEnd;
    float m_lastHealthSent = -1e9f;
    int m_healthSent = 0;
    int m_damageApplied = 0;
};
