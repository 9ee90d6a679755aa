/*
 * Makes copies of an object follow its owner's position, rotation and scale. On the owner,
 * OnSerialize writes the current value; on a copy it stores the received one as the target, and
 * Update returns the next step from the current value toward it. The position part also keeps a
 * network speed, the gap at the last update and a snap flag, which shape that step. Until an
 * update has arrived, Update hands back the value it was given. Both ends need matching settings,
 * since these decide how many values each part writes and reads.
 */
#include "platform/relay/RelayTransformSync.h"

#include <algorithm>

#include "platform/engine/Rotations.h"
#include "platform/engine/Vectors.h"

namespace sky {

// ---------------------------------------------------------------------------------------------------
// Position

void RelayPositionModel::OnSerialize(RelayStream& stream, const RelayMessageInfo& info,
                                     const Vector3& current, double now) {
    if (!m_settings.synchronizeEnabled) {
        return;
    }
    if (stream.isWriting()) {
        stream.SendPosition(current);
        if (m_settings.sendsValues()) {
            stream.SendNext(m_speed);
            stream.SendNext(m_turnSpeed);
        }
        return;
    }

    // With no readable position in the stream, the previous target stands in for it.
    const Vector3 position = stream.ReceivePosition(m_target);
    // The turn speed has to be consumed although it is unused, or the next part, such as the
    // rotation, would read it as its own value.
    if (m_settings.sendsValues()) {
        m_networkSpeed = stream.ReceiveNext().AsVector();
        stream.ReceiveNext();  // the turn speed: nothing turns by it
    }
    const bool estimate =
        m_settings.extrapolateOption == RelayPositionSettings::Extrapolate::EstimateSpeedAndTurn ||
        m_settings.extrapolateOption == RelayPositionSettings::Extrapolate::FixedSpeed;
    // A speed needs two updates: 2 units covered between timestamps 10.0 and 10.5 give 4 units per
    // second. Equal or reversed timestamps give zero instead of a division by zero or a reversed
    // speed. The estimate replaces a speed read from the stream just above.
    if (estimate && m_received) {
        const double elapsed = info.timestamp - m_lastReceivedTime;
        m_networkSpeed =
            elapsed > 1e-6 ? (position - m_lastReceived) / static_cast<float>(elapsed) : Vector3(0.0f);
    }
    // Keeps the position as received, not the extrapolated target, so that the next estimate
    // measures the owner's movement alone.
    m_lastReceived = position;
    m_lastReceivedTime = info.timestamp;

    m_target = position;
    // The age of the update, held at zero when its timestamp is ahead of the local network clock,
    // so the target is not pushed backwards. At a speed of 4 and a lag of 0.1 the target lands 0.4
    // further on.
    const float lag = static_cast<float>(std::max(0.0, now - info.timestamp));
    switch (m_settings.extrapolateOption) {
        case RelayPositionSettings::Extrapolate::Disabled:
            break;
        case RelayPositionSettings::Extrapolate::SynchronizeValues:
        case RelayPositionSettings::Extrapolate::EstimateSpeedAndTurn:
            m_target += m_networkSpeed * lag;
            break;
        case RelayPositionSettings::Extrapolate::FixedSpeed:
            // Only the direction comes from the network speed; the settings give the pace.
            m_target += Vec3::Normalized(m_networkSpeed) * m_settings.extrapolateSpeed * lag;
            break;
    }

    // Measured once per update and after extrapolation. Update spreads this fixed gap evenly over
    // the frames; measuring again each frame would slow the copy down as it closes in.
    m_distance = Vec3::Distance(current, m_target);
    // The first update places the copy directly, even with teleporting off. The limit itself does
    // not count as a jump: at the default 3, a gap of exactly 3 is still interpolated.
    if (!m_received ||
        (m_settings.teleportEnabled && m_distance > m_settings.teleportIfDistanceGreaterThan)) {
        m_snap = true;
    }
    m_received = true;
}

Vector3 RelayPositionModel::Update(const Vector3& current, float deltaTime, int serializationRate) {
    if (!m_settings.synchronizeEnabled || !m_received) {
        return current;
    }
    if (m_snap) {
        m_snap = false;
        return m_target;
    }
    // Covers the gap found at the last update in one serialization interval.
    const float estimated = m_distance * deltaTime * static_cast<float>(std::max(1, serializationRate));
    // With a gap of 2, a rate of 10 and a frame of 0.02 s the estimate is 0.4, so five frames
    // close the gap. A rate of zero or less counts as 1, which keeps the copy moving.
    switch (m_settings.interpolateOption) {
        case RelayPositionSettings::Interpolate::Disabled:
            return m_target;
        case RelayPositionSettings::Interpolate::FixedSpeed:
            return Vec3::MoveTowards(current, m_target, m_settings.interpolateMoveTowardsSpeed * deltaTime);
        case RelayPositionSettings::Interpolate::EstimatedSpeed:
            return Vec3::MoveTowards(current, m_target, estimated);
        case RelayPositionSettings::Interpolate::SynchronizeValues: {
            // A speed nobody set (zero) would freeze the copy: follow the estimate then.
            const float speed = glm::length(m_networkSpeed);
            return Vec3::MoveTowards(current, m_target, speed > 1e-4f ? speed * deltaTime : estimated);
        }
        case RelayPositionSettings::Interpolate::Lerp:
            return Vec3::Lerp(current, m_target, m_settings.interpolateLerpSpeed * deltaTime);
    }
    return m_target;
}

// ---------------------------------------------------------------------------------------------------
// Rotation

void RelayRotationModel::OnSerialize(RelayStream& stream, const Quaternion& current) {
    if (!m_settings.synchronizeEnabled) {
        return;
    }
    if (stream.isWriting()) {
        stream.SendRotation(current);
        return;
    }
    // An update without a readable rotation keeps the previous target.
    m_target = stream.ReceiveRotation(m_target);
    m_received = true;
}

// The snap flag starts out set, so the first received rotation is taken at once instead of being
// turned to gradually. RelayTransformView sets it again when the position jumps.
Quaternion RelayRotationModel::Update(const Quaternion& current, float deltaTime) {
    if (!m_settings.synchronizeEnabled || !m_received) {
        return current;
    }
    if (m_snap) {
        m_snap = false;
        return m_target;
    }
    switch (m_settings.interpolateOption) {
        case RelayRotationSettings::Interpolate::Disabled:
            return m_target;
        case RelayRotationSettings::Interpolate::RotateTowards:
            return Quat::RotateTowards(current, m_target,
                                       m_settings.interpolateRotateTowardsSpeed * deltaTime);
        case RelayRotationSettings::Interpolate::Lerp:
            return Quat::Lerp(current, m_target, m_settings.interpolateLerpSpeed * deltaTime);
    }
    return m_target;
}

// ---------------------------------------------------------------------------------------------------
// Scale

void RelayScaleModel::OnSerialize(RelayStream& stream, const Vector3& current) {
    if (!m_settings.synchronizeEnabled) {
        return;
    }
    if (stream.isWriting()) {
        stream.SendNext(current);
        return;
    }
    // Scale travels as a plain vector value, so the stream's compact format does not apply to it.
    m_target = stream.ReceiveNext().AsVector(m_target);
    m_received = true;
}

// There is no snap flag here: the first received scale is approached like later ones, and at once
// under the default Disabled option.
Vector3 RelayScaleModel::Update(const Vector3& current, float deltaTime) {
    if (!m_settings.synchronizeEnabled || !m_received) {
        return current;
    }
    switch (m_settings.interpolateOption) {
        case RelayScaleSettings::Interpolate::Disabled:
            return m_target;
        case RelayScaleSettings::Interpolate::MoveTowards:
            return Vec3::MoveTowards(current, m_target, m_settings.interpolateMoveTowardsSpeed * deltaTime);
        case RelayScaleSettings::Interpolate::Lerp:
            return Vec3::Lerp(current, m_target, m_settings.interpolateLerpSpeed * deltaTime);
    }
    return m_target;
}

}  // namespace sky
