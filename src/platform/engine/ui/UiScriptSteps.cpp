/*
 * Runs the interface steps of an automation script and adds the interface's section to state
 * dumps. RegisterUiScriptSteps hands each op to ScriptRunner with a callback into RunUiStep, which
 * builds a short-lived Step and runs it. Step::Run checks the JSON, finds the object and passes
 * control to the method for the op. Results travel as strings throughout: empty means success,
 * anything else is the failure message.
 */
#include "platform/engine/ui/UiScriptSteps.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ScriptRunner.h"
#include "platform/engine/StateDump.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"

namespace sky {

namespace {

using nlohmann::json;

// The component names of `object`, for failure messages.
std::string ComponentList(const GameObject& object) {
    std::string out;
    for (const auto& component : object.components()) {
        // Destroyed components can still be in the list, and naming them would mislead whoever
        // reads the failure.
        if (component->destroyed()) {
            continue;
        }
        if (!out.empty()) {
            out += ", ";
        }
        out += component->TypeName();
    }
    return out.empty() ? "no components" : out;
}

// Dumping as JSON adds the quotes and escapes inner quotes and line breaks, so a message stays on
// one line.
std::string Quote(const std::string& text) {
    return json(text).dump();
}

// "Root/Child/Leaf" of an object.
std::string PathOf(const GameObject& object) {
    // Starts at the leaf and puts each ancestor's name in front, so the root ends up first.
    std::string path = object.name();
    for (const Transform* t = object.transform().parent(); t != nullptr; t = t->parent()) {
        path = t->gameObject().name() + "/" + path;
    }
    return path;
}

// One step during its run. It keeps references to the App and the JSON, so it must not outlive
// either. Run fills m_op, m_path and m_object in that order, and the methods for the ops rely on
// all three being set.
class Step {
public:
    Step(App& app, const json& step) : m_app(app), m_step(step) {}

    std::string Run() {
        if (!m_step.is_object()) {
            return "a step is a JSON object";
        }
        const auto op = m_step.find("do");
        if (op == m_step.end() || !op->is_string()) {
            return "a step needs a string \"do\"";
        }
        m_op = op->get<std::string>();
        const auto path = m_step.find("path");
        if (path == m_step.end() || !path->is_string()) {
            // Formats its own message because Fail would quote m_path, which is still empty here.
            return fmt::format("{}: the step needs a string \"path\"", m_op);
        }
        m_path = path->get<std::string>();
        m_object = ScriptRunner::FindObject(m_app, m_path);
        if (m_object == nullptr) {
            return Fail("no object at this path");
        }
        if (m_op == "click") {
            return Click();
        }
        if (m_op == "type") {
            return Type();
        }
        if (m_op == "choose") {
            return Choose();
        }
        if (m_op == "slide") {
            return Slide();
        }
        if (m_op == "toggle") {
            return SetToggle();
        }
        if (m_op == "expectText") {
            return ExpectText();
        }
        // Reached only once the path has resolved, so a misspelled op with a bad path is reported
        // as a missing object.
        return fmt::format("unknown interface step \"{}\"", m_op);
    }

private:
    // Puts the op and the quoted path before the reason, as in: click "Root/Play": no object at
    // this path.
    std::string Fail(const std::string& why) const {
        return fmt::format("{} {}: {}", m_op, Quote(m_path), why);
    }

    // Needs m_object, whose components it lists to show what the path really led to.
    std::string Missing(const char* widget) const {
        return Fail(fmt::format("no {} (found {})", widget, ComponentList(*m_object)));
    }

    std::string Unusable(const Selectable& widget) const {
        return Fail(fmt::format("{} is {}", widget.TypeName(), widget.UnusableReason()));
    }

    std::string Click() {
        Selectable* widget = m_object->GetComponent<Selectable>();
        if (widget == nullptr) {
            return Missing("widget to click");
        }
        // Tested before the click so that a refusal can be reported with the widget's own reason.
        if (!widget->IsActive() || !widget->IsInteractable()) {
            return Unusable(*widget);
        }
        // A toggle that its group keeps on takes the tap without flipping.
        widget->Click();
        return {};
    }

    std::string Type() {
        const auto text = m_step.find("text");
        if (text == m_step.end() || !text->is_string()) {
            return Fail("the step needs a string \"text\"");
        }
        InputField* field = m_object->GetComponent<InputField>();
        if (field == nullptr) {
            return Missing("InputField");
        }
        // A false result from the field is reported as the field being unusable, so no separate
        // check comes first.
        return field->Type(text->get<std::string>()) ? std::string() : Unusable(*field);
    }

