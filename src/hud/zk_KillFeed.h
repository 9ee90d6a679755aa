#pragma once

#include <string>

#include "core/zk_RelayHelper.h"
#include "platform/engine/Color.h"
#include "platform/engine/Subscription.h"

// The networked kill feed on the match object: a kill raised on the hub goes to every client as one
// remote call, each client colours the names by team (the local player's own name in `SelfColor`) and
// hands the line to the HUD; joining and leaving players get a line too. Names and texts that came
// over the network are shown as typed and cut to a name's length.
class zk_KillFeed : public zk_RelayHelper {
public:
    // The gun id of lines that are no kill (joined, left).
    static constexpr int kNoGun = 777;

    std::string TypeName() const override { return "zk_KillFeed"; }

    sky::Color SelfColor{0.0f, 1.0f, 0.0f, 1.0f};

    zk_KillFeed();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPlayerLeftRoom(sky::RelayPlayer& player) override;

    void AddNewKillFeed(std::string killer, std::string killed, std::string how, std::string team, int gunId,
                        int headshot);

private:
    void OnKillFeed(const std::string& killer, const std::string& killed, const std::string& how,
                    const std::string& team, int gunId, int headshot);

    sky::Subscription m_feed;
};
