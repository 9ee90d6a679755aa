#pragma once

#include <string_view>

#include "core/StoreKeys.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

// The terms-of-service and privacy-policy agreements the lobby asks for before the player names
// themself: two toggles, each with a tick mark, kept in the store.
class PlayAreaEvents : public sky::Behaviour {
public:
    static constexpr std::string_view Agreement = StoreKeys::isAgreement.name;
    static constexpr std::string_view PrivacyPolicy = StoreKeys::isPrivacy.name;

    sky::Ref<sky::GameObject> _AgreeImgObj;
    sky::Ref<sky::GameObject> _PrivacyImgObj;

    PlayAreaEvents();

    static bool AgreeState();
    static bool PrivacyState();

    void OnEnable() override;
    void OnClickAgreeMent();
    void OnClickPrivacyPolicy();

    std::string TypeName() const override { return "PlayAreaEvents"; }
};
