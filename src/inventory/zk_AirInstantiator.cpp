/*
 * Relays an air-drop event to the room and launches a carrier for it on each receiving client.
 * While enabled, the component listens to the hub; SendNewPoint numbers the call and either sends
 * the RPC or, outside a room, launches directly. SyncKitCall checks the received spot, and both
 * paths meet in Launch with a kit name built from the caller and its count.
 */
#include "inventory/zk_AirInstantiator.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "core/zk_EventHandler.h"
#include "inventory/zk_AirInstance.h"
#include "platform/engine/App.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/relay/RelayClient.h"
#include "platform/relay/RelayPlayer.h"
#include "platform/relay/RelayView.h"

namespace {

constexpr float kFarthest = 100000.0f;

}  // namespace

// Actor 3's second call gives "Kit3_2". The underscore keeps actor 1, call 12 ("Kit1_12") apart
// from actor 11, call 2 ("Kit11_2").
std::string zk_AirInstantiator::KitName(const int callerActor, const int sequence) {
    return "Kit" + std::to_string(callerActor) + "_" + std::to_string(sequence);
}

void zk_AirInstantiator::Awake() {
    // The string must match the one SendNewPoint passes to RPC.
    RegisterRpc("SyncKitCall", &zk_AirInstantiator::SyncKitCall);
}

void zk_AirInstantiator::OnEnable() {
    // The handler captures `this`, so the subscription is held in a member and given up in
    // OnDisable.
    m_kitAir = zk_EventHandler::Instance().OnKitAir.Subscribe(
        [this](const sky::Vector3& position, const int type) { SendNewPoint(position, type); });
}

void zk_AirInstantiator::OnDisable() {
    m_kitAir = {};
}

void zk_AirInstantiator::SendNewPoint(const sky::Vector3 m_position, const int t_type) {
    // Counted before either path, so the first call is number 1 and the name is built from the
    // same number online and offline.
    ++m_sent;
    sky::RelayView* view = relayView();
    const sky::RelayClient& client = app().Service<sky::RelayClient>();
    if (view == nullptr || !client.inRoom()) {
        // Alone (offline, or before a room): the drop is this client's only.
        Launch(m_position, t_type, KitName(client.localPlayer().actorNumber(), m_sent));
        return;
    }
    // The target includes the caller, which launches its own carrier through SyncKitCall too; a
    // Launch here would give it two.
    view->RPC("SyncKitCall", sky::RpcTarget::All, m_position, t_type, m_sent);
}

void zk_AirInstantiator::SyncKitCall(const sky::Vector3 m_position, const int t_type, const int sequence,
                                     const sky::RelayMessageInfo& info) {
    // A spot from another client: one no map holds would keep a carrier flying for ever.
    const bool sane = std::isfinite(m_position.x) && std::isfinite(m_position.y) &&
                      std::isfinite(m_position.z) && std::abs(m_position.x) < kFarthest &&
                      std::abs(m_position.y) < kFarthest && std::abs(m_position.z) < kFarthest;
    // The limit is exclusive and holds per axis: 99999 passes, 100000 is refused, and so is a NaN
    // or infinite coordinate.
    if (!sane) {
        sky::Debug::LogWarning("SyncKitCall refused: the drop's spot is off any map");
        return;
    }
    // A call without a sender counts as actor 0, so its kits are named "Kit0_" plus the count.
    const int caller = info.sender != nullptr ? info.sender->actorNumber() : 0;
    Launch(m_position, t_type, KitName(caller, sequence));
}

void zk_AirInstantiator::Launch(const sky::Vector3& target, const int type, const std::string& kitName) {
    sky::GameObject* carrier = sky::Templates::Instantiate(m_Instance, transform().position(),
                                                           sky::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    if (carrier == nullptr) {
        return;
    }
    if (zk_AirInstance* air = carrier->GetComponent<zk_AirInstance>()) {
        air->m_type = type;
        // Set before SepUp starts the flight, since the carrier hands this name to the kit when it
        // arrives.
        air->kitName = kitName;
        air->SepUp(target, m_SpeedIntance, type);
    }
    if (launchSound) {
        launchSound->Play();
    }
}

void zk_AirInstantiator::WriteState(nlohmann::json& out) const {
    out["m_Instance"] = m_Instance;
    out["m_SpeedIntance"] = m_SpeedIntance;
    out["callsSent"] = m_sent;
}
