#pragma once

#include <string>

#include "inventory/SupplyKit.h"

// An ammunition kit: the local player's character (tagged "Player") walking into it raises the hub's
// ammunition event with `m_amount` magazines (the gun adds them) and takes the kit on every client.
class zk_AmmoKit : public SupplyKit {
public:
    int m_amount = 3;
    std::string PickSound;
    bool Ready = false;

    void OnEnable() override;
    void OnTriggerEnter(sky::Collider& other) override;

    std::string TypeName() const override { return "zk_AmmoKit"; }
    void WriteState(nlohmann::json& out) const override;

protected:
    std::string_view MissingManagerMessage() const override {
        return "need to have a ItemManager in the scena";
    }
};
