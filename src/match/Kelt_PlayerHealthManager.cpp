/*
 * Keeps the player's health in the UI slider itself, with no copy in a field. Start fetches slider
 * and label from their objects and sets the range and opening value; later changes add to the
 * slider's value and rewrite the label.
 */
#include "match/Kelt_PlayerHealthManager.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/TextFormat.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"

void Kelt_PlayerHealthManager::Start() {
    if (_healthSlider) {
        healthSlider = _healthSlider->GetComponent<sky::Slider>();
    }
    if (_HealthAmount) {
        healthText = _HealthAmount->GetComponent<sky::Text>();
    }
    if (healthSlider) {
        healthSlider->SetMinValue(static_cast<float>(minHealth));
        healthSlider->SetMaxValue(static_cast<float>(maxHealth));
        healthSlider->SetValue(static_cast<float>(startHealth));
    }
    Show();
}

void Kelt_PlayerHealthManager::ChangeHealth(const int changeAmount) {
    if (!healthSlider) {
        return;
    }
    healthSlider->SetValue(healthSlider->value() + static_cast<float>(changeAmount));
    Show();
}

float Kelt_PlayerHealthManager::health() const {
    // Without a slider this stays at startHealth, because ChangeHealth then returns before
    // changing anything.
    return healthSlider ? healthSlider->value() : static_cast<float>(startHealth);
}

void Kelt_PlayerHealthManager::Show() const {
    if (healthText) {
        healthText->SetText(sky::TextFormat::ToString(health()));
    }
}
