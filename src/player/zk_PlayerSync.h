#pragma once

#include <string>
#include <vector>

#include "core/zk_PulseBehaviour.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/relay/RelayStream.h"
#include "platform/relay/RelayTransformSync.h"

class zk_DrawName;
class zk_FirstPersonController;
class zk_GunManager;
class zk_NetworkGun;
class zk_PlayerAnimations;
class zk_PlayerDamageManager;
class zk_PlayerSettings;
class zk_BodyPartManager;

// Streams a player's pose, movement, weapon, team and upper-body state from its owner to every copy,
// and makes each copy follow: its transform, its head target, its third-person animation, its name,
// the third-person weapon shown, and whether it is a teammate (friendly fire, collisions, name plate)
// or an enemy. It also carries the shots the owner's weapon sync sends, replayed by the copy's
// third-person weapon.
//
// The stream, in order: [position [speed, turn speed]] [rotation] [scale] — each as the transform
// settings enable it — then name, head position, head rotation, movement state, grounded, weapon id,
// team, upper state, velocity. What a copy reads is checked: a value of the wrong kind keeps the last
// one, the movement state and weapon id stay in range, and texts are cut to a sane length.
class zk_PlayerSync final : public zk_PulseBehaviour, public sky::RelayObservable {
public:
    static constexpr std::size_t kMaxNameLength = 64;

    zk_PlayerSync();

    sky::Ref<sky::Transform> HeatTarget;
    float SmoothingDelay = 8.0f;
    std::vector<sky::Ref<zk_NetworkGun>> NetworkGuns;
    sky::Ref<zk_NetworkGun> CurrenGun;
    std::string WeaponState = "Idle";

    // Received on copies.
    std::string RemotePlayerName;
    sky::Vector3 HeadPos{0.0f};
    sky::Quaternion HeadRot{1.0f, 0.0f, 0.0f, 0.0f};
    int m_state = 0;
    bool m_grounded = true;
    int CurNetGun = 0;
    std::string RemoteTeam;
    std::string UpperState;
    sky::Vector3 velocity{0.0f};
    bool m_ReceivedNetworkUpdate = false;

    bool FrienlyFire = false;
    bool SendInfo = false;

    sky::RelayPositionModel m_PositionModel;
    sky::RelayRotationModel m_RotationModel;
    sky::RelayScaleModel m_ScaleModel;

    sky::Ref<zk_PlayerAnimations> m_PlayerAnimation;
    sky::Ref<zk_GunManager> m_GunManager;

    // The third-person weapons' parent; first shows the local player's current weapon unless a
    // death throws weapons down.
    sky::Transform* NetGunsRoot();
    void CurrentTPVGun(bool local);

    // Owner side: what the weapon sync reports.
    void SendFire(const std::string& type, float spread, const sky::Vector3& position,
                  const sky::Quaternion& rotation);
    void SendFireGrenade(float spread, const sky::Vector3& position, const sky::Quaternion& rotation,
                         const sky::Vector3& angular);
    void SendOffAmmoGrenade(bool shown);

    // The object is its owner's (or not in a room at all).
    bool IsOwner() const;
    // A copy sees this player as a teammate.
    bool isTeammate() const { return m_teammate; }
    // Shots replayed on this copy.
    int shotsReplayed() const { return m_shotsReplayed; }

    void Awake() override;
    void OnUpdate() override;
    void OnRelaySerializeView(sky::RelayStream& stream, const sky::RelayMessageInfo& info) override;

    std::string TypeName() const override { return "zk_PlayerSync"; }
    void WriteState(nlohmann::json& out) const override;

private:
    void FireSync(std::string type, float spread, sky::Vector3 position, sky::Quaternion rotation);
    void FireGrenadeRpc(float spread, sky::Vector3 position, sky::Quaternion rotation, sky::Vector3 angular);
    void SyncOffAmmoGrenade(bool shown);
    void FollowTeam();
    zk_NetworkGun* Current() const;

    bool m_teammate = false;
    int m_shotsReplayed = 0;
    std::string m_lastWarnedGun;
};
