#pragma once

#include "core/zk_RelayHelper.h"

namespace sky {
class RelayPlayer;
}

// The kick handler: one object that survives scene changes. The master client removes a player with
// custom event 101; the removed client stores "Kick" = 1 and leaves the room, and the lobby shows the
// notice. It also carries the high-ping and idle kick flags for the lobby's notices.
class zk_RelayGame : public zk_RelayHelper {
public:
    std::string TypeName() const override { return "zk_RelayGame"; }

    bool hasPingKick = false;
    bool hasAFKKick = false;

    void Awake() override;
    void OnEvent(const sky::RelayEventData& event) override;

    // Master client only: sends the kick, reliably, to that player alone.
    void KickPlayer(const sky::RelayPlayer* player);
    void OnPingKick() { hasPingKick = true; }
};
