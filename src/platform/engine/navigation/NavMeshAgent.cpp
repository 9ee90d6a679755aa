/*
 * Moves an agent along a planned path while holding it to the navigation mesh. Each Update first
 * calls Place, which finds the agent's polygon again if the mesh or the transform changed, then
 * works out a speed, walks the corners by that much and slides over the mesh to get the ground
 * height. m_position is the point at the feet, m_polygon belongs to mesh version m_meshVersion,
 * and m_written remembers the transform as last set. Whatever moves the agent has to keep these in
 * step, which is why position writes go through WriteTransform.
 */
#include "platform/engine/navigation/NavMeshAgent.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vectors.h"
#include "platform/engine/World.h"
#include "platform/engine/navigation/NavMeshWorld.h"

namespace sky {

namespace {

// A transform this far from where the agent left it was moved by someone else.
constexpr float kMovedEpsilon = 1e-3f;
// Closer than this to the end of the path counts as there.
constexpr float kArriveEpsilon = 1e-3f;
// A slide over the mesh ending this far from the walked point means the mesh blocked the walk.
constexpr float kBlockedEpsilon = 0.05f;

// Height is left out because a straight leg and the ground below it may differ in y without the
// walk being blocked.
float HorizontalDistance(const Vector3& a, const Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

const char* StatusName(NavMeshPathStatus status) {
    switch (status) {
        case NavMeshPathStatus::PathComplete:
            return "PathComplete";
        case NavMeshPathStatus::PathPartial:
            return "PathPartial";
        case NavMeshPathStatus::PathInvalid:
            break;
    }
    return "PathInvalid";
}

}  // namespace

// Members not listed keep their defaults, so a copy starts unplaced and without a path, and it
// does not walk until a destination is set on it.
NavMeshAgent::NavMeshAgent(const NavMeshAgent& other)
    : Behaviour(other),
      m_speed(other.m_speed),
      m_angularSpeed(other.m_angularSpeed),
      m_acceleration(other.m_acceleration),
      m_stoppingDistance(other.m_stoppingDistance),
      m_autoBraking(other.m_autoBraking),
      m_radius(other.m_radius),
      m_height(other.m_height),
      m_baseOffset(other.m_baseOffset),
      m_areaMask(other.m_areaMask),
      m_updateRotation(other.m_updateRotation),
      m_destination(other.m_destination),
      m_isStopped(other.m_isStopped) {}

NavMeshWorld& NavMeshAgent::Navigation() const {
    return app().Service<NavMeshWorld>();
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    // Stored first because Replan plans to m_destination; it stays stored even when the call
    // fails.
    m_destination = target;
    if (!isActiveAndEnabled() || !Place()) {
        ResetPath();
        return false;
    }
    return Replan();
}

float NavMeshAgent::remainingDistance() const {
    if (m_nextCorner >= m_path.corners.size()) {
        return 0.0f;
    }
    // From the agent to the next corner, then leg by leg: standing at (0,0,0) with corners (3,0,0)
    // and (3,0,4) ahead gives 3 + 4 = 7.
    float distance = Vec3::Distance(m_position, m_path.corners[m_nextCorner]);
    for (size_t i = m_nextCorner + 1; i < m_path.corners.size(); ++i) {
        distance += Vec3::Distance(m_path.corners[i - 1], m_path.corners[i]);
    }
    return distance;
}

Vector3 NavMeshAgent::steeringTarget() const {
    return m_nextCorner < m_path.corners.size() ? m_path.corners[m_nextCorner] : m_position;
}

void NavMeshAgent::ResetPath() {
    m_path.ClearCorners();
    m_nextCorner = 0;
}

void NavMeshAgent::SetIsStopped(bool stopped) {
    m_isStopped = stopped;
    // The path is kept, so clearing the flag lets the agent walk on, speeding up again from rest.
    if (stopped) {
        Stop();
    }
}

bool NavMeshAgent::Warp(const Vector3& position) {
    ResetPath();
    Stop();
    // The path and speed are already gone if this fails; the transform then stays where it was.
    if (!isActiveAndEnabled() || !PlaceAt(position)) {
        return false;
    }
    WriteTransform(m_position);
    return true;
}

bool NavMeshAgent::isOnNavMesh() const {
    if (!m_placed) {
        return false;
    }
    const NavMeshWorld& navigation = Navigation();
    // A polygon reference means something only for the mesh version it was found in, so the
    // version is compared first.
    return m_meshVersion == navigation.version() && navigation.IsValid(m_polygon);
}

void NavMeshAgent::OnEnable() {
    // Forces a fresh search, whatever was remembered from before.
    m_placed = false;
    Place();
}

void NavMeshAgent::OnDisable() {
    ResetPath();
    Stop();
    m_placed = false;
}

void NavMeshAgent::Update() {
    if (!Place()) {
        return;
    }
    const float deltaTime = Time::deltaTime();
    // Comes before the time check, so the velocity drops to zero even in a frame of no length.
    if (!hasPath() || m_isStopped) {
        Stop();
        return;
    }
    // The velocity below is divided by deltaTime.
    if (deltaTime <= 0.0f) {
        return;
    }
    const float stopAt = std::max(m_stoppingDistance, 0.0f);
    const float remaining = remainingDistance();
    if (remaining <= stopAt + kArriveEpsilon) {
        Arrive();
        return;
    }

    float targetSpeed = std::max(m_speed, 0.0f);
    // The highest speed from which the agent can still brake in the distance left, v = sqrt(2ad).
    // With acceleration 8 and 0.25 m to go it is 2 m/s; with 1 m to go it is 4, so the default
    // speed of 3.5 is the limit. The arrival check above keeps the root's argument positive.
    if (m_autoBraking && m_acceleration > 0.0f) {
        targetSpeed = std::min(targetSpeed, std::sqrt(2.0f * m_acceleration * (remaining - stopAt)));
    }
    // Without a positive acceleration, the speed jumps straight to its target.
    m_currentSpeed = m_acceleration > 0.0f
                         ? Mathf::MoveTowards(m_currentSpeed, targetSpeed, m_acceleration * deltaTime)
                         : targetSpeed;

    // Walk the corners: each straight leg between two of them lies on the mesh.
    float step = std::min(m_currentSpeed * deltaTime, remaining - stopAt);
    Vector3 walked = m_position;
    while (step > 0.0f && m_nextCorner < m_path.corners.size()) {
        const Vector3& corner = m_path.corners[m_nextCorner];
        const float toCorner = Vec3::Distance(walked, corner);
        // One step can pass several corners: with 0.5 to walk and a corner 0.2 away, 0.3 is
        // carried into the next leg. The other branch divides safely, since toCorner is greater
        // than a positive step there.
        if (toCorner <= step) {
            walked = corner;
            step -= toCorner;
            ++m_nextCorner;
        } else {
            walked += (corner - walked) * (step / toCorner);
            step = 0.0f;
        }
    }

    NavMeshWorld& navigation = Navigation();
    Vector3 reached;
    const NavPolyRef polygon =
        navigation.MoveAlongSurface(m_polygon, m_position, walked, m_areaMask, reached);
    // The slide found no polygon. The agent stays put, and the next Update searches for a place
    // again.
    if (polygon == 0) {
        m_placed = false;
        return;
    }
    // The slide gives the polygon and the ground's height; where the mesh stopped it short (it changed
    // under the path), keep the slide's point and plan again from there.
    const bool blocked = HorizontalDistance(reached, walked) > kBlockedEpsilon;
    Vector3 feet = reached;
    // Unblocked, the agent keeps the path's own x and z and takes just the height from the mesh.
    if (!blocked) {
        feet.x = walked.x;
        feet.z = walked.z;
    }
    // Measured from the real move, so it includes climbing and any blocking.
    m_velocity = (feet - m_position) / deltaTime;
    m_position = feet;
    m_polygon = polygon;
    WriteTransform(feet);
    TurnTowards(m_velocity, deltaTime);

    if (blocked) {
        // m_position is already the slide's end, so the new path starts where the agent now
        // stands.
        Replan();
    } else if (remainingDistance() <= stopAt + kArriveEpsilon) {
        Arrive();
    }
}

bool NavMeshAgent::Place() {
    const NavMeshWorld& navigation = Navigation();
    // Both positions include the base offset, so they compare directly.
    const bool moved = Vec3::Distance(transform().position(), m_written) > kMovedEpsilon;
    if (m_placed && !moved && m_meshVersion == navigation.version() && navigation.IsValid(m_polygon)) {
        return true;
    }
    const bool hadPath = hasPath();
    // The offset is taken off to get the feet, and WriteTransform adds it back: with offset 1, a
    // transform at y 5 searches from 4, and a mesh point at 3.8 puts the transform at 4.8.
    if (!PlaceAt(transform().position() - Vec3::up * m_baseOffset)) {
        ResetPath();
        Stop();
        return false;
    }
    WriteTransform(m_position);
    if (hadPath) {
        Replan();
    }
    return true;
}

bool NavMeshAgent::PlaceAt(const Vector3& feet) {
    const NavMeshWorld& navigation = Navigation();
    // The search box has minimum extents, so a thin or flat agent still finds nearby mesh. The
    // default radius 0.5 and height 2 give extents of 1, 2 and 1.
    const float horizontal = std::max(2.0f * m_radius, 1.0f);
    const Vector3 extents(horizontal, std::max(m_height, 1.0f), horizontal);
    Vector3 nearest;
    const NavPolyRef polygon = navigation.FindNearest(feet, extents, m_areaMask, nearest);
    m_meshVersion = navigation.version();
    m_polygon = polygon;
    m_placed = polygon != 0;
    // On failure the old position is kept, but m_placed is false, so the next Place searches
    // again.
    if (m_placed) {
        m_position = nearest;
    }
    return m_placed;
}

bool NavMeshAgent::Replan() {
    // Planned into a local, so m_path is replaced only by a path that was found; on failure the
    // old one is dropped.
    NavMeshPath path;
    if (!Navigation().CalculatePath(m_position, m_destination, m_areaMask, path)) {
        ResetPath();
        return false;
    }
    m_path = std::move(path);
    // Corner 0 is where the agent stands.
    m_nextCorner = std::min<size_t>(1, m_path.corners.size());
    return true;
}

void NavMeshAgent::Stop() {
    m_velocity = Vec3::zero;
    m_currentSpeed = 0.0f;
}

// m_velocity is left alone, so it still reports the final move until the next Update finds no path
// and calls Stop.
void NavMeshAgent::Arrive() {
    // The finished path's status stays readable.
    m_path.corners.clear();
    m_nextCorner = 0;
    m_currentSpeed = 0.0f;
}

void NavMeshAgent::WriteTransform(const Vector3& feet) {
    transform().SetPosition(feet + Vec3::up * m_baseOffset);
    // Read back rather than computed, so a rounding difference inside the transform is not taken
    // for a move by someone else.
    m_written = transform().position();
}

void NavMeshAgent::TurnTowards(const Vector3& direction, float deltaTime) {
    if (!m_updateRotation) {
        return;
    }
    // Only the horizontal part counts, so walking up a slope does not tilt the object. Near
    // standstill there is no direction to face, and the rotation stays.
    const Vector3 flat(direction.x, 0.0f, direction.z);
    if (Vec3::SqrMagnitude(flat) < 1e-8f) {
        return;
    }
    const Quaternion target = Quat::LookRotation(flat);
    // At 120 degrees per second, a frame of 0.02 s turns by at most 2.4 degrees.
    transform().SetRotation(Quat::RotateTowards(transform().rotation(), target, m_angularSpeed * deltaTime));
}

void NavMeshAgent::WriteState(nlohmann::json& out) const {
    out["destination"] = {m_destination.x, m_destination.y, m_destination.z};
    out["hasPath"] = hasPath();
    out["pathStatus"] = StatusName(m_path.status);
    out["remainingDistance"] = remainingDistance();
    // The speed setting, not the momentary speed, which can be read from the velocity.
    out["speed"] = m_speed;
    out["velocity"] = {m_velocity.x, m_velocity.y, m_velocity.z};
    out["isStopped"] = m_isStopped;
    out["isOnNavMesh"] = isOnNavMesh();
}

}  // namespace sky
