/*
 * Keeps a list of options and a chosen index, and mirrors the chosen option into a caption text
 * and image. Changes to the list or to the caption targets end in RefreshShownValue and do not
 * raise the change event. A player's pick goes through Choose, which checks the index and BeginUse
 * before the value changes. Set clamps, stores, refreshes and, if asked, notifies.
 */
#include "platform/engine/ui/Dropdown.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace sky {

void Dropdown::SetOptions(std::vector<OptionData> options) {
    m_options = std::move(options);
    // Keeps the index inside the new list: value 4 with three options becomes 2, and an empty list
    // gives 0.
    m_value = m_options.empty() ? 0 : std::clamp(m_value, 0, static_cast<int>(m_options.size()) - 1);
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        m_options.push_back(OptionData{text, {}});
    }
    RefreshShownValue();
}

void Dropdown::AddOptionData(const std::vector<OptionData>& options) {
    m_options.insert(m_options.end(), options.begin(), options.end());
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    m_options.clear();
    m_value = 0;
    RefreshShownValue();
}

void Dropdown::SetCaptionText(Text* text) {
    m_captionText = text;
    RefreshShownValue();
}

void Dropdown::SetCaptionImage(Image* image) {
    m_captionImage = image;
    RefreshShownValue();
}

std::string Dropdown::shownText() const {
    if (m_options.empty()) {
        return {};
    }
    return m_options[static_cast<size_t>(std::clamp(m_value, 0, static_cast<int>(m_options.size()) - 1))]
        .text;
}

void Dropdown::RefreshShownValue() {
    const OptionData* shown = nullptr;
    if (!m_options.empty()) {
        shown =
            &m_options[static_cast<size_t>(std::clamp(m_value, 0, static_cast<int>(m_options.size()) - 1))];
    }
    if (Text* caption = m_captionText.get()) {
        caption->SetText(shown != nullptr ? shown->text : std::string());
    }
    if (Image* image = m_captionImage.get()) {
        image->SetSprite(shown != nullptr ? shown->image : std::string());
        // An option without an image disables the caption image instead of leaving it on with an
        // empty sprite.
        image->SetEnabled(shown != nullptr && !shown->image.empty());
    }
}

bool Dropdown::Choose(int index) {
    // BeginUse is tested last, so a bad index never starts a use.
    if (index < 0 || index >= static_cast<int>(m_options.size()) || !BeginUse()) {
        return false;
    }
    SetValue(index);
    return true;
}

// When texts repeat, the first match is taken.
bool Dropdown::Choose(const std::string& optionText) {
    const auto it = std::find_if(m_options.begin(), m_options.end(),
                                 [&optionText](const OptionData& o) { return o.text == optionText; });
    return it != m_options.end() && Choose(static_cast<int>(it - m_options.begin()));
}

void Dropdown::Set(int index, bool notify) {
    if (m_options.empty()) {
        return;
    }
    const int kept = std::clamp(index, 0, static_cast<int>(m_options.size()) - 1);
    // The clamped index is compared, so asking for 9 when the last of three options is already
    // chosen changes nothing and raises nothing.
    if (kept == m_value) {
        return;
    }
    m_value = kept;
    // The captions are updated before the event, so listeners see the new choice.
    RefreshShownValue();
    if (notify) {
        m_onValueChanged.Invoke(*this, m_value);
    }
}

void Dropdown::WriteState(nlohmann::json& out) const {
    Selectable::WriteState(out);
    out["value"] = m_value;
    out["caption"] = shownText();
    nlohmann::json texts = nlohmann::json::array();
    for (const OptionData& option : m_options) {
        texts.push_back(option.text);
    }
    out["options"] = std::move(texts);
}

}  // namespace sky
