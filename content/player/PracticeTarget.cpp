/*
 * Counts the hits on a hinged target board and plays its fall and rise as a routine spread over
 * frames. GetDamage adds to the totals and starts Knock if the board is up; Knock keeps m_down
 * true until the board stands again, which holds off a second swing. BuildPracticeTarget makes the
 * shapes, then hands the hinge to the component, since that transform is what Knock turns.
 */
#include "content/player/PracticeTarget.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "content/templates/LowPoly.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/BoxCollider.h"

namespace content {

namespace {
constexpr float kFallDegrees = -80.0f;
constexpr float kFallSeconds = 0.15f;
constexpr float kRiseSeconds = 0.4f;
}  // namespace

void PracticeTarget::GetDamage(const float damage, const std::string& /*attacker*/,
                               const std::string& /*weaponName*/, const sky::Vector3& /*from*/,
                               int /*weaponId*/) {
    // A hit on a fallen or rising board still counts, but it neither restarts the swing nor
    // lengthens the time down.
    ++m_hits;
    m_damage += damage;
    if (!m_down) {
        StartRoutine(Knock());
    }
}

sky::Routine PracticeTarget::Knock() {
    m_down = true;
    for (float t = 0.0f; t < 1.0f;) {
        // Clamped to 1, so the last step lands exactly on kFallDegrees whatever the frame time:
        // 0.03 s adds 0.2, and 0.15 s or more ends the fall in one step.
        t = std::min(1.0f, t + sky::Time::deltaTime() / kFallSeconds);
        // Fetched anew after every wait. With no hinge the timing still runs on, so m_down is
        // cleared in the end.
        if (sky::Transform* hinge = Hinge.get()) {
            hinge->SetLocalRotation(sky::Quat::Euler(kFallDegrees * t, 0.0f, 0.0f));
        }
        co_await sky::NextFrame();
    }
    co_await sky::Seconds(DownSeconds);
    for (float t = 0.0f; t < 1.0f;) {
        t = std::min(1.0f, t + sky::Time::deltaTime() / kRiseSeconds);
        if (sky::Transform* hinge = Hinge.get()) {
            hinge->SetLocalRotation(sky::Quat::Euler(kFallDegrees * (1.0f - t), 0.0f, 0.0f));
        }
        co_await sky::NextFrame();
    }
    m_down = false;
}

void PracticeTarget::WriteState(nlohmann::json& out) const {
    out["hits"] = m_hits;
    out["down"] = m_down;
}

void BuildPracticeTarget(sky::GameObject& root) {
    using sky::PrimitiveType;
    const sky::Color wood{0.55f, 0.36f, 0.18f, 1.0f};
    const sky::Color red{0.88f, 0.14f, 0.12f, 1.0f};
    const sky::Color white{0.96f, 0.95f, 0.92f, 1.0f};
    const sky::Color gold{0.98f, 0.80f, 0.12f, 1.0f};
    lowpoly::Part(root, PrimitiveType::Cube, "Foot", {0.0f, 0.05f, 0.0f}, {0.7f, 0.1f, 0.5f}, wood);
    sky::GameObject& hinge = sky::GameObject::Create("Hinge");
    hinge.transform().SetParent(&root.transform(), false);
    hinge.transform().SetLocalPosition({0.0f, 0.1f, 0.0f});
    lowpoly::Part(hinge, PrimitiveType::Cube, "Post", {0.0f, 0.8f, 0.05f}, {0.08f, 1.6f, 0.08f}, wood);
    sky::GameObject& board = sky::GameObject::Create("Board");
    board.SetTag("BodyPart");
    board.transform().SetParent(&hinge.transform(), false);
    // With the hinge at 0.1, the centre comes to 1.7 above the root.
    board.transform().SetLocalPosition({0.0f, 1.6f, 0.0f});
    board.AddComponent<sky::BoxCollider>().SetSize({0.9f, 0.9f, 0.08f});
    // Rings from the outside in, each a flat disc a little in front of the last.
    const struct {
        float diameter;
        sky::Color color;
    } rings[] = {{0.9f, red}, {0.7f, white}, {0.5f, red}, {0.3f, white}, {0.14f, gold}};
    float z = 0.0f;
    for (const auto& ring : rings) {
        lowpoly::Part(board, PrimitiveType::Cylinder, "Ring", {0.0f, 0.0f, z},
                      {ring.diameter, 0.02f, ring.diameter}, ring.color, {90.0f, 0.0f, 0.0f});
        // The five discs sit at 0, -0.006 and so on to -0.024, so that no two faces share a plane
        // and flicker.
        z -= 0.006f;
    }
    PracticeTarget& target = root.AddComponent<PracticeTarget>();
    target.Hinge = hinge.transform();
}

}  // namespace content
