/*
 * Answers what networked components ask about ownership, teams and the room's mode. Team lookups
 * end in TeamText, which reads the player's property on each call, so a team change shows at the
 * next query. The mode is the one answer kept between calls, in mGameMode. A missing player or
 * property gives null or empty text.
 */
#include "core/zk_RelayHelper.h"

#include "core/PropertiesKeys.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayPlayer.h"
#include "platform/relay/RelayRoom.h"
#include "platform/relay/RelayView.h"

namespace {

std::string TeamText(const sky::RelayPlayer* player) {
    if (player == nullptr) {
        return {};
    }
    const sky::Value* value = player->Property(PropertiesKeys::TeamKey);
    return value != nullptr ? value->AsString() : std::string();
}

}  // namespace

std::string zk_RelayHelper::myTeam() const {
    // Unlike GetTeam, this does not ask for a connection; a null local player simply gives empty
    // text.
    return TeamText(sky::RelayNetwork::LocalPlayer());
}

sky::GameObject* zk_RelayHelper::FindPlayerRoot(int view) const {
    sky::RelayView* found = FindPlayerView(view);
    return found != nullptr ? &found->gameObject() : nullptr;
}

sky::RelayView* zk_RelayHelper::FindPlayerView(int view) const {
    return sky::RelayNetwork::GetRelayView(view);
}

sky::RelayView* zk_RelayHelper::GetRelayView(sky::GameObject* object) const {
    if (object == nullptr) {
        return nullptr;
    }
    // The object's own view wins over a child's, so the children are searched only when it has
    // none.
    if (sky::RelayView* own = object->GetComponent<sky::RelayView>()) {
        return own;
    }
    return object->GetComponentInChildren<sky::RelayView>(true);
}

sky::Transform& zk_RelayHelper::Root() {
    return transform().root();
}

sky::Transform* zk_RelayHelper::Parent() {
    return transform().parent();
}

bool zk_RelayHelper::isMine() const {
    const sky::RelayView* view = relayView();
    return view != nullptr && view->isMine();
}

bool zk_RelayHelper::isConnected() const {
    return sky::RelayNetwork::IsConnected();
}

// Scans the world's objects on each call and returns the first match, so of two active objects
// with the same name the earlier one in the list is found.
sky::GameObject* zk_RelayHelper::FindRelayPlayer(const sky::RelayPlayer* player) const {
    if (player == nullptr) {
        return nullptr;
    }
    // Names are compared whole: a nickname with '/' is not a path.
    for (const auto& object : app().world().objects()) {
        if (!object->destroyed() && object->activeInHierarchy() && object->name() == player->nickName()) {
            return object.get();
        }
    }
    return nullptr;
}

std::string zk_RelayHelper::GetTeam(const sky::RelayPlayer* player) const {
    if (player == nullptr || !isConnected()) {
        return {};
    }
    return TeamText(player);
}

Team zk_RelayHelper::GetTeamEnum(const sky::RelayPlayer* player) const {
    // The match is exact: "recon" gives All, as does the empty text GetTeam returns without a
    // connection.
    const std::string team = GetTeam(player);
    if (team == "Recon") {
        return Team::Recon;
    }
    if (team == "Delta") {
        return Team::Delta;
    }
    return Team::All;
}

GameMode zk_RelayHelper::GetGameMode() {
    const sky::RelayRoom* room = sky::RelayNetwork::CurrentRoom();
    if (!isConnected() || room == nullptr) {
        // This early answer leaves mGameMode as it was, so the field can differ from the returned
        // mode.
        return GameMode::TDM;
    }
    const sky::Value* value = room->Property(PropertiesKeys::GameModeKey);
    const std::string text = value != nullptr ? value->AsString() : std::string();
    // Compares the text with each mode's own name. On no match the last cached mode is returned: a
    // helper still at its initial FFA answers FFA for an unknown text.
    for (const GameMode mode : {GameMode::TDM, GameMode::FFA, GameMode::CTF}) {
        if (ToText(mode) == text) {
            mGameMode = mode;
        }
    }
    return mGameMode;
}

std::string zk_RelayHelper::LocalName() const {
    if (!isConnected()) {
        return "None";
    }
    return sky::RelayNetwork::NickName();
}

std::vector<sky::RelayPlayer*> zk_RelayHelper::AllPlayerList() const {
    return sky::RelayNetwork::PlayerList();
}

std::vector<sky::RelayPlayer*> zk_RelayHelper::GetPlayersInTeam(const std::string& team) const {
    std::vector<sky::RelayPlayer*> out;
    for (sky::RelayPlayer* player : sky::RelayNetwork::PlayerList()) {
        // Players without the team property have empty text here, so an empty team name selects
        // them.
        if (TeamText(player) == team) {
            out.push_back(player);
        }
    }
    return out;
}
