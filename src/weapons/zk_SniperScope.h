#pragma once

#include <string>
#include <vector>

#include "core/zk_PulseBehaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

// The sniper's scope overlay: while the gun aims it fades the HUD's scope image in, hides the
// weapon's own parts that would block the view and shows the distance to what the crosshair is on;
// when the aim ends it fades out and puts the parts back.
class zk_SniperScope final : public zk_PulseBehaviour {
public:
    std::string Scope = "SniperScope";
    std::vector<sky::Ref<sky::GameObject>> OnScopeDisable;
    bool m_show_distance = true;
    float Max_Distance = 1000.0f;
    float m_SmoothAppear = 12.0f;

    float alpha() const { return m_alpha; }
    float distance() const { return m_distance; }

    void Awake() override;
    void OnDisable() override;
    void OnUpdate() override;

    std::string TypeName() const override { return "zk_SniperScope"; }

private:
    void SetAlpha(float alpha);
    void ShowParts(bool shown);

    float m_alpha = 0.0f;
    float m_distance = 0.0f;
    bool m_restored = true;
};
