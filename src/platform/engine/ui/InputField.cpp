/*
 * Holds the text of an input field and keeps it within the field's rules. Text changes go through
 * Set, which sanitizes, drops changes that make no difference, stores, refreshes the display and
 * then notifies if asked. Player input arrives through Click and Type, which first ask BeginUse
 * whether the field can be used.
 */
#include "platform/engine/ui/InputField.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "platform/engine/ui/Text.h"

namespace sky {

namespace {

// In UTF-8, each byte of a character after its first has the form 10xxxxxx.
bool IsContinuationByte(unsigned char c) {
    return (c & 0xC0u) == 0x80u;
}

// The first `limit` characters of UTF-8 `text`.
std::string FirstCharacters(const std::string& text, int limit) {
    int count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!IsContinuationByte(static_cast<unsigned char>(text[i]))) {
            // Cuts only where a further character begins, so a multi-byte one stays whole: "aéb"
            // with limit 2 gives the three bytes of "aé".
            if (count == limit) {
                return text.substr(0, i);
            }
            ++count;
        }
    }
    return text;
}

size_t CharacterCount(const std::string& text) {
    return static_cast<size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return !IsContinuationByte(static_cast<unsigned char>(c)); }));
}

// Keeps what a number field accepts: digits, a leading minus sign and, for decimals, one point.
std::string NumberCharacters(const std::string& text, bool decimal) {
    // Unaccepted characters are dropped, not refused: "1-2.5.0" becomes "12.50" as a decimal and
    // "1250" as an integer. A lone "-" passes, so the result need not parse as a number.
    std::string out;
    bool point = false;
    for (const char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
            out += c;
        } else if (c == '-' && out.empty()) {
            out += c;
        } else if (c == '.' && decimal && !point) {
            point = true;
            out += c;
        }
    }
    return out;
}

}  // namespace

void InputField::SetCharacterLimit(int limit) {
    m_characterLimit = std::max(0, limit);
    Set(m_text, false);
}

void InputField::SetContentType(ContentType type) {
    m_contentType = type;
    Set(m_text, false);
    // Set returns early when the text is unchanged, yet switching to or from Password still
    // changes how it is shown.
    ShowText();
}

void InputField::SetTextComponent(Text* text) {
    m_textComponent = text;
    ShowText();
}

void InputField::SetPlaceholder(Graphic* placeholder) {
    m_placeholder = placeholder;
    ShowText();
}

void InputField::ActivateInputField() {
    m_focused = true;
}

void InputField::DeactivateInputField() {
    if (!m_focused) {
        return;
    }
    // Cleared before the handlers run, so one that calls this method again does not raise
    // onEndEdit twice.
    m_focused = false;
    m_onEndEdit.Invoke(*this, m_text);
}

bool InputField::Click() {
    if (!BeginUse()) {
        return false;
    }
    ActivateInputField();
    return true;
}

bool InputField::Type(const std::string& text) {
    if (!BeginUse()) {
        return false;
    }
    ActivateInputField();
    SetText(text);
    DeactivateInputField();
    return true;
}

void InputField::Awake() {
    ShowText();
}

std::string InputField::Sanitize(std::string text) const {
    std::erase(text, '\0');
    if (m_lineType == LineType::SingleLine) {
        std::erase(text, '\n');
        std::erase(text, '\r');
        std::erase(text, '\t');
    }
    if (m_contentType == ContentType::IntegerNumber || m_contentType == ContentType::DecimalNumber) {
        text = NumberCharacters(text, m_contentType == ContentType::DecimalNumber);
    }
    // The limit comes last so that dropped characters do not use it up: "ab123" in an integer
    // field with limit 2 gives "12".
    if (m_characterLimit > 0) {
        text = FirstCharacters(text, m_characterLimit);
    }
    return text;
}

void InputField::Set(std::string text, bool notify) {
    text = Sanitize(std::move(text));
    // Compares after sanitizing, so input that reduces to the current text raises nothing.
    if (text == m_text) {
        return;
    }
    m_text = std::move(text);
    // The display is brought up to date before handlers run.
    ShowText();
    if (notify) {
        m_onValueChanged.Invoke(*this, m_text);
    }
}

void InputField::ShowText() {
    if (Text* shown = m_textComponent.get()) {
        // One asterisk per character, not per byte.
        shown->SetText(m_contentType == ContentType::Password ? std::string(CharacterCount(m_text), '*')
                                                              : m_text);
    }
    if (Graphic* placeholder = m_placeholder.get()) {
        placeholder->SetEnabled(m_text.empty());
    }
}

void InputField::WriteState(nlohmann::json& out) const {
    Selectable::WriteState(out);
    // A password stays out of state dumps and logs.
    out["text"] = m_contentType == ContentType::Password ? std::string(CharacterCount(m_text), '*') : m_text;
}

}  // namespace sky
