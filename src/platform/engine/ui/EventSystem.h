#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace sky {

class App;

// The App's interface focus: which widget the player pressed or moved last. Buttons, toggles, sliders,
// input fields and drop-downs select themselves when the player uses them, so a handler shared by a
// row of buttons reads the pressed one here (or through UiEvent::currentSender()).
class EventSystem {
public:
    explicit EventSystem(App& app);
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // The current App's event system; never null while an App is current.
    static EventSystem* current();

    // Null when nothing is selected or the selected object was destroyed.
    GameObject* currentSelectedGameObject() const { return m_selected.get(); }
    void SetSelectedGameObject(GameObject* object) { m_selected = object; }

private:
    Ref<GameObject> m_selected;
};

}  // namespace sky
