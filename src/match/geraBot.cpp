/*
 * Spawns a single bot for the component that runs it. Start draws the template index and launches
 * Create, which sleeps, checks that creation is allowed and possible, and instantiates the chosen
 * template at the place of spawn1. The view of the new object ends up in myRelayView.
 */
#include "match/geraBot.h"

#include "match/zk_UIReferences.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayView.h"

namespace {

constexpr int kTemplates = 8;

}  // namespace

void geraBot::Start() {
    drops = sky::Random::Range(0, kTemplates);
    z = static_cast<float>(sky::Random::Range(-361, -31));
    x = static_cast<float>(sky::Random::Range(-310, 0));
    StartRoutine(Create());
}

sky::Routine geraBot::Create() {
    co_await sky::Seconds(10.0f);
    z = static_cast<float>(sky::Random::Range(-361, -31));
    x = static_cast<float>(sky::Random::Range(-310, 0));
    // Both conditions are read after the wait, so a change during those seconds still counts. An
    // empty spawn1 has to end here because its transform is read below.
    if (!zk_UIReferences::CreatesBots() || !spawn1) {
        co_return;
    }
    // The index was drawn against kTemplates and not against the list's real length, so a shorter
    // list could be read past its end: seven names are refused, eight pass.
    if (bots.size() < static_cast<std::size_t>(kTemplates)) {
        sky::Debug::LogWarning("The bot list holds " + std::to_string(bots.size()) +
                               " templates; no bot created");
        co_return;
    }
    const sky::Vector3 position = spawn1->transform().position();
    sky::GameObject* bot =
        sky::RelayNetwork::InRoom()
            ? sky::RelayNetwork::InstantiateRoomObject(bots[static_cast<std::size_t>(drops)], position,
                                                       sky::Quaternion(1.0f, 0.0f, 0.0f, 0.0f), 0)
            : sky::RelayNetwork::Instantiate(bots[static_cast<std::size_t>(drops)], position,
                                             sky::Quaternion(1.0f, 0.0f, 0.0f, 0.0f), 0);
    if (bot != nullptr) {
        myRelayView = bot->GetComponent<sky::RelayView>();
    }
}
