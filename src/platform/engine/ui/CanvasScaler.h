#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/MathTypes.h"

namespace sky {

// How a root canvas grows with the screen. With ScaleWithScreenSize the canvas keeps the reference
// resolution's proportions: matchWidthOrHeight 0 follows the width, 1 the height (a scale of
// screen height / reference height), values between blend the two in log space; Expand and Shrink take
// the smaller and the larger of the two ratios.
class CanvasScaler : public Behaviour {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    CanvasScaler() = default;

    ScaleMode uiScaleMode() const { return m_scaleMode; }
    void SetUiScaleMode(ScaleMode mode) { m_scaleMode = mode; }
    const Vector2& referenceResolution() const { return m_referenceResolution; }
    void SetReferenceResolution(const Vector2& resolution) { m_referenceResolution = resolution; }
    ScreenMatchMode screenMatchMode() const { return m_matchMode; }
    void SetScreenMatchMode(ScreenMatchMode mode) { m_matchMode = mode; }
    float matchWidthOrHeight() const { return m_match; }
    void SetMatchWidthOrHeight(float match);
    // The fixed factor of ConstantPixelSize.
    float scaleFactor() const { return m_scaleFactor; }
    void SetScaleFactor(float factor);

    // Pixels per canvas unit on a screen of `screenSize` pixels.
    float ScaleFor(const Vector2& screenSize) const;

    std::string TypeName() const override { return "CanvasScaler"; }
    void WriteState(nlohmann::json& out) const override;

private:
    ScaleMode m_scaleMode = ScaleMode::ConstantPixelSize;
    Vector2 m_referenceResolution{800.0f, 600.0f};
    ScreenMatchMode m_matchMode = ScreenMatchMode::MatchWidthOrHeight;
    float m_match = 0.0f;
    float m_scaleFactor = 1.0f;
};

}  // namespace sky
