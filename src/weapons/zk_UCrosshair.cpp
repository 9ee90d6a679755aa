/*
 * Awake registers the crosshair in the App's slot, creates the images and lays them out once.
 * After that OnAim, OnFire and Change just store state, and Update turns it into a smoothed gap
 * and alpha that Layout applies to the images. The parts of all styles exist from the start and
 * are switched on or off, so changing style creates nothing.
 */
#include "weapons/zk_UCrosshair.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/RectTransform.h"

namespace {

struct CrosshairSlot {
    sky::Ref<zk_UCrosshair> instance;
};

constexpr float kBarLength = 12.0f;
constexpr float kBarWidth = 3.0f;
constexpr float kAimScale = 0.35f;

// Anchors and pivot are at the centre, so the positions Layout passes to Place are offsets from
// the middle of the crosshair object.
sky::Image& Part(sky::GameObject& parent, const std::string& name, const sky::Color& color) {
    sky::GameObject& object = sky::GameObject::Create(name);
    object.transform().SetParent(&parent.transform(), false);
    sky::RectTransform& rect = object.AddComponent<sky::RectTransform>();
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetPivot({0.5f, 0.5f});
    sky::Image& image = object.AddComponent<sky::Image>();
    image.SetColor(color);
    image.SetRaycastTarget(false);
    return image;
}

void Place(sky::Image* image, const sky::Vector2& position, const sky::Vector2& size, const float alpha,
           const bool shown) {
    if (image == nullptr) {
        return;
    }
    image->gameObject().SetActive(shown);
    sky::RectTransform& rect = sky::RectTransform::Of(image->gameObject());
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    sky::Color color = image->color();
    color.a = alpha;
    image->SetColor(color);
}

}  // namespace

zk_UCrosshair* zk_UCrosshair::Instance() {
    return sky::App::Current().Slot<CrosshairSlot>().instance.get();
}

void zk_UCrosshair::Awake() {
    app().Slot<CrosshairSlot>().instance = this;
    Build();
    // Starting at the rest gap of style 0 keeps the first layout from easing in from another
    // value.
    m_gap = BaseGap[0];
    Layout();
}

void zk_UCrosshair::OnDestroy() {
    CrosshairSlot& slot = app().Slot<CrosshairSlot>();
    // The slot is cleared only if it still holds this crosshair; another one that woke later keeps
    // its place.
    if (slot.instance.get() == this) {
        slot.instance = nullptr;
    }
}

void zk_UCrosshair::Build() {
    const char* const barNames[] = {"Up", "Down", "Left", "Right"};
    for (size_t i = 0; i < m_bars.size(); ++i) {
        m_bars[i] = Part(gameObject(), barNames[i], CrosshairColor);
    }
    m_dot = Part(gameObject(), "Dot", CrosshairColor);
    const char* const ringNames[] = {"RingTop", "RingBottom", "RingLeft", "RingRight"};
    for (size_t i = 0; i < m_ring.size(); ++i) {
        m_ring[i] = Part(gameObject(), ringNames[i], CrosshairColor);
    }
}

void zk_UCrosshair::Change(const int style) {
    // The style indexes BaseGap in Update, so a number outside the range must never be stored.
    if (style >= 0 && style < kStyleCount) {
        m_style = style;
    }
}

void zk_UCrosshair::OnAim(const bool aiming) {
    m_aiming = aiming;
}

void zk_UCrosshair::OnFire() {
    // Quick shots add up to the limit: from 18, another 9 gives 22, not 27.
    m_kick = std::min(MaxKick, m_kick + FireKick);
}

void zk_UCrosshair::Update() {
    const float dt = sky::Time::deltaTime();
    // A kick of 9 at dt 0.02 loses 1.8 and then 0.02, leaving 7.18. The extra dt lets it reach
    // zero, which the proportional part alone would only approach.
    m_kick = std::max(0.0f, m_kick - m_kick * std::min(1.0f, dt * RecoverSpeed) - dt);
    const float scale = m_aiming ? kAimScale : 1.0f;
    // Aiming scales the kick as well as the base gap: style 0 with a kick of 9 aims for 18 * 0.35
    // = 6.3.
    const float target = (BaseGap[static_cast<size_t>(m_style)] + m_kick) * scale;
    m_gap += (target - m_gap) * std::min(1.0f, dt * 18.0f);
    // While aiming the fade heads for a quarter, which with the default colour's 0.9 gives an
    // alpha of 0.225.
    m_alpha += ((m_aiming ? 0.25f : 1.0f) - m_alpha) * std::min(1.0f, dt * 12.0f);
    Layout();
}

void zk_UCrosshair::Layout() {
    const float alpha = CrosshairColor.a * m_alpha;
    const bool bars = m_style == 0;
    // A bar is placed by its centre, so half its length is added to keep its inner end at the gap:
    // 9 + 6 = 15.
    const float reach = m_gap + kBarLength * 0.5f;
    Place(m_bars[0].get(), {0.0f, reach}, {kBarWidth, kBarLength}, alpha, bars);
    Place(m_bars[1].get(), {0.0f, -reach}, {kBarWidth, kBarLength}, alpha, bars);
    Place(m_bars[2].get(), {-reach, 0.0f}, {kBarLength, kBarWidth}, alpha, bars);
    Place(m_bars[3].get(), {reach, 0.0f}, {kBarLength, kBarWidth}, alpha, bars);
    // Style 1 has a base gap of 0, so its dot rests at 6 and grows with the kick; a gap of 10
    // makes it 9.
    const float dot = m_style == 1 ? 6.0f + m_gap * 0.3f : 3.0f;
    Place(m_dot.get(), {0.0f, 0.0f}, {dot, dot}, alpha, true);
    const bool ring = m_style == 2;
    // The ring's sides lengthen with the gap, so the shape keeps its proportions: a gap of 26
    // gives sides of 23.4.
    const float arc = m_gap * 0.9f;
    Place(m_ring[0].get(), {0.0f, m_gap}, {arc, kBarWidth}, alpha, ring);
    Place(m_ring[1].get(), {0.0f, -m_gap}, {arc, kBarWidth}, alpha, ring);
    Place(m_ring[2].get(), {-m_gap, 0.0f}, {kBarWidth, arc}, alpha, ring);
    Place(m_ring[3].get(), {m_gap, 0.0f}, {kBarWidth, arc}, alpha, ring);
}

void zk_UCrosshair::WriteState(nlohmann::json& out) const {
    out["style"] = m_style;
    out["aiming"] = m_aiming;
    out["gap"] = m_gap;
}
