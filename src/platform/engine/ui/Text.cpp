/*
 * Derives a label's drawable runs and readable text from its stored string on each call, using the
 * markup parser only when rich text is on.
 */
#include "platform/engine/ui/Text.h"

#include <nlohmann/json.hpp>

namespace sky {

std::vector<TextRun> Text::runs() const {
    if (m_richText) {
        return RichText::Parse(m_text);
    }
    if (m_text.empty()) {
        return {};
    }
    TextRun run;
    run.text = m_text;
    return {run};
}

std::string Text::shownText() const {
    return m_richText ? RichText::StripTags(m_text) : m_text;
}

void Text::WriteState(nlohmann::json& out) const {
    out["text"] = m_text;
    out["fontSize"] = m_fontSize;
    WriteColor(out);
}

}  // namespace sky
