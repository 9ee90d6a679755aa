#pragma once

#include <string>
#include <vector>

#include "core/GameEnums.h"
#include "platform/relay/RelayBehaviour.h"

namespace sky {
class GameObject;
class RelayPlayer;
class RelayView;
class Transform;
}  // namespace sky

// Base of the shooter core's networked components: ownership of the object's view, the room's game
// mode (cached in mGameMode), teams and player lookups by nickname. It receives the networking
// client's callbacks as every sky::RelayBehaviour does.
class zk_RelayHelper : public sky::RelayBehaviour {
public:
    GameMode mGameMode = GameMode::FFA;

    // The local player's "Team" text; empty when absent.
    std::string myTeam() const;
    sky::GameObject* FindPlayerRoot(int view) const;
    sky::RelayView* FindPlayerView(int view) const;
    // The object's own view, else the first one among its children.
    sky::RelayView* GetRelayView(sky::GameObject* object) const;
    sky::Transform& Root();
    sky::Transform* Parent();
    // Owned by the local player; when the owner has left the room, true on the master client only.
    // False for a component without a view.
    bool isMine() const;
    bool isConnected() const;
    // The active scene object named as the player's nickname.
    sky::GameObject* FindRelayPlayer(const sky::RelayPlayer* player) const;
    // The player's "Team" text; empty when the player is none, the key is absent or not connected.
    std::string GetTeam(const sky::RelayPlayer* player) const;
    // Recon for "Recon", Delta for "Delta", All in every other case.
    Team GetTeamEnum(const sky::RelayPlayer* player) const;
    // TDM when not connected or not in a room; otherwise the room's "GameMode", cached in mGameMode
    // (unchanged when the text names no mode).
    GameMode GetGameMode();
    // The local nickname; "None" when not connected.
    std::string LocalName() const;
    std::vector<sky::RelayPlayer*> AllPlayerList() const;
    std::vector<sky::RelayPlayer*> GetPlayersInTeam(const std::string& team) const;
};
