#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Color.h"
#include "platform/engine/gui/GUISkin.h"
#include "platform/engine/gui/GuiBackend.h"
#include "platform/engine/gui/GuiEvent.h"
#include "platform/engine/gui/GuiLayoutState.h"

namespace sky {

class App;
class GuiRecorder;

// The immediate-mode interface of one App. Once made (app.Service<GuiService>()), it runs the
// interface passes at the end of every frame, after the late updates: a layout pass, one pass per
// input event the backend delivers, and a repaint pass whose draw calls go to the backend. Each pass
// calls OnGUI of every live behaviour that has one; GUI's calls read and change the state here.
//
// Controls are identified by the order in which a pass creates them, so a behaviour that draws the
// same controls in every pass keeps its focus and its pressed button from pass to pass.
class GuiService {
public:
    explicit GuiService(App& app);
    ~GuiService();
    GuiService(const GuiService&) = delete;
    GuiService& operator=(const GuiService&) = delete;

    // Starts with a GuiRecorder; the front end installs its own backend.
    void SetBackend(std::unique_ptr<GuiBackend> backend);
    GuiBackend& backend() { return *m_backend; }
    // The backend when it is the headless recorder, else null.
    GuiRecorder* recorder();

    // Runs the frame's passes; the frame-end hook calls it.
    void RunFrame();

    // --- state of the running pass, for GUI ---
    GuiEvent* currentEvent() { return m_inPass ? &m_event : nullptr; }
    bool inPass() const { return m_inPass; }
    bool repainting() const { return m_inPass && m_passType == EventType::Repaint; }
    // A new control of this pass: its id (from 1) and whether it now has the keyboard focus.
    int NewControl();
    const std::string& ControlName(int id) const;
    void Draw(const GuiDrawCall& call);

    Color color = Color::White();
    bool enabled = true;
    bool changed = false;
    GUISkin& skin() { return m_skin ? *m_skin : *m_defaultSkin; }
    void SetSkin(std::shared_ptr<GUISkin> skin) { m_skin = std::move(skin); }

    int hotControl = 0;
    int keyboardControl = 0;
    void SetNextControlName(std::string name) { m_nextName = std::move(name); }
    // An empty name drops the focus. A name not drawn yet takes the focus when its control appears.
    void FocusControl(std::string_view name);
    std::string NameOfFocusedControl() const;

    GuiLayoutState& layout() { return m_layout; }

private:
    void RunPass(const GuiEvent& event);
    int FindControl(std::string_view name) const;

    App& m_app;
    std::unique_ptr<GuiBackend> m_backend;
    std::shared_ptr<GUISkin> m_defaultSkin;
    std::shared_ptr<GUISkin> m_skin;
    GuiLayoutState m_layout;
    GuiEvent m_event;
    EventType m_passType = EventType::Ignore;
    bool m_inPass = false;
    int m_controlCount = 0;
    std::string m_nextName;
    std::optional<std::string> m_focusRequest;
    // Names of this pass's controls and of the last complete pass's, by id.
    std::map<int, std::string> m_passNames;
    std::map<int, std::string> m_lastPassNames;
};

}  // namespace sky
