#include "match/MembersOnMap.h"

#include "match/MatchRecord.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/relay/RelayClient.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayPlayer.h"
#include "platform/relay/RelayRoom.h"

MembersOnMap& MembersOnMap::Ensure(const std::string& mapScene) {
    MembersOnMap* handOver = sky::GameObject::FindObjectOfType<MembersOnMap>(true);
    if (handOver == nullptr) {
        sky::GameObject& object = sky::GameObject::Create("MembersOnMap");
        sky::Object::DontDestroyOnLoad(object);
        handOver = &object.AddComponent<MembersOnMap>();
    }
    handOver->m_mapScene = mapScene;
    return *handOver;
}

int MembersOnMap::StateOf(const sky::RelayPlayer& player) {
    const sky::Value* state = player.Property(kMapStateKey);
    return state != nullptr ? state->AsInt(kOffMap) : kOffMap;
}

int MembersOnMap::PlayingMembers(const sky::RelayRoom& room) {
    int playing = 0;
    for (const auto& player : room.players()) {
        const sky::Value* watching = player->Property(kWatchingKey);
        if (watching == nullptr || !watching->AsBool(false)) {
            ++playing;
        }
    }
    return playing;
}

int MembersOnMap::LocalState() const {
    if (sky::Scenes::activeSceneName() != m_mapScene) {
        return kOffMap;
    }
    if (sky::RelayNetwork::IsSpectator() || MatchRecord::Current().Dead(sky::RelayNetwork::NickName())) {
        return kWatching;
    }
    return kPlaying;
}

void MembersOnMap::Update() {
    if (!sky::RelayNetwork::InRoom()) {
        // Out of the room the match is over for this client: nothing is left to hand over.
        sky::Object::Destroy(gameObject());
        return;
    }
    const float step = sky::Time::unscaledDeltaTime();
    m_askedAgo += step;
    m_wait -= step;
    const int state = LocalState();
    // A change of place is told at once; the room is looked over now and then.
    if (state == m_state && m_wait > 0.0f) {
        return;
    }
    m_wait = CheckEvery;
    Publish(state);
    HandOverIfLower();
}

void MembersOnMap::Publish(const int state) {
    if (state == m_state) {
        return;
    }
    m_state = state;
    sky::Table changes{{std::string(kMapStateKey), state}};
    if (sky::RelayNetwork::IsSpectator()) {
        changes.Set(std::string(kWatchingKey), true);
    }
    sky::RelayNetwork::SetPlayerCustomProperties(changes);
}

void MembersOnMap::HandOverIfLower() {
    sky::RelayClient& client = sky::RelayNetwork::Client();
    if (!client.isMasterClient()) {
        m_askedFor = 0;
        return;
    }
    const sky::RelayPlayer* best = nullptr;
    int bestState = m_state;
    for (const sky::RelayPlayer* player : client.playerListOthers()) {
        // In actor-number order: among equals the first stays chosen.
        if (const int state = StateOf(*player); state > bestState) {
            best = player;
            bestState = state;
        }
    }
    if (best == nullptr) {
        return;
    }
    // The switch takes a round trip; a request is not repeated while it may still be on its way.
    constexpr float kRetryAfter = 3.0f;
    if (m_askedFor == best->actorNumber() && m_askedAgo < kRetryAfter) {
        return;
    }
    m_askedFor = best->actorNumber();
    m_askedAgo = 0.0f;
    client.SetMasterClient(*best);
}