    std::string Choose() {
        Dropdown* dropdown = m_object->GetComponent<Dropdown>();
        if (dropdown == nullptr) {
            return Missing("Dropdown");
        }
        if (!dropdown->IsActive() || !dropdown->IsInteractable()) {
            return Unusable(*dropdown);
        }
        const auto& options = dropdown->options();
        // An integer index wins when both keys are given. An index of another type, such as 1.0 or
        // "1", is passed over and the option key is tried instead.
        if (const auto index = m_step.find("index"); index != m_step.end() && index->is_number_integer()) {
            const auto i = index->get<long long>();
            // The range is checked in the wide type before the cast to int. With 3 options,
            // 4294967296 is refused here, while narrowing it first could turn it into 0 and pick
            // the first entry.
            if (i < 0 || i >= static_cast<long long>(options.size())) {
                return Fail(fmt::format("no option {} ({} options)", i, options.size()));
            }
            dropdown->Choose(static_cast<int>(i));
            return {};
        }
        if (const auto option = m_step.find("option"); option != m_step.end() && option->is_string()) {
            const std::string wanted = option->get<std::string>();
            // The texts are gathered only after a miss, so the message can list what could have
            // been chosen.
            if (!dropdown->Choose(wanted)) {
                std::string texts;
                for (const auto& o : options) {
                    texts += (texts.empty() ? "" : ", ") + Quote(o.text);
                }
                return Fail(
                    fmt::format("no option {} (options: {})", Quote(wanted), texts.empty() ? "none" : texts));
            }
            return {};
        }
        return Fail("the step needs an integer \"index\" or a string \"option\"");
    }

    std::string Slide() {
        const auto value = m_step.find("value");
        if (value == m_step.end() || !value->is_number()) {
            return Fail("the step needs a number \"value\"");
        }
        Slider* slider = m_object->GetComponent<Slider>();
        if (slider == nullptr) {
            return Missing("Slider");
        }
        // As with Type, the slider makes the usability check itself and false is reported as
        // unusable.
        return slider->Slide(value->get<float>()) ? std::string() : Unusable(*slider);
    }

    std::string SetToggle() {
        const auto on = m_step.find("on");
        if (on == m_step.end() || !on->is_boolean()) {
            return Fail("the step needs a boolean \"on\"");
        }
        Toggle* toggle = m_object->GetComponent<Toggle>();
        if (toggle == nullptr) {
            return Missing("Toggle");
        }
        const bool wanted = on->get<bool>();
        // A toggle already at the wanted value succeeds without a press, even if it could not be
        // pressed now. Clicking here would flip it away from that value.
        if (toggle->isOn() == wanted) {
            return {};
        }
        // A refused click has two explanations. Being unusable is tested first, and what remains
        // is put down to the group holding the toggle on.
        if (!toggle->Click()) {
            if (!toggle->IsActive() || !toggle->IsInteractable()) {
                return Unusable(*toggle);
            }
            return Fail("Toggle stayed on: its group keeps one toggle on");
        }
        return {};
    }

    // The text the object shows, or null when it shows none.
    const Text* Label() const {
        // A Text on the object itself wins over one on a child, such as the label inside a button.
        if (const Text* own = m_object->GetComponent<Text>()) {
            return own;
        }
        return m_object->GetComponentInChildren<Text>(true);
    }

    std::string ExpectText() {
        const auto expected = m_step.find("text");
        if (expected == m_step.end() || !expected->is_string()) {
            return Fail("the step needs a string \"text\"");
        }
        const std::string wanted = expected->get<std::string>();
        std::string shown;
        std::string plain;
        // Input fields and drop-downs are asked before Label, which could otherwise settle on some
        // Text among their children instead of the widget's value.
        if (const InputField* field = m_object->GetComponent<InputField>()) {
            shown = plain = field->text();
        } else if (const Dropdown* dropdown = m_object->GetComponent<Dropdown>()) {
            shown = plain = dropdown->shownText();
        } else if (const Text* label = Label()) {
            // Labels keep two forms, so a script may expect the text with its markup or as shown.
            // The failure message quotes only the first form.
            shown = label->text();
            plain = label->shownText();
        } else {
            return Missing("Text, InputField or Dropdown");
        }
        if (wanted == shown || wanted == plain) {
            return {};
        }
        return Fail(fmt::format("shows {}, expected {}", Quote(shown), Quote(wanted)));
    }

    App& m_app;
    const json& m_step;
    std::string m_op;
    std::string m_path;
    GameObject* m_object = nullptr;
};

}  // namespace

// Registration loops over this list, so a new op needs an entry here and a branch in Step::Run.
// With the entry alone it would end as an unknown interface step.
const std::vector<std::string>& UiStepOps() {
    static const std::vector<std::string> ops{"click", "type", "choose", "slide", "toggle", "expectText"};
    return ops;
}

std::string RunUiStep(App& app, const nlohmann::json& step) {
    // Must be in place before the step runs, since code reached from a widget may ask for
    // App::Current().
    App::Scope scope(app);
    return Step(app, step).Run();
}

void RegisterUiScriptSteps() {
    // The initialiser of a local static runs once, so later calls add neither the steps nor the
    // dump section again.
    static const bool registered = [] {
        for (const std::string& op : UiStepOps()) {
            ScriptRunner::RegisterStep(op, [](ScriptContext& context, const nlohmann::json& step) {
                return RunUiStep(context.app, step);
            });
        }
        StateDump::AddSection("ui", [](App& app, nlohmann::json& out) {
            const ScreenState& screen = app.Service<ScreenState>();
            // Two plain numbers in braces make a JSON array, so a 1280 by 720 screen is written as
            // [1280, 720].
            out["screen"] = {screen.width(), screen.height()};
            const EventSystem* events = app.FindService<EventSystem>();
            // Without an event system nothing counts as selected, and the key is still written, as
            // null.
            const GameObject* selected = events != nullptr ? events->currentSelectedGameObject() : nullptr;
            out["selected"] = selected != nullptr ? json(PathOf(*selected)) : json(nullptr);
        });
        return true;
    }();
    (void)registered;
}

}  // namespace sky
