#pragma once

#include <array>
#include <string>

#include "core/zk_RelayHelper.h"
#include "platform/relay/RelayTypes.h"
#include "weapons/zk_PickUpManagerView.h"

class zk_GunPickUp;
namespace sky {
class GameObject;
}

// The scene's weapon pickups across the room (a scene object with a networked view). A thrown weapon
// is created on every client (TrowGunRPC) and a picked-up one removed from every client (PickUp),
// both buffered so a player who joins later sees the same pickups; only the picker receives the
// weapon. Pickups are resolved in the room's order, so two players reaching for one weapon cannot
// both have it.
//
// What a message claims is checked: weapon ids must name a weapon of the list, arrays must have their
// length, ammunition stays within bounds, names within a sane length. The weapon a picker receives
// carries the ammunition its pickup holds on that client, not what the message says.
class zk_PickGunManager final : public zk_RelayHelper, public zk_PickUpManagerView {
public:
    static constexpr int kMaxAmmo = 9999;
    static constexpr std::size_t kMaxNameLength = 96;

    zk_PickGunManager();

    float ForceImpulse = 350.0f;

    // zk_PickUpManagerView
    void TrownGun(int id, const sky::Vector3& position, const std::array<int, 2>& state) override;
    void SendPickUp(const std::string& objectName, int id, const zk_GunPickUp& pickup);

    // "PRESS [E] FOR PICK UP <COLOR=#70ABFF>NAME</COLOR>" for the weapon id.
    static std::string PickUpLabel(int gunId);

    // Pickups the local player received.
    int received() const { return m_received; }

    std::string TypeName() const override { return "zk_PickGunManager"; }

private:
    void TrowGunRPC(int id, sky::Vector3 position, std::string suffix, sky::wire::IntArray state);
    void PickUp(std::string objectName, int id, sky::wire::IntArray ammo, const sky::RelayMessageInfo& info);
    zk_GunPickUp* FindPickUp(const std::string& objectName) const;

    int m_received = 0;
};
