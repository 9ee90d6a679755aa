#include "match/finaljogo.h"

#include "ads/AdNetController.h"
#include "core/StoreKeys.h"
#include "lobby/zk_UtilityHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Text.h"
#include "platform/relay/RelayNetwork.h"

namespace {

void Show(const sky::Ref<sky::GameObject>& object, const bool on) {
    if (object && object->activeSelf() != on) {
        object->SetActive(on);
    }
}

void Write(const sky::Ref<sky::Text>& label, std::string text) {
    if (label && label->text() != text) {
        label->SetText(std::move(text));
    }
}

}  // namespace

finaljogo::finaljogo() {
    RegisterOperation("sair", &finaljogo::sair);
}

int finaljogo::RewardTier(const int place) {
    if (place <= 0) {
        return 0;
    }
    if (place <= 5) {
        return 1;
    }
    return place <= 12 ? 2 : 3;
}

void finaljogo::Start() {
    sky::Time::setTimeScale(1.0f);
    // The match held the cursor for aiming; the end screen is worked with the pointer.
    zk_UtilityHelper::SetCursorLocked(false);
}

void finaljogo::Update() {
    name = StoreKeys::Read(StoreKeys::meunome);
    colocacao = StoreKeys::Read(StoreKeys::meurank);
    // The kills of this match; "abate" is written by nothing and would always read 0.
    abate = StoreKeys::Read(StoreKeys::matchplayerkill);
    Write(abatetx, std::to_string(abate));
    Write(colocacaotx, std::to_string(colocacao) + "/30");
    Write(nometx, name);
    const int tier = RewardTier(colocacao);
    Show(premio1, tier == 1);
    Show(premio2, tier == 2);
    Show(premio3, tier == 3);
}

void finaljogo::sair() {
    // A second press while the menu loads would start the way home twice.
    if (m_leaving) {
        return;
    }
    m_leaving = true;
    if (AdNetController* ads = AdNetController::instance()) {
        ads->ShowInterstitialAd();
    }
    if (sky::RelayNetwork::InRoom()) {
        sky::RelayNetwork::LeaveRoom();
    }
    sky::Scenes::LoadSceneAsync("load_home");
}
