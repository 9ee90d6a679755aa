#pragma once

#include "platform/engine/MathTypes.h"
#include "platform/relay/RelayStream.h"

namespace sky {

// The parts of the transform synchroniser, for components that stream a pose inside a stream of their
// own (the player sync) as well as for RelayTransformView. Each part writes its values on the owner
// and, on a copy, reads them and moves the copy's value toward them in Update. A part that is off
// writes and reads nothing. The defaults are the service's.

struct RelayPositionSettings {
    enum class Interpolate { Disabled, FixedSpeed, EstimatedSpeed, SynchronizeValues, Lerp };
    enum class Extrapolate { Disabled, SynchronizeValues, EstimateSpeedAndTurn, FixedSpeed };

    bool synchronizeEnabled = false;
    bool teleportEnabled = true;
    float teleportIfDistanceGreaterThan = 3.0f;
    Interpolate interpolateOption = Interpolate::EstimatedSpeed;
    float interpolateMoveTowardsSpeed = 1.0f;
    float interpolateLerpSpeed = 1.0f;
    float interpolateMoveTowardsAcceleration = 2.0f;
    float interpolateMoveTowardsDeceleration = 2.0f;
    Extrapolate extrapolateOption = Extrapolate::Disabled;
    float extrapolateSpeed = 1.0f;
    int extrapolateNumberOfStoredPositions = 1;

    // The speed vector and turn speed travel after the position.
    bool sendsValues() const {
        return interpolateOption == Interpolate::SynchronizeValues ||
               extrapolateOption == Extrapolate::SynchronizeValues;
    }
};

class RelayPositionModel {
public:
    RelayPositionModel() = default;
    explicit RelayPositionModel(const RelayPositionSettings& settings) : m_settings(settings) {}

    RelayPositionSettings& settings() { return m_settings; }
    const RelayPositionSettings& settings() const { return m_settings; }
    // The values sent with the position when the settings say so (zero unless someone sets them).
    void SetSynchronizedValues(const Vector3& speed, float turnSpeed) {
        m_speed = speed;
        m_turnSpeed = turnSpeed;
    }

    // Owner: writes `current` (and the values); copy: reads. `now` is the network clock.
    void OnSerialize(RelayStream& stream, const RelayMessageInfo& info, const Vector3& current, double now);
    // Copy: the value to show this frame.
    Vector3 Update(const Vector3& current, float deltaTime, int serializationRate);

    bool received() const { return m_received; }
    const Vector3& target() const { return m_target; }
    const Vector3& networkSpeed() const { return m_networkSpeed; }

private:
    RelayPositionSettings m_settings;
    Vector3 m_speed{0.0f};
    float m_turnSpeed = 0.0f;
    Vector3 m_target{0.0f};
    Vector3 m_networkSpeed{0.0f};
    Vector3 m_lastReceived{0.0f};
    double m_lastReceivedTime = 0.0;
    float m_distance = 0.0f;
    bool m_received = false;
    bool m_snap = false;
};

struct RelayRotationSettings {
    enum class Interpolate { Disabled, RotateTowards, Lerp };

    bool synchronizeEnabled = false;
    Interpolate interpolateOption = Interpolate::RotateTowards;
    float interpolateRotateTowardsSpeed = 180.0f;
    float interpolateLerpSpeed = 5.0f;
};

class RelayRotationModel {
public:
    RelayRotationModel() = default;
    explicit RelayRotationModel(const RelayRotationSettings& settings) : m_settings(settings) {}

    RelayRotationSettings& settings() { return m_settings; }
    void OnSerialize(RelayStream& stream, const Quaternion& current);
    Quaternion Update(const Quaternion& current, float deltaTime);
    // Jumps to the received value on the next update (after a teleport of the position).
    void Snap() { m_snap = true; }

    bool received() const { return m_received; }
    const Quaternion& target() const { return m_target; }

private:
    RelayRotationSettings m_settings;
    Quaternion m_target{1.0f, 0.0f, 0.0f, 0.0f};
    bool m_received = false;
    bool m_snap = true;
};

struct RelayScaleSettings {
    enum class Interpolate { Disabled, MoveTowards, Lerp };

    bool synchronizeEnabled = false;
    Interpolate interpolateOption = Interpolate::Disabled;
    float interpolateMoveTowardsSpeed = 1.0f;
    float interpolateLerpSpeed = 1.0f;
};

class RelayScaleModel {
public:
    RelayScaleModel() = default;
    explicit RelayScaleModel(const RelayScaleSettings& settings) : m_settings(settings) {}

    RelayScaleSettings& settings() { return m_settings; }
    void OnSerialize(RelayStream& stream, const Vector3& current);
    Vector3 Update(const Vector3& current, float deltaTime);

    bool received() const { return m_received; }
    const Vector3& target() const { return m_target; }

private:
    RelayScaleSettings m_settings;
    Vector3 m_target{1.0f};
    bool m_received = false;
};

}  // namespace sky
