#pragma once

#include <string>

#include "platform/relay/RelayPlayer.h"
#include "platform/relay/RelayTypes.h"
#include "platform/wire/Messages.h"

namespace sky {

// The local room of offline mode: the local player alone, its master client, with the same callbacks
// as a room on a server. Remote calls and events meant for the local player run locally.
class OfflineRoom {
public:
    static constexpr int kLocalActor = 1;

    // The room as a server would announce it to its creator.
    wire::RoomJoined Create(const std::string& name, const RoomOptions& options, const RelayPlayer& local,
                            bool created) const;
};

}  // namespace sky
