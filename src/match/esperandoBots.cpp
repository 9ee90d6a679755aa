/*
 * Counts down to the map load from an end time on the network clock that the room shares. Start
 * reads the published end or, on the master or outside a room, draws one if there is none; the
 * others wait in Update until a property change brings it. From then on tempo falls by frame time,
 * drives the label, sound, animation and fade, and loads the map at zero. m_loading shuts Update
 * off once the scene is on its way out.
 */
#include "match/esperandoBots.h"

#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "lobby/LobbyStatics.h"
#include "lobby/zk_UtilityHelper.h"
#include "match/MatchRoomKeys.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TextFormat.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Text.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayPlayer.h"
#include "platform/relay/RelayRoom.h"

esperandoBots::esperandoBots() {
    RegisterOperation("Leave", &esperandoBots::Leave);
}

// Setting m_loading first keeps Update from loading the map while the way home is under way.
void esperandoBots::Leave() {
    m_loading = true;
    if (sky::RelayNetwork::InRoom()) {
        sky::RelayNetwork::LeaveRoom();
    }
    zk_UtilityHelper::LoadLevel(1);
}

void esperandoBots::Start() {
    // Dispatch was paused by the lobby on the way in; this scene's own views exist now.
    sky::RelayNetwork::SetMessageQueueRunning(true);
    if (const sky::RelayRoom* room = sky::RelayNetwork::CurrentRoom()) {
        sky::Debug::Log("In room " + room->name());
    }
    ReadPublished();
    if (!m_end && (sky::RelayNetwork::IsMasterClient() || !sky::RelayNetwork::InRoom())) {
        Publish();
    }
}

// With the clock at 1000 and a draw of 50, the room gets "1050.000"; a client that reads it at
// 1020 starts from 30. m_counting is set because tempo is already known here.
void esperandoBots::Publish() {
    tempo = static_cast<float>(sky::Random::Range(45, 55));
    m_end = sky::RelayNetwork::Time() + tempo;
    m_counting = true;
    if (sky::RelayRoom* room = sky::RelayNetwork::CurrentRoom()) {
        room->SetCustomProperties({{std::string(MatchRoomKeys::WaitEnd), fmt::format("{:.3f}", *m_end)}});
    }
}

void esperandoBots::ReadPublished() {
    const sky::RelayRoom* room = sky::RelayNetwork::CurrentRoom();
    const sky::Value* end = room != nullptr ? room->Property(MatchRoomKeys::WaitEnd) : nullptr;
    if (end == nullptr) {
        return;
    }
    const std::string text = end->AsString();
    char* stop = nullptr;
    const double value = std::strtod(text.c_str(), &stop);
    // The whole text must be a finite number: "12x" or an empty text leaves m_end as it was.
    if (stop != text.c_str() && *stop == '\0' && std::isfinite(value)) {
        m_end = value;
    }
}

void esperandoBots::OnRoomPropertiesUpdate(const sky::Table& changed) {
    if (changed.Contains(MatchRoomKeys::WaitEnd)) {
        ReadPublished();
    }
}

void esperandoBots::OnMasterClientSwitched(sky::RelayPlayer& newMaster) {
    // A master that left before publishing leaves the wait to its successor.
    if (newMaster.isLocal() && !m_end) {
        Publish();
    }
}

void esperandoBots::Update() {
    if (!m_end || m_loading) {
        return;
    }
    // The published end gives the seconds left once; from there the game's own clock counts, so
    // every client of the room runs the same wait.
    if (!m_counting) {
        // A client that reads an end already past gets a negative tempo and loads the map in this
        // same Update.
        tempo = static_cast<float>(*m_end - sky::RelayNetwork::Time());
        m_counting = true;
    }
    tempo -= sky::Time::deltaTime();
    if (esperatx) {
        esperatx->SetText(sky::FormatArg(tempo).ToString("##"));
    }
    if (tempo <= 10.0f) {
        if (som1) {
            som1->SetActive(true);
        }
        if (animacao1) {
            animacao1->SetEnabled(true);
        }
    }
    if (tempo <= 3.0f && fade) {
        fade->SetActive(true);
    }
    if (tempo <= 0.0f) {
        LoadMap();
    }
}

void esperandoBots::LoadMap() {
    m_loading = true;
    sky::RelayNetwork::SetMessageQueueRunning(false);
    sky::Scenes::LoadScene("gameplay");
}

void esperandoBots::OnConnectionLost(const sky::DisconnectCause cause) {
    sky::Debug::Log("Clean up a bit after server quit");
    Lobby().lostInMatch = cause;
    sky::Scenes::LoadScene("MainMenu");
}
