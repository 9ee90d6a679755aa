#pragma once

#include <string>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UiEvent.h"

namespace sky {

// A list of options of which one is chosen; the caption shows the chosen option's text (and image).
// The value is an index into the options, kept within them; a drop-down without options keeps
// value 0 and ignores new values.
class Dropdown : public Selectable {
public:
    struct OptionData {
        std::string text;
        std::string image;
    };

    Dropdown() = default;

    const std::vector<OptionData>& options() const { return m_options; }
    void SetOptions(std::vector<OptionData> options);
    void AddOptions(const std::vector<std::string>& texts);
    void AddOptionData(const std::vector<OptionData>& options);
    // Removes every option; the value becomes 0.
    void ClearOptions();

    int value() const { return m_value; }
    // Raises onValueChanged with the new index when the kept index differs from the current one.
    void SetValue(int index) { Set(index, true); }
    void SetValueWithoutNotify(int index) { Set(index, false); }

    Text* captionText() const { return m_captionText.get(); }
    void SetCaptionText(Text* text);
    Image* captionImage() const { return m_captionImage.get(); }
    void SetCaptionImage(Image* image);
    // Shows the chosen option in the caption.
    void RefreshShownValue();
    // The chosen option's text; empty without options.
    std::string shownText() const;

    UiValueEvent<int>& onValueChanged() { return m_onValueChanged; }

    // The player opens the list and picks an entry, by index or by its text. Only when the player can
    // use the drop-down and the entry exists; returns whether it picked.
    bool Choose(int index);
    bool Choose(const std::string& optionText);

    void Awake() override { RefreshShownValue(); }

    std::string TypeName() const override { return "Dropdown"; }
    void WriteState(nlohmann::json& out) const override;

private:
    void Set(int index, bool notify);

    std::vector<OptionData> m_options;
    int m_value = 0;
    Ref<Text> m_captionText;
    Ref<Image> m_captionImage;
    UiValueEvent<int> m_onValueChanged;
};

}  // namespace sky
