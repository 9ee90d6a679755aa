#pragma once

#include <cstdint>

#include "platform/engine/Behaviour.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/navigation/NavMeshTypes.h"

namespace sky {

class NavMeshWorld;

// Walks its object over the App's navigation mesh. Setting a destination plans a path at once; each
// frame update then moves the object along the path's corners at `speed` (accelerating and braking at
// `acceleration`), keeps it at the mesh's height (plus `baseOffset`) and turns it towards where it
// goes at `angularSpeed`. On arrival the path is dropped, so `hasPath` turns false.
// The agent stands on the mesh point nearest its transform, snapping the transform there, when it is
// enabled, when a mesh is built, and when something else moves the transform.
class NavMeshAgent : public Behaviour {
public:
    NavMeshAgent() = default;
    // A copy takes the settings and the destination, not the path or the place on the mesh.
    NavMeshAgent(const NavMeshAgent& other);

    // --- settings ---
    float speed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }
    // Degrees per second.
    float angularSpeed() const { return m_angularSpeed; }
    void SetAngularSpeed(float degreesPerSecond) { m_angularSpeed = degreesPerSecond; }
    float acceleration() const { return m_acceleration; }
    void SetAcceleration(float acceleration) { m_acceleration = acceleration; }
    // The agent stops this far from the end of its path.
    float stoppingDistance() const { return m_stoppingDistance; }
    void SetStoppingDistance(float distance) { m_stoppingDistance = distance; }
    // Slows down so as to stop at the end of the path rather than run past it.
    bool autoBraking() const { return m_autoBraking; }
    void SetAutoBraking(bool on) { m_autoBraking = on; }
    float radius() const { return m_radius; }
    void SetRadius(float radius) { m_radius = radius; }
    float height() const { return m_height; }
    void SetHeight(float height) { m_height = height; }
    // Height of the transform above the mesh surface.
    float baseOffset() const { return m_baseOffset; }
    void SetBaseOffset(float offset) { m_baseOffset = offset; }
    int areaMask() const { return m_areaMask; }
    void SetAreaMask(int mask) { m_areaMask = mask; }
    bool updateRotation() const { return m_updateRotation; }
    void SetUpdateRotation(bool on) { m_updateRotation = on; }

    // --- destination and path ---
    // Plans a path to the mesh point nearest target; false (and no path) when the agent or target is
    // off the mesh. An unreachable target gives the partial path to the nearest reachable point.
    bool SetDestination(const Vector3& target);
    const Vector3& destination() const { return m_destination; }
    bool hasPath() const { return !m_path.corners.empty(); }
    // Paths are computed at once.
    bool pathPending() const { return false; }
    // The status of the current path, or of the last one walked to its end.
    NavMeshPathStatus pathStatus() const { return m_path.status; }
    const NavMeshPath& path() const { return m_path; }
    // Distance left along the path; 0 without one.
    float remainingDistance() const;
    // The corner the agent is heading for (its own position without a path).
    Vector3 steeringTarget() const;
    void ResetPath();

    bool isStopped() const { return m_isStopped; }
    void SetIsStopped(bool stopped);
    // World velocity of the last frame's move.
    const Vector3& velocity() const { return m_velocity; }
    // Moves the agent (and its transform) to the mesh point nearest position and drops the path.
    bool Warp(const Vector3& position);
    bool isOnNavMesh() const;

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    std::string TypeName() const override { return "NavMeshAgent"; }
    void WriteState(nlohmann::json& out) const override;

private:
    NavMeshWorld& Navigation() const;
    // Finds the agent's polygon again when the mesh changed or the transform moved under it.
    bool Place();
    bool PlaceAt(const Vector3& feet);
    bool Replan();
    void Stop();
    void Arrive();
    void WriteTransform(const Vector3& feet);
    void TurnTowards(const Vector3& direction, float deltaTime);

    float m_speed = 3.5f;
    float m_angularSpeed = 120.0f;
    float m_acceleration = 8.0f;
    float m_stoppingDistance = 0.0f;
    bool m_autoBraking = true;
    float m_radius = 0.5f;
    float m_height = 2.0f;
    float m_baseOffset = 0.0f;
    int m_areaMask = -1;
    bool m_updateRotation = true;

    Vector3 m_destination{0.0f};
    NavMeshPath m_path;
    // Index of the corner being walked to; corner 0 is where the path began.
    size_t m_nextCorner = 0;
    bool m_isStopped = false;
    Vector3 m_velocity{0.0f};
    float m_currentSpeed = 0.0f;
    // The agent's point on the mesh (its feet) and polygon there, valid for mesh version m_meshVersion.
    Vector3 m_position{0.0f};
    std::uint32_t m_polygon = 0;
    std::uint64_t m_meshVersion = 0;
    // The transform's position as the agent last left it, to notice moves made by others.
    Vector3 m_written{0.0f};
    bool m_placed = false;
};

}  // namespace sky
