#pragma once

namespace content {

// "GAME": the waiting room. The aircraft waits on the airfield while the room's countdown runs; at its
// end every client of the room loads "gameplay".
void BuildWaitingRoomScene();

}  // namespace content
