#pragma once

#include "platform/relay/RelayConnection.h"
#include "platform/wire/Messages.h"

namespace sky {

// Queues on the inbox what a message about the room the client is in tells it: players coming and
// going, the master, properties, events, calls, objects and stream updates. The same for a connection
// to a server and for a recording played back. False, with the message untouched, for any other kind.
bool DeliverRoomMessage(RelayInbox& inbox, wire::Message& message);

}  // namespace sky
