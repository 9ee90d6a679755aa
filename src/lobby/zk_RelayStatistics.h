#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Text.h"

// The lobby's networking statistics window: rooms, players online, playing and in the lobby, as the
// service counts them, refreshed each second.
class zk_RelayStatistics : public sky::Behaviour {
public:
    zk_RelayStatistics();
    std::string TypeName() const override { return "zk_RelayStatistics"; }

    sky::Ref<sky::Text> StatisticsText;

    void OnEnable() override;
    void OnDisable() override;
    void Refresh();
};
