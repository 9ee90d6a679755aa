#pragma once

#include <string>

#include "inventory/SupplyKit.h"

// A medical kit: the local player's character (tagged "Player") walking into it while hurt raises the
// hub's pickup event with `m_amount` (the damage manager heals by it) and takes the kit on every
// client. A character at full health leaves it where it is.
class zk_MedicalKit : public SupplyKit {
public:
    int m_amount = 25;
    bool Alredy = false;

    void OnEnable() override;
    void OnTriggerEnter(sky::Collider& other) override;

    std::string TypeName() const override { return "zk_MedicalKit"; }
    void WriteState(nlohmann::json& out) const override;

protected:
    std::string_view MissingManagerMessage() const override {
        return "need to have a ItemManager in the scene";
    }
};
