#pragma once

#include <array>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Image.h"

// The crosshair in the screen's centre, one per App: four bars around a gap for most guns (style 0),
// a single dot for the knife (style 1) and a wide bracketed ring for the shotgun and the grenade
// launcher (style 2). It shrinks and fades while aiming and opens up briefly with each shot. It sits
// on a RectTransform object under a canvas and builds its bars when it wakes.
class zk_UCrosshair final : public sky::Behaviour {
public:
    static constexpr int kStyleCount = 3;

    sky::Color CrosshairColor{1.0f, 1.0f, 1.0f, 0.9f};
    // Gap from the centre to each bar, in canvas units, per style.
    std::array<float, kStyleCount> BaseGap{9.0f, 0.0f, 26.0f};
    float FireKick = 9.0f;
    float MaxKick = 22.0f;
    float RecoverSpeed = 10.0f;

    // The current App's crosshair, or null.
    static zk_UCrosshair* Instance();

    // Another style number keeps the current style.
    void Change(int style);
    void OnAim(bool aiming);
    void OnFire();

    int style() const { return m_style; }
    bool aiming() const { return m_aiming; }
    // The gap now, after the shot kicks and the aim.
    float gap() const { return m_gap; }

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    std::string TypeName() const override { return "zk_UCrosshair"; }
    void WriteState(nlohmann::json& out) const override;

private:
    void Build();
    void Layout();

    int m_style = 0;
    bool m_aiming = false;
    float m_kick = 0.0f;
    float m_gap = 9.0f;
    float m_alpha = 1.0f;
    // Bars: up, down, left, right; the dot; the ring's four corners.
    std::array<sky::Ref<sky::Image>, 4> m_bars;
    sky::Ref<sky::Image> m_dot;
    std::array<sky::Ref<sky::Image>, 4> m_ring;
};
