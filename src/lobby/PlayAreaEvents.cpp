/*
 * Keeps each agreement as an integer in the store, where 1 means agreed. The store holds the only
 * copy: a click flips it and sets the tick to match, OnEnable redraws both ticks from it, and the
 * static queries read it without needing an instance.
 */
#include "lobby/PlayAreaEvents.h"

#include "platform/engine/Store.h"

namespace {

// 1 becomes 0; anything else, a missing key included, becomes 1.
void Toggle(std::string_view key, const sky::Ref<sky::GameObject>& tick) {
    const int next = sky::Store::GetInt(key) == 1 ? 0 : 1;
    sky::Store::SetInt(key, next);
    // The choice is already stored by now, so an unset tick object costs only the display.
    if (tick) {
        tick->SetActive(next == 1);
    }
}

void ShowTick(std::string_view key, const sky::Ref<sky::GameObject>& tick) {
    if (tick) {
        tick->SetActive(sky::Store::GetInt(key) == 1);
    }
}

}  // namespace

PlayAreaEvents::PlayAreaEvents() {
    RegisterOperation("OnClickAgreeMent", &PlayAreaEvents::OnClickAgreeMent);
    RegisterOperation("OnClickPrivacyPolicy", &PlayAreaEvents::OnClickPrivacyPolicy);
}

bool PlayAreaEvents::AgreeState() {
    return sky::Store::GetInt(Agreement) == 1;
}
bool PlayAreaEvents::PrivacyState() {
    return sky::Store::GetInt(PrivacyPolicy) == 1;
}

void PlayAreaEvents::OnEnable() {
    ShowTick(Agreement, _AgreeImgObj);
    ShowTick(PrivacyPolicy, _PrivacyImgObj);
}

void PlayAreaEvents::OnClickAgreeMent() {
    Toggle(Agreement, _AgreeImgObj);
}
void PlayAreaEvents::OnClickPrivacyPolicy() {
    Toggle(PrivacyPolicy, _PrivacyImgObj);
}
