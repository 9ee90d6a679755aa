/*
 * Start resumes network messages and shows the room, Leave exits by choice, and OnConnectionLost
 * exits after a failure. Both exits end by loading another scene.
 */
#include "content/scenes/PlaceholderMatch.h"

#include "lobby/LobbyStatics.h"
#include "lobby/zk_UtilityHelper.h"
#include "platform/engine/Debug.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/ui/Text.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayRoom.h"

PlaceholderMatch::PlaceholderMatch() {
    // Registered under a name, so the operation can be found by its string.
    RegisterOperation("Leave", &PlaceholderMatch::Leave);
}

void PlaceholderMatch::Start() {
    sky::RelayNetwork::SetMessageQueueRunning(true);
    const sky::RelayRoom* room = sky::RelayNetwork::CurrentRoom();
    if (room != nullptr) {
        sky::Debug::Log("In room " + room->name());
    }
    if (RoomText) {
        // Having no room is a valid state and shows as OFFLINE.
        RoomText->SetText(room == nullptr ? std::string("OFFLINE") : "ROOM: " + room->name());
    }
}

void PlaceholderMatch::Leave() {
    if (sky::RelayNetwork::InRoom()) {
        sky::RelayNetwork::LeaveRoom();
    }
    zk_UtilityHelper::LoadLevel(1);
}

void PlaceholderMatch::OnConnectionLost(const sky::DisconnectCause cause) {
    sky::Debug::Log("Clean up a bit after server quit");
    // Stored before the load, so the menu finds it.
    Lobby().lostInMatch = cause;
    sky::Scenes::LoadScene("MainMenu");
}
