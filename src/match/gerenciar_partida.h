#pragma once

#include <string>

#include "core/zk_RelayHelper.h"
#include "platform/engine/Ref.h"
#include "platform/relay/RelayStream.h"

namespace sky {
class GameObject;
class Text;
}  // namespace sky

// The battle-royale match status: the local player's kills, the participants still alive, a notice
// naming whoever died last, and the victory when this client counts one participant left. The owner
// of its networked object streams its count to the others.
//
// The victory comes once, when the count falls to one, and only to a player whose character is
// alive: a player who died and is waiting for the end screen of the fallen does not also win when the
// count reaches one, and a match that began with one participant has nobody to outlive.
class gerenciar_partida : public zk_RelayHelper, public sky::RelayObservable {
public:
    std::string TypeName() const override { return "gerenciar_partida"; }

    sky::Ref<sky::Text> Playerkilltext;
    sky::Ref<sky::Text> total;
    int totalusers = 0;
    int totalusers2 = 0;
    sky::Ref<sky::GameObject> telafade;
    sky::Ref<sky::Text> morreutx;
    sky::Ref<sky::GameObject> alertando;
    sky::Ref<sky::GameObject> musica;
    int modobattle = 0;
    int modomobile = 0;
    sky::Ref<sky::GameObject> controleparachute;
    sky::Ref<sky::GameObject> controleArma;
    sky::Ref<sky::GameObject> controleMao;
    int arma_use = 0;

    gerenciar_partida();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnRelaySerializeView(sky::RelayStream& stream, const sky::RelayMessageInfo& info) override;

    // Button: back to the menu.
    void irhome();

    bool victorious() const { return m_victory; }
    // Whether the local player's character has been on the map and is now dead or gone.
    bool localPlayerFell() const;

private:
    sky::Routine FADE();
    sky::Routine desliga();
    sky::Routine encerra();
    void TouchControls();
    // A participant's death also goes into the kill feed, under the names the feed already shows.
    void FeedDeath(const std::string& name) const;

    bool m_victory = false;
    bool m_clearingNotice = false;
    bool m_sawRivals = false;
    mutable bool m_sawCharacter = false;
};
