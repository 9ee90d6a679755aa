/*
 * Drives the interface by running the world's GUI code several times a frame, once for each event,
 * with a layout pass before and a repaint after. RunPass resets the per-pass state, lets the world
 * run, then saves the control names so that they can still be looked up between passes. Control
 * ids restart in each pass, while hotControl and keyboardControl carry over and tie one pass to
 * the next.
 */
#include "platform/engine/gui/GuiService.h"

#include "platform/engine/App.h"
#include "platform/engine/World.h"
#include "platform/engine/gui/GuiRecorder.h"
#include "platform/engine/render/Screen.h"

namespace sky {

GuiService::GuiService(App& app)
    : m_app(app), m_backend(std::make_unique<GuiRecorder>()), m_defaultSkin(GUISkin::Create()) {
    app.AddFrameEndHook([this] { RunFrame(); });
}

GuiService::~GuiService() = default;

void GuiService::SetBackend(std::unique_ptr<GuiBackend> backend) {
    // A null backend is ignored, which keeps m_backend non-null for the unchecked uses elsewhere.
    if (backend) {
        m_backend = std::move(backend);
    }
}

GuiRecorder* GuiService::recorder() {
    return dynamic_cast<GuiRecorder*>(m_backend.get());
}

void GuiService::RunFrame() {
    // Taken before any pass runs, so the frame works on a fixed list: two events make four passes
    // in all.
    const std::vector<GuiEvent> events = m_backend->TakeEvents();
    RunPass(GuiEvent(EventType::Layout));
    for (const GuiEvent& event : events) {
        RunPass(event);
    }
    m_backend->BeginRepaint();
    RunPass(GuiEvent(EventType::Repaint));
    m_backend->EndRepaint();
}

void GuiService::RunPass(const GuiEvent& event) {
    m_event = event;
    if (!event.isMouse()) {
        m_event.SetMousePosition(m_backend->pointerPosition());
    }
    // GUI code can change m_event through currentEvent(), so the type is kept apart and
    // repainting() stays the same for the whole pass.
    m_passType = event.type();
    m_inPass = true;
    color = Color::White();
    enabled = true;
    m_skin.reset();
    // Restarting the count is what gives the nth control the same id in each pass.
    m_controlCount = 0;
    m_nextName.clear();
    m_passNames.clear();
    const ScreenState& screen = m_app.Service<ScreenState>();
    m_layout.BeginPass(event.type() == EventType::Layout,
                       Rect{0, 0, static_cast<float>(screen.width()), static_cast<float>(screen.height())});
    m_app.world().RunGui();
    m_layout.EndPass();
    m_inPass = false;
    m_lastPassNames = std::move(m_passNames);
    // A moved-from map has no guaranteed content, so it is emptied explicitly.
    m_passNames.clear();
    // Cleared after the pass, so that controls can still see which of them was pressed while they
    // handle the release.
    if (event.type() == EventType::MouseUp) {
        hotControl = 0;
    }
}

int GuiService::NewControl() {
    const int id = ++m_controlCount;
    // The name is taken away as it is read, so it applies to this one control and not to those
    // after it.
    std::string name = std::move(m_nextName);
    m_nextName.clear();
    if (m_focusRequest && !name.empty() && name == *m_focusRequest) {
        keyboardControl = id;
        m_focusRequest.reset();
    }
    if (!name.empty()) {
        m_passNames[id] = std::move(name);
    }
    return id;
}

const std::string& GuiService::ControlName(int id) const {
    // A static empty string gives unnamed controls something that outlives the call to refer to.
    static const std::string none;
    const auto it = m_passNames.find(id);
    return it == m_passNames.end() ? none : it->second;
}

void GuiService::Draw(const GuiDrawCall& call) {
    if (repainting()) {
        m_backend->Draw(call);
    }
}

int GuiService::FindControl(std::string_view name) const {
    // This pass's names win; the last pass's cover controls not yet reached in this one. With
    // duplicate names in one map, the lowest id is found. 0 can mean "none" because ids start at
    // 1.
    for (const auto* names : {&m_passNames, &m_lastPassNames}) {
        for (const auto& [id, controlName] : *names) {
            if (controlName == name) {
                return id;
            }
        }
    }
    return 0;
}

void GuiService::FocusControl(std::string_view name) {
    m_focusRequest.reset();
    if (name.empty()) {
        keyboardControl = 0;
        return;
    }
    if (const int id = FindControl(name); id != 0) {
        keyboardControl = id;
        return;
    }
    keyboardControl = 0;
    // Left for NewControl, which gives the focus to the first control that comes with this name.
    // Until then nothing is focused, and a later call replaces the request.
    m_focusRequest = std::string(name);
}

std::string GuiService::NameOfFocusedControl() const {
    if (keyboardControl == 0) {
        return {};
    }
    for (const auto* names : {&m_passNames, &m_lastPassNames}) {
        if (const auto it = names->find(keyboardControl); it != names->end()) {
            return it->second;
        }
    }
    return {};
}

}  // namespace sky
