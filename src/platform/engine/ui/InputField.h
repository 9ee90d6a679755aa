#pragma once

#include <string>

#include "platform/engine/Ref.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UiEvent.h"

namespace sky {

// A one-line (or multi-line) text entry. Its text is shown through its text component (as asterisks
// for passwords), and its placeholder graphic is drawn only while the text is empty. The character
// limit counts characters, not bytes, and never splits one.
class InputField : public Selectable {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Password };
    enum class LineType { SingleLine, MultiLineNewline };

    InputField() = default;

    const std::string& text() const { return m_text; }
    // Raises onValueChanged with the new text when it changes.
    void SetText(std::string text) { Set(std::move(text), true); }
    void SetTextWithoutNotify(std::string text) { Set(std::move(text), false); }
    // 0: no limit. Lowering it cuts the current text without raising the handler.
    int characterLimit() const { return m_characterLimit; }
    void SetCharacterLimit(int limit);
    ContentType contentType() const { return m_contentType; }
    void SetContentType(ContentType type);
    LineType lineType() const { return m_lineType; }
    void SetLineType(LineType type) { m_lineType = type; }

    Text* textComponent() const { return m_textComponent.get(); }
    void SetTextComponent(Text* text);
    Graphic* placeholder() const { return m_placeholder.get(); }
    void SetPlaceholder(Graphic* placeholder);

    bool isFocused() const { return m_focused; }
    // Starts editing (the player tapped the field).
    void ActivateInputField();
    // Stops editing; raises onEndEdit with the text when the field was being edited.
    void DeactivateInputField();
    // A tap starts editing.
    bool Click() override;

    UiValueEvent<std::string>& onValueChanged() { return m_onValueChanged; }
    UiValueEvent<std::string>& onEndEdit() { return m_onEndEdit; }

    // The player focuses the field, replaces its text with `text` and confirms: onValueChanged (when
    // the text changes), then onEndEdit. Only when the player can use the field; returns whether it
    // typed.
    bool Type(const std::string& text);

    void Awake() override;

    std::string TypeName() const override { return "InputField"; }
    void WriteState(nlohmann::json& out) const override;

private:
    std::string Sanitize(std::string text) const;
    void Set(std::string text, bool notify);
    void ShowText();

    std::string m_text;
    int m_characterLimit = 0;
    ContentType m_contentType = ContentType::Standard;
    LineType m_lineType = LineType::SingleLine;
    bool m_focused = false;
    Ref<Text> m_textComponent;
    Ref<Graphic> m_placeholder;
    UiValueEvent<std::string> m_onValueChanged;
    UiValueEvent<std::string> m_onEndEdit;
};

}  // namespace sky
