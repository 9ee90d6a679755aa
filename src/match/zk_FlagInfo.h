#pragma once

#include <memory>
#include <string>

#include "core/GameEnums.h"
#include "match/zk_CTFPlayerLogic.h"
#include "match/zk_FlagBase.h"
#include "platform/engine/Color.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"

namespace sky {
class Collider;
class Texture;
class Transform;
}  // namespace sky

// One team's flag. An enemy takes it by touching it and carries it; bringing it within 5 units of
// the own flag standing at home captures it. A carrier who dies drops it where it was; a dropped flag
// goes home after `ReturnTime` seconds, or at once when a player of its own team touches it. The
// calls that change it are buffered, so a client that joins later replays them in order.
//
// Who sends what: the touching player's own client sends the pickup, the master client the drop and
// the return, and the carrier's own client alone the capture, so the capture is credited once.
class zk_FlagInfo : public zk_FlagBase {
public:
    static constexpr float kCaptureDistance = 5.0f;
    // How far a character reaches round its position, for the touch.
    static constexpr float kCharacterRadius = 0.4f;

    std::string TypeName() const override { return "zk_FlagInfo"; }

    sky::Color IconColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::shared_ptr<sky::Texture> FlagIcon;
    sky::Ref<sky::Transform> IconTarget;
    sky::Vector2 IconSize{7.0f, 7.0f};
    ::Team Team = ::Team::Delta;
    float ReturnTime = 10.0f;
    float m_ReturnTimer = 0.0f;
    sky::Vector3 m_HomePosition{0.0f};
    sky::Ref<zk_CTFPlayerLogic> m_CarryingPlayer;

    zk_FlagInfo();

    // For Delta the flag of Recon; for any other team the flag of Delta.
    static zk_FlagInfo* GetFlag(::Team team);
    // Recon for Delta, otherwise Delta.
    static ::Team GetOtherTeam(::Team team);

    bool IsHome() const;
    bool CanBePickedUpBy(const zk_CTFPlayerLogic& logic) const override;
    void OnPickup(zk_CTFPlayerLogic& logic) override;

    void DropFlag();
    void ReturnFlag();
    void CaptureFlag();
    void OnDrop(const sky::Vector3& position);
    void OnReturn();
    void OnCapture(const sky::RelayPlayer* player);
    void IncreaseScore();

    void Start() override;
    void OnDestroy() override;
    void OnTriggerEnter(sky::Collider& other) override;
    void OnLateUpdate() override;
    void OnGUI() override;
    void WriteState(nlohmann::json& out) const override;

    // Whether the flag has a carrier (or had one that has since gone).
    bool carried() const { return m_carried; }
    // Drops applied here: one per carrier's death.
    int drops() const { return m_drops; }

private:
    void RpcOnPickup(sky::PlayerRef player, int viewId, const sky::RelayMessageInfo& info);
    void RpcOnDrop(sky::Vector3 position, const sky::RelayMessageInfo& info);
    void RpcOnReturn(const sky::RelayMessageInfo& info);
    void RpcOnCapture(sky::PlayerRef player, const sky::RelayMessageInfo& info);

    // Runs here at once when there is no room to send through.
    void Send(std::string_view method, std::vector<sky::Value> args);
    void SetCarrier(zk_CTFPlayerLogic* logic);
    void Touch(zk_CTFPlayerLogic& logic);
    void TouchByLocalCharacter();

    // A carrier was set; the reference alone cannot tell a carrier that left from none.
    bool m_carried = false;
    // What this client has sent for the current carrying, so that each goes once.
    bool m_dropSent = false;
    bool m_captureSent = false;
    int m_drops = 0;
    sky::Ref<zk_CTFPlayerLogic> m_localCharacter;
    bool m_localInside = false;
};
