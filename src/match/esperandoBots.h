#pragma once

#include <optional>
#include <string>

#include "platform/engine/Ref.h"
#include "platform/relay/RelayBehaviour.h"

namespace sky {
class Behaviour;
class GameObject;
class Text;
}  // namespace sky

// The waiting room's countdown. The master client draws the wait (45 to 54 seconds) and publishes
// when it ends as a room property, so every client of the room counts the same seconds and loads
// "gameplay" together; a client that joins late sees what is left. For the last 10 seconds a sound
// and an animation run, for the last 3 the screen fades. Message dispatch is paused before the map
// loads, so nothing addressed to the map's views runs before they exist.
class esperandoBots : public sky::RelayBehaviour {
public:
    std::string TypeName() const override { return "esperandoBots"; }

    sky::Ref<sky::Text> esperatx;
    float tempo = 0.0f;
    // The countdown's animation: any behaviour, enabled for the last 10 seconds.
    sky::Ref<sky::Behaviour> animacao1;
    sky::Ref<sky::GameObject> som1;
    sky::Ref<sky::GameObject> fade;

    esperandoBots();

    void Start() override;
    void Update() override;
    void OnRoomPropertiesUpdate(const sky::Table& changed) override;
    void OnMasterClientSwitched(sky::RelayPlayer& newMaster) override;
    void OnConnectionLost(sky::DisconnectCause cause) override;

    // The leave button: out of the room and home.
    void Leave();

    // The network-clock time at which the wait ends, once known.
    const std::optional<double>& waitEnd() const { return m_end; }

private:
    void Publish();
    void ReadPublished();
    void LoadMap();

    std::optional<double> m_end;
    bool m_counting = false;
    bool m_loading = false;
};
