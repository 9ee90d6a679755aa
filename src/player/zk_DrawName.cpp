/*
 * Draws either a name or a distant marker at the target's screen position on each GUI pass.
 * m_lastDrawn is cleared first, so every early return reports Nothing.
 */
#include "player/zk_DrawName.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/gui/GUI.h"
#include "platform/engine/gui/GUIStyle.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Screen.h"

void zk_DrawName::OnGUI() {
    m_lastDrawn = Drawn::Nothing;
    const sky::Camera* camera = sky::Camera::main();
    if (camera == nullptr) {
        return;
    }
    const sky::Transform& target = m_Target.get() != nullptr ? *m_Target.get() : transform();
    const sky::Vector3 screen = camera->WorldToScreenPoint(target.position());
    // A point behind the camera still projects to screen coordinates, so the depth has to be
    // checked.
    if (screen.z <= 0.0f) {
        return;
    }
    const float distance = glm::distance(camera->transform().position(), transform().position());
    const float x = screen.x - 5.0f;
    // Screen points count up from the bottom and the GUI counts down from the top: at a height of
    // 1080, a point at 700 gives 373.
    const float y = static_cast<float>(sky::Screen::height()) - screen.y - 7.0f;
    // At exactly m_HideDistance the name is still drawn.
    if (distance > m_HideDistance) {
        if (m_HideTexture) {
            sky::GUI::DrawTexture({x, y, 13.0f, 13.0f}, m_HideTexture);
            m_lastDrawn = Drawn::Marker;
        }
        return;
    }
    // The label's box is the plate's anchor; the name runs on past it, as a plate's text does.
    sky::GUIStyle style("NamePlate");
    style.fontSize = 13;
    style.fontStyle = sky::FontStyle::Bold;
    sky::GUI::Label({x, y, 10.0f + 9.0f * static_cast<float>(m_PlayerName.size()), 18.0f}, m_PlayerName,
                    style);
    m_lastDrawn = Drawn::Name;
}
