#pragma once

#include <string>
#include <vector>

#include "platform/engine/RichText.h"
#include "platform/engine/gui/GUIStyle.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/UiTypes.h"

namespace sky {

// A label. Its text keeps the rich-text markup as the game wrote it; the runs to draw come from the
// markup parser, unless rich text is off, when the text is one plain run, tags and all.
class Text : public Graphic {
public:
    Text() = default;
    explicit Text(std::string text) : m_text(std::move(text)) {}

    const std::string& text() const { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); }
    int fontSize() const { return m_fontSize; }
    void SetFontSize(int size) { m_fontSize = size; }
    FontStyle fontStyle() const { return m_fontStyle; }
    void SetFontStyle(FontStyle style) { m_fontStyle = style; }
    TextAnchor alignment() const { return m_alignment; }
    void SetAlignment(TextAnchor alignment) { m_alignment = alignment; }
    bool supportRichText() const { return m_richText; }
    void SetSupportRichText(bool on) { m_richText = on; }
    const std::string& font() const { return m_font; }
    void SetFont(std::string font) { m_font = std::move(font); }

    std::vector<TextRun> runs() const;
    // The text as the player reads it, without markup.
    std::string shownText() const;

    std::string TypeName() const override { return "Text"; }
    void WriteState(nlohmann::json& out) const override;

private:
    std::string m_text;
    std::string m_font = "DejaVuSans";
    int m_fontSize = 14;
    FontStyle m_fontStyle = FontStyle::Normal;
    TextAnchor m_alignment = TextAnchor::UpperLeft;
    bool m_richText = true;
};

}  // namespace sky
