#pragma once

#include <string>

#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Subscription.h"
#include "platform/relay/RelayBehaviour.h"

namespace sky {
class AudioSource;
}

// The air-drop station, a networked scene object: a kit call anywhere on the map (the hub's air-drop
// event) becomes one "SyncKitCall" to every client of the room, and each client launches its own
// carrier from the station to the called spot, so the drop comes down everywhere at once.
//
// Each call carries the caller's own count of the calls it made, so every client names the kit the
// carrier leaves after the caller and that count ("Kit" + actor + "_" + count): a client that joined
// after earlier calls still agrees with the others on which kit is which.
class zk_AirInstantiator : public sky::RelayBehaviour {
public:
    // Template of the flying carrier (a zk_AirInstance).
    std::string m_Instance;
    float m_SpeedIntance = 100.0f;
    sky::Ref<sky::AudioSource> launchSound;

    // The name the kit of the caller's `sequence`-th call takes on every client.
    static std::string KitName(int callerActor, int sequence);

    // The hub's air-drop handler: asks every client to launch a carrier.
    void SendNewPoint(sky::Vector3 m_position, int t_type);
    // Launches one carrier here (the call's receiving end).
    void SyncKitCall(sky::Vector3 m_position, int t_type, int sequence, const sky::RelayMessageInfo& info);

    int callsSent() const { return m_sent; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    std::string TypeName() const override { return "zk_AirInstantiator"; }
    void WriteState(nlohmann::json& out) const override;

private:
    void Launch(const sky::Vector3& target, int type, const std::string& kitName);

    sky::Subscription m_kitAir;
    int m_sent = 0;
};
