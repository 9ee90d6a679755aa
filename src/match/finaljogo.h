#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace sky {
class GameObject;
class Text;
}  // namespace sky

// The end screen of a battle-royale match: the player's name, place out of thirty and kills in the
// match, a reward by place, and the way home (an interstitial advert, leaving the room, the loading
// scene back to the menu).
class finaljogo : public sky::Behaviour {
public:
    std::string TypeName() const override { return "finaljogo"; }

    sky::Ref<sky::Text> nometx;
    sky::Ref<sky::Text> colocacaotx;
    sky::Ref<sky::Text> abatetx;
    std::string name;
    int colocacao = 0;
    int abate = 0;
    sky::Ref<sky::GameObject> premio1;
    sky::Ref<sky::GameObject> premio2;
    sky::Ref<sky::GameObject> premio3;

    finaljogo();

    void Start() override;
    void Update() override;

    // Button: leave for the menu.
    void sair();

    // The reward tier of a place: 1 for places 1 to 5, 2 for 6 to 12, 3 above; 0 for no place.
    static int RewardTier(int place);

private:
    bool m_leaving = false;
};
