#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"
#include "platform/engine/render/TextAnchor.h"

namespace sky {

enum class TextAlignment { Left, Center, Right };

// Text drawn in the scene at the object's pose (a label over a model, a number on a sign).
class TextMesh final : public Behaviour {
public:
    const std::string& text() const { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); }
    const Color& color() const { return m_color; }
    void SetColor(const Color& color) { m_color = color; }
    // Font size in points; 0 takes the font's own size.
    int fontSize() const { return m_fontSize; }
    void SetFontSize(int size) { m_fontSize = size; }
    // World units per point.
    float characterSize() const { return m_characterSize; }
    void SetCharacterSize(float size) { m_characterSize = size; }
    TextAnchor anchor() const { return m_anchor; }
    void SetAnchor(TextAnchor anchor) { m_anchor = anchor; }
    TextAlignment alignment() const { return m_alignment; }
    void SetAlignment(TextAlignment alignment) { m_alignment = alignment; }

    std::string TypeName() const override { return "TextMesh"; }
    void WriteState(nlohmann::json& out) const override;

private:
    std::string m_text;
    Color m_color = Color::White();
    int m_fontSize = 0;
    float m_characterSize = 1.0f;
    TextAnchor m_anchor = TextAnchor::UpperLeft;
    TextAlignment m_alignment = TextAlignment::Left;
};

}  // namespace sky
