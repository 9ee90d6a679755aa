/*
 * Steers a character into the safe circle by feeding its input, and passes control between that
 * steering and the character's own mind. Update picks the circle that counts and decides when
 * seeking begins and ends; Seek plans and follows a path meanwhile. Release is the one way out,
 * whether the character is deep enough, dead, disabled or no longer owned, or the zone is gone.
 */
#include "match/ZoneSeeker.h"

#include <cmath>

#include "charkit/CharacterAI.h"
#include "charkit/CharacterHealth.h"
#include "charkit/ThirdPersonInput.h"
#include "match/ZoneState.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/navigation/NavMesh.h"
#include "platform/engine/navigation/NavMeshTypes.h"
#include "platform/relay/RelayView.h"

namespace {

float FlatDistance(const sky::Vector3& a, const sky::Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

}  // namespace

void ZoneSeeker::Start() {
    m_ai = gameObject().GetComponent<sky::CharacterAI>();
    m_input = gameObject().GetComponent<sky::ThirdPersonInput>();
    m_health = gameObject().GetComponent<sky::CharacterHealth>();
}

bool ZoneSeeker::Owned() const {
    const sky::RelayView* view = gameObject().GetComponent<sky::RelayView>();
    return view == nullptr || view->isMine();
}

void ZoneSeeker::OnDisable() {
    Release();
}

void ZoneSeeker::Update() {
    const ZoneState& zone = ZoneState::Current();
    if (!zone.present || m_ai == nullptr || m_input == nullptr || !Owned() ||
        (m_health != nullptr && m_health->isDead())) {
        Release();
        return;
    }
    const sky::Vector3 at = transform().position();
    // Where to be: inside the circle now, and inside the next one once it is near.
    sky::Vector3 centre = zone.centre;
    float radius = zone.radius;
    // A negative secondsToShrink means no shrink is coming, so it must not pass as below
    // Foresight.
    const bool soon = zone.shrinking || (zone.secondsToShrink >= 0.0f && zone.secondsToShrink < Foresight);
    if (zone.targetKnown && soon) {
        centre = zone.targetCentre;
        radius = zone.targetRadius;
    }
    const float distance = FlatDistance(at, centre);
    // Two thresholds keep the character from switching back and forth at the edge: with radius
    // 100, seeking starts beyond 90 m and ends below 55 m. Zeroing the timer makes the first Seek
    // plan at once.
    if (!m_seeking && distance > radius * 0.9f) {
        m_seeking = true;
        m_repathIn = 0.0f;
    }
    if (m_seeking && distance < radius * Depth) {
        Release();
        return;
    }
    if (m_seeking) {
        Seek(centre, radius);
    }
}

void ZoneSeeker::Seek(const sky::Vector3& centre, const float radius) {
    m_ai->MayAct = false;
    const sky::Vector3 at = transform().position();
    m_repathIn -= sky::Time::deltaTime();
    if (m_repathIn <= 0.0f || m_corner >= m_path.size()) {
        m_repathIn = 2.0f;
        // The near side of the safe circle, a little deeper than needed.
        sky::Vector3 way{at.x - centre.x, 0.0f, at.z - centre.z};
        const float length = std::hypot(way.x, way.z);
        // With radius 100 and the default Depth the goal lies 44 m from the centre, inside the 55
        // m at which Update releases, so seeking ends before the goal is reached.
        const float depth = radius * Depth * 0.8f;
        const sky::Vector3 goal = length > 1e-3f ? sky::Vector3(centre.x + way.x / length * depth, at.y,
                                                                centre.z + way.z / length * depth)
                                                 : sky::Vector3(centre.x, at.y, centre.z);
        sky::NavMeshPath path;
        m_path.clear();
        m_corner = 0;
        // Corner 0 is skipped as the starting point, so a path needs at least two corners;
        // otherwise the character heads straight for the goal.
        if (sky::NavMesh::CalculatePath(at, goal, path) && path.corners.size() > 1) {
            m_path = path.corners;
            m_corner = 1;
        } else {
            m_path = {goal};
        }
    }
    while (m_corner < m_path.size() && FlatDistance(m_path[m_corner], at) < 1.0f) {
        ++m_corner;
    }
    // Nothing left to walk to: stand for this frame, and the next Seek plans again because the
    // path is used up.
    if (m_corner >= m_path.size()) {
        m_input->InjectMovement(sky::Vector3(0.0f));
        return;
    }
    sky::Vector3 to{m_path[m_corner].x - at.x, 0.0f, m_path[m_corner].z - at.z};
    const float length = std::hypot(to.x, to.z);
    m_input->InjectMovement(length > 1e-3f ? to / length : sky::Vector3(0.0f));
    m_input->SetScriptButton("Run", true);
}

// Does nothing unless seeking, so Update's repeated calls can't overwrite input or a MayAct value
// that this class didn't set.
void ZoneSeeker::Release() {
    if (!m_seeking) {
        return;
    }
    m_seeking = false;
    m_path.clear();
    m_corner = 0;
    if (m_input != nullptr) {
        m_input->InjectMovement(sky::Vector3(0.0f));
        m_input->SetScriptButton("Run", false);
    }
    if (m_ai != nullptr) {
        m_ai->MayAct = true;
    }
}
