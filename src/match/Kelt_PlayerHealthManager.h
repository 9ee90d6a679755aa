#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"

// The zone's health bar: a slider over [minHealth, maxHealth] starting at startHealth, with its value
// in a label beside it.
class Kelt_PlayerHealthManager : public sky::Behaviour {
public:
    std::string TypeName() const override { return "Kelt_PlayerHealthManager"; }

    int startHealth = 100;
    int maxHealth = 100;
    int minHealth = 0;
    bool isAlive = true;
    sky::Ref<sky::GameObject> _healthSlider;
    sky::Ref<sky::Slider> healthSlider;
    sky::Ref<sky::GameObject> _HealthAmount;
    sky::Ref<sky::Text> healthText;

    void Start() override;
    void ChangeHealth(int changeAmount);
    // The bar's value (startHealth until it has started).
    float health() const;

private:
    void Show() const;
};
